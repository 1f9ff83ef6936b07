#pragma once

#include "libraries/CanonicalProfile.h"
#include "workspace/MCPServer.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmo::ProfileEditorContent {

// The stored (not discovered) servers but the router's own entry, in the
// store's order.
std::vector<MCPServer> managedServers(const std::vector<MCPServer>& servers);

// "Name is required." for a name of blanks, the clash message when another
// profile has the trimmed name (letter case aside), else none.
std::optional<std::string> nameError(const std::string& name, const std::vector<CanonicalProfile>& profiles,
                                     const std::optional<CanonicalProfile>& editing);

// The editor's starting values: the edited profile's, else the draft's,
// else no name and every managed server that is on.
struct Draft {
    std::string name;
    std::string summary;
    std::set<std::string> selectedServers;
    bool operator==(const Draft&) const = default;
};
Draft startingValues(const std::optional<CanonicalProfile>& editing, const std::optional<CanonicalProfile>& draftTemplate,
                     const std::vector<MCPServer>& servers);

// What saving writes: trimmed texts, the ticked managed servers in the
// store's order, the edited profile's id and active flag.
CanonicalProfile draftProfile(const Draft& draft, const std::optional<CanonicalProfile>& editing,
                              const std::vector<MCPServer>& servers);

// The ticked boxes: the managed servers the draft holds. A profile may name
// servers that are gone or are no choice (the router), and those are no box.
std::size_t selectedCount(const Draft& draft, const std::vector<MCPServer>& servers);

// "Available MCP Servers (2 of 5 selected)"
std::string serversHeader(std::size_t selectedCount, std::size_t managedCount);
// Whether the header's button empties the choice ("Select None") rather
// than choosing every managed server ("Select All"): only the counts are
// compared.
bool selectsNone(std::size_t selectedCount, std::size_t managedCount);
// Every managed server's name.
std::set<std::string> allManagedNames(const std::vector<MCPServer>& servers);

} // namespace velmo::ProfileEditorContent
