import QtQuick
import QtQuick.Templates as T
import Velmo

// The single-line field: plain or masked (`secure`), optionally monospaced,
// dimmed and unfocusable when `disabled`. Its placeholder sits behind the
// entry and takes no clicks.
T.TextField {
    id: field

    property string placeholder
    property bool monospaced: false
    property bool secure: false
    property bool disabled: false

    enabled: !disabled
    opacity: disabled ? 0.7 : 1
    implicitWidth: 220
    implicitHeight: 34
    leftPadding: 11
    rightPadding: 11
    verticalAlignment: TextInput.AlignVCenter
    echoMode: secure ? TextInput.Password : TextInput.Normal
    font.family: monospaced ? SystemStyle.monospaceFamily : Qt.application.font.family
    font.pixelSize: 13
    color: disabled ? AppTheme.secondaryText : AppTheme.primaryText
    selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
    selectedTextColor: AppTheme.primaryText
    placeholderTextColor: Qt.rgba(AppTheme.secondaryText.r, AppTheme.secondaryText.g, AppTheme.secondaryText.b,
                                  AppTheme.secondaryText.a * 0.8)
    Accessible.name: placeholder
    // Away from the keyboard a long value shows from its start.
    Component.onCompleted: cursorPosition = 0
    onActiveFocusChanged: if (!activeFocus) cursorPosition = 0

    background: FieldOutline {
        focused: field.activeFocus
        Text {
            objectName: "fieldPlaceholder"
            x: field.leftPadding
            width: parent.width - field.leftPadding - field.rightPadding
            anchors.verticalCenter: parent.verticalCenter
            visible: field.length === 0 && field.preeditText === ""
            text: field.placeholder
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: field.font
            color: field.placeholderTextColor
        }
    }
}
