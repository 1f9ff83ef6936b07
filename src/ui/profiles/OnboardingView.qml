import QtQuick
import QtQuick.Layouts
import Velmo

// The first-run setup screen in place of the main interface: a backdrop
// over the whole window and, centred on it, the panel with its header and
// step indicator, the page of the current step and the footer's buttons.
// Each showing is a new view, so setup starts again at the welcome.
Item {
    id: view

    objectName: "onboardingView"

    readonly property size panelSize: setup.panelSize(width, height)
    // Setup's motion is its own and runs whatever the desktop's motion
    // setting: every step change on one spring (the page, the step's name
    // and the indicator), the panel's entrance on a softer one.
    readonly property motionPreset stepMotion: VelmoMotion.spring(400, 0.86)
    readonly property motionPreset entranceMotion: VelmoMotion.spring(500, 0.85)
    // Leaving setup comes next on the summary and the tour, once the page is
    // at rest.
    readonly property bool endIsNear: !pageLoader.moving && setup.step >= setup.stepCount - 2
    property bool hasAppeared: false
    // The bodies of the steps after the security note, each in its own
    // file. Their types load off the GUI thread once the first frame is on
    // screen, and are kept, so that building their pages finds them loaded.
    readonly property var laterStepBodies: ({
        discovery: "OnboardingDiscoveryBody.qml",
        import: "OnboardingImportStep.qml",
        progress: "OnboardingProgressStep.qml",
        completion: "OnboardingCompletionStep.qml",
        tour: "OnboardingTourStep.qml"
    })
    readonly property var laterStepTypes: firstFrame.passed
        ? Object.values(laterStepBodies).map(file => Qt.createComponent(Qt.resolvedUrl(file), Component.Asynchronous))
        : []

    OnboardingViewModel {
        id: setup
        objectName: "onboardingViewModel"
        store: Store
    }

    Component.onCompleted: {
        setup.appeared()
        hasAppeared = true
        placeBackdropUnderTheMenuBar()
    }

    // The backdrop reaches under the window's menu bar, as a backdrop
    // reaches under a title bar: it joins the window's own backdrop, the
    // item drawn just before the menu bar (the item with menus). Without a
    // menu bar it stays here.
    function placeBackdropUnderTheMenuBar() {
        const window = Window.window
        if (!window) return
        const items = window.contentItem.children
        for (let index = 1; index < items.length; ++index) {
            if (items[index].menus !== undefined) {
                backdrop.parent = items[index - 1]
                return
            }
        }
    }

    OnboardingBackdrop {
        id: backdrop
        objectName: "onboardingBackdrop"
        anchors.fill: parent
        // Fades with the view wherever it is drawn.
        opacity: view.parent ? view.parent.opacity : 1
        visible: view.visible
    }

    Item {
        id: panel
        objectName: "onboardingPanel"
        anchors.centerIn: parent
        width: view.panelSize.width
        height: view.panelSize.height
        scale: view.hasAppeared ? 1 : 0.965
        opacity: view.hasAppeared ? 1 : 0
        Behavior on scale {
            PresetAnimation { preset: view.entranceMotion }
        }
        Behavior on opacity {
            PresetAnimation { preset: view.entranceMotion }
        }

        SoftShadow {
            blurRadius: 34
            offsetY: 16
            shapeRadius: 22
            color: Qt.rgba(0, 0, 0, 0.24)
        }
        Rectangle {
            anchors.fill: parent
            radius: 22
            color: SystemStyle.regularMaterial
            border.width: 1
            border.color: AppTheme.glassHighlight
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // Header: the icon, the title and the step's name, the indicator.
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 68
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 12
                VelmoIconTile {
                    size: 38
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        text: qsTr("Set up Velmo")
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: AppTheme.primaryText
                    }
                    Text {
                        objectName: "stepName"
                        text: setup.stepName
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: AppTheme.secondaryText
                    }
                }
                Row {
                    objectName: "stepIndicator"
                    spacing: 6
                    Accessible.role: Accessible.ProgressBar
                    Accessible.name: qsTr("Step %1 of %2").arg(setup.step + 1).arg(setup.stepCount)
                    Repeater {
                        model: setup.stepCount
                        delegate: Rectangle {
                            required property int index
                            objectName: "stepCapsule-" + index
                            anchors.verticalCenter: parent.verticalCenter
                            width: index === setup.step ? 24 : 8
                            height: 7
                            radius: 3.5
                            // Lit from the accent up to the current step; a
                            // step change moves the light on the step spring,
                            // an appearance change recolours at once.
                            property real lit: index <= setup.step ? 1 : 0
                            readonly property color unlitColor: AppTheme.offline
                            readonly property color litColor: AppTheme.accent
                            color: Qt.rgba(unlitColor.r + (litColor.r - unlitColor.r) * lit,
                                           unlitColor.g + (litColor.g - unlitColor.g) * lit,
                                           unlitColor.b + (litColor.b - unlitColor.b) * lit,
                                           unlitColor.a + (litColor.a - unlitColor.a) * lit)
                            Behavior on width {
                                PresetAnimation { preset: view.stepMotion }
                            }
                            Behavior on lit {
                                PresetAnimation { preset: view.stepMotion }
                            }
                        }
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: AppTheme.border
            }

            // The page of the current step; a new page slides in from the
            // trailing edge while it fades in, as the old one slides out
            // past the leading edge and fades, both ways alike. Every step has its own
            // component, so the component alone is the swap's subject: a
            // key beside it would change first under reduced motion and
            // build the old step's page once more before the new one.
            // The next step's page is built while this one is read, so
            // that going on only shows it; at the welcome only once the
            // window's first frame is on screen and the panel has come in,
            // not while the import runs, nor the tour's, which few open.
            Item {
                id: contentArea
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                FirstFrameGate {
                    id: firstFrame
                }
                ContentSwap {
                    id: pageLoader
                    objectName: "onboardingPageSwap"
                    anchors.fill: parent
                    fills: true
                    restScale: 1
                    enterShift: width
                    leaveShift: -width
                    motion: view.stepMotion
                    followReducedMotion: false
                    sourceComponent: pages[setup.step]
                    upcoming: setup.step === 0 && welcomeAtRest || setup.step >= 1 && setup.step <= 3
                              || setup.step === 4 && setup.hasSummary ? pages[setup.step + 1] : null
                    readonly property bool welcomeAtRest: firstFrame.passed && panel.opacity === 1 && panel.scale === 1
                    readonly property var pages: [welcomePage, securityPage, discoveryPage, importPage,
                        progressPage, completionPage, tourPage]
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: AppTheme.border
            }

            // Footer: the leading buttons, then the notice and the actions.
            RowLayout {
                objectName: "onboardingFooter"
                Layout.fillWidth: true
                Layout.preferredHeight: 66
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                spacing: 8
                // A change of the buttons keeps each button that stays, by its title.
                Repeater {
                    model: KeyedRowModel {
                        keyField: "title"
                        rows: setup.footerButtons.filter(button => button.leading)
                    }
                    delegate: footerButton
                }
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "refusedNotice"
                    visible: text !== ""
                    Layout.maximumWidth: 300
                    text: setup.refusedNotice
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: AppTheme.warning
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: KeyedRowModel {
                        keyField: "title"
                        rows: setup.footerButtons.filter(button => !button.leading)
                    }
                    delegate: footerButton
                }
            }
        }
    }

    Component {
        id: footerButton
        GlassButton {
            required property var row
            objectName: "footer-" + row.title
            compact: true
            prominent: row.prominent
            enabled: row.enabled
            text: row.title
            onClicked: setup.press(row.action)
        }
    }

    Component {
        id: welcomePage
        OnboardingPage {
            id: page
            content: setup.page(0)
            Column {
                width: parent.width
                spacing: 16
                VelmoIconTile {
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 108
                }
                OnboardingCards {
                    width: parent.width
                    cards: page.content.explanationCards
                }
            }
        }
    }
    Component {
        id: securityPage
        OnboardingPage {
            id: page
            content: setup.page(1)
            Column {
                width: parent.width
                spacing: 12
                OnboardingCards {
                    width: parent.width
                    cards: page.content.explanationCards
                }
                Rectangle {
                    width: parent.width
                    height: note.implicitHeight + 24
                    radius: 10
                    color: Qt.rgba(AppTheme.warning.r, AppTheme.warning.g, AppTheme.warning.b, 0.08)
                    Text {
                        id: note
                        objectName: "keychainNote"
                        x: 12
                        y: 12
                        width: parent.width - 24
                        text: setup.keychainNote
                        textFormat: Text.PlainText
                        font.pointSize: VelmoMetrics.points(11.5)
                        color: AppTheme.secondaryText
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
    Component {
        id: discoveryPage
        OnboardingPage {
            id: page
            content: setup.page(2)
            OnboardingStepBody {
                width: parent.width + 10
                height: page.bodyHeight
                file: view.laterStepBodies.discovery
                viewModel: setup
            }
        }
    }
    Component {
        id: importPage
        OnboardingPage {
            id: page
            content: setup.page(3)
            OnboardingStepBody {
                width: parent.width + 10
                height: page.bodyHeight
                file: view.laterStepBodies.import
                viewModel: setup
            }
        }
    }
    Component {
        id: progressPage
        OnboardingPage {
            id: page
            content: setup.page(4)
            OnboardingStepBody {
                width: parent.width + 10
                height: page.bodyHeight
                file: view.laterStepBodies.progress
                viewModel: setup
            }
        }
    }
    Component {
        id: completionPage
        OnboardingPage {
            content: setup.page(5)
            OnboardingStepBody {
                width: parent.width
                file: view.laterStepBodies.completion
                viewModel: setup
            }
        }
    }
    Component {
        id: tourPage
        OnboardingPage {
            content: setup.page(6)
            OnboardingStepBody {
                width: parent.width
                file: view.laterStepBodies.tour
                viewModel: setup
            }
        }
    }
}
