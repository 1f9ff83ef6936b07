import QtQuick
import Velmo

// One built-in template: its tile, name and summary, how many servers
// match it, and "Use template", which opens the matcher.
Item {
    id: card

    // {id, name, symbol, summary, matchText, matchTone}
    required property var template
    signal useRequested()

    objectName: "templateCard-" + template.id
    // The content's own height at the card's width, whatever height the row
    // gives the card: the row measures its cards by it.
    readonly property real naturalHeight: 32 + 40 + texts.implicitHeight + 4 + match.implicitHeight
                                          + use.implicitHeight + 4 * column.spacing
    implicitHeight: naturalHeight

    SoftPanel {
        anchors.fill: parent
        cornerRadius: 16
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: hover.hovered ? AppTheme.fillSubtle : "transparent"
        }
    }
    HoverHandler {
        id: hover
    }

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10

        RowIcon {
            symbol: card.template.symbol
            active: true
            size: 40
        }
        Column {
            id: texts
            width: parent.width
            spacing: 3
            Text {
                width: parent.width
                text: card.template.name
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(14.5)
                font.weight: Font.DemiBold
                color: AppTheme.primaryText
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: card.template.summary
                textFormat: Text.PlainText
                font.pointSize: VelmoMetrics.points(11.5)
                color: AppTheme.secondaryText
                wrapMode: Text.Wrap
            }
        }
        // Pushes the match and the button to the bottom of a taller card.
        Item {
            width: 1
            height: 4 + Math.max(0, card.height - card.naturalHeight)
        }
        StatusText {
            id: match
            objectName: "matchLabel"
            text: card.template.matchText
            color: AppTheme[card.template.matchTone]
        }
        ProfileTextButton {
            id: use
            objectName: "useTemplate"
            text: qsTr("Use template")
            trailingSymbol: "arrow.right"
            ink: AppTheme.interactive
            Accessible.name: qsTr("Use the %1 template").arg(card.template.name)
            onClicked: card.useRequested()
        }
    }
}
