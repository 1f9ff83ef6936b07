#pragma once

#ifndef Q_MOC_RUN
#include "ui/bridge/RecordListModel.h"
#endif

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class AppStore;
class StoreBridge;

// The activity page's controls row and its texts, over the store, and the
// page's own list of routed calls: empty until the first load of this page
// ends, loaded when the page comes on screen (`appear`) and again whenever
// the feed turns to them. The issues' and events' rows are the bridge's
// list models.
class ActivityViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    // "3 issues", "1 event", "200 calls"
    Q_PROPERTY(QString feedCountText READ feedCountText NOTIFY changed)
    Q_PROPERTY(QString scopeLabel READ scopeLabel NOTIFY changed)
    Q_PROPERTY(QString routedEmptyBody READ routedEmptyBody NOTIFY changed)
    Q_PROPERTY(int routedCallCount READ routedCallCount NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* routedCalls READ routedCalls CONSTANT)

public:
    explicit ActivityViewModel(QObject* parent = nullptr) : QObject(parent) {}
    ~ActivityViewModel() override;

    StoreBridge* store() const { return bridge_; }
    void setStore(StoreBridge* bridge);

    QString feedCountText() const;
    QString scopeLabel() const;
    QString routedEmptyBody() const;
    int routedCallCount() const;
    QAbstractItemModel* routedCalls() { return &routedCalls_; }

    // The page came on screen: the routed calls load once.
    Q_INVOKABLE void appear();

signals:
    void storeChanged();
    void changed();

private:
    AppStore* appStore() const;
    void storeFieldChanged(int field);
    void loadRoutedCalls();

    QPointer<StoreBridge> bridge_;
    AppStore* observed_ = nullptr;
    std::uint64_t observer_ = 0;
    bool shown_ = false;
    RecordListModel<RoutedActivityEntry> routedCalls_;
};

} // namespace velmo
