import QtQuick
import Velmo

// The whole content of the main window: onboarding or the main interface,
// cross-faded when the store switches between them, and the window's
// sheets, dialog and alert, which can open over either. The entrance of
// the main interface plays once per process, from the moment the
// interface is complete.
//
// What the window's first frame does not show is built after it: with
// motion the entrance hides the whole main interface in that frame, so the
// interface is built right after it; the sheets come right after it in
// every case (whole, so that a sheet asked for finds its neighbours built).
// Each view is loaded by its file, so that only the types of what is built
// are loaded.
Item {
    id: root

    objectName: "rootView"

    function playLaunchSequenceIfNeeded() {
        if (mainInterface.status === Loader.Ready)
            launchSequence.playIfNeeded(Store.showOnboarding, Store.hasPlayedAppEntrance)
    }

    FirstFrameGate {
        id: firstFrame
    }
    LaunchSequence {
        id: launchSequence
        objectName: "launchSequence"
        reduceMotion: VelmoMotion.reduceMotion
        onEntranceStarted: Store.hasPlayedAppEntrance = true
    }
    Connections {
        target: Store
        function onShowOnboardingChanged() {
            launchSequence.cancel()
            root.playLaunchSequenceIfNeeded()
        }
    }

    component CrossFade: Loader {
        property bool shown
        // Whether it waits for the window's first frame.
        property bool waitsForFirstFrame: false
        property url view
        property var viewProperties: ({})
        // Built while shown and while it fades out.
        active: (shown || opacity > 0) && (!waitsForFirstFrame || firstFrame.passed)
        opacity: shown ? 1 : 0
        Behavior on opacity {
            enabled: !VelmoMotion.reduceMotion
            NumberAnimation { duration: 350; easing.type: Easing.Bezier; easing.bezierCurve: SystemStyle.easeOut }
        }
        Component.onCompleted: setSource(view, viewProperties)
    }

    CrossFade {
        objectName: "onboardingContent"
        anchors.fill: parent
        shown: Store.showOnboarding
        view: Qt.resolvedUrl("../profiles/OnboardingView.qml")
    }
    CrossFade {
        id: mainInterface
        objectName: "mainInterfaceContent"
        anchors.fill: parent
        shown: !Store.showOnboarding
        waitsForFirstFrame: !VelmoMotion.reduceMotion
        view: Qt.resolvedUrl("MainInterface.qml")
        viewProperties: ({ launch: launchSequence })
        onLoaded: root.playLaunchSequenceIfNeeded()
    }

    Loader {
        objectName: "rootModals"
        anchors.fill: parent
        active: firstFrame.passed
        source: Qt.resolvedUrl("RootModals.qml")
    }
}
