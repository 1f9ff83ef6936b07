/*
 * Records the key as pending before raising the warning flag, so whatever reacts to the flag
 * already finds the key.
 */
#include "ui/secrets/SecretRemoval.h"

namespace velmo::SecretRemoval {

void confirm(AppStore& store, const ManagedSecret& secret) {
    store.setPendingSecretDeletion(secret);
    store.setShowDeleteSecretWarning(true);
}

} // namespace velmo::SecretRemoval
