import QtQuick
import Velmo

// The whole content of the main window: onboarding or the main interface,
// cross-faded when the store switches between them, and the window's
// sheets, dialog and alert, which can open over either. The entrance of
// the main interface plays once per process.
Item {
    id: root

    objectName: "rootView"

    function playLaunchSequenceIfNeeded() {
        launchSequence.playIfNeeded(Store.showOnboarding, Store.hasPlayedAppEntrance)
    }

    LaunchSequence {
        id: launchSequence
        objectName: "launchSequence"
        reduceMotion: VelmoMotion.reduceMotion
        onEntranceStarted: Store.hasPlayedAppEntrance = true
    }
    Component.onCompleted: playLaunchSequenceIfNeeded()
    Connections {
        target: Store
        function onShowOnboardingChanged() {
            launchSequence.cancel()
            root.playLaunchSequenceIfNeeded()
        }
    }

    component CrossFade: Loader {
        property bool shown
        // Built while shown and while it fades out.
        active: shown || opacity > 0
        opacity: shown ? 1 : 0
        Behavior on opacity {
            enabled: !VelmoMotion.reduceMotion
            NumberAnimation { duration: 350; easing.type: Easing.Bezier; easing.bezierCurve: SystemStyle.easeOut }
        }
    }

    CrossFade {
        objectName: "onboardingContent"
        anchors.fill: parent
        shown: Store.showOnboarding
        sourceComponent: OnboardingView {}
    }
    CrossFade {
        objectName: "mainInterfaceContent"
        anchors.fill: parent
        shown: !Store.showOnboarding
        sourceComponent: MainInterface {
            launch: launchSequence
        }
    }

    RootModals {
        anchors.fill: parent
    }
}
