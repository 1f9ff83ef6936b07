#pragma once

#include "platform/Dates.h"
#include "secrets/SecretReminderService.h"
#include "workspace/ManagedSecret.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmo::SecretInspectorContent {

// One label and value line of an inspector group.
struct Row {
    std::string label;
    std::string value;
    bool monospaced = false;

    bool operator==(const Row&) const = default;
};

// What the rows read beyond the key itself: the store's summaries and the
// locale's way of writing a date with its time.
struct Context {
    bool inKeychain = false;
    std::string rotationSummary;
    std::string expirationSummary;
    SecretNotificationPermission permission = SecretNotificationPermission::unknown;
    std::function<std::string(Dates::TimePoint)> dateAndTime;
};

std::vector<Row> storageRows(const ManagedSecret& secret, const Context& context);
std::vector<Row> ownershipRows(const ManagedSecret& secret);
std::vector<Row> healthRows(const ManagedSecret& secret, const Context& context);
std::vector<Row> availabilityRows(const ManagedSecret& secret);

// "All clients", "1 client", "3 clients".
std::string scopeLabel(std::size_t allowedClientCount);
std::string permissionWord(SecretNotificationPermission permission);
// The date with its time, "Never" without one.
std::string dateLabel(const std::optional<Dates::TimePoint>& date, const Context& context);

} // namespace velmo::SecretInspectorContent
