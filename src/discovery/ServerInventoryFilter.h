#pragma once

#include "workspace/MCPServer.h"
#include "workspace/RawValueEnum.h"

#include <string>
#include <vector>

namespace velmo {

// The server list's filter control, in its order.
enum class ServerInventoryFilter { all, ready, notReady };

template <>
struct RawValueTable<ServerInventoryFilter> {
    static constexpr std::array entries{
        std::pair{ServerInventoryFilter::all, std::string_view{"All"}},
        std::pair{ServerInventoryFilter::ready, std::string_view{"Ready"}},
        std::pair{ServerInventoryFilter::notReady, std::string_view{"Not ready"}},
    };
};

enum class ServerReadinessState { notReady, ready };

// Ready: switched on, healthy, and carried by at least one client.
ServerReadinessState readiness(const MCPServer& server, const std::vector<std::string>& configuredClientNames);

bool includes(ServerInventoryFilter filter, ServerReadinessState state);

} // namespace velmo
