import QtQuick
import QtQuick.Templates as T
import Velmo

// A toggle chip for one client name; a flip recolours it over 0.14 s
// (at once under reduced motion).
T.Button {
    id: chip

    property string title
    property bool isSelected: false

    signal flipped(bool selected)

    objectName: "clientChip-" + title
    implicitHeight: 32
    implicitWidth: 148
    leftPadding: 10
    rightPadding: 10
    Accessible.name: title
    Accessible.description: isSelected ? qsTr("Selected") : qsTr("Not selected")
    onClicked: flipped(!isSelected)

    readonly property motionPreset flipMotion: VelmoMotion.easeOut(140)

    background: Rectangle {
        objectName: "chipBackground"
        radius: 9
        color: chip.isSelected ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.1) : AppTheme.fillSubtle
        border.width: 1
        border.color: chip.isSelected ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.28)
                                      : AppTheme.hairline
        Behavior on color { enabled: !VelmoMotion.reduceMotion; PresetColorAnimation { preset: chip.flipMotion } }
        Behavior on border.color { enabled: !VelmoMotion.reduceMotion; PresetColorAnimation { preset: chip.flipMotion } }
        FocusRing { shown: chip.visualFocus; controlRadius: 9 }
    }
    contentItem: Row {
        spacing: 7
        SymbolIcon {
            width: 15
            anchors.verticalCenter: parent.verticalCenter
            name: chip.isSelected ? "checkmark.circle.fill" : "circle"
            size: 11.5
            color: chip.isSelected ? AppTheme.accent : AppTheme.tertiaryText
            Behavior on color { enabled: !VelmoMotion.reduceMotion; PresetColorAnimation { preset: chip.flipMotion } }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: chip.availableWidth - 22
            text: chip.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pointSize: VelmoMetrics.points(11.5)
            font.weight: Font.Medium
            color: AppTheme.primaryText
        }
    }
}
