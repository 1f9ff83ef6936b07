import QtQuick
import Velmo

// A label and value line of a key inspector group, with its bottom divider;
// the value shows on at most three lines.
LabelledRow {
    labelWidth: 82
    labelSize: 10.8
    valueSize: 11.8
    maximumLineCount: 3
    minimumHeight: 38
    verticalPadding: 10
    valueObjectName: "inspectorValue-" + label
}
