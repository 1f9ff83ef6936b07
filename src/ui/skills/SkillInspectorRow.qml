import QtQuick
import Velmo

// A label and its value in a skill inspector section, with a divider along
// its bottom edge. The value is selectable and shown as given, at most four
// lines of it.
LabelledRow {
    selectable: true
    labelWidth: 70
    labelSize: 10.8
    valueSize: 11.4
    maximumLineCount: 4
    breaksAnywhere: false
    minimumHeight: 38
    verticalPadding: 10
}
