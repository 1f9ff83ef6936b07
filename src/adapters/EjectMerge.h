#pragma once

#include "workspace/EjectMergeRule.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace velmo {

// What unwiring a client writes back: the pre-takeover file, plus what the
// user did since (servers added to the servers member, edits elsewhere).
namespace EjectMerge {

// The merge of OriginalConfiguration::restore for JSON clients. `original`
// is the snapshot's contents, `current` the file now, `section` the
// servers member ("mcpServers" or "servers") and `managedNames` the names
// of the workspace's servers. Keeps the current text as the base, puts the
// captured servers back and adds the entries the user added; gives back
// `original` unchanged when the user changed nothing or a file does not
// parse. Throws only the member rewriter's errors.
std::optional<std::string> json(const std::optional<std::string>& original, std::string_view current,
                                std::string_view section, const std::set<std::string>& managedNames);

} // namespace EjectMerge
} // namespace velmo
