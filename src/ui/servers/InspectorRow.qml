import QtQuick
import Velmo

// A label and its value on one row of the server and client inspectors;
// the labels of a group share one 74-point column and a value shows on at
// most two lines.
LabelledRow {
    labelWidth: 74
    maximumLineCount: 2
    minimumHeight: 36
}
