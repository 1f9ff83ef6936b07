/*
 * Lets the user settle a variable that has no keyring item, either by relinking it to a key that
 * has one or by adding a new key under its name. What is shown is computed from the store on each
 * read; the only state held here is the picked name. An empty pick stands for the first ready key
 * until prepare() or the setter fills it.
 */
#include "ui/secrets/MissingSecretResolverViewModel.h"

#include "ui/design/ProviderSymbols.h"
#include "ui/secrets/SecretAttachmentContent.h"

namespace velmo {

MissingSecretResolverViewModel::MissingSecretResolverViewModel(QObject* parent) : SecretsStoreViewModel(parent) {
    // The selected name, label and symbol notify through formChanged but also depend on the
    // store's keys, so a store change is passed on as a form change. Without this the selection
    // would stay stale on screen.
    connect(this, &MissingSecretResolverViewModel::storeStateChanged, this, &MissingSecretResolverViewModel::formChanged);
}

QString MissingSecretResolverViewModel::missingName() const {
    const AppStore* store = appStore();
    return store ? QString::fromStdString(store->resolvingMissingSecretName().value_or(std::string())) : QString();
}

// Keeps the store's order, which decides the default choice. The result points at the store's
// elements rather than copying them, so callers use it at once and do not hold on to it.
std::vector<const ManagedSecret*> MissingSecretResolverViewModel::readySecrets() const {
    std::vector<const ManagedSecret*> ready;
    if (const AppStore* store = appStore())
        for (const ManagedSecret& secret : store->managedSecrets())
            if (store->keychainContains(secret.environmentName)) ready.push_back(&secret);
    return ready;
}

const ManagedSecret* MissingSecretResolverViewModel::readySecretNamed(const QString& name) const {
    for (const ManagedSecret* secret : readySecrets())
        if (QString::fromStdString(secret->environmentName) == name) return secret;
    return nullptr;
}

QVariantList MissingSecretResolverViewModel::readyKeys() const {
    QVariantList keys;
    for (const ManagedSecret* secret : readySecrets()) {
        const QString name = QString::fromStdString(secret->environmentName);
        keys.append(QVariantMap{{QStringLiteral("name"), name},
                                {QStringLiteral("label"), keyLabel(name)},
                                {QStringLiteral("symbol"), keySymbol(name)}});
    }
    return keys;
}

QString MissingSecretResolverViewModel::selectedKeychainName() const {
    std::vector<std::string> names;
    for (const ManagedSecret* secret : readySecrets()) names.push_back(secret->environmentName);
    return QString::fromStdString(
        SecretAttachmentContent::chosenKeychainName(selectedKeychainName_.toStdString(), names));
}

void MissingSecretResolverViewModel::setSelectedKeychainName(const QString& name) {
    if (name == selectedKeychainName_) return;
    selectedKeychainName_ = name;
    emit formChanged();
}

QString MissingSecretResolverViewModel::keyLabel(const QString& name) const {
    const ManagedSecret* secret = readySecretNamed(name);
    // A name that matches no ready key, the empty one included, is shown as it is.
    if (!secret) return name;
    return QString::fromStdString(SecretAttachmentContent::readyKeyLabel(secret->displayName, secret->environmentName));
}

QString MissingSecretResolverViewModel::keySymbol(const QString& name) const {
    const ManagedSecret* secret = readySecretNamed(name);
    return QString::fromUtf8(ProviderSymbols::symbol(secret ? secret->provider : SecretProvider::custom).data());
}

QString MissingSecretResolverViewModel::selectedLabel() const { return keyLabel(selectedKeychainName()); }

QString MissingSecretResolverViewModel::selectedSymbol() const { return keySymbol(selectedKeychainName()); }

void MissingSecretResolverViewModel::prepare() {
    // Pins the default so that it no longer moves with the store's order: with A and B ready, A is
    // stored and stays chosen even if another key is later listed first. With no ready key the
    // field stays empty.
    if (selectedKeychainName_.isEmpty()) selectedKeychainName_ = selectedKeychainName();
    emit formChanged();
}

void MissingSecretResolverViewModel::useExistingKey() {
    if (AppStore* store = appStore())
        store->relinkMissingSecret(missingName().toStdString(), selectedKeychainName().toStdString());
}

void MissingSecretResolverViewModel::addKey() {
    AppStore* store = appStore();
    if (!store) return;
    // Read before the resolver is closed, so the editor gets the name whatever closing does to the
    // store's state.
    const std::string missing = missingName().toStdString();
    store->setShowMissingSecretResolver(false);
    store->beginAddingSecret(missing);
}

void MissingSecretResolverViewModel::cancel() {
    AppStore* store = appStore();
    if (!store) return;
    store->setResolvingMissingSecretName(std::nullopt);
    store->setShowMissingSecretResolver(false);
}

} // namespace velmo
