import QtQuick
import QtQuick.Templates as T
import Velmo

// The tour: six cards in two columns; pressing one ends setup at the
// card's section.
Grid {
    id: step

    required property OnboardingViewModel viewModel

    columns: 2
    columnSpacing: 10
    rowSpacing: 10

    Repeater {
        model: step.viewModel.walkthroughCards
        delegate: T.Button {
            id: card
            required property var modelData
            required property int index
            objectName: "tourCard-" + index
            width: (step.width - step.columnSpacing) / 2
            height: Math.max(76, label.implicitHeight + 22)
            padding: 0
            Accessible.name: modelData.title
            Accessible.description: modelData.text
            onClicked: step.viewModel.openCard(index)
            ThemedToolTip {
                shown: card.hovered
                text: qsTr("Open %1").arg(card.modelData.title)
            }

            background: ClassicPanel {
                cornerRadius: 12
                FocusRing {
                    shown: card.visualFocus
                    controlRadius: 12
                }
            }
            contentItem: Item {
                Row {
                    id: label
                    x: 11
                    y: 11
                    width: card.width - 22
                    spacing: 10
                    Rectangle {
                        width: 28
                        height: 28
                        radius: 8
                        color: Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.12)
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: card.modelData.symbol
                            size: 15
                            color: AppTheme.accentBright
                        }
                    }
                    Column {
                        width: label.width - 38
                        spacing: 3
                        Text {
                            width: parent.width
                            text: card.modelData.title
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: AppTheme.primaryText
                        }
                        Text {
                            width: parent.width
                            text: card.modelData.text
                            textFormat: Text.PlainText
                            font.pointSize: VelmoMetrics.points(10.3)
                            color: AppTheme.secondaryText
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
}
