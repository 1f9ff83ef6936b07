#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The argument that starts this program as the router.
inline constexpr std::string_view routerArgument = "--router";

// A server is the router's own entry when one of its arguments is exactly
// "--router"; nothing else (its name, its command) marks it. Routing modes,
// entry generation, profiles, the savings estimate and the router itself
// all ask this one rule.
bool isRouterEntry(const std::vector<std::string>& arguments);

} // namespace velmo
