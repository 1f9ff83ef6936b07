#pragma once

// moc cannot read the store's headers (they bring in <concepts>).
#ifndef Q_MOC_RUN
#include "ui/bridge/StoreSubscription.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The sync-state popover over the bridge it is given: the status, the
// three state rows, and its two buttons, each of which closes it.
class DeploymentStateViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // [{title, detail, symbol}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool canRestoreLatest READ canRestoreLatest NOTIFY changed)
    Q_PROPERTY(bool canReviewChanges READ canReviewChanges NOTIFY changed)

public:
    explicit DeploymentStateViewModel(QObject* parent = nullptr);
    ~DeploymentStateViewModel() override;

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);
    QString statusSymbol() const;
    QString statusText() const;
    QVariantList rows() const;
    bool canRestoreLatest() const;
    bool canReviewChanges() const;

    // The restore starts before the popover closes.
    Q_INVOKABLE void restoreLatest();
    // The popover closes before the preview is prepared.
    Q_INVOKABLE void reviewChanges();

signals:
    void storeChanged();
    void changed();

private:

    QPointer<StoreBridge> store_;
    StoreSubscription subscription_;
};

} // namespace velmo
