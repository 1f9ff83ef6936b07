import QtQuick
import QtQuick.Templates as T
import Velmo

// A titled section that its header folds away and back, by click, Space or
// Return. The header sits inside the panel, with a divider under it while
// open, or above the panel, which then holds only the content. The panel is
// the inset panel unless the caller gives another `surface`; the header
// shows the symbol, the title in capitals and the chevron unless the caller
// gives its own `headerContent` (whose height the header then takes). The
// group folds itself unless its caller keeps the state (`foldsItself`
// false: the caller binds `expanded` and answers `toggled`). Screen readers
// get the open state as the header's checked state.
//
// Folding runs one `progress` from 0 (folded) to 1 (open) inside the
// group's `foldMotion` (a 0.2 s ease-out unless the caller times it): the
// chevron turns and the content fades and slides in from the top edge;
// under reduced motion it jumps (unless `followsReducedMotion` is false).
// At rest nothing runs.
Item {
    id: group

    property string title
    property string symbol
    property bool expanded: true
    property bool foldsItself: true
    default property alias content: fold.content

    // Metrics, from the Part that names the group. Its two forms: the
    // header in the panel (34 high, the chevron trailing), and the header
    // above it (22 high, the chevron leading, 7 above the panel).
    property bool headerInPanel: true
    property real headerHeight: headerInPanel ? 34 : 22
    property real headerInset: headerInPanel ? 11 : 4
    property real headerGap: 7
    property real titleSize: headerInPanel ? 11 : 10.8
    property real symbolSize: 11
    property real chevronSize: headerInPanel ? 10 : 8.5
    property color chevronColor: AppTheme.tertiaryText
    // A leading chevron turns with the fold, or (false) shows its open or
    // closed form unturned.
    property bool chevronTurns: true
    // Between the leading chevron or the symbol and what follows it.
    property real titleGap: 7
    // A leading chevron points right and turns down; a trailing one points
    // down and turns right.
    property bool chevronLeads: !headerInPanel
    property real panelWidth: width
    property real focusRadius: headerInPanel ? 10 : 6
    property real contentSpacing: 0
    property real contentTopPadding: 0
    property Component surface: insetSurface
    property Component headerContent: null
    property string headerObjectName: "groupHeader"
    property string contentObjectName: "groupBody"
    readonly property real contentImplicitWidth: fold.contentImplicitWidth

    property motionPreset foldMotion: VelmoMotion.easeOut(200)
    // False for a group whose fold runs whatever the reduced-motion setting.
    property bool followsReducedMotion: true
    // 1 while open, 0 while folded, and between them while it moves.
    readonly property alias progress: fold.progress

    signal toggled()

    function toggle() {
        group.toggled()
        if (foldsItself)
            expanded = !expanded
    }

    width: parent ? parent.width : implicitWidth
    implicitHeight: fold.y + fold.height

    Component {
        id: insetSurface
        InsetPanel { cornerRadius: 10 }
    }
    Loader {
        objectName: "groupPanel"
        y: group.headerInPanel ? 0 : fold.y
        width: group.panelWidth
        height: group.headerInPanel ? group.height : fold.height
        visible: height > 0
        sourceComponent: group.surface
    }

    T.AbstractButton {
        id: header
        objectName: group.headerObjectName
        readonly property bool standard: group.headerContent === null
        width: group.width
        height: standard ? group.headerHeight : givenHeader.implicitHeight
        leftPadding: group.headerInset
        rightPadding: group.headerInset
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: group.title
        Accessible.checkable: true
        Accessible.checked: group.expanded
        onClicked: group.toggle()
        Keys.onReturnPressed: group.toggle()
        Keys.onEnterPressed: group.toggle()

        contentItem: Item {
            Loader {
                id: givenHeader
                anchors.fill: parent
                sourceComponent: group.headerContent
            }
            SymbolIcon {
                id: leadingChevron
                visible: header.standard && group.chevronLeads
                anchors.verticalCenter: parent.verticalCenter
                objectName: "groupLeadingChevron"
                name: group.chevronTurns || !group.expanded ? "chevron.right" : "chevron.down"
                size: group.chevronSize
                color: group.chevronColor
                rotation: group.chevronTurns ? 90 * group.progress : 0
            }
            SymbolIcon {
                id: groupSymbol
                objectName: "groupSymbol"
                visible: header.standard && group.symbol !== ""
                x: group.chevronLeads ? leadingChevron.width + group.titleGap : 0
                anchors.verticalCenter: parent.verticalCenter
                name: group.symbol
                size: group.symbolSize
                color: AppTheme.secondaryText
            }
            Text {
                objectName: "groupTitle"
                visible: header.standard
                x: groupSymbol.visible ? groupSymbol.x + groupSymbol.width + group.titleGap
                                       : (group.chevronLeads ? leadingChevron.width + group.titleGap : 0)
                width: (trailingChevron.visible ? trailingChevron.x - 7 : parent.width) - x
                anchors.verticalCenter: parent.verticalCenter
                text: group.title.toUpperCase()
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pointSize: VelmoMetrics.points(group.titleSize)
                font.weight: Font.DemiBold
                font.letterSpacing: 0.5
                color: AppTheme.secondaryText
            }
            SymbolIcon {
                id: trailingChevron
                objectName: "groupChevron"
                visible: header.standard && !group.chevronLeads
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                size: group.chevronSize
                color: group.chevronColor
                rotation: -90 * (1 - group.progress)
            }
        }
        background: Item {
            Rectangle {
                objectName: "groupDivider"
                visible: group.headerInPanel && group.expanded
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: AppTheme.border
            }
            FocusRing {
                shown: header.visualFocus
                controlRadius: group.focusRadius
            }
        }
    }

    // The content's place: as tall as the content while open, nothing while
    // folded; the content slides within it.
    RevealArea {
        id: fold
        objectName: "groupFold"
        shown: group.expanded
        motion: group.foldMotion
        followsReducedMotion: group.followsReducedMotion
        y: header.height + (group.headerInPanel ? 0 : group.headerGap * group.progress)
        width: group.panelWidth
        contentObjectName: group.contentObjectName
        spacing: group.contentSpacing
        topPadding: group.contentTopPadding
    }
}
