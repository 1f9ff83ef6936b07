#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmo {

// Why a command cannot be started. The sentences are matched later by the
// failure classifier, so they must stay exactly as they are.
struct ResolutionFailure {
    enum class Kind { runtimeNotInstalled, commandNotFound };

    Kind kind;
    // The runtime's display name ("Node.js", "Python") or the command as passed.
    std::string value;

    static ResolutionFailure runtimeNotInstalled(std::string runtime);
    static ResolutionFailure commandNotFound(std::string command);

    std::string message() const;
    bool operator==(const ResolutionFailure&) const = default;
};

struct ResolvedCommand {
    // The program to start; on failure, the command as passed.
    std::string executable;
    std::vector<std::string> arguments;
    // True when the command was redirected through a node binary.
    bool rewritten = false;
    std::optional<ResolutionFailure> failure;

    bool operator==(const ResolvedCommand&) const = default;
};

} // namespace velmo
