#include "platform/ResolvedCommand.h"

#include "platform/PlatformTerms.h"

namespace velmo {

ResolutionFailure ResolutionFailure::runtimeNotInstalled(std::string runtime) {
    return {Kind::runtimeNotInstalled, std::move(runtime)};
}

ResolutionFailure ResolutionFailure::commandNotFound(std::string command) {
    return {Kind::commandNotFound, std::move(command)};
}

std::string ResolutionFailure::message() const {
    switch (kind) {
    case Kind::runtimeNotInstalled:
        return value + " is not installed, so this server cannot start.";
    case Kind::commandNotFound:
        // Only the fixed part goes through the platform wording, so a
        // command that happens to contain a platform word stays as typed.
        return "\u201C" + value + PlatformTerms::localize("\u201D could not be found on this Mac.");
    }
    return {};
}

} // namespace velmo
