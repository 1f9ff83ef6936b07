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
// Whether the page shows its inspector now.
bool showsInspector(AppSection section, bool showInspector);

// The sidebar's column: narrow windows keep more room for the page.
double sidebarWidth(double windowWidth);
inline constexpr double sidebarDividerWidth = 1;
inline constexpr double smallestWindowWidth = 960;

// The narrowest main window that shows the page without squeezing a pane
// below its minimum: at least 960, else the sidebar, its divider and the
// page's panes.
double windowMinimumWidth(AppSection section, bool showInspector);

} // namespace velmo::PageLayoutContent
