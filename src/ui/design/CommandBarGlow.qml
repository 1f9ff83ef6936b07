import QtQuick
import Qt5Compat.GraphicalEffects
import Velmo

// The breathing amber-to-blue aura behind the command bar. The content is
// this item's children; the auras are backgrounds and do not change its
// size. Blurred by a shader effect: without one the aura is simply absent.
// Each aura is drawn and blurred once into a cached layer, and the breath
// only fades that layer: a frame of the pulse blurs nothing again. Every
// step of the breath still redraws the whole window, so the aura breathes
// while the user works in the window: it comes to rest one breath after
// the last input and moves again with the next.
Item {
    id: glow

    property real cornerRadius: 23
    property bool active: false
    default property alias content: holder.data

    // Sized by its one content item's natural size, unless laid out.
    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0

    AnimationClock {
        id: clock
        objectName: "glowClock"
        interval: 50
        running: !VelmoMotion.reduceMotion && glow.visible
        window: glow.Window.window
        restAfterIdle: 5000
    }
    CommandBarGlowPulse {
        id: pulse
        seconds: clock.seconds
        active: glow.active
        reduceMotion: VelmoMotion.reduceMotion
    }

    component Aura: Item {
        id: aura
        property real radius
        property real strength
        Rectangle {
            anchors.fill: parent
            radius: aura.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Qt.rgba(AppTheme.glowAmber.r, AppTheme.glowAmber.g, AppTheme.glowAmber.b, aura.strength) }
                GradientStop { position: 0.18; color: Qt.rgba(AppTheme.glowAmber.r, AppTheme.glowAmber.g, AppTheme.glowAmber.b, 0.9 * aura.strength) }
                GradientStop { position: 0.75; color: Qt.rgba(AppTheme.glowAmber.r, AppTheme.glowAmber.g, AppTheme.glowAmber.b, 0) }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: aura.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.25; color: Qt.rgba(AppTheme.glowBlue.r, AppTheme.glowBlue.g, AppTheme.glowBlue.b, 0) }
                GradientStop { position: 0.82; color: Qt.rgba(AppTheme.glowBlue.r, AppTheme.glowBlue.g, AppTheme.glowBlue.b, 0.9 * aura.strength) }
                GradientStop { position: 1.0; color: Qt.rgba(AppTheme.glowBlue.r, AppTheme.glowBlue.g, AppTheme.glowBlue.b, aura.strength) }
            }
        }
    }

    Item {
        id: outerSource
        x: -10 - outerBlur.radius
        y: -10 - outerBlur.radius
        width: glow.width + 20 + 2 * outerBlur.radius
        height: glow.height + 20 + 2 * outerBlur.radius
        visible: false
        Aura {
            anchors.fill: parent
            anchors.margins: outerBlur.radius
            radius: glow.cornerRadius + 7
            strength: pulse.outerLayerOpacity
        }
    }
    Item {
        id: innerSource
        x: -2 - innerBlur.radius
        y: -2 - innerBlur.radius
        width: glow.width + 4 + 2 * innerBlur.radius
        height: glow.height + 4 + 2 * innerBlur.radius
        visible: false
        Aura {
            anchors.fill: parent
            anchors.margins: innerBlur.radius
            radius: glow.cornerRadius + 2
            strength: pulse.innerLayerOpacity
        }
    }
    FastBlur {
        id: innerBlur
        source: innerSource
        anchors.fill: innerSource
        radius: 14
        cached: true
        opacity: pulse.innerFade
    }
    FastBlur {
        id: outerBlur
        source: outerSource
        anchors.fill: outerSource
        radius: pulse.outerBlurRadius
        cached: true
        opacity: pulse.outerFade
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
