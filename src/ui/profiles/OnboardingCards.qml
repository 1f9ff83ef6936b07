import QtQuick
import Velmo

// The explanation cards of a page, 12 apart.
Column {
    id: group

    // [{symbol, title, detail}]
    property var cards: []

    spacing: 12

    Repeater {
        model: group.cards
        delegate: OnboardingExplanationRow {
            required property var modelData
            width: group.width
            symbol: modelData.symbol
            title: modelData.title
            detail: modelData.detail
        }
    }
}
