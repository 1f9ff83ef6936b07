#pragma once

#include "workspace/ManagedPrompt.h"

#include <vector>

namespace velmo {

// The four prompts an empty library is given, built once per process
// (fresh ids, stamped with the time they were built).
const std::vector<ManagedPrompt>& starterPrompts();

} // namespace velmo
