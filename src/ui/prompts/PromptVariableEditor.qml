import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Velmo

// The value of one variable: a plain multi-line editor in the field look.
FieldOutline {
    id: box

    property alias text: editor.text
    property string accessibleName

    signal edited(string text)

    focused: editor.activeFocus

    Basic.ScrollView {
        anchors.fill: parent
        anchors.margins: 4
        T.TextArea {
            id: editor
            padding: 4
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font.pointSize: VelmoMetrics.points(12.2)
            color: AppTheme.primaryText
            selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
            selectedTextColor: AppTheme.primaryText
            background: null
            Accessible.name: box.accessibleName
            onTextChanged: box.edited(text)
        }
    }
}
