#pragma once

#include "ui/secrets/SecretsStoreViewModel.h"

#include <QString>
#include <QStringList>

namespace velmo {

// The API Keys page: which of the store's filtered keys the page's filter
// shows (by id, in the store's order), the empty state's title, each
// row's readiness colour, and the rows' "Copy Env".
class SecretsPageViewModel : public SecretsStoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString keyFilter READ keyFilter WRITE setKeyFilter NOTIFY keyFilterChanged)
    Q_PROPERTY(QStringList filterOptions READ filterOptions CONSTANT)
    Q_PROPERTY(QStringList displayedIDs READ displayedIDs NOTIFY displayedIDsChanged)
    Q_PROPERTY(QString emptyStateTitle READ emptyStateTitle NOTIFY keyFilterChanged)

public:
    explicit SecretsPageViewModel(QObject* parent = nullptr) : SecretsStoreViewModel(parent) {}

    QString keyFilter() const { return keyFilter_; }
    void setKeyFilter(const QString& filter);
    static QStringList filterOptions();
    QStringList displayedIDs() const { return displayedIDs_; }
    QString emptyStateTitle() const;

    // "healthy", "warning" or "error", the theme role of the key's badge.
    Q_INVOKABLE QString readinessRole(const QString& secretID) const;
    // Opens the removal alert for the key, also for one nothing uses.
    Q_INVOKABLE void confirmRemoval(const QString& secretID) const;
    // Puts the keyring name on the clipboard; the value is never copied.
    Q_INVOKABLE void copyEnvironmentName(const QString& environmentName) const;

signals:
    void keyFilterChanged();
    void displayedIDsChanged();

protected:
    void refresh() override;

private:
    QString keyFilter_ = QStringLiteral("All");
    QStringList displayedIDs_;
};

} // namespace velmo
