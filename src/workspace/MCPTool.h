#pragma once

#include "platform/UUID.h"

#include <string>

namespace velmo {

// One tool a server offered at its last check.
class MCPTool {
public:
    explicit MCPTool(UUID id = UUID::generate()) : id_(id) {}

    const UUID& id() const { return id_; }

    std::string name{};
    std::string summary{};
    bool enabled = true;  // false when the server's disabled tools name it

    bool operator==(const MCPTool&) const = default;

private:
    UUID id_;
};

} // namespace velmo
