import QtQuick
import Velmo

// A label and its value on one row of a group, a divider along its bottom
// edge. The labels of a group share one column, so the values line up; the
// label sits on the value's first line. The value may be set in the
// monospaced design, and may be selectable (then it shows whole lines up to
// `maximumLineCount` and is cut below them instead of ending with an ellipsis).
Item {
    id: row

    property string label
    property string value
    property bool monospaced: false
    property bool selectable: false

    // Metrics, from the Part that names the row.
    property real inset: 11
    property real labelWidth: 74
    property real labelSize: 11.5
    property real valueSize: 11.5
    property int maximumLineCount: 2
    property bool breaksAnywhere: true
    property real minimumHeight: 36
    property real verticalPadding: 8
    property string valueObjectName: "rowValue"

    width: parent ? parent.width : 0
    implicitHeight: Math.max(minimumHeight, valueHolder.height + 2 * verticalPadding)
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ", " + value

    readonly property font valueFont: Qt.font({
        family: row.monospaced ? SystemStyle.monospaceFamily : Qt.application.font.family,
        pointSize: VelmoMetrics.points(row.valueSize),
        weight: Font.Medium
    })

    Text {
        id: labelText
        objectName: "rowLabel"
        x: row.inset
        width: row.labelWidth
        y: valueHolder.y + valueHolder.firstBaseline - baselineOffset
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pointSize: VelmoMetrics.points(row.labelSize)
        color: AppTheme.secondaryText
    }
    Loader {
        id: valueHolder
        readonly property real firstBaseline: item ? item.baselineOffset : 0
        x: row.inset + row.labelWidth + 10
        width: row.width - x - row.inset
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: row.selectable ? selectableValue : plainValue
    }
    Component {
        id: plainValue
        Text {
            objectName: row.valueObjectName
            width: valueHolder.width
            text: row.value
            textFormat: Text.PlainText
            wrapMode: row.breaksAnywhere ? Text.WrapAnywhere : Text.Wrap
            maximumLineCount: row.maximumLineCount
            elide: Text.ElideRight
            font: row.valueFont
            color: AppTheme.primaryText
        }
    }
    Component {
        id: selectableValue
        TextEdit {
            objectName: row.valueObjectName
            width: valueHolder.width
            height: Math.min(implicitHeight, row.maximumLineCount * lines.lineSpacing)
            text: row.value
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: row.breaksAnywhere ? TextEdit.WrapAnywhere : TextEdit.Wrap
            clip: true
            font: row.valueFont
            color: AppTheme.primaryText
            selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
            Accessible.name: row.label
            FontMetrics {
                id: lines
                font: row.valueFont
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }
}
