#pragma once

#include "secrets/SecretReminderService.h"
#include "workspace/SecretProvider.h"
#include "workspace/SecretRecordEnumerations.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::SecretEditorContent {

// The identity a new key's form starts from when the store proposes a
// variable name: the name trimmed and upper-cased, the provider it names
// and a display name made from it. None for a blank proposal.
struct Identity {
    std::string name;
    SecretProvider provider = SecretProvider::openAI;
    std::string displayName;
};
std::optional<Identity> prefilledIdentity(std::string_view proposedName);

// The name and display name after the user picks `provider`. A new key's
// name follows the provider while it is empty or one of the presets; a
// typed name stays, and an existing key never changes its name. An empty
// display name takes the provider's "<label> key".
struct NameChoice {
    std::string name;
    std::string displayName;
};
NameChoice afterProviderChange(bool adding, std::string_view name, std::string_view displayName,
                               SecretProvider provider);

// What Save needs: a variable name that is valid once trimmed and
// upper-cased, a typed value for a new key (blanks count), and at least one
// client when the key is not available to all (an empty list would mean
// every client).
struct SaveInput {
    bool adding = true;
    std::string_view name;
    bool valueTyped = false;
    bool availableToAll = true;
    std::size_t selectedClientCount = 0;
};
bool canSave(const SaveInput& input);
// The name is a variable name a shell and every client take.
bool isValidVariableName(std::string_view typed);

// "Save Changes" when editing; the follow-up's title when adding.
std::string saveButtonTitle(bool adding, SecretSaveFollowUp followUp);
std::string_view followUpSymbol(SecretSaveFollowUp followUp);
std::string followUpExplanation(SecretSaveFollowUp followUp);

// Reminder choices in days, 0 for none, and their labels.
inline const std::vector<int> rotationChoices{0, 30, 60, 90, 180};
// The choices with the key's own interval among them in order, when it is
// none of the presets (an imported key's 45 days).
std::vector<int> rotationChoicesWith(int current);
std::string rotationLabel(int days);

// The reminder permission's row: symbol, the colour's theme role, text.
struct PermissionLook {
    std::string_view symbol;
    std::string_view colorRole;
    std::string text;
};
PermissionLook permissionLook(SecretNotificationPermission permission);
// The permission row shows while a reminder date is asked for.
bool showsPermissionRow(bool tracksExpiration, int rotationIntervalDays);

// The clients the key is saved for: none (every client) when available to
// all, else the chosen names in ascending order.
std::vector<std::string> allowedClients(bool availableToAll, const std::set<std::string>& selected);

} // namespace velmo::SecretEditorContent
