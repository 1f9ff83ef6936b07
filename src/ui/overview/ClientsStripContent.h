#pragma once

#include "workspace/AgentClient.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::ClientsStripContent {

enum class ChipStatus { inSync, drift, idle };

struct Chip {
    UUID id;
    std::string name;
    ChipStatus status;

    bool operator==(const Chip&) const = default;
};

struct ChipInputs {
    const std::vector<AgentClient>& clients;
    const std::set<std::string>& managedSyncClients;
    // Whether the client's file holds the latest setup and the client has
    // loaded it, as its row on the clients page says.
    std::function<bool(const AgentClient&)> isClientInSync;
};

// One chip per installed client, in the store's order: drifted first of
// all, else in sync when Velmo syncs it and its row reads in sync, else idle.
std::vector<Chip> chips(const ChipInputs& inputs);
// "Clients · 2/5 in sync"
std::string title(const std::vector<Chip>& chips);
// "CD" for Claude Desktop, "CU" for Cursor; full Unicode upper case.
std::string initials(std::string_view name);
std::string helpText(const Chip& chip);

} // namespace velmo::ClientsStripContent
