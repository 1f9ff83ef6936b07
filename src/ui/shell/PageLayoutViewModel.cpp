#include "ui/shell/PageLayoutViewModel.h"

#include "ui/bridge/StoreBridge.h"
#include "ui/shell/PageLayoutContent.h"

namespace velmo {
namespace {

SplitViewMetrics metricsOf(AppSection section) {
    const auto panes = PageLayoutContent::panes(section);
    return panes ? panes->metrics : SplitViewMetrics{};
}

} // namespace

PageLayoutViewModel::PageLayoutViewModel(StoreBridge& store, QObject* parent) : QObject(parent), store_(store) {
    connect(&store_, &StoreBridge::selectionChanged, this, &PageLayoutViewModel::layoutChanged);
    connect(&store_, &StoreBridge::showInspectorChanged, this, &PageLayoutViewModel::layoutChanged);
}

PageLayoutViewModel* PageLayoutViewModel::create(QQmlEngine* engine, QJSEngine* scripts) {
    return new PageLayoutViewModel(*StoreBridge::create(engine, scripts));
}

double PageLayoutViewModel::windowMinimumWidth() const {
    return PageLayoutContent::windowMinimumWidth(store_.appStore().selection(), store_.appStore().showInspector());
}

bool PageLayoutViewModel::hasInspector() const {
    return PageLayoutContent::panes(store_.appStore().selection()).has_value();
}

bool PageLayoutViewModel::showsInspector() const {
    return PageLayoutContent::showsInspector(store_.appStore().selection(), store_.appStore().showInspector());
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
