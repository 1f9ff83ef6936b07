import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Velmo

// The multi-line text box: exactly `minHeight` tall, longer text scrolls
// inside it. The placeholder shows while the text is empty, behind the
// editor, so clicks on it reach the editor.
FieldOutline {
    id: box

    property string placeholder
    property alias text: editor.text
    property real minHeight: 120
    readonly property alias editor: editor

    implicitWidth: 320
    implicitHeight: minHeight
    height: minHeight
    focused: editor.activeFocus

    Text {
        objectName: "editorPlaceholder"
        x: 13
        y: 9
        width: parent.width - 26
        visible: editor.length === 0 && editor.preeditText === ""
        text: box.placeholder
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Qt.rgba(AppTheme.secondaryText.r, AppTheme.secondaryText.g, AppTheme.secondaryText.b,
                       AppTheme.secondaryText.a * 0.6)
    }
    Basic.ScrollView {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        T.TextArea {
            id: editor
            objectName: "editorArea"
            padding: 4
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font.pixelSize: 12
            color: AppTheme.primaryText
            selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
            selectedTextColor: AppTheme.primaryText
            background: null
            Accessible.name: box.placeholder
        }
    }
}
