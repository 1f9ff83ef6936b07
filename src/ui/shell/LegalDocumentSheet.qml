import QtQuick
import Velmo

// The sheet of one of the legal documents ("privacy", "support",
// "security"); the security document opens with what this build's own
// signature means for the keyring.
RootSheet {
    id: sheet

    property string document

    title: document === "privacy" ? qsTr("Privacy Policy")
         : document === "security" ? qsTr("Security") : qsTr("Support")
    sheetWidth: 680
    sheetHeight: 620
    content: SheetPlaceholder {
        detail: sheet.document === "security" ? RootModalsViewModel.signatureDetail : ""
    }
}
