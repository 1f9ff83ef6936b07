/*
 * Turns a routing mode into its stored word and back.
 */
#include "workspace/ClientRoutingMode.h"

namespace velmo {

std::string_view rawValue(ClientRoutingMode mode) {
    switch (mode) {
    case ClientRoutingMode::direct:
        return "direct";
    case ClientRoutingMode::routed:
        return "routed";
    }
    return {};
}

std::optional<ClientRoutingMode> clientRoutingMode(std::string_view rawValue) {
    // Compares with rawValue(), so each spelling exists once; a new mode has to join both this
    // list and the switch.
    for (ClientRoutingMode mode : {ClientRoutingMode::direct, ClientRoutingMode::routed}) {
        if (velmo::rawValue(mode) == rawValue)
            return mode;
    }
    return std::nullopt;
}

} // namespace velmo
