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
// The modal that shows over the shown one: the first guest asked for while
// the shown modal is one of the hosts (a key sheet over a preview, which
// stays as it is and comes back when the guest ends); none otherwise.
std::optional<std::size_t> modalOver(std::optional<std::size_t> shown, const std::vector<bool>& requested,
                                     const std::vector<std::size_t>& hosts, const std::vector<std::size_t>& guests);

// "Remove “Fetch”?"
std::string serverRemovalTitle(std::string_view serverName);
// Names the clients the server came from, when it came from any.
std::string serverRemovalMessage(const std::vector<std::string>& sourceClients);

// "This key is used by 1 server and 0 projects. …"; a plain question for a
// key nothing uses.
std::string secretRemovalMessage(std::size_t serverCount, std::size_t projectCount);

} // namespace velmo::RootModalContent
