/*
 * Keeps the store's inspector flag in step with the room the page has. Selection and width changes
 * go through followRoom, which may write the flag; the store's report of a flag change goes
 * through inspectorFlagChanged, which tells this model's own writes from the user's. The getters
 * hold no copies: they work from the store, the width and the pane table on each call.
 */
#include "ui/shell/PageLayoutViewModel.h"

#include "ui/bridge/StoreBridge.h"

#include <limits>

namespace velmo {

PageLayoutViewModel::PageLayoutViewModel(StoreBridge& store, QObject* parent) : QObject(parent), store_(store) {
    // The flag is settled before layoutChanged, so that bindings read the placement that belongs
    // to the new selection.
    connect(&store_, &StoreBridge::selectionChanged, this, [this] {
        followRoom();
        emit layoutChanged();
    });
    connect(&store_, &StoreBridge::showInspectorChanged, this, [this] {
        inspectorFlagChanged();
        emit layoutChanged();
    });
}

// The QML engine calls this for the singleton and owns the object it returns.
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

PageLayoutContent::InspectorPlacement PageLayoutViewModel::placement(AppSection section) const {
    // A page shown outside the main window (its width unknown) has room.
    const double width = pageWidth_ > 0 ? pageWidth_ : std::numeric_limits<double>::infinity();
    return PageLayoutContent::inspectorPlacement(section, store_.appStore().showInspector(), width);
}

// With the flag on, narrowing the servers page until its panes don't fit sets yielded_ and turns
// the flag off; widening turns it on again. If the user turns it on while crowded, overlayAsked_
// keeps the next resize from hiding it.
void PageLayoutViewModel::followRoom() {
    auto& store = store_.appStore();
    // Nothing yields for a page without an inspector or before the window
    // has a width.
    if (!PageLayoutContent::panes(store.selection()) || pageWidth_ <= 0) return;
    if (PageLayoutContent::panesFit(store.selection(), pageWidth_)) {
        // An overlay request lasts only while crowded; the next narrowing yields the inspector
        // again.
        overlayAsked_ = false;
        if (yielded_) setInspectorFlag(true);
        yielded_ = false;
    } else if (store.showInspector() && !overlayAsked_) {
        yielded_ = true;
        setInspectorFlag(false);
    }
}

void PageLayoutViewModel::setInspectorFlag(bool shown) {
    // Must be noted before the store is written, as the change signal compares against it.
    flagSetHere_ = shown;
    store_.appStore().setShowInspector(shown);
}

void PageLayoutViewModel::inspectorFlagChanged() {
    const auto& store = store_.appStore();
    // An empty flagSetHere_ equals neither true nor false, so a change not started here counts as
    // the user's.
    const bool own = flagSetHere_ == store.showInspector();
    flagSetHere_.reset();
    if (own) return;
    // The user's own choice: shown over the list while crowded, and it
    // stands when the room comes back.
    yielded_ = false;
    overlayAsked_ = store.showInspector() && pageWidth_ > 0 &&
                    !PageLayoutContent::panesFit(store.selection(), pageWidth_);
}

bool PageLayoutViewModel::inspectorOverlaid() const {
    return placement(store_.appStore().selection()) == PageLayoutContent::InspectorPlacement::overlaid;
}

bool PageLayoutViewModel::hasInspector() const {
    return PageLayoutContent::panes(store_.appStore().selection()).has_value();
}

bool PageLayoutViewModel::showsInspector() const {
    return placement(store_.appStore().selection()) != PageLayoutContent::InspectorPlacement::hidden;
}

double PageLayoutViewModel::listMinimumWidth() const {
    return PageLayoutContent::metrics(store_.appStore().selection()).listMinimum;
}

double PageLayoutViewModel::inspectorMinimumWidth() const {
    return PageLayoutContent::metrics(store_.appStore().selection()).inspector.minimum;
}

double PageLayoutViewModel::inspectorIdealWidth() const {
    return PageLayoutContent::metrics(store_.appStore().selection()).inspector.ideal;
}

double PageLayoutViewModel::inspectorMaximumWidth() const {
    return PageLayoutContent::metrics(store_.appStore().selection()).inspector.maximum;
}

double PageLayoutViewModel::sidebarWidth(double windowWidth) { return PageLayoutContent::sidebarWidth(windowWidth); }

} // namespace velmo
