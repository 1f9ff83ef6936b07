#pragma once

#include "platform/Dates.h"
#include "router/ContextSavingsEstimate.h"
#include "workspace/ManagedSecret.h"

#include <string>
#include <vector>

// The parts of the diagnostics report's input that the store works out
// rather than copies: none holds a secret value.
namespace velmo::DiagnosticsInput {

// One line "<count> <state>" per state that occurs, states in code-point
// order. A secret is, by the first that applies: "missing" (no keyring item
// of its name, letter case aside), "expired", "expiring soon", "rotation
// due", else "ready".
std::vector<std::string> keyStateLines(const std::vector<ManagedSecret>& secrets,
                                       const std::vector<std::string>& storedSecretNames, Dates::TimePoint now);

// "Context saved: ~<tokens> tokens (measured from <m>/<n> servers)", the
// tokens never below 0 and grouped as the user's locale groups digits.
std::string savingsSentence(const ContextSavingsEstimate& estimate);

// The time of a sync as the user reads it: abbreviated date, short time.
std::string syncTimeText(Dates::TimePoint time);

} // namespace velmo::DiagnosticsInput
