import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo

// The deployment preview sheet of one kind of preview ("codex", "claude",
// "claudeCode" or "generic"): what the deployment changes, what it needs,
// what it promises, and the redacted diff on request. Every way of closing
// it goes through the view model's dismiss, so no security-fix mark or
// stale preview stays behind.
ModalPopup {
    id: sheet

    property string kind
    readonly property bool hasPreview: sheetModel.hasPreview
    readonly property var preview: sheetModel.content
    readonly property bool closesOnly: (preview.closing ?? "close") === "close"

    title: preview.title ?? ""
    sheetWidth: 820
    sheetHeight: 680
    buildsBodyInBackground: true
    padding: 0
    // Each presentation starts with the details folded and no diff held
    // from the client shown before.
    onAboutToShow: sheetModel.beginPresentation()
    onDismissRequested: sheetModel.dismiss()

    // Escape is "Cancel", which only a changed preview offers; Return is the
    // footer's default action: Close, or Apply when it may.
    cancelsOnEscape: !hasPreview || !closesOnly
    defaultActionEnabled: hasPreview && (closesOnly || preview.canApply === true)
    onDefaultActionRequested: closesOnly ? close() : sheetModel.apply()

    DeploymentPreviewViewModel {
        id: sheetModel
        objectName: "deploymentPreviewModel-" + sheet.kind
        store: Store
        kind: sheet.kind
    }

    // The header and the footer stay; the sections scroll between them.
    body: Item {
        id: frame

        ToneInk { id: tileInk; tone: sheet.preview.tileTone ?? "accent" }

        // Header.
        Item {
            id: header
            width: parent.width
            height: Math.max(42, headerTexts.implicitHeight) + 40
            Rectangle {
                id: tile
                visible: sheet.hasPreview
                x: 20
                y: 20
                width: 42
                height: 42
                radius: 12
                color: Qt.rgba(tileInk.color.r, tileInk.color.g, tileInk.color.b, 0.13)
                SymbolIcon { anchors.centerIn: parent; name: sheet.preview.tileSymbol ?? ""; size: 17; color: tileInk.color }
            }
            Column {
                id: headerTexts
                visible: sheet.hasPreview
                anchors.left: tile.right
                anchors.leftMargin: 14
                anchors.right: headerEnd.left
                anchors.rightMargin: 16
                y: 20
                spacing: 5
                Text {
                    objectName: "previewTitle"
                    width: parent.width
                    text: sheet.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pointSize: VelmoMetrics.points(17)
                    font.weight: Font.DemiBold
                    color: AppTheme.primaryText
                }
                Text {
                    width: parent.width
                    text: sheet.preview.subtitle ?? ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pointSize: VelmoMetrics.points(11.5)
                    color: AppTheme.secondaryText
                }
            }
            Row {
                id: headerEnd
                anchors.right: parent.right
                anchors.rightMargin: 20
                y: 20
                spacing: 10
                StatusPill {
                    objectName: "securityFixPill"
                    visible: sheet.preview.isSecurityFix ?? false
                    text: qsTr("Security fix")
                    tint: AppTheme.healthy
                }
                GlassIconButton {
                    objectName: "closeSheet"
                    systemImage: "xmark"
                    help: qsTr("Close")
                    onClicked: sheet.close()
                }
            }
        }
        Rectangle { id: headerRule; anchors.top: header.bottom; width: parent.width; height: 1; color: AppTheme.border }

        Basic.ScrollView {
            id: scroller
            objectName: "previewScroller"
            anchors.top: headerRule.bottom
            anchors.bottom: footerRule.top
            anchors.left: parent.left
            anchors.right: parent.right
            contentWidth: availableWidth
            visible: sheet.hasPreview
            clip: true

            // Built across frames, so that opening the sheet never stalls
            // the window; the header and the footer show at once.
            Loader {
                objectName: "previewSections"
                x: 20
                width: scroller.availableWidth - 40
                asynchronous: true
                sourceComponent: Component {
                Column {
                    id: sections
                    topPadding: 20
                    bottomPadding: 20
                    spacing: 18

                    // Impact strip.
                    SoftPanel {
                        objectName: "impactStrip"
                        width: parent.width
                        height: 72
                        cornerRadius: 16
                        Accessible.role: Accessible.StaticText
                        Accessible.name: (sheet.preview.impact ?? []).map(m => m.value + " " + m.label).join(", ")
                        Row {
                            anchors.fill: parent
                            Repeater {
                                model: sheet.preview.impact ?? []
                                Row {
                                    required property var modelData
                                    required property int index
                                    height: parent.height
                                    Rectangle {
                                        visible: index > 0
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 1
                                        height: 34
                                        color: AppTheme.hairline
                                    }
                                    Item {
                                        width: (sections.width - ((sheet.preview.impact ?? []).length - 1)) / Math.max(1, (sheet.preview.impact ?? []).length)
                                        height: parent.height
                                        ToneInk { id: metricInk; tone: modelData.tone }
                                        Column {
                                            anchors.centerIn: parent
                                            spacing: 3
                                            Text {
                                                objectName: "impactValue"
                                                anchors.horizontalCenter: parent.horizontalCenter
                                                text: String(modelData.value)
                                                font.pointSize: VelmoMetrics.points(19)
                                                font.weight: Font.DemiBold
                                                color: metricInk.color
                                            }
                                            Text {
                                                objectName: "impactLabel"
                                                anchors.horizontalCenter: parent.horizontalCenter
                                                text: modelData.label
                                                font.pointSize: VelmoMetrics.points(10.5)
                                                font.weight: Font.Medium
                                                color: AppTheme.secondaryText
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // Why this security fix matters.
                    Column {
                        width: parent.width
                        visible: sheet.preview.isSecurityFix ?? false
                        spacing: 9
                        PreviewSectionTitle { text: qsTr("Why this security fix matters") }
                        Rectangle {
                            width: parent.width
                            height: explanation.implicitHeight + 28
                            radius: 13
                            color: Qt.rgba(AppTheme.healthy.r, AppTheme.healthy.g, AppTheme.healthy.b, 0.08)
                            border.width: 1
                            border.color: Qt.rgba(AppTheme.healthy.r, AppTheme.healthy.g, AppTheme.healthy.b, 0.22)
                            SymbolIcon { x: 18; y: 18; name: "lock.fill"; size: 13; color: AppTheme.healthy }
                            Text {
                                id: explanation
                                x: 45
                                y: 14
                                width: parent.width - 59
                                text: sheet.preview.securityExplanation ?? ""
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pointSize: VelmoMetrics.points(11.5)
                                color: AppTheme.secondaryText
                            }
                        }
                    }

                    PreviewCard {
                        objectName: "changeSummary"
                        width: parent.width
                        title: qsTr("What Velmo will change")
                        rows: sheet.preview.changeRows ?? []
                    }

                    PreviewCard {
                        objectName: "attentionSummary"
                        width: parent.width
                        visible: (sheet.preview.attentionRows ?? []).length > 0
                        title: qsTr("Needs attention")
                        rows: sheet.preview.attentionRows ?? []
                        warning: true
                        MissingRemoteKeyButtons {
                            x: 12
                            visible: (sheet.preview.remoteKeyNames ?? []).length > 0
                            names: sheet.preview.remoteKeyNames ?? []
                            onDismissRequested: sheet.close()
                        }
                    }

                    Column {
                        objectName: "missingKeys"
                        width: parent.width
                        visible: (sheet.preview.missingNames ?? []).length > 0
                        spacing: 9
                        PreviewSectionTitle {
                            visible: !(sheet.preview.codex ?? false)
                            text: qsTr("Keys required before applying")
                        }
                        Column {
                            width: parent.width
                            spacing: 6
                            Repeater {
                                model: sheet.preview.missingNames ?? []
                                PreviewKeyRow {
                                    id: keyRow
                                    required property string modelData
                                    width: parent.width
                                    name: modelData
                                    codex: sheet.preview.codex ?? false
                                    GlassButton {
                                        objectName: "addMissingKey"
                                        compact: true
                                        text: qsTr("Add Key")
                                        onClicked: sheetModel.addKey(keyRow.name)
                                    }
                                    GlassButton {
                                        objectName: "chooseExistingKey"
                                        compact: true
                                        text: qsTr("Choose Existing")
                                        onClicked: sheetModel.chooseExisting(keyRow.name)
                                    }
                                    GlassButton {
                                        compact: true
                                        destructive: true
                                        text: qsTr("Detach From Server")
                                        onClicked: sheetModel.detach(keyRow.name)
                                    }
                                }
                            }
                        }
                    }

                    Column {
                        objectName: "keyAccess"
                        width: parent.width
                        visible: (sheet.preview.disallowedNames ?? []).length > 0
                        spacing: 9
                        PreviewSectionTitle {
                            visible: !(sheet.preview.codex ?? false)
                            text: qsTr("Key access needs attention")
                        }
                        Column {
                            width: parent.width
                            spacing: 6
                            Repeater {
                                model: sheet.preview.disallowedNames ?? []
                                PreviewKeyRow {
                                    id: keyRow
                                    required property string modelData
                                    width: parent.width
                                    name: modelData
                                    note: sheet.preview.keyAccessText ?? ""
                                    codex: sheet.preview.codex ?? false
                                    GlassButton {
                                        objectName: "allowAccess"
                                        compact: true
                                        prominent: true
                                        text: sheet.preview.allowTitle ?? ""
                                        onClicked: sheetModel.allow(keyRow.name)
                                        ThemedToolTip { shown: parent.hovered; text: sheet.preview.allowTooltip ?? "" }
                                    }
                                }
                            }
                        }
                    }

                    PreviewCard {
                        objectName: "safetySummary"
                        width: parent.width
                        title: qsTr("Safety checks")
                        rows: sheet.preview.safetyRows ?? []
                    }

                    TechnicalDetails {
                        width: parent.width
                        model: sheetModel
                    }
                }
                }
            }
        }

        Rectangle { id: footerRule; anchors.bottom: footer.top; width: parent.width; height: 1; color: AppTheme.border }
        PreviewFooter {
            id: footer
            anchors.bottom: parent.bottom
            width: parent.width
            visible: sheet.hasPreview
            preview: sheet.preview
            onCancelRequested: sheet.close()
            onApplyRequested: sheetModel.apply()
        }
    }
}
