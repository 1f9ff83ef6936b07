#pragma once

// moc cannot read the store's headers (they bring in <concepts>).
#ifndef Q_MOC_RUN
#include "ui/bridge/StoreSubscription.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")
Q_MOC_INCLUDE("ui/clients/ClientRowFeedback.h")

namespace velmo {

class StoreBridge;
class ClientRowFeedback;

// The clients page over the bridge it is given: the rows under the search
// text with each client's presented state and next step, the selection
// (remembered by name, so it survives a search that hides it), the
// inspector's values for the selected client, and the discovery overlay.
// Recomputed on every change of the store; each property is announced only
// when its value changed.
class ClientsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    // The client the user last clicked; empty until then.
    Q_PROPERTY(QString selectedClientName READ selectedClientName WRITE setSelectedClientName NOTIFY
                   selectedClientNameChanged)
    // [{id, name, symbol, installed, selected, label, detail, tone, needsAttention,
    //   action: "none" | "connect" | "noServersYet" | "restart" | "sync", actionProminent, actionTooltip}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY rowsChanged)
    // Empty without a client; else {name, symbol, installed, label, detail, tone,
    // needsAttention, summaryActions: "none" | "connect" | "strip", lastSync, configPath,
    // showsConfiguration, backupCount, backupSummary, showsRouting, routed, routingValue,
    // routingDetail, routingButton, routingTarget}
    Q_PROPERTY(QVariantMap inspector READ inspector NOTIFY inspectorChanged)
    Q_PROPERTY(bool showsDiscoveryOverlay READ showsDiscoveryOverlay NOTIFY showsDiscoveryOverlayChanged)

public:
    explicit ClientsViewModel(QObject* parent = nullptr);
    ~ClientsViewModel() override;

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);
    QString selectedClientName() const { return selectedClientName_; }
    void setSelectedClientName(const QString& name);
    QVariantList rows() const { return rows_; }
    QString countText() const { return countText_; }
    QVariantMap inspector() const { return inspector_; }
    bool showsDiscoveryOverlay() const { return showsDiscoveryOverlay_; }

    // The progress mark of the row of this client. It lives here, not in
    // the row, so it outlasts the rows' rebuilding when the store changes;
    // it is kept by name, as the rows are, since every discovery gives the
    // clients fresh ids.
    Q_INVOKABLE velmo::ClientRowFeedback* feedbackFor(const QString& clientName);

signals:
    void storeChanged();
    void selectedClientNameChanged();
    void rowsChanged();
    void inspectorChanged();
    void showsDiscoveryOverlayChanged();

private:
    void update();

    QPointer<StoreBridge> store_;
    StoreSubscription subscription_;
    QString selectedClientName_;
    QVariantList rows_;
    QString countText_;
    QVariantMap inspector_;
    bool showsDiscoveryOverlay_ = false;
    std::map<QString, ClientRowFeedback*> feedback_;
};

} // namespace velmo
