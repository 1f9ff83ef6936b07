/*
 * Holds the draft of one editor sheet and works out what the sheet shows from that draft and the
 * store at each read. The first setStore fills the draft, the setters alter it, and a single
 * changed signal makes the bound properties read again. Both saves pass canSave before
 * draftProfile builds what goes to AppStore. The store pointer turns null when the bridge is
 * destroyed, so the readers check it first.
 */
#include "ui/profiles/ProfileEditorViewModel.h"

#include "store/AppStore.h"
#include "ui/bridge/StoreBridge.h"

#include <QVariantMap>

namespace velmo {
namespace {

namespace Content = ProfileEditorContent;

} // namespace

// An editor that never loaded from a store leaves the template alone, and the pointer check covers
// a bridge destroyed earlier.
ProfileEditorViewModel::~ProfileEditorViewModel() {
    // However the sheet closed, an unsaved starting point is not offered
    // to the next one.
    if (store_ && hasLoaded_) store_->appStore().setProfileDraftTemplate(std::nullopt);
}

void ProfileEditorViewModel::setStore(StoreBridge* store) {
    if (store == store_) return;
    // Otherwise the previous store would go on triggering changed here.
    if (store_) disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store) {
        for (auto signal : {&StoreBridge::profilesChanged, &StoreBridge::serversChanged,
                            &StoreBridge::isWorkspaceBusyChanged, &StoreBridge::editingProfileChanged})
            connect(store, signal, this, &ProfileEditorViewModel::changed);
        // Only the first store fills the draft. Later stores and store signals refresh lists and
        // checks but keep what was typed.
        if (!hasLoaded_) {
            hasLoaded_ = true;
            const AppStore& app = store->appStore();
            draft_ = Content::startingValues(app.editingProfile(), app.profileDraftTemplate(), app.servers());
        }
    }
    // Told after the draft is filled, so bindings that read now get the loaded fields.
    emit storeChanged();
    emit changed();
}

bool ProfileEditorViewModel::isEditing() const { return store_ && store_->appStore().editingProfile().has_value(); }

void ProfileEditorViewModel::setName(const QString& name) {
    // An equal value stops here, so a field writing back the text it was just given starts no
    // further round of changed.
    if (name.toStdString() == draft_.name) return;
    draft_.name = name.toStdString();
    emit changed();
}

void ProfileEditorViewModel::setSummary(const QString& summary) {
    if (summary.toStdString() == draft_.summary) return;
    draft_.summary = summary.toStdString();
    emit changed();
}

QString ProfileEditorViewModel::nameError() const {
    if (!store_) return {};
    const AppStore& app = store_->appStore();
    // No error becomes an empty string, which showsNameError and canSave test for.
    return QString::fromStdString(Content::nameError(draft_.name, app.profiles(), app.editingProfile()).value_or(""));
}

// A name of two blanks is not empty, so it shows "Name is required.", while an empty field shows
// nothing although canSave is already false.
bool ProfileEditorViewModel::showsNameError() const { return !draft_.name.empty() && !nameError().isEmpty(); }

bool ProfileEditorViewModel::canSave() const {
    // The store is tested first: nameError is empty without one, and the busy check dereferences
    // it.
    return store_ && nameError().isEmpty() && !store_->appStore().isWorkspaceBusy();
}

QVariantList ProfileEditorViewModel::serverRows() const {
    QVariantList rows;
    if (!store_) return rows;
    for (const auto& server : Content::managedServers(store_->appStore().servers()))
        rows.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(server.id().text())},
                                {QStringLiteral("name"), QString::fromStdString(server.name)},
                                {QStringLiteral("detail"), QString::fromStdString(server.category + " · " + server.transport)},
                                {QStringLiteral("checked"), draft_.selectedServers.contains(server.name)}});
    return rows;
}

QString ProfileEditorViewModel::serversHeader() const {
    if (!store_) return QString::fromStdString(Content::serversHeader(0, 0));
    const auto& servers = store_->appStore().servers();
    return QString::fromStdString(
        Content::serversHeader(Content::selectedCount(draft_, servers), Content::managedServers(servers).size()));
}

bool ProfileEditorViewModel::selectsNone() const {
    if (!store_) return Content::selectsNone(0, 0);
    const auto& servers = store_->appStore().servers();
    return Content::selectsNone(Content::selectedCount(draft_, servers), Content::managedServers(servers).size());
}

void ProfileEditorViewModel::setServerSelected(const QString& name, bool selected) {
    const auto server = name.toStdString();
    if (selected == draft_.selectedServers.contains(server)) return;
    if (selected)
        draft_.selectedServers.insert(server);
    else
        draft_.selectedServers.erase(server);
    emit changed();
}

void ProfileEditorViewModel::toggleAll() {
    if (!store_) return;
    // The whole set is replaced either way, so names that are no longer managed go too. With 2 of
    // 5 ticked all 5 become chosen; with 5 of 5, none.
    draft_.selectedServers = selectsNone() ? std::set<std::string>{} : Content::allManagedNames(store_->appStore().servers());
    emit changed();
}

CanonicalProfile ProfileEditorViewModel::draftProfile() const {
    // Needs a store; both callers have made sure of it through canSave.
    const AppStore& app = store_->appStore();
    return Content::draftProfile(draft_, app.editingProfile(), app.servers());
}

void ProfileEditorViewModel::saveForLater() {
    if (!canSave()) return;
    store_->appStore().saveProfile(draftProfile());
}

void ProfileEditorViewModel::savePrimary() {
    if (!canSave()) return;
    AppStore& app = store_->appStore();
    // An edited profile is saved with the active flag it had; only a new one is activated here.
    if (app.editingProfile())
        app.saveProfile(draftProfile());
    else
        app.createAndActivateProfile(draftProfile());
}

} // namespace velmo
