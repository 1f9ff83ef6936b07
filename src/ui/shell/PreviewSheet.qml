import QtQuick
import Velmo

// A client's sync preview sheet: the preview when one is loaded, otherwise
// an empty sheet until its flag is cleared.
RootSheet {
    id: sheet

    property bool hasPreview

    sheetWidth: 820
    sheetHeight: 680
    content: SheetPlaceholder {
        visible: sheet.hasPreview
    }
}
