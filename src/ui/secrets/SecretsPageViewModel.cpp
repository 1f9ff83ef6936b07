#include "ui/secrets/SecretsPageViewModel.h"

#include "store/Pasteboard.h"
#include "ui/secrets/SecretRemoval.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/secrets/SecretsPageContent.h"

namespace velmo {
namespace {

namespace Content = SecretsPageContent;

const ManagedSecret* secretWithID(const AppStore& store, const QString& id) {
    for (const ManagedSecret& secret : store.managedSecrets())
        if (QString::fromStdString(secret.id.text()) == id) return &secret;
    return nullptr;
}

} // namespace

void SecretsPageViewModel::setKeyFilter(const QString& filter) {
    if (filter == keyFilter_) return;
    keyFilter_ = filter;
    emit keyFilterChanged();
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

QString SecretsPageViewModel::readinessRole(const QString& secretID) const {
    const AppStore* store = appStore();
    const ManagedSecret* secret = store ? secretWithID(*store, secretID) : nullptr;
    if (!secret) return QStringLiteral("warning");
    return QString::fromUtf8(Content::toneRole(Content::readinessTone(store->secretReadiness(*secret))).data());
}

void SecretsPageViewModel::confirmRemoval(const QString& secretID) const {
    AppStore* store = appStore();
    if (const ManagedSecret* secret = store ? secretWithID(*store, secretID) : nullptr)
        SecretRemoval::confirm(*store, *secret);
}

void SecretsPageViewModel::copyEnvironmentName(const QString& environmentName) const {
    if (AppStore* store = appStore()) store->environment().pasteboard.writeText(environmentName.toStdString());
}

void SecretsPageViewModel::refresh() {
    QStringList ids;
    if (const AppStore* store = appStore()) {
        const Content::KeyFilter filter = Content::keyFilter(keyFilter_.toStdString());
        for (const ManagedSecret& secret : store->filteredSecrets())
            if (Content::isDisplayed(filter, secret.allowedClients)) ids.append(QString::fromStdString(secret.id.text()));
    }
    if (ids == displayedIDs_) return;
    displayedIDs_ = ids;
    emit displayedIDsChanged();
}

} // namespace velmo
