import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Velmo

// The support request: a request kind, a summary, optional details and
// whether the version and system go in, made into a draft in the user's
// mail program. Velmo sends nothing itself; when no mail program takes the
// draft the sheet stays open and names the address to write to.
ModalPopup {
    id: sheet

    title: qsTr("Contact Velmo Support")
    // A SupportRequest case, or -1 while none is asked for.
    property int initialCategory: -1

    sheetWidth: 610
    padding: 0
    // "Cancel" has no key here: Escape leaves the draft alone.
    cancelsOnEscape: false
    defaultActionEnabled: bodyItem !== null && bodyItem.canCompose
    onDefaultActionRequested: bodyItem.compose()

    body: Column {
        id: form

        property int category: sheet.initialCategory >= 0 ? sheet.initialCategory : SupportRequest.Problem
        property bool includeSystemDetails: true
        property string composeError
        // While the desktop has the draft and has not answered yet.
        property bool composing: false
        readonly property bool canCompose: !composing && SupportRequestViewModel.canCompose(summary.text)

        function compose() {
            composing = true
            SupportRequestViewModel.compose(Store, category, summary.text, details.text, includeSystemDetails, form)
        }
        // The desktop's answer: the sheet ends only when a program took the
        // draft; otherwise it stays, with everything typed, and says so.
        function composeFinished(failure) {
            composing = false
            if (failure === "") sheet.close()
            else composeError = failure
        }

        // The summary takes the keyboard just after the sheet has opened.
        Timer {
            interval: 120
            running: true
            onTriggered: summary.forceActiveFocus()
        }

        SheetHeader {
            inset: 20
            minimumHeight: 70
            width: parent.width
            symbol: "envelope.badge.fill"
            symbolSize: 20
            title: sheet.title
            subtitle: qsTr("Choose a request type and prepare an email draft.")
        }
        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.border
        }
        Column {
            x: 20
            width: parent.width - 40
            topPadding: 20
            bottomPadding: 20
            spacing: 16

            GlassSegmented {
                objectName: "requestType"
                width: parent.width
                options: SupportRequestViewModel.categories
                label: function (option) { return SupportRequestViewModel.title(option) }
                selection: form.category
                Accessible.name: qsTr("Request type")
                onActivated: option => form.category = option
            }
            Column {
                width: parent.width
                spacing: 6
                FieldLabel { text: qsTr("Summary") }
                ThemedTextField {
                    id: summary
                    objectName: "supportSummary"
                    width: parent.width
                    implicitHeight: 38
                    placeholder: qsTr("A short description")
                    font.pointSize: VelmoMetrics.points(12.5)
                }
            }
            Column {
                width: parent.width
                spacing: 6
                FieldLabel { text: qsTr("Details") }
                ThemedTextEditor {
                    id: details
                    objectName: "supportDetails"
                    width: parent.width
                    minHeight: 118
                    placeholder: SupportRequestViewModel.detailsPlaceholder(form.category)
                }
            }
            Rectangle {
                width: parent.width
                height: 52
                radius: 9
                color: AppTheme.inset
                border.width: 1
                border.color: AppTheme.border
                ToggleRow {
                    anchors.fill: parent
                    title: qsTr("Include Velmo version and system details")
                    detail: qsTr("Adds the version, the distribution, and the architecture to the draft.")
                    isOn: form.includeSystemDetails
                    spacing: 10
                    minimumHeight: 0
                    titleSize: 11.5
                    titleWeight: Font.Medium
                    detailSize: 9.8
                    maximumDetailLines: 1
                    switchWidth: 38
                    switchHeight: 22
                    switchOnColor: AppTheme.healthy
                    switchKnobColor: AppTheme.buttonProminentFill
                    switchGap: 0
                    switchObjectName: "includeSystemDetails"
                    onToggled: on => form.includeSystemDetails = on
                }
            }
            Row {
                width: parent.width
                spacing: 8
                SymbolIcon {
                    name: "lock.shield.fill"
                    size: 11
                    color: AppTheme.healthy
                }
                Text {
                    width: parent.width - 19
                    text: qsTr("Nothing is sent automatically. Your default mail app opens a draft, and you can review or remove everything before sending. Never include API keys or passwords.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pointSize: VelmoMetrics.points(10.2)
                    color: AppTheme.secondaryText
                }
            }
            Row {
                objectName: "composeError"
                visible: form.composeError !== ""
                width: parent.width
                spacing: 6
                SymbolIcon {
                    name: "exclamationmark.triangle.fill"
                    size: 10.2
                    color: AppTheme.error
                }
                Text {
                    objectName: "composeErrorText"
                    width: parent.width - 18
                    text: form.composeError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pointSize: VelmoMetrics.points(10.2)
                    font.weight: Font.Medium
                    color: AppTheme.error
                }
            }
            RowLayout {
                width: parent.width
                spacing: 9
                Item { Layout.fillWidth: true }
                GlassButton {
                    objectName: "closeSheet"
                    text: qsTr("Cancel")
                    onClicked: sheet.close()
                }
                GlassButton {
                    objectName: "composeEmail"
                    prominent: true
                    enabled: form.canCompose
                    text: qsTr("Compose Email")
                    onClicked: form.compose()
                }
            }
        }
    }
}
