/*
 * Shows how one template fits the store's servers and profiles, and keeps the set of server names
 * the user has ticked. The match is worked out again by matchOf for each getter that needs it,
 * while the ticks live in selected_ and outlast those recalculations. The store and the template
 * id may arrive in either order, as both setters try loadIfNeeded. Ticking a candidate changes
 * only selected_, and createAndActivate then turns the match and the ticks into a draft for the
 * store.
 */
#include "ui/profiles/TemplateMatcherViewModel.h"

#include "libraries/ProfileTemplateMatcher.h"
#include "store/AppStore.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/profiles/ProfilesContent.h"

#include <QVariantMap>

namespace velmo {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// The template's match against the store's servers and profiles as they
// are now; none for an id no template has.
std::optional<ProfileTemplateMatch> matchOf(StoreBridge* store, const QString& templateID) {
    // Callers pass a bridge that may be null and get the same empty result as for an unknown id,
    // so they need only one check.
    if (!store) return std::nullopt;
    const auto& templates = ProfileTemplate::all();
    const auto found = std::find_if(templates.begin(), templates.end(), [&templateID](const ProfileTemplate& candidate) {
        return candidate.id == templateID.toStdString();
    });
    if (found == templates.end()) return std::nullopt;
    const AppStore& app = store->appStore();
    return ProfileTemplateMatcher::match(*found, app.servers(), app.profiles());
}

} // namespace

void TemplateMatcherViewModel::setStore(StoreBridge* store) {
    if (store == store_) return;
    if (store_) disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store) {
        for (auto signal : {&StoreBridge::profilesChanged, &StoreBridge::serversChanged, &StoreBridge::isWorkspaceBusyChanged})
            connect(store, signal, this, &TemplateMatcherViewModel::changed);
    }
    // Comes before the signals, so that bindings woken by them already read the initial ticks from
    // selected_.
    loadIfNeeded();
    emit storeChanged();
    emit changed();
}

void TemplateMatcherViewModel::setTemplateID(const QString& id) {
    if (id == templateID_) return;
    templateID_ = id;
    loadIfNeeded();
    emit changed();
}

void TemplateMatcherViewModel::loadIfNeeded() {
    // Once the initial ticks are set, later calls leave them alone, so a second run can't
    // overwrite what the user has changed.
    if (hasLoaded_) return;
    const auto match = matchOf(store_, templateID_);
    // The flag is still false here. If the store comes first and the id matches no template yet,
    // setTemplateID gets another try.
    if (!match) return;
    hasLoaded_ = true;
    selected_ = ProfilesContent::initialMatcherSelection(*match);
}

QString TemplateMatcherViewModel::title() const {
    const auto match = matchOf(store_, templateID_);
    return match ? text("Create \u201C" + match->profileTemplate.name + "\u201D profile") : QString();
}

QString TemplateMatcherViewModel::symbol() const {
    const auto match = matchOf(store_, templateID_);
    return match ? text(match->profileTemplate.symbol) : QString();
}

QVariantList TemplateMatcherViewModel::candidates() const {
    QVariantList rows;
    const auto match = matchOf(store_, templateID_);
    if (!match) return rows;
    // Ticks are looked up by server name, so candidates with the same name would share one tick.
    for (const auto& candidate : match->candidates)
        rows.append(QVariantMap{{QStringLiteral("serverName"), text(candidate.serverName)},
                                {QStringLiteral("note"), text(ProfilesContent::candidateNote(candidate))},
                                {QStringLiteral("checked"), selected_.contains(candidate.serverName)}});
    return rows;
}

QStringList TemplateMatcherViewModel::gapHints() const {
    QStringList hints;
    if (const auto match = matchOf(store_, templateID_)) {
        for (const auto& hint : match->gapHints) hints.append(text(hint));
    }
    return hints;
}

QString TemplateMatcherViewModel::countText() const { return text(ProfilesContent::selectionCountText(selected_.size())); }

bool TemplateMatcherViewModel::canCreate() const {
    return store_ && !selected_.empty() && !store_->appStore().isWorkspaceBusy();
}

void TemplateMatcherViewModel::setCandidateSelected(const QString& serverName, bool selected) {
    const auto name = serverName.toStdString();
    // Asking for the state a name already has ends here, so a checkbox that echoes its own value
    // back doesn't set off another changed.
    if (selected == selected_.contains(name)) return;
    if (selected)
        selected_.insert(name);
    else
        selected_.erase(name);
    emit changed();
}

void TemplateMatcherViewModel::createAndActivate() {
    const auto match = matchOf(store_, templateID_);
    // canCreate() covers the store, the busy flag and an empty selection but not the template, so
    // the match is checked as well before it is dereferenced. QML may call this whatever the
    // button's state.
    if (!canCreate() || !match) return;
    AppStore& app = store_->appStore();
    app.createAndActivateProfile(ProfilesContent::matcherDraft(*match, selected_, app.profiles()));
}

void TemplateMatcherViewModel::addServer() {
    if (!store_) return;
    store_->appStore().setSelection(AppSection::servers);
    store_->appStore().setShowAddServer(true);
}

} // namespace velmo
