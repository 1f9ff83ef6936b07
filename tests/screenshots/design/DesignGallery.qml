import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Velmo

// Every component of the design system on one page, for the screenshots.
Window {
    id: gallery

    objectName: "designGallery"
    title: "Velmo design gallery"
    width: 1200
    height: 1160
    color: AppTheme.canvas

    readonly property var paletteNames: [
        "primaryText", "secondaryText", "tertiaryText", "accent", "accentBright", "interactive", "glowAmber",
        "glowBlue", "border", "hairline", "fillSubtle", "fillHover", "fillStrong", "glassTint", "glassSheen",
        "buttonProminentFill", "buttonProminentInk", "buttonShadow", "canvas", "sidebar", "panel", "glassFill",
        "glassHighlight", "healthy", "warning", "offline", "error", "inset"]

    component Heading: Text {
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: AppTheme.secondaryText
        Layout.topMargin: 6
    }
    component Caption: Text {
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: AppTheme.tertiaryText
    }

    EnvironmentBackground {
        anchors.fill: parent
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 28
        spacing: 36

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 540
            spacing: 14

            RowLayout {
                spacing: 12
                VelmoIconTile { size: 56 }
                ColumnLayout {
                    spacing: 2
                    Text {
                        text: "Velmo design system"
                        textFormat: Text.PlainText
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: AppTheme.primaryText
                    }
                    Caption { text: DesignText.versionDisplay + (AppTheme.dark ? " · dark" : " · light") }
                }
            }

            Heading { text: "Palette" }
            GridLayout {
                columns: 4
                columnSpacing: 10
                rowSpacing: 8
                Repeater {
                    model: gallery.paletteNames
                    RowLayout {
                        required property string modelData
                        spacing: 6
                        Layout.preferredWidth: 125
                        Rectangle {
                            width: 18
                            height: 18
                            radius: 5
                            color: AppTheme[modelData]
                            border.width: 1
                            border.color: AppTheme.border
                        }
                        Caption {
                            Layout.fillWidth: true
                            text: modelData
                            elide: Text.ElideRight
                        }
                    }
                }
            }

            Heading { text: "Surfaces" }
            RowLayout {
                spacing: 16
                SoftPanel {
                    Layout.preferredWidth: 160
                    Layout.preferredHeight: 76
                    cornerRadius: 16
                    Caption { anchors.centerIn: parent; text: "Soft panel" }
                }
                SoftPanel {
                    Layout.preferredWidth: 160
                    Layout.preferredHeight: 76
                    cornerRadius: 16
                    selected: true
                    Caption { anchors.centerIn: parent; text: "Selected" }
                }
                InsetPanel {
                    Layout.preferredWidth: 160
                    Layout.preferredHeight: 76
                    cornerRadius: 12
                    Caption { anchors.centerIn: parent; text: "Inset panel" }
                }
            }
            RowLayout {
                spacing: 30
                Layout.topMargin: 14
                Layout.bottomMargin: 14
                Layout.leftMargin: 14
                Repeater {
                    model: [false, true]
                    CommandBarGlow {
                        required property bool modelData
                        cornerRadius: 23
                        active: modelData
                        Layout.preferredWidth: 230
                        Layout.preferredHeight: 46
                        Rectangle {
                            anchors.fill: parent
                            radius: 23
                            color: SystemStyle.regularMaterial
                            border.width: 1
                            border.color: AppTheme.border
                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: 16
                                spacing: 8
                                SymbolIcon { name: "magnifyingglass"; size: 13; color: AppTheme.secondaryText }
                                Text {
                                    text: modelData ? "Command center" : "Ask Velmo or run a command"
                                    textFormat: Text.PlainText
                                    font.pointSize: VelmoMetrics.points(12.5)
                                    color: AppTheme.secondaryText
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
            }

            Heading { text: "Feedback" }
            RowLayout {
                spacing: 14
                RowOperationFeedback { phase: "working"; accessibilityLabel: "Syncing" }
                RowOperationFeedback { phase: "complete" }
                ColumnLayout {
                    spacing: 10
                    WorkspaceNoticeToast { message: "Codex is synced. A restore point was created first."; kind: "success" }
                    WorkspaceNoticeToast { message: DesignText.platformText("API key saved to the Keychain"); kind: "success" }
                    WorkspaceNoticeToast {
                        message: "Claude Desktop could not be written: the file changed while Velmo was saving it. Review the changes and try again."
                        kind: "error"
                    }
                }
            }

            Heading { text: "Rows and chips" }
            RowLayout {
                spacing: 12
                RowIcon { symbol: "server.rack"; size: 30 }
                RowIcon { symbol: "key.fill"; size: 30; active: false }
                RowIcon { symbol: "doc.text"; size: 24 }
                StatusText { text: "Healthy"; color: AppTheme.healthy; emphasized: true }
                StatusText { text: "Not checked"; color: AppTheme.offline }
            }
            RowLayout {
                spacing: 8
                StatusPill { text: "Healthy"; tint: AppTheme.healthy }
                StatusPill { text: "Needs attention"; tint: AppTheme.warning }
                StatusPill { text: "Offline"; tint: AppTheme.error }
                MetaChip { text: "stdio"; symbol: "bolt.fill" }
                MetaChip { text: "12 tools" }
            }
            GlassList {
                Layout.preferredWidth: 540
                Repeater {
                    model: [["GitHub", "Healthy", true, false], ["Filesystem", "Needs attention", false, true], ["Brave Search", "Not checked", false, false]]
                    Item {
                        required property var modelData
                        width: 540
                        height: 50
                        RowSelectionBackground {
                            anchors.fill: parent
                            anchors.margins: 4
                            radius: 10
                            selected: modelData[2]
                            hovering: modelData[3]
                        }
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 14
                            anchors.rightMargin: 14
                            spacing: 10
                            RowIcon { symbol: "server.rack"; size: 30 }
                            Text {
                                text: modelData[0]
                                textFormat: Text.PlainText
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                color: AppTheme.primaryText
                                Layout.fillWidth: true
                            }
                            StatusText {
                                text: modelData[1]
                                color: modelData[1] === "Healthy" ? AppTheme.healthy : modelData[1] === "Not checked" ? AppTheme.offline : AppTheme.warning
                            }
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 14

            Heading { text: "Glass controls" }
            GlassSegmented {
                Layout.preferredWidth: 320
                options: ["All", "Global", "Scoped"]
                selection: "Global"
            }
            RowLayout {
                spacing: 10
                GlassButton { text: "Sync"; prominent: true }
                GlassButton { text: "Review Changes" }
                GlassButton { text: "Remove"; destructive: true }
                GlassButton { text: "Apply"; prominent: true; enabled: false }
            }
            RowLayout {
                spacing: 10
                GlassButton { text: "Add Key"; symbol: "plus"; compact: true }
                GlassButton { text: "Restore Latest"; compact: true; enabled: false }
                GlassIconButton { systemImage: "arrow.clockwise"; help: "Refresh" }
                GlassIconButton { systemImage: "plus"; help: "Add Server"; prominent: true }
                GlassIconButton { systemImage: "xmark"; help: "Remove"; destructive: true; compact: true }
                GlassIconButton { systemImage: "sidebar.trailing"; help: "Toggle Inspector"; compact: true }
            }
            MissingRemoteKeyButtons {
                names: ["OPENAI_API_KEY", "GITHUB_TOKEN", "BRAVE_API_KEY", "EXA_API_KEY", "LINEAR_API_KEY"]
            }

            Heading { text: "Fields" }
            ThemedTextField { Layout.preferredWidth: 320; placeholder: "Server name" }
            ThemedTextField { Layout.preferredWidth: 320; placeholder: "Command"; text: "npx -y @modelcontextprotocol/server-github"; monospaced: true }
            RowLayout {
                spacing: 10
                ThemedTextField { Layout.preferredWidth: 155; placeholder: "Value"; text: "not-a-real-secret"; secure: true }
                ThemedTextField { Layout.preferredWidth: 155; placeholder: "Disabled"; text: "masked"; secure: true; disabled: true }
            }
            ThemedMenuField {
                Layout.preferredWidth: 320
                options: ["OpenAI", "Anthropic", "GitHub"]
                selection: "Anthropic"
                symbol: function (option) { return "key.fill" }
            }
            ThemedTextEditor {
                Layout.preferredWidth: 320
                minHeight: 90
                placeholder: "Describe what this prompt does…"
            }

            Heading { text: "Loaders" }
            RowLayout {
                spacing: 22
                ChromaticOrbitLoader { size: 24 }
                ChromaticOrbitLoader { size: 40 }
                ChromaticOrbitLoader { size: 52 }
                DiscoveryLoadingView { message: "Reading MCP configurations and global packages…" }
            }
            Item {
                Layout.preferredWidth: 520
                Layout.preferredHeight: 170
                clip: true
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: AppTheme.panel
                    border.width: 1
                    border.color: AppTheme.hairline
                }
                SyncOverlay {
                    anchors.fill: parent
                    title: "Syncing your workspace"
                    subtitle: "Importing servers, skills, and keys from your local clients…"
                }
            }

            Heading { text: "Hints and toasts" }
            HintBanner {
                Layout.preferredWidth: 520
                hintID: "gallery"
                symbol: "lightbulb.fill"
                text: DesignText.platformText("Keys stay in the macOS Keychain. Velmo writes only a reference into each client's file.")
            }
            SavingsMilestoneToast { tier: 1250000 }
        }
    }
}
