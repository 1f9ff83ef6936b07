import QtQuick
import Velmo

// The body of a sheet whose screen is not built yet.
Column {
    id: placeholder
    property string detail

    width: parent ? parent.width : 0
    spacing: 10

    ShellLabel {
        objectName: "sheetDetail"
        visible: placeholder.detail !== ""
        width: parent.width
        text: placeholder.detail
        size: 12.5
        maximumLineCount: 4
        wrapMode: Text.Wrap
    }
    ShellLabel {
        width: parent.width
        text: qsTr("This sheet is not built yet.")
        size: 12
        color: AppTheme.secondaryText
    }
}
