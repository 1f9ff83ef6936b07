import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Velmo

// The key inspector: a summary card, the key's actions and its groups,
// which stay open or closed as the user left them while other keys are
// selected. No value is ever shown.
Item {
    id: inspector

    property string secretID
    property var expandedSections: ["Tags", "Storage", "Used by MCP servers", "Used by Projects"]

    function isOpen(title) { return expandedSections.indexOf(title) >= 0 }
    function toggle(title) {
        const next = expandedSections.slice()
        const at = next.indexOf(title)
        if (at >= 0) next.splice(at, 1)
        else next.push(title)
        expandedSections = next
    }
    function tintColor(tint) {
        if (tint.role) return AppTheme[tint.role]
        return Qt.rgba(tint.red, tint.green, tint.blue, 1)
    }

    objectName: "secretInspector"

    // The page gives the id of a key the store holds, or none.
    readonly property bool hasSecret: secretID !== ""

    Rectangle {
        anchors.fill: parent
        color: AppTheme.panel
        opacity: 0.55
    }

    RowLayout {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        height: 44
        Text {
            Layout.fillWidth: true
            text: qsTr("Key details")
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        SymbolIcon {
            name: "lock.shield.fill"
            size: 11
            color: AppTheme.secondaryText
        }
    }
    Rectangle {
        id: rule
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }

    Column {
        objectName: "inspectorEmptyState"
        opacity: inspector.hasSecret ? 0 : 1
        visible: opacity > 0
        Behavior on opacity {
            enabled: !VelmoMotion.reduceMotion
            InspectorAnimation {}
        }
        anchors.centerIn: parent
        spacing: 8
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "key.viewfinder"
            size: 28
            color: AppTheme.secondaryText
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Select a key")
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: AppTheme.primaryText
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 220
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Metadata appears here. Secret values remain hidden.")
            font.pixelSize: 11
            color: AppTheme.secondaryText
        }
    }

    // Each key has details of their own; those of the key left behind go
    // on showing it while they leave. The next key's are built between
    // frames while the swap rests, so that selecting another key (or a
    // search that selects another) only gives them their key.
    InspectorSwap {
        objectName: "detailSwap"
        buildsNextKeyAhead: true
        anchors.top: rule.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        key: inspector.hasSecret ? inspector.secretID : ""
        sourceComponent: inspector.hasSecret ? secretDetails : null
    }

    Component {
        id: secretDetails
        Basic.ScrollView {
            id: details
            objectName: "inspectorDetails"
            contentWidth: availableWidth
            Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AsNeeded

            // The key these details show.
            readonly property string secretID: parent.key

            SecretInspectorViewModel {
                id: logic
                store: Store
                secretID: details.secretID
            }

            // After an action the store says what it did: the groups that
            // rows coming or going with it push or pull slide to their new
            // places on the standard preset.
            property bool settling: false
            Connections {
                target: Store
                function onWorkspaceNoticeChanged() {
                    if (VelmoMotion.reduceMotion) return
                    details.settling = true
                    settlingEnd.restart()
                }
            }
            PauseAnimation {
                id: settlingEnd
                duration: VelmoMotion.standard.duration
                onFinished: details.settling = false
            }

            Column {
                id: stack
                x: 14
                y: 14
                width: details.availableWidth - 28
                spacing: 14
                bottomPadding: 14 + 92
                move: Transition {
                    enabled: details.settling
                    StandardAnimation { property: "y" }
                }

                // The summary card.
                InsetPanel {
                    width: parent.width
                    height: card.implicitHeight + 28
                    cornerRadius: 12
                    Column {
                        id: card
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 12
                        RowLayout {
                            width: parent.width
                            spacing: 12
                            Rectangle {
                                readonly property color tint: inspector.tintColor(logic.providerTint)
                                Layout.preferredWidth: 48
                                Layout.preferredHeight: 48
                                Layout.alignment: Qt.AlignTop
                                radius: 12
                                color: Qt.rgba(tint.r, tint.g, tint.b, 0.14)
                                SymbolIcon {
                                    anchors.centerIn: parent
                                    name: logic.providerSymbol
                                    size: 20
                                    color: parent.tint
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                Text {
                                    objectName: "inspectorTitle"
                                    Layout.fillWidth: true
                                    text: logic.displayName
                                    textFormat: Text.PlainText
                                    // A name breaks between words, or is cut at its end.
                                    wrapMode: Text.WordWrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.pixelSize: 18
                                    font.weight: Font.DemiBold
                                    color: AppTheme.primaryText
                                }
                                Text {
                                    text: logic.providerTitle
                                    textFormat: Text.PlainText
                                    font.pointSize: VelmoMetrics.points(11.5)
                                    font.weight: Font.Medium
                                    color: AppTheme.secondaryText
                                }
                            }
                        }
                        RowLayout {
                            width: parent.width
                            spacing: 6
                            SymbolIcon {
                                Layout.alignment: Qt.AlignTop
                                name: "eye.slash.fill"
                                size: 10.8
                                color: AppTheme.secondaryText
                            }
                            Text {
                                Layout.fillWidth: true
                                text: qsTr("Secret value stays in the keyring and is exported only to project env files you attach.")
                                wrapMode: Text.Wrap
                                font.pointSize: VelmoMetrics.points(10.8)
                                font.weight: Font.Medium
                                color: AppTheme.secondaryText
                            }
                        }
                    }
                }

                // The key's actions.
                Row {
                    spacing: 8
                    SecretIconButton {
                        objectName: "inspectorEdit"
                        title: qsTr("Edit or replace value")
                        systemImage: "pencil"
                        prominent: true
                        onClicked: Store.beginEditingSecret(details.secretID)
                    }
                    SecretIconButton {
                        objectName: "inspectorCheck"
                        title: qsTr("Check key")
                        systemImage: "checkmark.seal"
                        onClicked: Store.validateSecret(details.secretID)
                    }
                    SecretIconButton {
                        objectName: "inspectorDashboard"
                        visible: logic.dashboardTitle !== ""
                        title: logic.dashboardTitle
                        systemImage: "arrow.up.right.square"
                        onClicked: logic.openDashboard()
                    }
                    SecretIconButton {
                        objectName: "inspectorCopy"
                        title: qsTr("Copy environment name")
                        systemImage: "doc.on.doc"
                        onClicked: logic.copyEnvironmentName()
                    }
                    SecretIconButton {
                        objectName: "inspectorRemove"
                        title: qsTr("Remove key")
                        systemImage: "trash"
                        destructive: true
                        onClicked: logic.confirmRemoval()
                    }
                }

                SecretInspectorGroup {
                    title: "Tags"
                    open: inspector.isOpen(title)
                    onToggled: inspector.toggle(title)
                    // Side by side when the three fit the width, else one
                    // under another; never two and one.
                    Grid {
                        id: tagChips
                        objectName: "tagChips"
                        readonly property bool fitsInRow: lifecycleChip.implicitWidth + usageChip.implicitWidth
                                                          + scopeChip.implicitWidth + 2 * columnSpacing
                                                          <= width - leftPadding - rightPadding
                        width: parent.width
                        padding: 11
                        columns: fitsInRow ? 3 : 1
                        columnSpacing: 6
                        rowSpacing: 6
                        MetaChip { id: lifecycleChip; text: logic.lifecycleWord }
                        MetaChip { id: usageChip; objectName: "usageChip"; text: logic.usageSummary }
                        MetaChip { id: scopeChip; objectName: "scopeChip"; text: logic.scopeLabel; symbol: "laptopcomputer" }
                    }
                }
                SecretInspectorGroup {
                    title: "Storage"
                    open: inspector.isOpen(title)
                    onToggled: inspector.toggle(title)
                    Repeater {
                        model: logic.storageRows
                        SecretInspectorRow {
                            required property var modelData
                            label: modelData.label
                            value: modelData.value
                            monospaced: modelData.monospaced
                        }
                    }
                }
                SecretInspectorGroup {
                    title: "Ownership"
                    open: inspector.isOpen(title)
                    onToggled: inspector.toggle(title)
                    Repeater {
                        model: logic.ownershipRows
                        SecretInspectorRow {
                            required property var modelData
                            label: modelData.label
                            value: modelData.value
                        }
                    }
                }
                SecretInspectorGroup {
                    title: "Health"
                    open: inspector.isOpen(title)
                    onToggled: inspector.toggle(title)
                    Repeater {
                        model: logic.healthRows
                        SecretInspectorRow {
                            required property var modelData
                            label: modelData.label
                            value: modelData.value
                        }
                    }
                }
                SecretInspectorGroup {
                    title: "Used by MCP servers"
                    open: inspector.isOpen(title)
                    onToggled: inspector.toggle(title)
                    Text {
                        visible: logic.serverUsages.length === 0
                        x: 11
                        width: parent.width - 22
                        topPadding: 11
                        text: qsTr("Not attached to any managed MCP server yet.")
                        wrapMode: Text.Wrap
                        font.pointSize: VelmoMetrics.points(11.5)
                        color: AppTheme.secondaryText
                    }
                    UsageRows {
                        objectName: "serverUsages"
                        rows: logic.serverUsages
                        delegate: Item {
                            id: serverUsage
                            required property var row
                            objectName: "serverUsage-" + row.serverName
                            width: ListView.view?.width ?? 0
                            height: 44
                            RowLayout {
                                anchors.fill: parent
                                anchors.leftMargin: 11
                                anchors.rightMargin: 11
                                spacing: 10
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        Layout.fillWidth: true
                                        text: serverUsage.row.serverName
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pointSize: VelmoMetrics.points(11.8)
                                        font.weight: Font.DemiBold
                                        color: AppTheme.primaryText
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: serverUsage.row.environmentName
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pointSize: VelmoMetrics.points(10.8)
                                        font.family: SystemStyle.monospaceFamily
                                        color: AppTheme.secondaryText
                                    }
                                }
                                SecretIconButton {
                                    title: qsTr("Detach from server")
                                    systemImage: "minus.circle"
                                    compact: true
                                    onClicked: Store.detachSecretUsage(serverUsage.row.id)
                                }
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 1
                                color: AppTheme.border
                            }
                        }
                    }
                    Item {
                        width: parent.width
                        height: attachServer.height + 22
                        GlassButton {
                            id: attachServer
                            objectName: "attachToServer"
                            x: 11
                            y: 11
                            compact: true
                            prominent: logic.serverUsages.length === 0
                            enabled: logic.hasAttachableServers
                            symbol: "link.badge.plus"
                            text: qsTr("Attach to MCP Server")
                            onClicked: Store.beginAttachingSecret(details.secretID)
                        }
                    }
                }
                SecretInspectorGroup {
                    title: "Used by Projects"
                    open: inspector.isOpen(title)
                    onToggled: inspector.toggle(title)
                    Text {
                        visible: logic.projectUsages.length === 0
                        x: 11
                        width: parent.width - 22
                        topPadding: 11
                        text: qsTr("Not synced to any project env file yet.")
                        wrapMode: Text.Wrap
                        font.pointSize: VelmoMetrics.points(11.5)
                        color: AppTheme.secondaryText
                    }
                    UsageRows {
                        objectName: "projectUsages"
                        rows: logic.projectUsages
                        delegate: Item {
                            id: projectUsage
                            required property var row
                            objectName: "projectUsage-" + row.projectName
                            width: ListView.view?.width ?? 0
                            height: projectColumn.implicitHeight + 18
                            HoverHandler { id: projectHover }
                            ThemedToolTip {
                                shown: projectHover.hovered
                                text: projectUsage.row.tooltip
                            }
                            Column {
                                id: projectColumn
                                x: 11
                                y: 9
                                width: parent.width - 22
                                spacing: 7
                                RowLayout {
                                    width: parent.width
                                    spacing: 8
                                    Text {
                                        Layout.fillWidth: true
                                        text: projectUsage.row.projectName
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pointSize: VelmoMetrics.points(11.8)
                                        font.weight: Font.DemiBold
                                        color: AppTheme.primaryText
                                    }
                                    StatusPill {
                                        text: projectUsage.row.status
                                        tint: projectUsage.row.synced ? AppTheme.healthy : AppTheme.warning
                                    }
                                    SecretIconButton {
                                        title: qsTr("Sync project env file")
                                        systemImage: "arrow.triangle.2.circlepath"
                                        compact: true
                                        onClicked: Store.syncProject(projectUsage.row.projectID)
                                    }
                                    SecretIconButton {
                                        title: qsTr("Detach from project")
                                        systemImage: "folder.badge.minus"
                                        compact: true
                                        onClicked: Store.detachSecretProjectUsage(projectUsage.row.id)
                                    }
                                }
                                Text {
                                    visible: projectUsage.row.message !== ""
                                    width: parent.width
                                    text: projectUsage.row.message
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.pointSize: VelmoMetrics.points(10.5)
                                    color: AppTheme.secondaryText
                                }
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 1
                                color: AppTheme.border
                            }
                        }
                    }
                    Item {
                        width: parent.width
                        height: attachProject.height + 22
                        GlassButton {
                            id: attachProject
                            objectName: "attachToProject"
                            x: 11
                            y: 11
                            compact: true
                            prominent: logic.projectUsages.length === 0
                            symbol: "folder.badge.plus"
                            text: qsTr("Attach to Project")
                            onClicked: Store.beginAttachingSecretToProject(details.secretID)
                        }
                    }
                }
                SecretInspectorGroup {
                    title: "Available to"
                    open: inspector.isOpen(title)
                    onToggled: inspector.toggle(title)
                    Repeater {
                        model: logic.availabilityRows
                        SecretInspectorRow {
                            required property var modelData
                            label: modelData.label
                            value: modelData.value
                        }
                    }
                }
                SecretInspectorGroup {
                    visible: logic.note !== ""
                    title: "Note"
                    open: inspector.isOpen(title)
                    onToggled: inspector.toggle(title)
                    Text {
                        objectName: "inspectorNote"
                        x: 11
                        width: parent.width - 22
                        topPadding: 11
                        bottomPadding: 11
                        text: logic.note
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pointSize: VelmoMetrics.points(11.5)
                        color: AppTheme.secondaryText
                    }
                }
            }
        }
    }

    // The rows of the servers or the projects that use the key: a row
    // fades in rising 8 points into its place and fades out when it goes,
    // the rows around it sliding, on the standard preset.
    component UsageRows: ListView {
        property alias rows: usages.rows
        width: parent.width
        height: contentHeight
        interactive: false
        model: KeyedRowModel { id: usages }
        add: RowEntrance {}
        remove: RowExit {}
        displaced: RowDisplacement {}
    }
}
