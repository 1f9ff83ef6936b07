import QtQuick
import Velmo

// A titled section of the server and client inspectors: the header, 34
// points high, and the rows on one inset panel; a click on the header folds
// the rows away and back. Every group starts expanded.
FoldableGroup {
    headerInPanel: true
}
