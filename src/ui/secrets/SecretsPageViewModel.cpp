/*
 * Builds the key list the page shows and keeps it in step with the store. A full refresh filters
 * the store's keys and replaces the rows; a change to the keys alone first tries to replace just
 * the rows concerned. That shorter way needs the store revisions noted after the last update, and
 * falls back to the full refresh when it can't account for a change.
 */
#include "ui/secrets/SecretsPageViewModel.h"

#include "store/Pasteboard.h"
#include "store/SecretReadiness.h"
#include "ui/bridge/BridgeValue.h"
#include "ui/secrets/SecretRemoval.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/secrets/SecretsPageContent.h"

namespace velmo {
namespace {

namespace Content = SecretsPageContent;

// The pointer leads into the store's key list, so use it before that list changes; null when the
// id is unknown.
const ManagedSecret* secretWithID(const AppStore& store, const QString& id) {
    for (const ManagedSecret& secret : store.managedSecrets())
        if (QString::fromStdString(secret.id.text()) == id) return &secret;
    return nullptr;
}

SecretListModel::Row rowOf(const AppStore& store, const ManagedSecret& secret) {
    const SecretReadiness readiness = store.secretReadiness(secret);
    // The role's data() is read up to a terminating zero, which holds because toneRole() returns
    // views of whole string literals. A view of part of a string would break it.
    return {.id = QString::fromStdString(secret.id.text()),
            .displayName = QString::fromStdString(secret.displayName),
            .environmentName = QString::fromStdString(secret.environmentName),
            .provider = BridgeValue::toVariant(secret.provider).toString(),
            .updatedAt = QString::fromStdString(Dates::iso8601(secret.updatedAt)),
            .readinessLabel = BridgeValue::displayText(readiness),
            .readinessHelp = QString::fromStdString(SecretReadinesses::help(readiness)),
            .readinessRole = QString::fromUtf8(Content::toneRole(Content::readinessTone(readiness)).data())};
}

} // namespace

void SecretsPageViewModel::setKeyFilter(const QString& filter) {
    if (filter == keyFilter_) return;
    keyFilter_ = filter;
    emit keyFilterChanged();
    // The rows depend on the page's filter, which the store's revisions don't cover, so a new
    // filter needs a full rebuild.
    refresh();
}

QStringList SecretsPageViewModel::filterOptions() {
    QStringList options;
    for (const std::string& option : Content::keyFilterOptions) options.append(QString::fromStdString(option));
    return options;
}

QString SecretsPageViewModel::emptyStateTitle() const {
    return QString::fromStdString(Content::emptyStateTitle(keyFilter_.toStdString()));
}

void SecretsPageViewModel::confirmRemoval(const QString& secretID) const {
    AppStore* store = appStore();
    // An id whose key has gone in the meantime, or a missing store, opens no alert.
    if (const ManagedSecret* secret = store ? secretWithID(*store, secretID) : nullptr)
        SecretRemoval::confirm(*store, *secret);
}

void SecretsPageViewModel::copyEnvironmentName(const QString& environmentName) const {
    if (AppStore* store = appStore()) store->environment().pasteboard.writeText(environmentName.toStdString());
}

void SecretsPageViewModel::refresh() {
    std::vector<SecretListModel::Row> rows;
    // Cleared first, so that without a store no old revisions remain and the next key change leads
    // to a full refresh.
    rowsSource_.reset();
    if (const AppStore* store = appStore()) {
        const Content::KeyFilter filter = Content::keyFilter(keyFilter_.toStdString());
        for (const ManagedSecret& secret : store->filteredSecrets())
            if (Content::isDisplayed(filter, secret.allowedClients)) rows.push_back(rowOf(*store, secret));
        noteRowsSource(*store);
    }
    rows_.setRows(rows);
}

// A save of one key costs that key's row.
void SecretsPageViewModel::storeChanged(AppStore::Field field) {
    // Other fields rebuild the list at once, since a row also carries readiness, which the store
    // works out.
    if (field != AppStore::Field::managedSecrets || !refreshChangedRows()) refresh();
}

bool SecretsPageViewModel::refreshChangedRows() {
    const AppStore* store = appStore();
    if (!store || !rowsSource_) return false;
    const std::vector<ManagedSecret>& secrets = store->filteredSecrets();
    // The store compares with the revisions the rows were made from. A null answer means it can't
    // name the changed rows; an empty list means there is nothing to replace.
    const std::vector<std::size_t>* changed =
        store->filteredSecretRowsChangedSince(rowsSource_->secrets, rowsSource_->filter);
    if (!changed) return false;
    const Content::KeyFilter filter = Content::keyFilter(keyFilter_.toStdString());
    // Positions count in the store's filtered list, not in the page's rows. With "Scoped" on, the
    // key at position 3 may be the page's row 1, so rows are found by id.
    for (std::size_t position : *changed) {
        const ManagedSecret& secret = secrets[position];
        const bool shown = Content::isDisplayed(filter, secret.allowedClients);
        // A shown key must already have a row to replace, and a hidden one must have none. If a
        // global key becomes scoped under "Global", its old row is still there, so this returns
        // false. Rows replaced before that do no harm, because the caller then rebuilds them all.
        if (shown ? !rows_.replaceRow(rowOf(*store, secret))
                  : rows_.indexOf(QString::fromStdString(secret.id.text())) >= 0)
            return false;
    }
    // Noted only after the last changed row is done, so the next comparison starts from what the
    // rows really show.
    noteRowsSource(*store);
    return true;
}

void SecretsPageViewModel::noteRowsSource(const AppStore& store) {
    // Both revisions must be taken from the same store state as the rows; noting them without
    // updating the rows would hide a change from the next comparison.
    rowsSource_ = RowsSource{store.fieldRevision(AppStore::Field::managedSecrets), store.secretFilterRevision()};
}

} // namespace velmo
