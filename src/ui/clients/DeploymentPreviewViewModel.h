#pragma once

// moc cannot read the store's headers (they bring in <concepts>).
#ifndef Q_MOC_RUN
#include "ui/bridge/StoreSubscription.h"
#endif
#include "ui/clients/ConfigDiffModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("ui/bridge/StoreBridge.h")

namespace velmo {

class StoreBridge;
class DeploymentPreviewContent;

// One deployment preview sheet over the store's preview of its kind:
// "codex", "claude" (Claude Desktop), "claudeCode" or "generic". The
// preview's file texts stay in C++: the sheet gets the counts, texts and
// rules it shows, and a redacted diff of the managed section computed off
// the main thread once the technical details are opened. Every way of
// closing goes through dismiss().
class DeploymentPreviewViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velmo::StoreBridge* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(bool showsTechnicalDetails READ showsTechnicalDetails WRITE setShowsTechnicalDetails NOTIFY
                   showsTechnicalDetailsChanged)
    // Everything the sheet draws (see content()); empty without a preview.
    Q_PROPERTY(QVariantMap content READ content NOTIFY contentChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY contentChanged)
    Q_PROPERTY(velmo::ConfigDiffModel* diff READ diff CONSTANT)

public:
    explicit DeploymentPreviewViewModel(QObject* parent = nullptr);
    ~DeploymentPreviewViewModel() override;

    StoreBridge* store() const { return store_; }
    void setStore(StoreBridge* store);
    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    bool showsTechnicalDetails() const { return showsTechnicalDetails_; }
    void setShowsTechnicalDetails(bool shows);
    QVariantMap content() const { return content_; }
    bool hasPreview() const { return !content_.isEmpty(); }
    ConfigDiffModel* diff() { return &diff_; }

    // Back to the sheet's first state: details folded, no diff held.
    Q_INVOKABLE void beginPresentation();
    Q_INVOKABLE void apply();
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void allow(const QString& secretName);
    Q_INVOKABLE void addKey(const QString& secretName);
    Q_INVOKABLE void chooseExisting(const QString& secretName);
    Q_INVOKABLE void detach(const QString& secretName);

signals:
    void storeChanged();
    void kindChanged();
    void showsTechnicalDetailsChanged();
    void contentChanged();

private:
    void update();
    void computeDiff();
    QString clientName() const;

    QPointer<StoreBridge> store_;
    StoreSubscription subscription_;
    QString kind_;
    bool showsTechnicalDetails_ = false;
    QVariantMap content_;
    // The preview the diff was computed for, so that a change of another
    // field (an allowed key) does not diff again.
    QString diffedPreviewID_;
    ConfigDiffModel diff_;
};

} // namespace velmo
