#pragma once

#include "ui/secrets/SecretListModel.h"
#include "ui/secrets/SecretsStoreViewModel.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmo {

// The API Keys page: the rows of the store's filtered keys the page's
// filter shows (in the store's order, each with its readiness badge), the
// empty state's title, and the rows' "Copy Env".
class SecretsPageViewModel : public SecretsStoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString keyFilter READ keyFilter WRITE setKeyFilter NOTIFY keyFilterChanged)
    Q_PROPERTY(QStringList filterOptions READ filterOptions CONSTANT)
    Q_PROPERTY(QAbstractItemModel* keys READ keys CONSTANT)
    Q_PROPERTY(QString emptyStateTitle READ emptyStateTitle NOTIFY keyFilterChanged)

public:
    explicit SecretsPageViewModel(QObject* parent = nullptr) : SecretsStoreViewModel(parent) {}

    QString keyFilter() const { return keyFilter_; }
    void setKeyFilter(const QString& filter);
    static QStringList filterOptions();
    QAbstractItemModel* keys() { return &rows_; }
    QString emptyStateTitle() const;

    // Opens the removal alert for the key, also for one nothing uses.
    Q_INVOKABLE void confirmRemoval(const QString& secretID) const;
    // Puts the keyring name on the clipboard; the value is never copied.
    Q_INVOKABLE void copyEnvironmentName(const QString& environmentName) const;

signals:
    void keyFilterChanged();

protected:
    void refresh() override;
    void storeChanged(AppStore::Field field) override;

private:
    // The store's revisions of the keys and of their filter the rows were
    // made from.
    struct RowsSource {
        AppStore::Revision secrets;
        AppStore::Revision filter;
    };

    // Makes again only the rows of the keys the store says changed in
    // place since the rows were made; false when it cannot tell, or when a
    // key comes or goes under the page's filter.
    bool refreshChangedRows();
    void noteRowsSource(const AppStore& store);

    QString keyFilter_ = QStringLiteral("All");
    SecretListModel rows_;
    std::optional<RowsSource> rowsSource_;
};

} // namespace velmo
