import QtQuick
import Velmo

// A label and its value in a prompt inspector group, a border along its
// bottom; the value wraps at words onto at most four lines.
LabelledRow {
    labelWidth: 86
    labelSize: 10.8
    valueSize: 11.8
    maximumLineCount: 4
    breaksAnywhere: false
    minimumHeight: 38
    verticalPadding: 10
}
