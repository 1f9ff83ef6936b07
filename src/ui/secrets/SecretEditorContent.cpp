/*
 * Decides what the key editor fills in, allows and says, without touching the store or Qt. The
 * view model passes in its form fields and shows or saves what comes back. Variable names go
 * through SecretNames::normalized before they are judged, so case and outer blanks do not block a
 * save.
 */
#include "ui/secrets/SecretEditorContent.h"

#include "platform/PlatformTerms.h"
#include "secrets/SecretVaultService.h"
#include "store/SecretNames.h"
#include "ui/secrets/SecretProviderLooks.h"
#include "workspace/RawValueEnum.h"

#include <algorithm>

namespace velmo::SecretEditorContent {
namespace {

std::string providerKeyName(SecretProvider provider) { return std::string(rawValue(provider)) + " key"; }

} // namespace

std::optional<Identity> prefilledIdentity(std::string_view proposedName) {
    // Provider and display name are both derived from the normalized name, not from the proposal
    // as given, so the three fields agree.
    const std::string name = SecretNames::normalized(proposedName);
    if (name.empty()) return std::nullopt;
    return Identity{.name = name,
                    .provider = SecretProviders::infer(name),
                    .displayName = SecretVaultService::friendlyDisplayName(name)};
}

NameChoice afterProviderChange(bool adding, std::string_view name, std::string_view displayName,
                               SecretProvider provider) {
    NameChoice choice{std::string(name), std::string(displayName)};
    // Only a new key whose name still counts as a preset follows the provider. Replacing any other
    // name would lose what the user typed, or rename an existing key.
    if (adding && SecretProviderLooks::isPresetVariable(name))
        choice.name = std::string(SecretProviderLooks::presetVariable(provider));
    // Fills an empty display name only, so one already there survives a change of provider. For
    // the custom provider it stays empty, as there is no provider name to build it from.
    if (choice.displayName.empty() && provider != SecretProvider::custom) choice.displayName = providerKeyName(provider);
    return choice;
}

bool isValidVariableName(std::string_view typed) {
    return SecretNames::isValidVariableName(SecretNames::normalized(typed));
}

bool canSave(const SaveInput& input) {
    if (!isValidVariableName(input.name)) return false;
    // An edit may leave the value untyped; only a new key has to bring one.
    if (input.adding && !input.valueTyped) return false;
    // With no client chosen the saved list would be empty, and an empty list means every client,
    // so the restriction would turn into its opposite.
    return input.availableToAll || input.selectedClientCount > 0;
}

std::string saveButtonTitle(bool adding, SecretSaveFollowUp followUp) {
    if (!adding) return "Save Changes";
    switch (followUp) {
    case SecretSaveFollowUp::saveOnly:
        return PlatformTerms::localize("Save to Keychain");
    case SecretSaveFollowUp::mcpServer:
        return "Save & Choose Server";
    case SecretSaveFollowUp::project:
        return "Save & Choose Project";
    }
    // Reached only by a value outside the three cases above.
    return "Save";
}

std::string_view followUpSymbol(SecretSaveFollowUp followUp) {
    switch (followUp) {
    case SecretSaveFollowUp::saveOnly:
        return "key.fill";
    case SecretSaveFollowUp::mcpServer:
        return "server.rack";
    case SecretSaveFollowUp::project:
        return "folder.badge.plus";
    }
    return "key.fill";
}

std::string followUpExplanation(SecretSaveFollowUp followUp) {
    switch (followUp) {
    case SecretSaveFollowUp::saveOnly:
        return "Save the key now. You can attach it later from API Keys.";
    case SecretSaveFollowUp::mcpServer:
        return "Choose a managed MCP server after the key is safely stored.";
    case SecretSaveFollowUp::project:
        return "Choose a project and env file after the key is safely stored.";
    }
    return {};
}

std::vector<int> rotationChoicesWith(int current) {
    std::vector<int> choices = rotationChoices;
    // upper_bound needs the choices sorted and returns the first larger one, so 45 lands between
    // 30 and 60. Zero and negative values add nothing: 0 is already a preset and means no
    // reminder. The insertion is made in a copy, leaving the shared presets alone.
    if (current > 0 && std::find(choices.begin(), choices.end(), current) == choices.end())
        choices.insert(std::upper_bound(choices.begin(), choices.end(), current), current);
    return choices;
}

std::string rotationLabel(int days) {
    return days <= 0 ? "No reminder" : "Every " + std::to_string(days) + " days";
}

PermissionLook permissionLook(SecretNotificationPermission permission) {
    switch (permission) {
    case SecretNotificationPermission::unknown:
        return {"bell.fill", "secondaryText", "Checking notification permission…"};
    case SecretNotificationPermission::notRequested:
        return {"bell.fill", "secondaryText", "Permission will be requested when you save this reminder."};
    case SecretNotificationPermission::enabled:
        return {"bell.badge.fill", "healthy", "Enabled. Velmo alerts seven days before rotation or expiry."};
    case SecretNotificationPermission::denied:
        return {"bell.slash.fill", "warning",
                "Disabled in the desktop's settings. Dates remain visible, but alerts cannot be delivered."};
    }
    // Fallback for a value outside the cases: the neutral look with no text.
    return {"bell.fill", "secondaryText", {}};
}

bool showsPermissionRow(bool tracksExpiration, int rotationIntervalDays) {
    return tracksExpiration || rotationIntervalDays > 0;
}

std::vector<std::string> allowedClients(bool availableToAll, const std::set<std::string>& selected) {
    if (availableToAll) return {};
    // The set is already sorted and free of duplicates, so the list has a stable order whatever
    // order the clients were ticked in.
    return {selected.begin(), selected.end()};
}

} // namespace velmo::SecretEditorContent
