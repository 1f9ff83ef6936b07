import QtQuick
import Velmo

// A paragraph of a legal document, verbatim: no markup, no links, and the
// reader can select and copy it.
TextEdit {
    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    font.pointSize: VelmoMetrics.points(11.5)
    color: AppTheme.secondaryText
    selectionColor: Qt.rgba(AppTheme.interactive.r, AppTheme.interactive.g, AppTheme.interactive.b, 0.35)
    selectedTextColor: AppTheme.primaryText
    activeFocusOnPress: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
