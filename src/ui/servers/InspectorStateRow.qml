import QtQuick
import Velmo

// A label with a state of the server and client inspectors, its label in
// the groups' 74-point column.
StateRow {
    labelWidth: 74
}
