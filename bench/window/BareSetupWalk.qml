import QtQuick
import QtQuick.Templates as T

// The setup walk's floor: velmo's seven screens with nothing of velmo
// around them, in one window of its size. Six setup steps on a card, each
// a new page of a few texts with its buttons where velmo has them, then
// the main interface with a sidebar and a clients page, and the servers
// page listing 50 rows. Each screen logs the line velmo logs for it, so
// the benchmark walks both with the same presses.
Window {
    id: walk

    property int step: 0
    readonly property var steps: [
        { title: "Welcome", heading: "Welcome to Velmo", buttons: ["Continue"] },
        { title: "Security", heading: "Your secrets stay in the keyring", buttons: ["Back", "Continue"] },
        { title: "Discovery", heading: "Found MCP servers", buttons: ["Back", "Continue"] },
        { title: "Import selection", heading: "Choose what to import", buttons: ["Back", "Create Backup and Import"] },
        { title: "Import", heading: "Imported your servers", buttons: ["Review Summary"] },
        { title: "Complete", heading: "Velmo is ready", buttons: ["Optional Tour", "Review First Deployment"] }
    ]

    // Builds the next screen anew, as a step change does.
    function advance() {
        screen.active = false
        step += 1
        screen.active = true
    }

    width: 1200
    height: 760
    visible: true
    color: "#202228"

    component Label: Text {
        color: "white"
        font.pixelSize: 13
    }
    component PushButton: T.Button {
        id: button

        implicitWidth: label.implicitWidth + 28
        implicitHeight: 30
        Accessible.name: text
        contentItem: Text {
            id: label
            text: button.text
            color: "black"
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: height / 2
            color: button.pressed ? "#c8c8c8" : "#eeeeee"
        }
    }

    Label {
        x: 18
        y: 6
        text: "File    Edit    View    Help"
    }
    Loader {
        id: screen

        anchors.fill: parent
        sourceComponent: walk.step < walk.steps.length ? setupStep : mainInterface
    }

    Component {
        id: setupStep

        // The card over the window, as velmo's setup shows it.
        Item {
            readonly property var shown: walk.steps[walk.step]

            Component.onCompleted: console.info("Onboarding footer at step " + walk.step + " : " + shown.buttons.join(", "))

            Rectangle {
                x: 160
                y: 70
                width: 880
                height: 650
                radius: 16
                color: "#2a2c32"

                Label { x: 70; y: 16; text: "Set up Velmo"; font.pixelSize: 16 }
                Label { x: 70; y: 38; text: shown.title; opacity: 0.7 }
                Column {
                    x: 24
                    y: 96
                    spacing: 12
                    Label { text: shown.heading; font.pixelSize: 22 }
                    Label { text: "Configure once, sync everywhere."; opacity: 0.7 }
                    Repeater {
                        model: ["Local by default", "No account required", "You approve every write"]
                        Label { text: modelData }
                    }
                }
                PushButton {
                    visible: shown.buttons.length > 1
                    x: 20
                    y: 604
                    text: shown.buttons[0]
                }
                PushButton {
                    x: parent.width - width - 20
                    y: 604
                    text: shown.buttons[shown.buttons.length - 1]
                    onClicked: walk.advance()
                }
            }
        }
    }

    Component {
        id: mainInterface

        Item {
            id: main

            property string section: "MCP Clients"

            Column {
                x: 12
                y: 120
                spacing: 9
                Repeater {
                    model: ["Overview", "MCP Servers", "MCP Clients", "API Keys", "Security Audit", "Skills", "Prompts"]
                    PushButton {
                        width: 200
                        text: modelData
                        onClicked: main.section = modelData
                    }
                }
            }
            Loader {
                x: 244
                y: 40
                width: parent.width - x
                height: parent.height - y
                sourceComponent: main.section === "MCP Servers" ? serversPage : clientsPage
                onLoaded: console.info("Showing the " + main.section + " page")
            }
        }
    }

    Component {
        id: clientsPage

        Column {
            spacing: 12
            Label { text: "MCP Clients"; font.pixelSize: 16 }
            Label { text: "Review the first deployment to your clients."; opacity: 0.7 }
        }
    }

    Component {
        id: serversPage

        ListView {
            clip: true
            model: 50
            header: Label { height: 60; text: "MCP Servers"; font.pixelSize: 16 }
            delegate: Item {
                required property int index

                width: ListView.view.width
                height: 64
                Label { x: 16; y: 14; text: "Server " + (index + 1) }
                Label { x: 16; y: 34; text: "Use its tools from your connected AI apps"; opacity: 0.7 }
                Rectangle { x: parent.width - 60; y: 22; width: 20; height: 20; radius: 10; color: "#3c8c5a" }
            }
            Component.onCompleted: console.info("Servers page shows " + count + " MCP servers")
        }
    }
}
