import QtQuick
import Velmo

// A later step's body, made from its `file` as its page is built, so that
// setup's first frame loads none of the later steps' types; setup loads
// them ahead once that frame is on screen. A size given to it is the
// body's; a size not given follows the body.
Loader {
    required property string file
    required property OnboardingViewModel viewModel

    Component.onCompleted: setSource(Qt.resolvedUrl(file), { viewModel: viewModel })
}
