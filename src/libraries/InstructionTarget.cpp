/*
 * Translates a status to its text and back through one table, so the two directions cannot drift
 * apart.
 */
#include "libraries/InstructionTarget.h"

#include <array>
#include <utility>

namespace velmo {
namespace {

// A new status needs a row here and a larger array size; without a row its text is empty.
constexpr std::array<std::pair<InstructionTarget::Status, std::string_view>, 4> statusTexts{{
    {InstructionTarget::Status::inSync, "In sync"},
    {InstructionTarget::Status::differs, "Differs"},
    {InstructionTarget::Status::missing, "Not written"},
    {InstructionTarget::Status::clientMissing, "Client not found"},
}};

} // namespace

std::string_view InstructionTarget::rawValue(Status status) {
    for (const auto& [candidate, text] : statusTexts) {
        if (candidate == status) return text;
    }
    return {};
}

// The match is exact, including case: "In sync" is found, "in sync" gives no status.
std::optional<InstructionTarget::Status> InstructionTarget::statusFromRawValue(std::string_view rawValue) {
    for (const auto& [status, text] : statusTexts) {
        if (text == rawValue) return status;
    }
    return std::nullopt;
}

} // namespace velmo
