#pragma once

#ifndef Q_MOC_RUN
#include "router/RoutedActivityEntry.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <vector>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class AppStore;
class StoreBridge;

// What the overview page shows, tile by tile, kept up to date with the
// store: the changes of one turn of the event loop are gathered and each
// tile's value is told only when it changed. Colours are named by their
// AppTheme member ("healthy", "warning", ...). The actions are the tiles'
// buttons, each one store operation or a change of section.
class OverviewViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    // The search text holds more than white space: the page lists matches.
    Q_PROPERTY(bool searching READ searching NOTIFY searchChanged)
    // [{title, detail, symbol, tint, destination}], at most 19.
    Q_PROPERTY(QVariantList searchRows READ searchRows NOTIFY searchChanged)
    // {label, totalCount, rows: [{kind, id, symbol, tint, title, detail,
    // actionTitle, prominent, actionEnabled, actionAccessibleName,
    // secondaryActionTitle, secondaryActionEnabled, secondaryAccessibleName,
    // dividerBelow}], hiddenIssueCount, overflowText, footer}
    Q_PROPERTY(QVariantMap attention READ attention NOTIFY attentionChanged)
    // {dot, verdict, lastScan, summary, worstKey: {name, label, tone} | null}
    Q_PROPERTY(QVariantMap security READ security NOTIFY securityChanged)
    // {badge: {up, text} | null, measured, percent, estimateLine, trendKind
    // ("daily" | "hourly" | "placeholder"), trendValues, caption, shares:
    // [{name, fraction}], callCountLabel, shareCaption}
    Q_PROPERTY(QVariantMap routed READ routed NOTIFY routedChanged)
    // {healthyCount, barCount, bars: [{id, name, kind, height, help}], footnote}
    Q_PROPERTY(QVariantMap servers READ servers NOTIFY serversChanged)
    // {title, chips: [{id, name, status, initials, help}]}
    Q_PROPERTY(QVariantMap clients READ clients NOTIFY clientsChanged)
    // The three newest events: [{id, title, detail, timestamp}]
    Q_PROPERTY(QVariantList recentActivity READ recentActivity NOTIFY recentActivityChanged)

public:
    explicit OverviewViewModel(QObject* parent = nullptr);
    ~OverviewViewModel() override;

    StoreBridge* store() const { return bridge_; }
    void setStore(StoreBridge* bridge);

    bool searching() const { return searching_; }
    QVariantList searchRows() const { return searchRows_; }
    QVariantMap attention() const { return attention_; }
    QVariantMap security() const { return security_; }
    QVariantMap routed() const { return routed_; }
    QVariantMap servers() const { return servers_; }
    QVariantMap clients() const { return clients_; }
    QVariantList recentActivity() const { return recentActivity_; }

    // The page came into view: a fresh savings estimate and the newest
    // routed calls, which this page keeps for its routed-mode tile.
    Q_INVOKABLE void appear();
    // A Section case.
    Q_INVOKABLE void openSection(int section);
    // An attention row's button by the row's kind and id.
    Q_INVOKABLE void pressAttentionRow(const QString& kind, const QString& id);
    // A conflict row's "Keep Current".
    Q_INVOKABLE void keepCurrentDefinition(const QString& conflictID);
    // The "+ N more" line: the activity page on its issues feed.
    Q_INVOKABLE void openIssuesFeed();

signals:
    void storeChanged();
    void searchChanged();
    void attentionChanged();
    void securityChanged();
    void routedChanged();
    void serversChanged();
    void clientsChanged();
    void recentActivityChanged();

private:
    AppStore* appStore() const;
    void observe();
    void forget();
    void scheduleUpdate();
    void update();
    void updateSecurity();

    QPointer<StoreBridge> bridge_;
    AppStore* observed_ = nullptr;
    std::uint64_t observer_ = 0;
    bool updateScheduled_ = false;
    bool searching_ = false;
    QVariantList searchRows_;
    QVariantMap attention_;
    QVariantMap security_;
    QVariantMap routed_;
    std::vector<RoutedActivityEntry> routedCalls_;
    QVariantMap servers_;
    QVariantMap clients_;
    QVariantList recentActivity_;
};

} // namespace velmo
