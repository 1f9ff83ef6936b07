#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The head-less modes of both executables, chosen by the first argument:
// "--launch-mcp" runs the secret launcher, "--router" the router. Returns
// the exit status, or none when the arguments name no worker mode.
std::optional<int> runWorkerMode(const std::vector<std::string>& arguments);

} // namespace velmo
