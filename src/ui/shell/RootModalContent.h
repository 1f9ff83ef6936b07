#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::RootModalContent {

// Which of the window's modals shows, given which of them the store asks
// for, in the order they are attached to the root: the one already shown
// stays while it is still asked for (a second request waits instead of
// replacing it); otherwise the first one asked for; none when nothing is.
std::optional<std::size_t> modalToShow(std::optional<std::size_t> shown, const std::vector<bool>& requested);

// "Remove “Fetch”?"
std::string serverRemovalTitle(std::string_view serverName);
// Names the clients the server came from, when it came from any.
std::string serverRemovalMessage(const std::vector<std::string>& sourceClients);

// "This key is used by 1 server and 0 projects. …"
std::string secretRemovalMessage(std::size_t serverCount, std::size_t projectCount);

} // namespace velmo::RootModalContent
