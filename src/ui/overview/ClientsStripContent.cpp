/*
 * Turns the list of agent clients into the chips of the overview's strip and the texts around
 * them. The chips come first, each with its status already settled, and the title and help text
 * are then worked out from the chips alone, so they cannot disagree with what is drawn. Nothing is
 * stored between calls.
 */
#include "ui/overview/ClientsStripContent.h"

#include "platform/Text.h"

#include <algorithm>

namespace velmo::ClientsStripContent {
namespace {

// The bytes of the first `count` code points of UTF-8 text.
std::string_view leading(std::string_view text, std::size_t count) {
    // Each lead byte tells how long its code point is, so "é" (0xC3 0xA9) counts as one point of
    // two bytes and is never cut in half.
    std::size_t bytes = 0;
    for (std::size_t points = 0; points < count && bytes < text.size(); ++points) {
        const auto lead = static_cast<unsigned char>(text[bytes]);
        bytes += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    return text.substr(0, std::min(bytes, text.size()));
}

// The pieces between spaces, empty pieces dropped; other white space does
// not split.
std::vector<std::string_view> spaceSeparated(std::string_view name) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // The start runs one past each space, so "a  b" gives "a", an empty piece that is dropped,
    // then "b", and a start of 5 ends the loop.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find(' ', start), name.size());
        if (end > start) pieces.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Drift wins over everything else. The managed check stands before the callback, so clients that
// are not managed never cost a call to it.
ChipStatus status(const AgentClient& client, const ChipInputs& inputs) {
    if (client.syncState == ClientSyncState::drifted) return ChipStatus::drift;
    if (inputs.managedSyncClients.contains(client.name) && inputs.isClientInSync(client))
        return ChipStatus::inSync;
    return ChipStatus::idle;
}

} // namespace

std::vector<Chip> chips(const ChipInputs& inputs) {
    std::vector<Chip> result;
    for (const AgentClient& client : inputs.clients)
        if (client.state != ClientConnectionState::notInstalled)
            result.push_back({client.id(), client.name, status(client, inputs)});
    return result;
}

std::string title(const std::vector<Chip>& chips) {
    const auto inSync =
        std::count_if(chips.begin(), chips.end(), [](const Chip& chip) { return chip.status == ChipStatus::inSync; });
    return "Clients \u00B7 " + std::to_string(inSync) + "/" + std::to_string(chips.size()) + " in sync";
}

std::string initials(std::string_view name) {
    const std::vector<std::string_view> pieces = spaceSeparated(name);
    if (pieces.size() >= 2)
        return Text::uppercased(leading(pieces[0], 1)) + Text::uppercased(leading(pieces[1], 1));
    // A single word gives its first two code points, and a shorter name gives what it has.
    return Text::uppercased(leading(name, 2));
}

std::string helpText(const Chip& chip) {
    switch (chip.status) {
    case ChipStatus::inSync:
        return chip.name + " is connected and in sync";
    case ChipStatus::drift:
        return chip.name + " changed outside Velmo";
    case ChipStatus::idle:
        return chip.name + " is detected but not connected";
    }
    return chip.name;
}

} // namespace velmo::ClientsStripContent
