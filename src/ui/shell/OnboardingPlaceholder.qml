import QtQuick
import Velmo

// Stands where the onboarding flow goes until its screen is built; its one
// button leaves onboarding for the main interface.
PlaceholderPage {
    objectName: "onboardingPlaceholder"
    symbol: "sparkles"
    title: qsTr("Welcome to Velmo")

    GlassButton {
        objectName: "leaveOnboarding"
        y: 8
        prominent: true
        text: qsTr("Continue")
        onClicked: Store.showOnboarding = false
    }
}
