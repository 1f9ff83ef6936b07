import QtQuick

// The soft top light of prominent buttons: white at 0.5 fading to nothing,
// the whole layer at 0.35, inside a capsule of the parent's size.
Rectangle {
    anchors.fill: parent
    anchors.margins: 1
    radius: height / 2
    opacity: 0.35
    gradient: Gradient {
        GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0.5) }
        GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, 0) }
    }
}
