/*
 * Builds the label and value rows of the inspector's groups from a ManagedSecret and a Context, as
 * standard strings without Qt types. What a key lacks, such as an owner or a last check, becomes a
 * fixed word instead of a blank value. The caller fills the Context with what the wanted rows
 * read; storage rows call its date function for every key, so it must be set there, and health
 * rows call it for each date the key has.
 */
#include "ui/secrets/SecretInspectorContent.h"

#include "platform/PlatformTerms.h"
#include "platform/Text.h"
#include "workspace/RawValueEnum.h"

namespace velmo::SecretInspectorContent {
namespace {

std::string orFallback(const std::string& value, const char* fallback) { return value.empty() ? fallback : value; }

// The auto parameter makes this a template, so one helper serves both lifecycle environments and
// validation statuses.
std::string word(auto value) { return PlatformTerms::localize(rawValue(value)); }

} // namespace

std::vector<Row> storageRows(const ManagedSecret& secret, const Context& context) {
    // Only the first row sets the third member, monospaced; the others keep its default of false.
    return {
        {"Environment", secret.environmentName, true},
        {"Status", context.inKeychain ? "Ready" : "Missing value"},
        {"Value", PlatformTerms::localize("Hidden in macOS Keychain")},
        {"Updated", context.dateAndTime(secret.updatedAt)},
    };
}

std::vector<Row> ownershipRows(const ManagedSecret& secret) {
    return {
        {"Environment", word(secret.lifecycleEnvironment)},
        {"Owner", orFallback(secret.owner, "Unassigned")},
        {"Purpose", orFallback(secret.purpose, "Not documented")},
        {"Billing", orFallback(secret.billingLabel, "Not set")},
    };
}

std::vector<Row> healthRows(const ManagedSecret& secret, const Context& context) {
    std::vector<Row> rows{
        {"Validation", word(secret.validationStatus)},
        {"Message", orFallback(secret.validationMessage, "Not checked yet")},
        {"Last check", dateLabel(secret.lastValidatedAt, context)},
        {"Rotation", context.rotationSummary},
        {"Expiry", context.expirationSummary},
    };
    // Without a rotation due date or an expiry there is nothing to be alerted about, so the row is
    // left out.
    if (secret.nextRotationDueAt() || secret.expiresAt) rows.push_back({"Alerts", permissionWord(context.permission)});
    rows.push_back({"Last rotated", dateLabel(secret.lastRotatedAt, context)});
    rows.push_back({"Last used", dateLabel(secret.lastUsedAt, context)});
    // The failure date decides for both rows: a failure message without a date is not shown.
    if (secret.lastFailureAt) {
        rows.push_back({"Last failure", dateLabel(secret.lastFailureAt, context)});
        rows.push_back({"Failure", orFallback(secret.lastFailureMessage, "Unknown")});
    }
    return rows;
}

std::vector<Row> availabilityRows(const ManagedSecret& secret) {
    // An empty list means no restriction, not no access, just as scopeLabel() reads a count of 0.
    if (secret.allowedClients.empty()) return {{"Scope", "All local MCP clients"}};
    std::vector<Row> rows;
    for (const std::string& client : secret.allowedClients) rows.push_back({"MCP Client", client});
    return rows;
}

std::string scopeLabel(std::size_t allowedClientCount) {
    if (allowedClientCount == 0) return "All clients";
    return Text::counted(allowedClientCount, "client", "clients");
}

std::string permissionWord(SecretNotificationPermission permission) {
    switch (permission) {
    case SecretNotificationPermission::unknown:
        return "Checking notification access…";
    case SecretNotificationPermission::notRequested:
        return "Permission requested when you save";
    case SecretNotificationPermission::enabled:
        return "Desktop notifications enabled";
    case SecretNotificationPermission::denied:
        return "Notifications disabled in the desktop's settings";
    }
    // Reached only by a value that none of the cases names.
    return {};
}

std::string dateLabel(const std::optional<Dates::TimePoint>& date, const Context& context) {
    return date ? context.dateAndTime(*date) : "Never";
}

} // namespace velmo::SecretInspectorContent
