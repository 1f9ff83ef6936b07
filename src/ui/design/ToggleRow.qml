import QtQuick
import QtQuick.Layouts
import Velmo

// A switch row: an optional symbol tile that takes the on tint while on, a
// title over its detail, and the switch, named by the title. The switch
// shows `isOn`: a press asks (`toggled`) and the switch then follows
// `isOn` again, so a change the owner refuses springs back. Given a
// `toggleMotion`, the tile and its symbol turn on it (none under reduced
// motion).
Item {
    id: row

    property string title
    property string detail
    property string systemImage
    property bool isOn: false
    property bool showsDivider: false

    // Metrics, from the Part that names the row.
    property real inset: 12
    property real spacing: 11
    property real minimumHeight: 56
    property real verticalPadding: 8
    property real titleSize: 12
    property int titleWeight: Font.DemiBold
    property real detailSize: 10.5
    property real lineGap: 2
    property int maximumDetailLines: 2
    property color onTint: AppTheme.accent
    property real switchWidth: 34
    property real switchHeight: 20
    property color switchOnColor: AppTheme.accent
    property color switchKnobColor: "white"
    property real switchGap: 8
    property string switchObjectName: "toggle-" + title
    property motionPreset toggleMotion
    readonly property bool animatesToggle: toggleMotion.duration > 0 && !VelmoMotion.reduceMotion

    signal toggled(bool on)

    width: parent ? parent.width : 0
    implicitHeight: Math.max(minimumHeight, content.implicitHeight + 2 * verticalPadding)

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: row.inset
        anchors.rightMargin: row.inset
        spacing: row.spacing
        Rectangle {
            objectName: "toggleTile"
            visible: row.systemImage !== ""
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            radius: 8
            color: row.isOn ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.13) : AppTheme.fillSubtle
            Behavior on color { enabled: row.animatesToggle; PresetColorAnimation { preset: row.toggleMotion } }
            SymbolIcon {
                objectName: "toggleSymbol"
                anchors.centerIn: parent
                name: row.systemImage
                size: 12.5
                color: row.isOn ? row.onTint : AppTheme.secondaryText
                Behavior on color { enabled: row.animatesToggle; PresetColorAnimation { preset: row.toggleMotion } }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: row.lineGap
            Text {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(row.titleSize)
                font.weight: row.titleWeight
                color: AppTheme.primaryText
            }
            Text {
                Layout.fillWidth: true
                text: row.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: row.maximumDetailLines
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(row.detailSize)
                color: AppTheme.secondaryText
            }
        }
        ThemedSwitch {
            objectName: row.switchObjectName
            Layout.leftMargin: row.switchGap
            trackWidth: row.switchWidth
            trackHeight: row.switchHeight
            onColor: row.switchOnColor
            knobColor: row.switchKnobColor
            checked: row.isOn
            title: row.title
            onToggled: {
                row.toggled(checked)
                checked = Qt.binding(() => row.isOn)
            }
        }
    }
    Rectangle {
        visible: row.showsDivider
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }
}
