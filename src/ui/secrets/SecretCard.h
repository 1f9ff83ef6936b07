#pragma once

#include "store/AppStore.h"

#include <QVariantMap>
#include <optional>

namespace velmo::SecretCard {

// The key card of the attach sheets: {id, displayName, environmentName,
// symbol, ready}; an empty map without a key.
QVariantMap of(const AppStore& store, const std::optional<ManagedSecret>& secret);

} // namespace velmo::SecretCard
