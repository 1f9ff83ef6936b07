/*
 * Converts the store's state into the maps and lists that the overview's QML binds to. Each tile
 * follows the same path: values are read from the store, a content module decides what they mean,
 * and the result is flattened into QVariants under fixed key names. Enumerations leave as words
 * and counts as ints, so QML needs none of the C++ types. The functions keep no state and take the
 * current time as an argument where they need it, which lets the caller compare a new map with the
 * last one and signal only real changes.
 */
#include "ui/overview/OverviewTileValues.h"

#include "router/SavingsSnapshotStore.h"
#include "store/AppStore.h"
#include "ui/clients/ClientFactsReader.h"
#include "ui/clients/ClientPresentedState.h"
#include "ui/overview/AttentionQueueContent.h"
#include "ui/overview/ClientsStripContent.h"
#include "ui/overview/OverviewSearchContent.h"
#include "ui/overview/RoutedModeTileContent.h"
#include "ui/overview/SecurityTileContent.h"
#include "ui/overview/ServersTileContent.h"

#include <QDateTime>
#include <QString>

namespace velmo::OverviewTileValues {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

// Times cross to QML as ISO 8601 text.
QString iso(TimePoint time) { return QString::fromStdString(Dates::iso8601(time)); }

// A list of QVariants reads as an array in QML and compares element by element, which the view
// model relies on to notice changes.
QVariantList numbers(const std::vector<double>& values) {
    QVariantList list;
    for (const double value : values) list.append(value);
    return list;
}

// These words are part of the contract with QML, so renaming one here means changing its readers
// too. The switch has no default, which lets the compiler warn when a new case is left out, and
// the last return serves only a value outside the enumeration.
QString tintName(OverviewSearchContent::RowTint tint) {
    switch (tint) {
    case OverviewSearchContent::RowTint::accentBright:
        return QStringLiteral("accentBright");
    case OverviewSearchContent::RowTint::healthy:
        return QStringLiteral("healthy");
    case OverviewSearchContent::RowTint::warning:
        return QStringLiteral("warning");
    }
    return QStringLiteral("accentBright");
}

// A separate overload because the attention queue has a RowTint of its own with other cases. The
// argument's type picks the overload.
QString tintName(AttentionQueueContent::RowTint tint) {
    switch (tint) {
    case AttentionQueueContent::RowTint::warning:
        return QStringLiteral("warning");
    case AttentionQueueContent::RowTint::error:
        return QStringLiteral("error");
    case AttentionQueueContent::RowTint::interactive:
        return QStringLiteral("interactive");
    }
    return QStringLiteral("warning");
}

// OverviewViewModel::pressAttentionRow compares against these exact words to choose the action, so
// the two must change together.
QString kindName(AttentionQueueContent::RowKind kind) {
    switch (kind) {
    case AttentionQueueContent::RowKind::fileAccess:
        return QStringLiteral("fileAccess");
    case AttentionQueueContent::RowKind::conflict:
        return QStringLiteral("conflict");
    case AttentionQueueContent::RowKind::credentials:
        return QStringLiteral("credentials");
    case AttentionQueueContent::RowKind::issue:
        return QStringLiteral("issue");
    }
    return {};
}

// Used for both the verdict's dot and the worst key's label, which share one set of tones.
QString toneName(SecurityTileContent::Tone tone) {
    switch (tone) {
    case SecurityTileContent::Tone::offline:
        return QStringLiteral("offline");
    case SecurityTileContent::Tone::healthy:
        return QStringLiteral("healthy");
    case SecurityTileContent::Tone::warning:
        return QStringLiteral("warning");
    case SecurityTileContent::Tone::error:
        return QStringLiteral("error");
    }
    return QStringLiteral("offline");
}

// Overload for the bars of the servers tile, unrelated to the attention rows' kinds. A value
// outside the enumeration gives an empty text.
QString kindName(ServersTileContent::BarKind kind) {
    switch (kind) {
    case ServersTileContent::BarKind::healthy:
        return QStringLiteral("healthy");
    case ServersTileContent::BarKind::slow:
        return QStringLiteral("slow");
    case ServersTileContent::BarKind::failing:
        return QStringLiteral("failing");
    case ServersTileContent::BarKind::unchecked:
        return QStringLiteral("unchecked");
    case ServersTileContent::BarKind::off:
        return QStringLiteral("off");
    }
    return {};
}

// The status was settled when the chip was made and is only put into words here.
QString statusName(ClientsStripContent::ChipStatus status) {
    switch (status) {
    case ClientsStripContent::ChipStatus::inSync:
        return QStringLiteral("inSync");
    case ClientsStripContent::ChipStatus::drift:
        return QStringLiteral("drift");
    case ClientsStripContent::ChipStatus::idle:
        return QStringLiteral("idle");
    }
    return {};
}

// Tells QML which sort of series the trend values are, since the numbers alone do not show it.
QString trendName(RoutedModeTileContent::TrendKind kind) {
    switch (kind) {
    case RoutedModeTileContent::TrendKind::daily:
        return QStringLiteral("daily");
    case RoutedModeTileContent::TrendKind::hourly:
        return QStringLiteral("hourly");
    case RoutedModeTileContent::TrendKind::placeholder:
        return QStringLiteral("placeholder");
    }
    return {};
}

// The kind and id are the pair that pressAttentionRow takes back when the row's button is pressed,
// so both must pass through unchanged.
QVariantMap attentionRow(const AttentionQueueContent::AttentionRow& row) {
    return {{QStringLiteral("kind"), kindName(row.kind)},
            {QStringLiteral("id"), text(row.id)},
            {QStringLiteral("symbol"), text(row.symbol)},
            {QStringLiteral("tint"), tintName(row.tint)},
            {QStringLiteral("title"), text(row.title)},
            {QStringLiteral("detail"), text(row.detail)},
            {QStringLiteral("actionTitle"), text(row.actionTitle)},
            {QStringLiteral("prominent"), row.prominent},
            {QStringLiteral("actionEnabled"), row.actionEnabled},
            {QStringLiteral("actionAccessibleName"), text(row.actionAccessibleName)},
            {QStringLiteral("secondaryActionTitle"), text(row.secondaryActionTitle)},
            {QStringLiteral("secondaryActionEnabled"), row.secondaryActionEnabled},
            {QStringLiteral("secondaryAccessibleName"), text(row.secondaryAccessibleName)},
            {QStringLiteral("dividerBelow"), row.dividerBelow}};
}

} // namespace

QVariantList searchRows(const AppStore& store) {
    // SearchSources holds references only, so the lists are bound to names that outlive the call
    // below. The rows it returns own their texts.
    const std::vector<MCPServer>& servers = store.filteredServers();
    const std::vector<ManagedSecret>& secrets = store.filteredSecrets();
    const std::vector<ManagedPrompt>& prompts = store.filteredPrompts();
    QVariantList rows;
    for (const auto& row : OverviewSearchContent::rows(
             store.searchText(), {servers, store.clients(), secrets, prompts, store.activity()})) {
        // The destination leaves as the number of its AppSection, the form
        // OverviewViewModel::openSection accepts.
        rows.append(QVariantMap{{QStringLiteral("title"), text(row.title)},
                                {QStringLiteral("detail"), text(row.detail)},
                                {QStringLiteral("symbol"), text(row.symbol)},
                                {QStringLiteral("tint"), tintName(row.tint)},
                                {QStringLiteral("destination"), static_cast<int>(row.destination)}});
    }
    return rows;
}

// Gathers everything that may need the user's attention into one queue. The order, the cut-off and
// the wording are decided in AttentionQueueContent, and this function only supplies the inputs and
// copies the outcome.
QVariantMap attention(const AppStore& store) {
    const std::vector<WorkspaceIssue>& issues = store.workspaceIssues();
    // The drift summary is passed as a function, so the queue can ask for a client by name without
    // knowing the store.
    const auto queue = AttentionQueueContent::queue(
        {.permissionBlockedClients = store.permissionBlockedClients(),
         .auditReport = store.auditReport(),
         .conflicts = store.configurationConflicts(),
         .issues = issues,
         .clients = store.clients(),
         .driftSummary = [&store](std::string_view name) { return store.driftSummary(name); },
         .workspaceBusy = store.isWorkspaceBusy()});
    QVariantList rows;
    for (const auto& row : queue.rows) rows.append(attentionRow(row));
    return {{QStringLiteral("label"), text(queue.label)},
            {QStringLiteral("totalCount"), static_cast<int>(queue.totalCount)},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("hiddenIssueCount"), static_cast<int>(queue.hiddenIssueCount)},
            {QStringLiteral("overflowText"), text(queue.overflowText)},
            {QStringLiteral("footer"), text(queue.footer)}};
}

// The verdict and the worst key are judged against the same moment. Because the result depends on
// the time, this map can change while the store does not, and the view model therefore also
// rebuilds it on clock ticks.
QVariantMap security(const AppStore& store, TimePoint now) {
    const auto verdict = SecurityTileContent::verdictLine(store.auditReport(), now);
    const auto worst = SecurityTileContent::worstKey(
        store.managedSecrets(), [&store](std::string_view name) { return store.keychainContains(name); }, now);
    // Stays an invalid QVariant when no key stands out, which QML sees as undefined, so the page
    // can test for it before reading its fields.
    QVariant worstKey;
    if (worst) {
        worstKey = QVariantMap{{QStringLiteral("name"), text(worst->environmentName)},
                               {QStringLiteral("label"), text(worst->label)},
                               {QStringLiteral("tone"), toneName(worst->tone)}};
    }
    return {{QStringLiteral("dot"), toneName(verdict.dot)},
            {QStringLiteral("verdict"), text(verdict.text)},
            {QStringLiteral("lastScan"), text(verdict.lastScan)},
            {QStringLiteral("summary"),
             text(SecurityTileContent::summaryLine(store.auditReport(), store.keysWithValueCount()))},
            {QStringLiteral("worstKey"), worstKey}};
}

// Combines two sources: the savings kept by the store and the routed calls the page loaded itself.
// The trend is drawn up to the current moment, while the shares and the call count are given the
// start of the day. Passing both times in keeps all parts of the tile on one clock reading.
QVariantMap routed(const AppStore& store, const std::vector<RoutedActivityEntry>& entries, TimePoint now,
                   TimePoint startOfToday) {
    namespace Content = RoutedModeTileContent;
    // Left invalid when there is no weekly change to show, so no badge data reaches QML.
    QVariant badge;
    if (const auto weekly = Content::weeklyBadge(SavingsSnapshotStore::weeklyChange(store.savingsHistory())))
        badge = QVariantMap{{QStringLiteral("up"), weekly->up}, {QStringLiteral("text"), text(weekly->text)}};
    // Without a measurement the percent is 0 and the estimate line is empty. QML has to look at
    // "measured" to tell that from a real 0 percent.
    const auto measured = Content::measurement(store.contextSavings());
    const auto trend = Content::trend(store.savingsHistory(), entries, now);
    // The shares are worked out once and used for both the list and its caption, so the two
    // describe the same figures.
    const auto shares = Content::shares(entries, startOfToday);
    QVariantList shareList;
    for (const auto& share : shares)
        shareList.append(QVariantMap{{QStringLiteral("name"), text(share.name)},
                                     {QStringLiteral("fraction"), share.fraction}});
    return {{QStringLiteral("badge"), badge},
            {QStringLiteral("measured"), measured.has_value()},
            {QStringLiteral("percent"), measured ? static_cast<int>(measured->percent) : 0},
            {QStringLiteral("estimateLine"), measured ? text(measured->estimateLine) : QString()},
            {QStringLiteral("trendKind"), trendName(trend.kind)},
            {QStringLiteral("trendValues"), numbers(trend.values)},
            {QStringLiteral("caption"), text(trend.caption)},
            {QStringLiteral("shares"), shareList},
            {QStringLiteral("callCountLabel"), text(Content::callCountLabel(entries, startOfToday))},
            {QStringLiteral("shareCaption"), text(Content::shareCaption(shares))}};
}

QVariantMap servers(const AppStore& store) {
    namespace Content = ServersTileContent;
    // Height, healthy count and footnote all come from this one list, so the tile's numbers fit
    // its bars. The height function gets the whole list as well as the single bar.
    const auto bars = Content::bars(store.visibleServers());
    QVariantList barList;
    for (const auto& bar : bars)
        barList.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(bar.id.text())},
                                   {QStringLiteral("name"), text(bar.name)},
                                   {QStringLiteral("kind"), kindName(bar.kind)},
                                   {QStringLiteral("height"), Content::barHeight(bar, bars)},
                                   {QStringLiteral("help"), text(Content::barHelp(bar))}});
    return {{QStringLiteral("healthyCount"), static_cast<int>(Content::healthyCount(bars))},
            {QStringLiteral("barCount"), static_cast<int>(bars.size())},
            {QStringLiteral("bars"), barList},
            {QStringLiteral("footnote"), text(Content::footnote(bars))}};
}

// Builds the chips first and takes the title from them, so a count such as 2/5 always refers to
// the chips in the list.
QVariantMap clients(const AppStore& store) {
    namespace Content = ClientsStripContent;
    const auto chips = Content::chips({store.clients(), AppStore::managedSyncClients(),
                                       [&store](const AgentClient& client) {
                                           // Reads the client's facts and asks the same presented
                                           // state as the rest of the client UI. The chip code
                                           // calls this only for managed clients that have not
                                           // drifted, which keeps the number of reads down.
                                           return ClientPresentedState::of(readClientFacts(store, client)).inSync;
                                       }});
    QVariantList chipList;
    for (const auto& chip : chips)
        chipList.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(chip.id.text())},
                                    {QStringLiteral("name"), text(chip.name)},
                                    {QStringLiteral("status"), statusName(chip.status)},
                                    {QStringLiteral("initials"), text(Content::initials(chip.name))},
                                    {QStringLiteral("help"), text(Content::helpText(chip))}});
    return {{QStringLiteral("title"), text(Content::title(chips))}, {QStringLiteral("chips"), chipList}};
}

QVariantList recentActivity(const AppStore& store) {
    QVariantList events;
    for (const ActivityEvent& event : store.activity()) {
        // The store keeps the newest event first, so stopping at three rows gives the latest
        // three. With fewer events the list is simply shorter.
        if (events.size() == 3) break;
        events.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(event.id().text())},
                                  {QStringLiteral("title"), text(event.title)},
                                  {QStringLiteral("detail"), text(event.detail)},
                                  {QStringLiteral("timestamp"), iso(event.timestamp)}});
    }
    return events;
}

// Goes through the local calendar because rounding the epoch time down to 24 hours would give
// midnight in UTC. At UTC+2, 15:30 local time leads to 00:00 local, which is 22:00 UTC on the day
// before.
TimePoint startOfDay(TimePoint now) {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds);
    // Qt gives the first moment that exists on that date, which also covers days when a clock
    // change skips midnight.
    return TimePoint(std::chrono::milliseconds(local.date().startOfDay().toMSecsSinceEpoch()));
}

} // namespace velmo::OverviewTileValues
