/*
 * Turns the store's profiles and servers into plain lists, maps and strings that QML can bind to,
 * and passes the page's actions back to the store. Nothing is cached: a getter computes its value
 * from the store when read, and one shared changed signal tells the bindings to read again.
 * setStore has to come first, since without a store the getters return fallbacks and the actions
 * do nothing. Row actions take the id text that rows() handed out and look the profile up again
 * before calling the store.
 */
#include "ui/profiles/ProfilesViewModel.h"

#include "libraries/ProfileTemplateMatcher.h"
#include "store/AppStore.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/profiles/ProfilesContent.h"
#include "ui/bridge/ViewLog.h"

#include <QVariantMap>

namespace velmo {
namespace {

namespace Content = ProfilesContent;

QString text(const std::string& value) { return QString::fromStdString(value); }

// The returned words are part of the contract with QML, so renaming one here means changing the
// code that reads matchTone. The switch has no default, which lets a compiler that checks enum
// switches point out a newly added tone.
QString toneName(Content::MatchTone tone) {
    switch (tone) {
    case Content::MatchTone::offline:
        return QStringLiteral("offline");
    case Content::MatchTone::healthy:
        return QStringLiteral("healthy");
    case Content::MatchTone::warning:
        return QStringLiteral("warning");
    }
    return {};
}

QString listStateName(Content::ListState state) {
    switch (state) {
    case Content::ListState::list:
        return QStringLiteral("list");
    case Content::ListState::empty:
        return QStringLiteral("empty");
    case Content::ListState::noResults:
        return QStringLiteral("noResults");
    }
    return {};
}

// The result points into the vector passed in, so it holds only while that vector lives and its
// elements stay where they are. Use it at once and don't store it. Null means the id text didn't
// parse or no profile has it.
const CanonicalProfile* profileWithID(const std::vector<CanonicalProfile>& profiles, const QString& id) {
    const auto parsed = UUID::parse(id.toStdString());
    if (!parsed) return nullptr;
    const auto found = std::find_if(profiles.begin(), profiles.end(),
                                    [&parsed](const CanonicalProfile& profile) { return profile.id == *parsed; });
    return found == profiles.end() ? nullptr : &*found;
}

} // namespace

void ProfilesViewModel::setStore(StoreBridge* store) {
    if (store == store_) return;
    // Must run before store_ is overwritten, because it needs the old bridge. The null signal and
    // slot drop all connections from that bridge to this object, so the old store can no longer
    // trigger changed.
    if (store_) disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store) {
        // These four signals cover what the getters read: profiles, servers, the search text and
        // the busy flag. They are forwarded straight to changed. A getter that reads other store
        // state needs its signal added here, or its binding goes stale.
        for (auto signal : {&StoreBridge::profilesChanged, &StoreBridge::serversChanged, &StoreBridge::searchTextChanged,
                            &StoreBridge::isWorkspaceBusyChanged})
            connect(store, signal, this, &ProfilesViewModel::changed);
        // Logging hangs on profilesChanged alone, so typing in the search or a busy switch writes
        // no line. The direct call below logs the count the store already has when it is attached.
        connect(store, &StoreBridge::profilesChanged, this, &ProfilesViewModel::logProfiles);
        logProfiles();
    }
    emit storeChanged();
    emit changed();
}

void ProfilesViewModel::logProfiles() const {
    qCDebug(profilesLog).noquote() << "Work-mode page:" << profileCount() << "profiles";
}

QVariantList ProfilesViewModel::rows() const {
    // An empty list without a store, which matches the "empty" that listState() reports in that
    // case.
    QVariantList rows;
    if (!store_) return rows;
    const AppStore& app = store_->appStore();
    for (const auto& profile : Content::filteredProfiles(app.profiles(), app.searchText()))
        rows.append(QVariantMap{{QStringLiteral("id"), text(profile.id.text())},
                                {QStringLiteral("name"), text(profile.name)},
                                {QStringLiteral("subtitle"), text(Content::rowSubtitle(profile))},
                                {QStringLiteral("isActive"), profile.isActive}});
    return rows;
}

QString ProfilesViewModel::listState() const {
    if (!store_) return listStateName(Content::ListState::empty);
    const AppStore& app = store_->appStore();
    // Needs both counts, the whole list and the filtered one, since a filtered count of 0 alone
    // can't tell a store without profiles from a search without hits. The filter call is the same
    // as in rows(), and the two must stay alike for the state to fit the rows shown.
    return listStateName(
        Content::listState(app.profiles().size(), Content::filteredProfiles(app.profiles(), app.searchText()).size()));
}

// Any search text hides the templates, even a single space, because the text isn't trimmed here.
// Without a store they count as shown, though templateCards() is then empty.
bool ProfilesViewModel::showsTemplates() const { return !store_ || store_->appStore().searchText().empty(); }

QVariant ProfilesViewModel::activeProfile() const {
    // A QVariant holding nullptr reaches QML as null, while a default QVariant would arrive as
    // undefined and fail a strict comparison with null.
    if (!store_) return QVariant::fromValue(nullptr);
    const auto active = Content::activeProfile(store_->appStore().profiles());
    if (!active) return QVariant::fromValue(nullptr);
    return QVariantMap{{QStringLiteral("id"), text(active->id.text())},
                       {QStringLiteral("text"), text(Content::nudgeText(*active))}};
}

int ProfilesViewModel::enabledManagedServerCount() const {
    return store_ ? Content::enabledManagedServerCount(store_->appStore().servers()) : 0;
}

// Counts the whole list, whatever the search: with 5 profiles and 2 matching rows it returns 5.
int ProfilesViewModel::profileCount() const {
    return store_ ? static_cast<int>(store_->appStore().profiles().size()) : 0;
}

bool ProfilesViewModel::busy() const { return store_ && store_->appStore().isWorkspaceBusy(); }

QVariantList ProfilesViewModel::templateCards() const {
    QVariantList cards;
    if (!store_) return cards;
    const AppStore& app = store_->appStore();
    for (const auto& profileTemplate : ProfileTemplate::all()) {
        // Matched afresh for each template on each read, so the labels follow the servers and
        // profiles of the moment. The label is built from two counts only, the candidates and the
        // gap hints.
        const auto match = ProfileTemplateMatcher::match(profileTemplate, app.servers(), app.profiles());
        const auto label = Content::matchLabel(match.candidates.size(), match.gapHints.size());
        cards.append(QVariantMap{{QStringLiteral("id"), text(profileTemplate.id)},
                                 {QStringLiteral("name"), text(profileTemplate.name)},
                                 {QStringLiteral("symbol"), text(profileTemplate.symbol)},
                                 {QStringLiteral("summary"), text(profileTemplate.summary)},
                                 {QStringLiteral("matchText"), text(label.text)},
                                 {QStringLiteral("matchTone"), toneName(label.tone)}});
    }
    return cards;
}

int ProfilesViewModel::templateColumns(qreal availableWidth) { return Content::templateColumns(availableWidth); }

void ProfilesViewModel::createWorkMode() {
    if (store_) store_->appStore().beginAddingProfile();
}

void ProfilesViewModel::useCurrentSetup() {
    if (store_) store_->appStore().beginAddingCurrentSetupProfile();
}

// An id that is malformed or no longer in the store is ignored without a message, so a click on a
// row that has just gone does nothing. edit, duplicate and remove treat such an id the same way.
void ProfilesViewModel::activate(const QString& profileID) {
    if (!store_) return;
    if (const auto* profile = profileWithID(store_->appStore().profiles(), profileID))
        store_->appStore().activateProfile(profile->id);
}

void ProfilesViewModel::edit(const QString& profileID) {
    if (!store_) return;
    if (const auto* profile = profileWithID(store_->appStore().profiles(), profileID))
        store_->appStore().beginEditingProfile(*profile);
}

void ProfilesViewModel::duplicate(const QString& profileID) {
    if (!store_) return;
    AppStore& app = store_->appStore();
    // Saved as a whole new profile: the editor's last profile plays no part.
    if (const auto* profile = profileWithID(app.profiles(), profileID))
        app.saveProfile(Content::duplicate(*profile, app.profiles()));
}

void ProfilesViewModel::remove(const QString& profileID) {
    if (!store_) return;
    if (const auto* profile = profileWithID(store_->appStore().profiles(), profileID))
        store_->appStore().deleteProfile(*profile);
}

void ProfilesViewModel::reviewClients() {
    if (store_) store_->appStore().setSelection(AppSection::clients);
}

} // namespace velmo
