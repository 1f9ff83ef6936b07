#pragma once

#include "store/AppStore.h"

namespace velmo::SecretRemoval {

// Asks before a key goes, whether or not a server or project uses it: the
// removal alert opens for the key, and only its choices remove anything.
void confirm(AppStore& store, const ManagedSecret& secret);

} // namespace velmo::SecretRemoval
