#pragma once

#include "ui/design/SplitViewMetrics.h"
#include "workspace/AppSection.h"

#include <optional>

namespace velmo::PageLayoutContent {

// The panes of a page that shows a list beside an inspector. Pages whose
// inspector the user toggles show it while the store's showInspector is
// on; the others always show it.
struct PagePanes {
    SplitViewMetrics metrics;
    bool inspectorAlwaysShown = false;
};

// None for a page without an inspector.
std::optional<PagePanes> panes(AppSection section);
// The page's pane widths; all nought for a page without an inspector.
SplitViewMetrics metrics(AppSection section);
// Whether the page shows its inspector now.
bool showsInspector(AppSection section, bool showInspector);

// The sidebar's column: narrow windows keep more room for the page.
double sidebarWidth(double windowWidth);
inline constexpr double sidebarDividerWidth = 1;
inline constexpr double smallestWindowWidth = 960;

// Where the page's inspector goes in a page `pageWidth` wide: beside the
// list while both fit at their minimums; otherwise it has yielded and
// shows, while wanted, over the list's trailing edge.
enum class InspectorPlacement { hidden, beside, overlaid };
// Whether the list and the inspector fit side by side (true for a page
// without an inspector: nothing has to yield there).
bool panesFit(AppSection section, double pageWidth);
// Whether the toolbar offers the inspector's toggle on the page: where the
// user toggles the inspector, and where it has yielded for want of room
// (the toggle is then the pointer's way to it).
bool inspectorToggles(AppSection section, double pageWidth);
InspectorPlacement inspectorPlacement(AppSection section, bool showInspector, double pageWidth);

} // namespace velmo::PageLayoutContent
