#pragma once

#include "ui/clients/ClientPresentedState.h"

#include <cstdint>
#include <string>

namespace velmo {

// The client inspector's choices and texts beyond the presented state.
namespace ClientInspectorContent {

enum class SummaryActions { none, connect, strip };

SummaryActions summaryActions(const ClientFacts& facts);
bool showsConfigurationGroup(const ClientFacts& facts);
// Managed, and without a file yet or imported; installed or not.
bool showsRoutingGroup(const ClientFacts& facts);

// "None yet", "1 backup", "12 backups".
std::string backupSummary(std::int64_t count);

struct RoutingState {
    std::string value;
    std::string detail;
    bool routed;
    std::string buttonTitle;
    std::string targetMode; // the mode the button switches to
};
RoutingState routing(bool routed);

} // namespace ClientInspectorContent
} // namespace velmo
