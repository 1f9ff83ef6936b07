import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Velmo

// A monospaced multi-line editor with a placeholder behind it and the
// accent ring while it has the focus; the caller sets its height.
FieldOutline {
    id: box

    property string placeholder
    property alias text: editor.text
    readonly property alias editor: editor

    signal edited(string text)

    focused: editor.activeFocus

    Text {
        x: 13
        y: 16
        width: parent.width - 26
        visible: editor.length === 0 && editor.preeditText === ""
        text: box.placeholder
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pointSize: VelmoMetrics.points(12.5)
        color: AppTheme.tertiaryText
    }
    Basic.ScrollView {
        anchors.fill: parent
        anchors.margins: 8
        T.TextArea {
            id: editor
            padding: 0
            topPadding: 8
            leftPadding: 5
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font.pointSize: VelmoMetrics.points(12.5)
            font.family: SystemStyle.monospaceFamily
            color: AppTheme.primaryText
            selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
            selectedTextColor: AppTheme.primaryText
            background: null
            Accessible.name: box.placeholder
            onTextChanged: box.edited(text)
        }
    }
}
