#include "ui/shell/PageLayoutViewModel.h"

#include "ui/bridge/StoreBridge.h"

namespace velmo {
namespace {

SplitViewMetrics metricsOf(AppSection section) {
    const auto panes = PageLayoutContent::panes(section);
    return panes ? panes->metrics : SplitViewMetrics{};
}

} // namespace

PageLayoutViewModel::PageLayoutViewModel(StoreBridge& store, QObject* parent) : QObject(parent), store_(store) {
    connect(&store_, &StoreBridge::selectionChanged, this, [this] {
        followRoom();
        emit layoutChanged();
    });
    connect(&store_, &StoreBridge::showInspectorChanged, this, [this] {
        inspectorFlagChanged();
        emit layoutChanged();
    });
}

PageLayoutViewModel* PageLayoutViewModel::create(QQmlEngine* engine, QJSEngine* scripts) {
    return new PageLayoutViewModel(*StoreBridge::create(engine, scripts));
}

double PageLayoutViewModel::windowMinimumWidth() { return PageLayoutContent::smallestWindowWidth; }

void PageLayoutViewModel::setPageWidth(double width) {
    if (pageWidth_ == width) return;
    pageWidth_ = width;
    followRoom();
    emit layoutChanged();
}

PageLayoutContent::InspectorPlacement PageLayoutViewModel::placement() const {
    const auto& store = store_.appStore();
    return PageLayoutContent::inspectorPlacement(store.selection(), store.showInspector(), pageWidth_);
}

void PageLayoutViewModel::followRoom() {
    auto& store = store_.appStore();
    // Pages without an inspector leave the yield as it stands.
    if (!PageLayoutContent::panes(store.selection())) return;
    const bool crowded = !PageLayoutContent::panesFit(store.selection(), pageWidth_);
    if (crowded == crowded_) return;
    crowded_ = crowded;
    const bool yielding = crowded && store.showInspector();
    const bool returning = !crowded && yielded_;
    if (!yielding && !returning) return;
    yielded_ = yielding;
    flagSetHere_ = !yielding;
    store.setShowInspector(!yielding);
}

void PageLayoutViewModel::inspectorFlagChanged() {
    const bool own = flagSetHere_ == store_.appStore().showInspector();
    flagSetHere_.reset();
    // The user's own choice while crowded stands when the room comes back.
    if (!own) yielded_ = false;
}

bool PageLayoutViewModel::inspectorOverlaid() const {
    return placement() == PageLayoutContent::InspectorPlacement::overlaid;
}

bool PageLayoutViewModel::hasInspector() const {
    return PageLayoutContent::panes(store_.appStore().selection()).has_value();
}

bool PageLayoutViewModel::showsInspector() const {
    return placement() != PageLayoutContent::InspectorPlacement::hidden;
}

double PageLayoutViewModel::listMinimumWidth() const { return metricsOf(store_.appStore().selection()).listMinimum; }

double PageLayoutViewModel::inspectorMinimumWidth() const {
    return metricsOf(store_.appStore().selection()).inspector.minimum;
}

double PageLayoutViewModel::inspectorIdealWidth() const {
    return metricsOf(store_.appStore().selection()).inspector.ideal;
}

double PageLayoutViewModel::inspectorMaximumWidth() const {
    return metricsOf(store_.appStore().selection()).inspector.maximum;
}

double PageLayoutViewModel::sidebarWidth(double windowWidth) { return PageLayoutContent::sidebarWidth(windowWidth); }

} // namespace velmo
