/*
 * Connects the command bar to QML. Calls from QML go through perform(), which runs one operation
 * on the bar and then publishes; changes in the store publish too. publish() evaluates the bar,
 * compares the result with what was shown last, stores it and emits signals just for the parts
 * that differ. A single-shot timer gives the search field its focus a short time after the bar
 * opens.
 */
#include "ui/shell/BottomCommandBarViewModel.h"

#include "ui/bridge/ViewLog.h"

#include "ui/shell/AppStoreCommandBar.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/shell/BottomCommandBar.h"

#include <QVariantMap>

namespace velmo {
namespace {

// The tint is reduced to one flag, so QML only tells warnings from other rows.
QVariantMap resultMap(const VelmoResult& result) {
    return {
        {QStringLiteral("id"), QString::fromStdString(result.id)},
        {QStringLiteral("group"), QString::fromStdString(result.group)},
        {QStringLiteral("title"), QString::fromStdString(result.title)},
        {QStringLiteral("subtitle"), QString::fromStdString(result.subtitle)},
        {QStringLiteral("symbol"), QString::fromStdString(result.symbol)},
        {QStringLiteral("actionTitle"), QString::fromStdString(result.actionTitle)},
        {QStringLiteral("warning"), result.tint == VelmoResult::Tint::warning},
        {QStringLiteral("accessibilityHint"), QString::fromStdString(BottomCommandBar::accessibilityHint(result))},
    };
}

} // namespace

// The bar holds references to the store adapter, so the adapter is declared first: members are
// destroyed in reverse order, and the bar goes before it.
struct BottomCommandBarViewModel::State {
    std::unique_ptr<AppStoreCommandBar> store;
    std::unique_ptr<BottomCommandBar> bar;
    BottomCommandBar::Presentation shown;
};

BottomCommandBarViewModel::BottomCommandBarViewModel(QObject* parent) : QObject(parent), state_(std::make_unique<State>()) {
    focusTask_.setSingleShot(true);
    focusTask_.setInterval(focusDelayMilliseconds);
    connect(&focusTask_, &QTimer::timeout, this, &BottomCommandBarViewModel::checkFocus);
}

BottomCommandBarViewModel::~BottomCommandBarViewModel() = default;

void BottomCommandBarViewModel::setStore(StoreBridge* store) {
    if (store == store_) return;
    // Without this, the old bridge's destruction would later detach the new store.
    if (store_) disconnect(store_, &QObject::destroyed, this, nullptr);
    detach();
    store_ = store;
    if (store) {
        // Store changes made by a running operation are skipped here, because perform() publishes
        // once when it ends.
        state_->store = std::make_unique<AppStoreCommandBar>(store->appStore(), [this] {
            if (!performing_) publish();
        });
        // The one adapter serves as both the values the bar reads and the actions it calls.
        state_->bar = std::make_unique<BottomCommandBar>(*state_->store, *state_->store);
        // The bridge goes before the store it stands for: let go of both.
        connect(store, &QObject::destroyed, this, [this] {
            detach();
            publish();
        });
    }
    emit storeChanged();
    // Also runs when the store was set to null: the empty presentation then replaces the old rows.
    publish();
}

void BottomCommandBarViewModel::detach() {
    // The bar goes first, since it refers to the adapter.
    state_->bar.reset();
    state_->store.reset();
}

bool BottomCommandBarViewModel::shouldExpand() const { return state_->shown.shouldExpand; }

int BottomCommandBarViewModel::selectedIndex() const {
    const auto& index = state_->shown.selectedIndex;
    // QML gets -1 when no row is highlighted.
    return index ? static_cast<int>(*index) : -1;
}

QString BottomCommandBarViewModel::headerTitle() const { return QString::fromStdString(state_->shown.headerTitle); }
QString BottomCommandBarViewModel::headerSymbol() const { return QString::fromStdString(state_->shown.headerSymbol); }
int BottomCommandBarViewModel::panelHeight() const { return state_->shown.panelHeight; }
QString BottomCommandBarViewModel::placeholder() const { return QString::fromStdString(state_->shown.placeholder); }
QString BottomCommandBarViewModel::runSymbol() const { return QString::fromStdString(state_->shown.runSymbol); }
bool BottomCommandBarViewModel::showsClearButton() const { return state_->shown.showsClearButton; }

template <class Operation>
void BottomCommandBarViewModel::perform(Operation operation) {
    // Without a store there is no bar, and calls from QML do nothing.
    if (!state_->bar) return;
    // Running a prompt, for instance, sets the page, the selection and the search text in turn.
    // The flag holds back publishing during these steps, so the view does not see the states in
    // between.
    performing_ = true;
    operation(*state_->bar);
    performing_ = false;
    publish();
}

void BottomCommandBarViewModel::setSearchFocused(bool focused) {
    perform([focused](BottomCommandBar& bar) { bar.setSearchFocused(focused); });
}

void BottomCommandBarViewModel::openCommandCenter() {
    perform([](BottomCommandBar& bar) { bar.openCommandCenter(); });
}

void BottomCommandBarViewModel::clearAndClose() {
    perform([](BottomCommandBar& bar) { bar.clearAndClose(); });
}

void BottomCommandBarViewModel::toggleWithCommandKey() {
    perform([](BottomCommandBar& bar) { bar.toggleWithCommandKey(); });
}

void BottomCommandBarViewModel::moveSelection(int delta) {
    perform([delta](BottomCommandBar& bar) { bar.moveSelection(delta); });
}

void BottomCommandBarViewModel::selectResult(const QString& id) {
    perform([id = id.toStdString()](BottomCommandBar& bar) { bar.selectResult(id); });
}

void BottomCommandBarViewModel::runSelectedResult() {
    // The title is logged before the run, since running closes the bar and publish() replaces the
    // shown rows. The bar then picks its row again from current values rather than taking this
    // one.
    const BottomCommandBar::Presentation& shown = state_->shown;
    if (shown.selectedIndex && *shown.selectedIndex < shown.results.size())
        ViewLog::resultRun(QString::fromStdString(shown.results[*shown.selectedIndex].title));
    perform([](BottomCommandBar& bar) { bar.runSelectedResult(); });
}

void BottomCommandBarViewModel::runResult(const QString& id) {
    perform([id = id.toStdString()](BottomCommandBar& bar) { bar.runResult(id); });
}

// Stores the complete new state before the first signal, so a slot that reads any property, even
// one whose signal is still to come, gets values that belong together.
void BottomCommandBarViewModel::publish() {
    BottomCommandBar* bar = state_->bar.get();
    BottomCommandBar::Presentation next = bar ? bar->evaluate() : BottomCommandBar::Presentation{};
    BottomCommandBar::Presentation& shown = state_->shown;
    const bool expandChanged = next.shouldExpand != shown.shouldExpand;
    const bool rowsChanged = next.results != shown.results;
    const bool selectionChanged = next.selectedIndex != shown.selectedIndex;
    const bool restChanged = next.headerTitle != shown.headerTitle || next.headerSymbol != shown.headerSymbol ||
                             next.panelHeight != shown.panelHeight || next.placeholder != shown.placeholder ||
                             next.runSymbol != shown.runSymbol || next.showsClearButton != shown.showsClearButton;
    shown = std::move(next);
    if (rowsChanged) {
        results_.clear();
        for (const VelmoResult& result : shown.results) results_.append(resultMap(result));
    }
    // Also logs when a changed query happens to give the same rows.
    if (bar && (rowsChanged || bar->query() != listedQuery_)) {
        listedQuery_ = bar->query();
        ViewLog::commandBarListed(QString::fromStdString(listedQuery_), shown.results.size());
    }
    const bool focused = bar && bar->searchFocused();
    const bool focusChanged = focused != searchFocused_;
    searchFocused_ = focused;
    // A bar that collapses before the delay is over drops its pending focus.
    if (!shown.shouldExpand) focusTask_.stop();
    const bool openedNow = bar && bar->focusRequestID() != focusRequestID_;
    // Noted before the signals go out, because checkFocus() and slots can lead back into
    // publish(), which would otherwise announce the same opening twice.
    if (openedNow) focusRequestID_ = bar->focusRequestID();

    if (rowsChanged) emit resultsChanged();
    // Also emitted when only the rows changed: the same index may now mean a different row.
    if (selectionChanged || rowsChanged) emit selectedIndexChanged();
    if (restChanged) emit presentationChanged();
    if (expandChanged) emit shouldExpandChanged();
    if (focusChanged) emit searchFocusedChanged();
    if (openedNow) {
        emit opened();
        restartFocusTask();
    }
}

// A new request ends the waiting one, whose check still runs.
void BottomCommandBarViewModel::restartFocusTask() {
    if (focusTask_.isActive()) {
        focusTask_.stop();
        checkFocus();
    }
    focusTask_.start();
}

void BottomCommandBarViewModel::checkFocus() {
    // Tests expanded(), which only opening sets and closing clears. Setting the focus on a bar
    // closed in the meantime would expand it again, as focus alone makes shouldExpand() true.
    if (state_->bar && state_->bar->expanded()) setSearchFocused(true);
}

} // namespace velmo
