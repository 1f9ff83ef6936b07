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
// are loaded. Once setup's end is near (its summary shows), the main
// interface is built ahead, out of sight and a little at a time, while the
// user reads: ending setup then only shows it.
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
    // Leaving setup shows the interface complete at once, as it did when it
    // was built there and then (its entrance started as it loaded, then
    // cut short here), whether or not it was built ahead.
    Connections {
        target: Store
        function onShowOnboardingChanged() {
            root.playLaunchSequenceIfNeeded()
            launchSequence.cancel()
        }
    }

    component CrossFade: Loader {
        property bool shown
        // Whether it waits for the window's first frame.
        property bool waitsForFirstFrame: false
        // Whether it is built before it shows; once asked, it stays built.
        property bool buildsAhead: false
        property url view
        property var viewProperties: ({})
        // Asked to build ahead, the view's types load off the GUI thread;
        // once they have, its objects are made out of sight, a little each
        // frame, and what is left when it is shown is made at once. Types
        // loaded first keep the build from starting over (and losing its
        // properties) when it is shown mid-way.
        property Component typesAhead: null
        property bool typesLoadedAhead: false
        onBuildsAheadChanged: {
            if (!buildsAhead || typesAhead) return
            const types = Qt.createComponent(view, Component.Asynchronous)
            typesAhead = types
            // Later, once the bindings that follow the types have.
            const loaded = () => {
                if (types.status !== Component.Loading)
                    Qt.callLater(() => typesLoadedAhead = typesAhead === types)
            }
            types.statusChanged.connect(loaded)
            loaded()
        }
        // Once shown, the build ahead is spent: hidden again, it goes as
        // any view does.
        onShownChanged: {
            if (!shown) return
            typesAhead = null
            typesLoadedAhead = false
        }
        // Built while shown and while it fades out, and ahead when asked.
        active: (shown || opacity > 0 || typesLoadedAhead) && (!waitsForFirstFrame || firstFrame.passed)
        asynchronous: typesAhead !== null && !shown
        visible: shown || opacity > 0
        opacity: shown ? 1 : 0
        Behavior on opacity {
            enabled: !VelmoMotion.reduceMotion
            NumberAnimation { duration: 350; easing.type: Easing.Bezier; easing.bezierCurve: SystemStyle.easeOut }
        }
        Component.onCompleted: setSource(view, viewProperties)
    }

    CrossFade {
        id: onboarding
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
        buildsAhead: onboarding.item !== null && onboarding.item.endIsNear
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
