#pragma once

#include <string>
#include <string_view>

namespace velmo::HintDismissals {

// The stored form of "velmo.hints.dismissed": the dismissed banner ids
// joined by single commas, in the order they were dismissed.

// Whether `id` is one of the stored entries: empty pieces (stray commas) are
// skipped, and an entry must equal `id` exactly (no trimming, case counts).
bool isDismissed(std::string_view stored, std::string_view id);

// The stored text after dismissing `id`: `id` alone, or appended after a
// comma. No duplicate check; dismissing twice stores the id twice.
std::string dismissing(std::string_view stored, std::string_view id);

} // namespace velmo::HintDismissals
