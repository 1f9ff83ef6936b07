/*
 * Presents the store to the tray icon and its panel through a snapshot, state_, from which the
 * getters and press compute their answers. A store change only schedules an update; the update
 * takes a new snapshot and announces it if it differs. Presses go the other way: a row's name is
 * looked up among the current rows, and its kind or action becomes a store call, a signal to the
 * application, or both.
 */
#include "ui/shell/MenuBarPanelViewModel.h"

#include "store/AppStore.h"

#include <QTimer>
#include <QVariantMap>

#include <algorithm>

namespace velmo {
namespace {

namespace Content = MenuBarPanelContent;

// The length is passed because a string_view need not end in a null character.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

QString toneName(Content::StatusTone tone) {
    switch (tone) {
    case Content::StatusTone::interactive:
        return QStringLiteral("interactive");
    case Content::StatusTone::warning:
        return QStringLiteral("warning");
    case Content::StatusTone::healthy:
        return QStringLiteral("healthy");
    }
    // Reached only by a value outside the enumeration, which gets an empty name.
    return {};
}

QString toneName(Content::RowTone tone) {
    switch (tone) {
    case Content::RowTone::error:
        return QStringLiteral("error");
    case Content::RowTone::warning:
        return QStringLiteral("warning");
    }
    return {};
}

// A missing audit report counts as no findings. Busy joins workspace work and discovery, so either
// one alone shows as syncing.
Content::MenuBarState stateOf(const AppStore& store) {
    return {.auditFindingCount = store.auditReport() ? store.auditReport()->findings.size() : 0,
            .permissionBlockedClientCount = store.permissionBlockedClients().size(),
            .workspaceIssueCount = store.workspaceIssues().size(),
            .busy = store.isWorkspaceBusy() || store.isDiscovering(),
            .activeServerCount = store.activeServerCount()};
}

} // namespace

// The snapshot is taken during construction, so the getters have real values before the store
// reports its first change. The store is held by reference and must outlive this object, whose
// destructor still calls it.
MenuBarPanelViewModel::MenuBarPanelViewModel(AppStore& store, QObject* parent)
    : QObject(parent), store_(store), state_(stateOf(store)) {
    observer_ = store_.addObserver([this](AppStore::Field, AppStore::Revision) { scheduleUpdate(); });
}

// The observer captures this, so it has to be gone before the object is.
MenuBarPanelViewModel::~MenuBarPanelViewModel() { store_.removeObserver(observer_); }

QString MenuBarPanelViewModel::statusLine() const { return QString::fromStdString(Content::statusLine(state_)); }

QString MenuBarPanelViewModel::statusTone() const { return toneName(Content::statusTone(state_)); }

QVariantList MenuBarPanelViewModel::attentionRows() const {
    QVariantList rows;
    for (const auto& row : Content::attentionRows(state_)) {
        rows.append(QVariantMap{{QStringLiteral("name"), text(row.name)},
                                {QStringLiteral("symbol"), text(row.symbol)},
                                {QStringLiteral("tone"), toneName(row.tone)},
                                {QStringLiteral("title"), QString::fromStdString(row.title)},
                                {QStringLiteral("actionTitle"), text(row.actionTitle)}});
    }
    return rows;
}

QVariantList MenuBarPanelViewModel::actionRows() const {
    QVariantList rows;
    for (const auto& row : Content::actionRows()) {
        rows.append(QVariantMap{{QStringLiteral("name"), text(row.name)},
                                {QStringLiteral("title"), text(row.title)},
                                {QStringLiteral("symbol"), text(row.symbol)},
                                {QStringLiteral("shortcutHint"), QString::fromStdString(row.shortcutHint)},
                                {QStringLiteral("secondaryTint"), row.secondaryTint}});
    }
    return rows;
}

QString MenuBarPanelViewModel::tooltip() const { return QString::fromStdString(Content::tooltip(state_)); }

// A QString property has no "none", so an empty string stands for no badge.
QString MenuBarPanelViewModel::iconBadge() const {
    return QString::fromStdString(Content::iconBadge(state_).value_or(std::string()));
}

// Attention rows are searched before action rows, so a name used in both lists would reach only
// the attention row. A name in neither list does nothing, as when an attention row has gone from
// the snapshot since the view drew it.
void MenuBarPanelViewModel::press(const QString& rowName) {
    const std::string name = rowName.toStdString();
    const auto named = [&name](const auto& row) { return row.name == name; };
    const auto attention = Content::attentionRows(state_);
    if (const auto row = std::find_if(attention.begin(), attention.end(), named); row != attention.end()) {
        fix(row->kind);
        return;
    }
    const auto actions = Content::actionRows();
    if (const auto row = std::find_if(actions.begin(), actions.end(), named); row != actions.end()) perform(row->action);
}

void MenuBarPanelViewModel::fix(Content::AttentionRowKind kind) {
    switch (kind) {
    case Content::AttentionRowKind::exposedCredentials:
        // The section is selected before the application is asked to open, so that a handler
        // running at once finds the audit page already chosen.
        store_.setSelection(AppSection::audit);
        emit openAppRequested();
        break;
    case Content::AttentionRowKind::fileAccess:
        // The main window stays as it was.
        store_.openBlockedClientFolder();
        break;
    case Content::AttentionRowKind::workspaceIssues:
        store_.openIssuesFeed();
        emit openAppRequested();
        break;
    }
    emit dismissRequested();
}

void MenuBarPanelViewModel::perform(Content::MenuAction action) {
    switch (action) {
    case Content::MenuAction::openApp:
        emit openAppRequested();
        break;
    case Content::MenuAction::runSecurityAudit:
        store_.runSecurityAudit(true, false);
        break;
    case Content::MenuAction::refresh:
        store_.refreshDiscovery();
        break;
    case Content::MenuAction::quit:
        emit quitRequested();
        // Quitting returns early and so skips the dismiss request the other actions end with.
        return;
    }
    emit dismissRequested();
}

// Collects a burst of store changes into one update: if five fields change before the event loop
// runs again, the first schedules the update and the other four find the flag set.
void MenuBarPanelViewModel::scheduleUpdate() {
    if (updateScheduled_) return;
    updateScheduled_ = true;
    // With this as its context, the pending call is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this] { update(); });
}

void MenuBarPanelViewModel::update() {
    // Cleared before anything else, so a store change caused by a listener of changed() schedules
    // another update and is not lost.
    updateScheduled_ = false;
    const auto state = stateOf(store_);
    // An equal snapshot ends here, which spares the views from rebuilding their rows for store
    // fields that the panel does not show.
    if (state == state_) return;
    // Stored before the signal, because listeners read the getters again and those compute from
    // state_.
    state_ = state;
    emit changed();
}

} // namespace velmo
