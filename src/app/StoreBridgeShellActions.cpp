// The bridge's operations for the window's shell: the toolbar, the root
// sheets, the removal dialog and the key alert.
//
// The store of this branch has the values these act on but not yet the
// operations for removing servers, keys and profiles' activation; until
// they arrive each of these does the part that needs no service (closing
// what should close) and says in the log what it could not do. Each
// becomes a single call of the store's operation of the same name.
#include "app/StoreBridge.h"

#include <QtDebug>

namespace velmo {
namespace {

void awaitingTheStore(const char* operation) {
    qWarning("Velmo: %s is not in the store yet; nothing was changed in the workspace", operation);
}

} // namespace

void StoreBridge::confirmPendingServerRemoval() {
    if (!store_.pendingRemovalServer()) return;
    store_.setPendingRemovalServer(std::nullopt);
    awaitingTheStore("removing a server");
}

void StoreBridge::beginAddingSecret() {
    store_.setEditingSecret(std::nullopt);
    store_.setPrefilledSecretEnvironmentName(std::nullopt);
    store_.setShowSecretEditor(true);
}

// No save in this store chooses a follow-up yet, so there is none to open.
void StoreBridge::continuePendingSecretSaveFollowUp() {}

void StoreBridge::detachAndDeletePendingSecret() {
    if (!store_.pendingSecretDeletion()) return;
    store_.setPendingSecretDeletion(std::nullopt);
    awaitingTheStore("detaching and removing an API key");
}

void StoreBridge::deletePendingSecret() {
    if (!store_.pendingSecretDeletion()) return;
    store_.setPendingSecretDeletion(std::nullopt);
    store_.setShowDeleteSecretWarning(false);
    awaitingTheStore("removing an API key");
}

void StoreBridge::activateProfile(const QString& id) {
    if (store_.isWorkspaceBusy() || id.isEmpty()) return;
    awaitingTheStore("activating a work mode");
}

} // namespace velmo
