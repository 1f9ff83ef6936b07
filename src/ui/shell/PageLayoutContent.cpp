/*
 * Holds the fixed pane table and the rules that place an inspector by section, page width and the
 * user's flag. The other functions that take a section start from panes, so a section added there
 * with widths takes part in fitting, toggling and placement without further changes.
 */
#include "ui/shell/PageLayoutContent.h"

namespace velmo::PageLayoutContent {
namespace {

constexpr double wideWindowWidth = 1080;

PagePanes toggled(double listMinimum, PaneWidth inspector) { return {{listMinimum, inspector}, false}; }
PagePanes alwaysShown(double listMinimum, PaneWidth inspector) { return {{listMinimum, inspector}, true}; }

} // namespace

std::optional<PagePanes> panes(AppSection section) {
    switch (section) {
    case AppSection::servers:
        return toggled(620, {318, 340, 390});
    case AppSection::clients:
        return alwaysShown(540, {310, 340, 390});
    case AppSection::secrets:
        return alwaysShown(560, {310, 340, 390});
    case AppSection::skills:
        return toggled(560, {330, 390, 450});
    case AppSection::prompts:
        return toggled(560, {330, 380, 430});
    case AppSection::overview:
    case AppSection::audit:
    case AppSection::hotkeys:
    case AppSection::instructions:
    case AppSection::activity:
    case AppSection::profiles:
    case AppSection::settings:
        return std::nullopt;
    }
    // Reached only by a value outside the enumerators, which is treated as a page without an
    // inspector.
    return std::nullopt;
}

SplitViewMetrics metrics(AppSection section) {
    const auto page = panes(section);
    return page ? page->metrics : SplitViewMetrics{};
}

bool showsInspector(AppSection section, bool showInspector) {
    const auto page = panes(section);
    return page && (page->inspectorAlwaysShown || showInspector);
}

// A window 1080 wide gets 224, one 1079 wide gets 196; at the smallest, 960, that leaves 764
// beside the sidebar.
double sidebarWidth(double windowWidth) { return windowWidth < wideWindowWidth ? 196 : 224; }

bool panesFit(AppSection section, double pageWidth) {
    const auto page = panes(section);
    return !page || page->metrics.minimumWidth(true) <= pageWidth;
}

bool inspectorToggles(AppSection section, double pageWidth) {
    const auto page = panes(section);
    return page && (!page->inspectorAlwaysShown || !panesFit(section, pageWidth));
}

InspectorPlacement inspectorPlacement(AppSection section, bool showInspector, double pageWidth) {
    if (!panes(section)) return InspectorPlacement::hidden;
    // The clients page with the flag off shows its inspector beside the list while both fit, since
    // it is always shown there, but hides it once they don't; with the flag on it is then
    // overlaid.
    if (panesFit(section, pageWidth))
        return showsInspector(section, showInspector) ? InspectorPlacement::beside : InspectorPlacement::hidden;
    // A yielded inspector shows only when asked for, whatever the page's rule.
    return showInspector ? InspectorPlacement::overlaid : InspectorPlacement::hidden;
}

} // namespace velmo::PageLayoutContent
