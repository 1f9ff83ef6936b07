// The bridge's workspace-wide operations: the overview's attention queue
// and conflicts, routing and savings, profiles, onboarding, the security
// audit and the settings.
#include "ui/bridge/StoreBridge.h"

#include "ui/bridge/BridgeLookup.h"
#include "ui/bridge/BridgeValue.h"

namespace velmo {
namespace {

using namespace BridgeLookup;

// The editor's fields over `base`.
CanonicalProfile editedProfile(CanonicalProfile base, const QVariantMap& fields) {
    // Only keys present in the map overwrite `base`. A map with just {"name": "Work"} renames the
    // profile and keeps its summary and servers, while an empty serverNames list removes all its
    // servers.
    if (fields.contains(QLatin1String("name"))) base.name = text(fields.value(QLatin1String("name")).toString());
    if (fields.contains(QLatin1String("summary")))
        base.summary = text(fields.value(QLatin1String("summary")).toString());
    if (fields.contains(QLatin1String("serverNames")))
        base.serverNames = texts(fields.value(QLatin1String("serverNames")).toStringList());
    return base;
}

} // namespace

void StoreBridge::openWorkspaceIssue(const QString& issueID) {
    // byID returns a pointer into the list it searches, so the list is held in a local that lives
    // until openWorkspaceIssue returns. A temporary list inside the condition would be gone before
    // the pointer is used.
    const auto issues = store_.workspaceIssues();
    if (const WorkspaceIssue* issue = byID(issues, issueID)) store_.openWorkspaceIssue(*issue);
}

// A conflict that has already gone from the store's list is ignored, so a second click on the same
// row does no harm.
void StoreBridge::dismissConfigurationConflict(const QString& conflictID) {
    if (const ConfigurationConflict* conflict = byID(store_.configurationConflicts(), conflictID))
        store_.dismissConfigurationConflict(*conflict);
}

void StoreBridge::resolveConflictKeepingIncoming(const QString& conflictID) {
    if (const ConfigurationConflict* conflict = byID(store_.configurationConflicts(), conflictID))
        store_.resolveConflictKeepingIncoming(*conflict);
}

void StoreBridge::refreshContextSavings() { store_.refreshContextSavings(); }

void StoreBridge::beginAddingProfile() { store_.beginAddingProfile(); }

void StoreBridge::beginAddingCurrentSetupProfile() { store_.beginAddingCurrentSetupProfile(); }

void StoreBridge::beginEditingProfile(const QString& profileID) {
    if (const CanonicalProfile* profile = byID(store_.profiles(), profileID)) store_.beginEditingProfile(*profile);
}

void StoreBridge::saveProfile(const QVariantMap& fields) {
    // Starts from the profile being edited, so what the map leaves out is kept; with no edit under
    // way it starts from an empty profile.
    store_.saveProfile(editedProfile(store_.editingProfile().value_or(CanonicalProfile{}), fields));
}

void StoreBridge::createAndActivateProfile(const QVariantMap& fields) {
    // Starts from an empty profile even while another is being edited, so nothing of that one
    // leaks into the new profile.
    store_.createAndActivateProfile(editedProfile(CanonicalProfile{}, fields));
}

void StoreBridge::deleteProfile(const QString& profileID) {
    if (const CanonicalProfile* profile = byID(store_.profiles(), profileID)) store_.deleteProfile(*profile);
}

void StoreBridge::prepareOnboardingPreview() { store_.prepareOnboardingPreview(); }

void StoreBridge::runOnboardingImport(const QStringList& clientNames, bool importSkills, bool importSecrets) {
    // The names go in as given, without a check that such clients exist; an empty list leaves the
    // selection with no clients but still runs the import with the two flags.
    OnboardingImportSelection selection;
    for (const QString& name : clientNames) selection.clientNames.insert(text(name));
    selection.importSkills = importSkills;
    selection.importSecrets = importSecrets;
    store_.runOnboardingImport(std::move(selection));
}

void StoreBridge::completeOnboarding(int nextSection) {
    // A number that matches no AppSection case falls back to the overview instead of being
    // dropped, because onboarding has to complete whatever page was asked for.
    store_.completeOnboarding(qmlCase<AppSection>(nextSection).value_or(AppSection::overview));
}

void StoreBridge::reopenOnboarding() { store_.reopenOnboarding(); }

void StoreBridge::runSecurityAudit(bool announce, bool force) { store_.runSecurityAudit(announce, force); }

void StoreBridge::beginAuditFix(const QString& clientName) { store_.beginAuditFix(text(clientName)); }

void StoreBridge::setGlobalShortcut(const QString& id) { store_.setGlobalShortcut(text(id)); }

} // namespace velmo
