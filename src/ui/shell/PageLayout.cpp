/*
 * Gives one page its pane widths and inspector placement. Widths come from the section alone,
 * through metricsOf; placement also needs the window's model, whose layoutChanged is passed on as
 * this object's own. Without a window, or with a number that is no AppSection, the inspector is
 * neither shown nor overlaid.
 */
#include "ui/shell/PageLayout.h"

#include "ui/bridge/BridgeEnumerations.h"
#include "ui/shell/PageLayoutViewModel.h"

namespace velmo {
namespace {

using Placement = PageLayoutContent::InspectorPlacement;

SplitViewMetrics metricsOf(int section) {
    // The number comes from QML, so it is checked before use; an unknown one gets default metrics.
    const auto known = qmlCase<AppSection>(section);
    return known ? PageLayoutContent::metrics(*known) : SplitViewMetrics{};
}

} // namespace

PageLayout::PageLayout(QObject* parent) : QObject(parent) {}

PageLayout::~PageLayout() = default;

void PageLayout::setWindow(PageLayoutViewModel* window) {
    if (window_ == window) return;
    // The old window must be dropped first, or its changes would still be reported here.
    disconnect(following_);
    window_ = window;
    if (window) following_ = connect(window, &PageLayoutViewModel::layoutChanged, this, &PageLayout::layoutChanged);
    emit layoutChanged();
}

void PageLayout::setSection(int section) {
    if (section_ == section) return;
    section_ = section;
    emit layoutChanged();
}

bool PageLayout::inspectorOverlaid() const {
    const auto known = qmlCase<AppSection>(section_);
    return window_ && known && window_->placement(*known) == Placement::overlaid;
}

bool PageLayout::showsInspector() const {
    const auto known = qmlCase<AppSection>(section_);
    return window_ && known && window_->placement(*known) != Placement::hidden;
}

double PageLayout::listMinimumWidth() const { return metricsOf(section_).listMinimum; }

double PageLayout::inspectorMinimumWidth() const { return metricsOf(section_).inspector.minimum; }

double PageLayout::inspectorIdealWidth() const { return metricsOf(section_).inspector.ideal; }

double PageLayout::inspectorMaximumWidth() const { return metricsOf(section_).inspector.maximum; }

} // namespace velmo
