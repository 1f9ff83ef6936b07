#pragma once

#include "secrets/SecurityAuditService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;

// The security audit page over the store's last report: the header, the
// clean state or the findings grouped by client, the notes, and each
// manual finding's guide. A finding names where a credential sits, never
// its value.
class SecurityAuditViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged)
    // Changes with every completed report ("" while there is none).
    Q_PROPERTY(QString reportStamp READ reportStamp NOTIFY reportChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY reportChanged)
    Q_PROPERTY(QString headerSymbol READ headerSymbol NOTIFY reportChanged)
    Q_PROPERTY(bool headerWarns READ headerWarns NOTIFY reportChanged)
    Q_PROPERTY(QString scannedLabel READ scannedLabel NOTIFY reportChanged)
    Q_PROPERTY(bool isClean READ isClean NOTIFY reportChanged)
    Q_PROPERTY(bool cleanStateWarns READ cleanStateWarns NOTIFY reportChanged)
    Q_PROPERTY(QString verdict READ verdict NOTIFY reportChanged)
    Q_PROPERTY(QString scanLine READ scanLine NOTIFY reportChanged)
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY reportChanged)
    // [{clientName, clientSymbol, countLabel, offersReviewFix, delay,
    //   findings: [{id, secretName, detail, configPath, autoFixSupported}]}]
    Q_PROPERTY(QVariantList groups READ groups NOTIFY reportChanged)
    Q_PROPERTY(QString reviewFixNote READ reviewFixNote NOTIFY reportChanged)
    Q_PROPERTY(QString manualFixNote READ manualFixNote NOTIFY reportChanged)
    Q_PROPERTY(QString hintText READ hintText CONSTANT)
    Q_PROPERTY(double notesDelay READ notesDelay NOTIFY reportChanged)

public:
    explicit SecurityAuditViewModel(QObject* parent = nullptr) : QObject(parent) {}

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);

    bool hasReport() const;
    QString reportStamp() const;
    QString headerText() const;
    QString headerSymbol() const;
    bool headerWarns() const;
    QString scannedLabel() const;
    bool isClean() const;
    bool cleanStateWarns() const;
    QString verdict() const;
    QString scanLine() const;
    QStringList warnings() const;
    QVariantList groups() const;
    QString reviewFixNote() const;
    QString manualFixNote() const;
    static QString hintText();
    double notesDelay() const;

    // The finding's file in the file manager (a leading "~/" is the home).
    Q_INVOKABLE void reveal(const QString& configPath);
    // {reason, steps: [four texts]} for the finding with that id; empty
    // when the report no longer has it.
    Q_INVOKABLE QVariantMap guide(const QString& findingID) const;

signals:
    void storeChanged();
    void reportChanged();

private:
    // The store's last report, or none.
    const std::optional<SecurityAuditReport>& report() const;

    QPointer<StoreBridge> store_;
};

} // namespace velmo
