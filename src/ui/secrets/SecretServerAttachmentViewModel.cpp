/*
 * Holds the choice of server and variable name for attaching a key, and hands both to the store.
 * Servers and key are read from the store on each call, so nothing here needs syncing when they
 * change. Only the picked id and the typed name are kept, and an empty id means the first server
 * in the list stands in.
 */
#include "ui/secrets/SecretServerAttachmentViewModel.h"

#include "ui/secrets/SecretAttachmentContent.h"
#include "ui/secrets/SecretCard.h"

namespace velmo {

SecretServerAttachmentViewModel::SecretServerAttachmentViewModel(QObject* parent) : SecretsStoreViewModel(parent) {
    // The selected server, its label and canAttach depend on the store but notify through
    // formChanged, so a store change has to raise that signal too.
    connect(this, &SecretServerAttachmentViewModel::storeStateChanged, this,
            &SecretServerAttachmentViewModel::formChanged);
}

void SecretServerAttachmentViewModel::refresh() { emit storeStateChanged(); }

QVariantMap SecretServerAttachmentViewModel::secret() const {
    const AppStore* store = appStore();
    return store ? SecretCard::of(*store, store->attachingSecret()) : QVariantMap();
}

QVariantList SecretServerAttachmentViewModel::servers() const {
    QVariantList list;
    if (const AppStore* store = appStore())
        for (const MCPServer& server : store->attachableServers())
            list.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(server.id().text())},
                                    {QStringLiteral("name"), QString::fromStdString(server.name)}});
    return list;
}

QString SecretServerAttachmentViewModel::selectedServerID() const {
    // The fallback is worked out on each call and not stored. If the list starts with B and A
    // later arrives ahead of it, the selection moves from B to A until the user picks one.
    if (!selectedServerID_.isEmpty()) return selectedServerID_;
    const QVariantList list = servers();
    return list.isEmpty() ? QString() : list.front().toMap().value(QStringLiteral("id")).toString();
}

void SecretServerAttachmentViewModel::setSelectedServerID(const QString& id) {
    // Compares with the stored pick, not with the fallback on show. Picking the first server while
    // none is stored therefore still pins it, and it stays selected when the list changes.
    if (id == selectedServerID_) return;
    selectedServerID_ = id;
    emit formChanged();
}

QString SecretServerAttachmentViewModel::serverLabel(const QString& id) const {
    for (const QVariant& server : servers()) {
        const QVariantMap fields = server.toMap();
        if (fields.value(QStringLiteral("id")).toString() == id) return fields.value(QStringLiteral("name")).toString();
    }
    return tr("Select server");
}

QString SecretServerAttachmentViewModel::selectedServerLabel() const { return serverLabel(selectedServerID()); }

bool SecretServerAttachmentViewModel::canAttach() const {
    const AppStore* store = appStore();
    // Needs a key, at least one attachable server and a variable name to judge; without a store
    // the answer is false.
    return store && SecretAttachmentContent::canAttachToServer(store->attachingSecret().has_value(),
                                                               !store->attachableServers().empty(),
                                                               environmentName_.toStdString());
}

// The server stays unpinned until the user picks one, so that it follows
// the list while the inventory the sheet's opening asked for comes in.
void SecretServerAttachmentViewModel::prepare() {
    // A name already typed is kept; only an empty one takes the key's own.
    if (environmentName_.isEmpty()) environmentName_ = secret().value(QStringLiteral("environmentName")).toString();
    emit formChanged();
}

void SecretServerAttachmentViewModel::attach() {
    AppStore* store = appStore();
    // This check comes before the dereference of the attaching key below, which must be set by
    // then.
    if (!store || !canAttach()) return;
    // Goes through selectedServerID(), so the first server is used when the user picked none. An
    // id that is not a UUID ends the attach without a call to the store.
    const auto server = UUID::parse(selectedServerID().toStdString());
    if (!server) return;
    store->attachSecretToServer(*store->attachingSecret(), *server, environmentName_.toStdString());
}

void SecretServerAttachmentViewModel::cancel() {
    AppStore* store = appStore();
    if (!store) return;
    // Drops the attaching key together with the sheet's flag, so the next opening does not start
    // from this one.
    store->setAttachingSecret(std::nullopt);
    store->setShowSecretAttachment(false);
}

} // namespace velmo
