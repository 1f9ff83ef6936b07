#pragma once

#include <nlohmann/json_fwd.hpp>

#include <set>
#include <string>
#include <string_view>

namespace velmo {

// The rule every unwiring shares, JSON clients and Codex alike: which of
// the entries a client file holds now are the user's own, to be kept when
// the pre-takeover file is put back.
namespace EjectMerge {

// An entry is the user's unless it carries a workspace server's name or was
// written by Velmo (a launcher, router or worker entry).
bool isAddedByUser(std::string_view name, const nlohmann::json& entry,
                   const std::set<std::string>& managedNames);

} // namespace EjectMerge
} // namespace velmo
