// The bridge's operations for the window's shell: the sidebar, the
// toolbar, the root sheets, the removal dialog and the key alert. Each hands the store the
// value the dialog is about; the store closes what should close.
#include "ui/bridge/StoreBridge.h"

#include "platform/UUID.h"
#include "ui/bridge/BridgeEnumerations.h"

namespace velmo {

void StoreBridge::confirmPendingServerRemoval() { store_.confirmPendingServerRemoval(); }

void StoreBridge::continuePendingSecretSaveFollowUp() { store_.continuePendingSecretSaveFollowUp(); }

// The store closes the warning once the key is gone.
void StoreBridge::detachAndDeletePendingSecret() {
    if (const auto secret = store_.pendingSecretDeletion()) store_.detachAndDeleteSecret(*secret);
}

void StoreBridge::deletePendingSecret() {
    if (const auto secret = store_.pendingSecretDeletion()) store_.deleteSecret(secret->environmentName);
}

void StoreBridge::activateProfile(const QString& id) {
    if (const auto profile = UUID::parse(id.toStdString())) store_.activateProfile(*profile);
}

void StoreBridge::openIssuesFeed() { store_.openIssuesFeed(); }

void StoreBridge::chooseSection(int section) {
    if (const auto chosen = qmlCase<AppSection>(section)) store_.chooseSection(*chosen);
}

void StoreBridge::beginNewPrompt() { store_.beginNewPrompt(); }

void StoreBridge::toggleInspector() { store_.toggleInspector(); }

} // namespace velmo
