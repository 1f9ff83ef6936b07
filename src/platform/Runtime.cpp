/*
 * Maps bare tool names to a runtime through two fixed lists and gives each runtime the name shown
 * to users.
 */
#include "platform/Runtime.h"

#include <algorithm>
#include <array>

namespace velmo {

namespace {

// RuntimeResolver also picks the highest version among several hits for these names, so adding one
// changes which copy is started, not just the message.
constexpr std::array<std::string_view, 6> nodeCommands{"node", "npx", "npm", "pnpm", "yarn", "bunx"};
constexpr std::array<std::string_view, 5> pythonCommands{"python", "python3", "uv", "uvx", "pipx"};

template <typename Names>
bool contains(const Names& names, std::string_view command) {
    return std::find(names.begin(), names.end(), command) != names.end();
}

} // namespace

std::optional<Runtime> Runtime::owning(std::string_view command) {
    if (contains(nodeCommands, command))
        return Runtime{Kind::node};
    if (contains(pythonCommands, command))
        return Runtime{Kind::python};
    return std::nullopt;
}

std::string_view Runtime::displayName() const {
    switch (kind) {
    case Kind::node:
        return "Node.js";
    case Kind::python:
        return "Python";
    }
    return {};
}

} // namespace velmo
