import QtQuick
import QtQuick.Templates as T
import Velmo

// A page's own search box: a magnifying glass, the text entry and, while
// there is text, a clear button, on an inset rounded field whose border
// turns to the accent while the entry has the focus. It performs no search
// of its own; the owner reacts to `text`.
Rectangle {
    id: box

    property string placeholder
    property alias text: entry.text
    readonly property bool focused: entry.activeFocus

    implicitWidth: 220
    implicitHeight: 30
    radius: 9
    color: AppTheme.inset
    border.width: focused ? 1.4 : 1
    border.color: focused ? AppTheme.accent : AppTheme.border
    // A change of focus is animated for 0.12 s: the border and the glass.
    readonly property motionPreset focusMotion: VelmoMotion.easeOut(120)
    Behavior on border.color {
        enabled: !VelmoMotion.reduceMotion
        PresetColorAnimation { preset: box.focusMotion }
    }
    Behavior on border.width {
        enabled: !VelmoMotion.reduceMotion
        PresetAnimation { preset: box.focusMotion }
    }

    SymbolIcon {
        id: glass
        objectName: "searchGlass"
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        name: "magnifyingglass"
        size: 11.5
        color: box.focused ? AppTheme.accentBright : AppTheme.secondaryText
        Behavior on color {
            enabled: !VelmoMotion.reduceMotion
            PresetColorAnimation { preset: box.focusMotion }
        }
    }

    T.TextField {
        id: entry
        objectName: "searchEntry"
        anchors.left: glass.right
        anchors.leftMargin: 7
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 7 : 10
        anchors.verticalCenter: parent.verticalCenter
        height: 18
        padding: 0
        verticalAlignment: TextInput.AlignVCenter
        font.pointSize: VelmoMetrics.points(12.2)
        font.weight: Font.Medium
        // Drawn by the cut line below while that shows.
        color: tail.visible ? "transparent" : AppTheme.primaryText
        selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
        selectedTextColor: AppTheme.primaryText
        Accessible.name: box.placeholder

        // Ctrl+A selects the whole text, also with Shift or Alt held, which
        // the entry on its own would not do.
        Keys.onPressed: event => {
            if ((event.modifiers & Qt.ControlModifier) && event.key === Qt.Key_A) {
                entry.selectAll()
                event.accepted = true
            }
        }

        // Without the focus a text too long for the box is cut at its end.
        Text {
            id: tail
            objectName: "searchTail"
            anchors.fill: parent
            Accessible.ignored: true
            visible: !entry.activeFocus && entry.contentWidth > entry.width
            text: entry.text
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            font: entry.font
            color: AppTheme.primaryText
        }
        Text {
            anchors.fill: parent
            visible: entry.length === 0 && entry.preeditText === ""
            text: box.placeholder
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            font: entry.font
            color: Qt.rgba(AppTheme.secondaryText.r, AppTheme.secondaryText.g, AppTheme.secondaryText.b,
                           AppTheme.secondaryText.a * 0.8)
        }
    }

    T.Button {
        id: clear
        objectName: "clearSearch"
        visible: entry.text !== ""
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        padding: 0
        Accessible.name: qsTr("Clear search")
        onClicked: entry.text = ""
        contentItem: SymbolIcon {
            name: "xmark.circle.fill"
            size: 11.5
            color: AppTheme.secondaryText
        }
        background: FocusRing {
            shown: clear.visualFocus
            controlRadius: 8
        }
    }
}
