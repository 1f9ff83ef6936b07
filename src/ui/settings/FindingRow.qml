import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmo

// One plaintext credential: the variable's name, its server and kind, the
// file, a guide when it is fixed by hand, and the file in the file manager.
// The value itself is never part of a finding.
Item {
    id: row

    objectName: "finding-" + finding.secretName
    required property var finding
    // The client whose file holds it (the findings are listed by client).
    required property string clientName
    required property SecurityAuditViewModel audit
    // The findings list has the keyboard's focus on this row (ListKeyboard).
    property bool keyboardCurrent: false

    // Return on the keyboard's row: the guide of a finding fixed by hand;
    // false for one the client's Review Fix covers.
    function runPrimaryAction() {
        if (!howToFix.visible) return false
        howToFix.clicked()
        return true
    }

    implicitHeight: 64
    Component.onDestruction: guidePopup.close()

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 12

        RowIcon {
            symbol: "key.fill"
            active: true
            size: 34
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Text {
                width: parent.width
                text: row.finding.secretName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: SystemStyle.monospaceFamily
                font.pointSize: VelmoMetrics.points(12.5)
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
            }
            Text {
                width: parent.width
                text: row.finding.detail
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 11
                color: AppTheme.secondaryText
            }
            Text {
                width: parent.width
                text: row.finding.configPath
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font.family: SystemStyle.monospaceFamily
                font.pointSize: VelmoMetrics.points(10.2)
                color: AppTheme.tertiaryText
            }
        }
        GlassButton {
            id: howToFix
            objectName: "howToFix"
            Layout.leftMargin: 10
            visible: !row.finding.autoFixSupported
            compact: true
            text: qsTr("How to Fix")
            Accessible.name: qsTr("How to Fix: ") + row.finding.secretName
            focusPolicy: Qt.NoFocus
            onClicked: {
                // Above the button, or below it where the window has no room.
                const corner = mapToItem(T.Overlay.overlay, width, 0)
                const above = corner.y - guidePopup.height - 6
                guidePopup.x = Math.max(8, corner.x - guidePopup.width)
                guidePopup.y = above >= 8 ? above : corner.y + height + 6
                guidePopup.open()
            }
        }
        StatusPill {
            text: qsTr("Plaintext")
            tint: AppTheme.warning
        }
        T.Button {
            id: revealButton
            objectName: "revealFinding"
            implicitWidth: 24
            implicitHeight: 24
            Accessible.name: qsTr("Reveal %1's config file in the file manager").arg(row.clientName)
            focusPolicy: Qt.NoFocus
            ThemedToolTip {
                shown: revealButton.hovered
                text: qsTr("Reveal config file in the file manager")
            }
            background: Rectangle {
                radius: 12
                color: AppTheme.fillSubtle
                border.width: 1
                border.color: AppTheme.hairline
                FocusRing {
                    shown: revealButton.visualFocus
                    controlRadius: 12
                }
            }
            contentItem: SymbolIcon {
                name: "magnifyingglass"
                size: 10.5
                font.weight: Font.DemiBold
                color: AppTheme.secondaryText
            }
            onClicked: row.audit.reveal(row.finding.configPath)
        }
    }

    FocusRing {
        shown: row.keyboardCurrent
        controlRadius: 10
    }

    T.Popup {
        id: guidePopup
        objectName: "fixGuidePopup"
        // In the window's overlay, ending where the button ends; it closes
        // before its row goes away.
        parent: T.Overlay.overlay
        // Templates give a popup no size of their own.
        width: 360
        height: guideContent.implicitHeight
        padding: 0
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        background: PopupPanel {}
        contentItem: ManualFixGuide {
            id: guideContent
            guide: row.audit.guide(row.finding.id)
            onRevealRequested: row.audit.reveal(row.finding.configPath)
        }
    }
}
