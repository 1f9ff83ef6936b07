#pragma once

#include "ui/servers/ServerListModel.h"
// moc cannot read the store's headers (they bring in <concepts>).
#ifndef Q_MOC_RUN
#include "ui/bridge/StoreSubscription.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The servers page: the readiness filter (its own state, "All" whenever
// the page is made), the rows it leaves of the store's searched list, the
// count, the empty states and the overlay, and the rows' actions.
class ServersViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    // The filter's index among filterOptions.
    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QStringList filterOptions READ filterOptions CONSTANT)
    Q_PROPERTY(QAbstractItemModel* servers READ servers CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY contentChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY contentChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY filterChanged)
    // "", "loading" or "noServers".
    Q_PROPERTY(QString overlay READ overlay NOTIFY contentChanged)
    // Grows with the store's servers, so the page can animate a change.
    Q_PROPERTY(int storeServerCount READ storeServerCount NOTIFY contentChanged)
    // The selected server's row; -1 when it is not listed.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)

public:
    explicit ServersViewModel(QObject* parent = nullptr);
    ~ServersViewModel() override;

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);
    int filter() const { return filter_; }
    void setFilter(int filter);
    static QStringList filterOptions();
    QAbstractItemModel* servers() { return &rows_; }
    int count() const { return rows_.rowCount(); }
    QString countText() const;
    QString emptyTitle() const;
    QString overlay() const { return overlay_; }
    int storeServerCount() const { return storeServerCount_; }
    int selectedIndex() const;

    // A click on the row: selects the server and opens the inspector.
    Q_INVOKABLE void select(const QString& serverID);
    // The same for the server on that row (the keyboard's selection).
    Q_INVOKABLE void selectAt(int index);
    // The row's trailing button, by the state the row shows now.
    Q_INVOKABLE void performTrailing(const QString& serverID);

signals:
    void storeChanged();
    void filterChanged();
    void contentChanged();
    void selectionChanged();

private:
    void rebuild();
    // Only the selection moved: two rows change, the others stay.
    void reselect();

    QPointer<StoreBridge> store_;
    int filter_ = 0;
    ServerListModel rows_;
    QString overlay_;
    QString loggedCountText_; // the count the log last named
    int storeServerCount_ = 0;
    StoreSubscription subscription_;
};

} // namespace velmo
