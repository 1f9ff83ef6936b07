import QtQuick
import Velmo

// The sheet of one of the legal documents (a LegalDocument case, -1 for
// none); the security document opens with what this build's own signature
// means for the keyring.
RootSheet {
    id: sheet

    property int document: -1

    title: document === LegalDocument.Privacy ? qsTr("Privacy Policy")
         : document === LegalDocument.Security ? qsTr("Security") : qsTr("Support")
    sheetWidth: 680
    sheetHeight: 620
    content: SheetPlaceholder {
        detail: sheet.document === LegalDocument.Security ? RootModalsViewModel.signatureDetail : ""
    }
}
