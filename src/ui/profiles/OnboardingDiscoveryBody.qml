import QtQuick
import Velmo

// The discovery step's rows, in a scroll area: six rows are taller than the
// page of the smallest window.
OnboardingScrollArea {
    id: area

    required property OnboardingViewModel viewModel

    OnboardingDiscoveryStep {
        width: parent.width
        viewModel: area.viewModel
    }
}
