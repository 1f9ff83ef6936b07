/*
 * Flattens a key into the map the attach sheets draw from. The "ready" entry is asked of the store
 * by variable name when the map is built, so a card must be built again to show a later change.
 */
#include "ui/secrets/SecretCard.h"

#include "ui/design/ProviderSymbols.h"

namespace velmo::SecretCard {

QVariantMap of(const AppStore& store, const std::optional<ManagedSecret>& secret) {
    if (!secret) return {};
    return {{QStringLiteral("id"), QString::fromStdString(secret->id.text())},
            {QStringLiteral("displayName"), QString::fromStdString(secret->displayName)},
            {QStringLiteral("environmentName"), QString::fromStdString(secret->environmentName)},
            {QStringLiteral("symbol"), QString::fromUtf8(ProviderSymbols::symbol(secret->provider).data())},
            {QStringLiteral("ready"), store.keychainContains(secret->environmentName)}};
}

} // namespace velmo::SecretCard
