/*
 * Pairs each reason for refusing an environment file with a sentence for the user and with the
 * name or path concerned. The named factories are the way in, since the constructor is private,
 * and each fixes the kind that describe turns into text.
 */
#include "secrets/ProjectEnvironmentError.h"

namespace velmo {

// The base class is initialised before the members, so describe reads the payload before it is
// moved into payload_.
ProjectEnvironmentError::ProjectEnvironmentError(Kind kind, std::string payload)
    : UserFacingError(describe(kind, payload)), kind_(kind), payload_(std::move(payload)) {}

std::string ProjectEnvironmentError::describe(Kind kind, const std::string& payload) {
    switch (kind) {
    case Kind::invalidEnvironmentName:
        return payload + " is not a valid environment variable name.";
    case Kind::unsafeEnvFile:
        return "Refusing to write secrets through a linked env file: " + payload + ".";
    case Kind::malformedManagedBlock:
        return "The Velmo managed block in " + payload + " is missing a start or end marker.";
    case Kind::invalidProjectPath:
        return "Choose a valid project folder before syncing keys.";
    case Kind::invalidEnvFileName:
        return payload + " is not a valid env file name. Use a single file name such as .env.";
    }
    // Reached only by a value outside the enumerators, as each kind returns above.
    return {};
}

ProjectEnvironmentError ProjectEnvironmentError::invalidEnvironmentName(const std::string& name) {
    return {Kind::invalidEnvironmentName, name};
}

ProjectEnvironmentError ProjectEnvironmentError::unsafeEnvFile(const std::string& path) {
    return {Kind::unsafeEnvFile, path};
}

ProjectEnvironmentError ProjectEnvironmentError::malformedManagedBlock(const std::string& path) {
    return {Kind::malformedManagedBlock, path};
}

ProjectEnvironmentError ProjectEnvironmentError::invalidProjectPath() {
    // This sentence names no path, so the payload stays empty.
    return {Kind::invalidProjectPath, {}};
}

ProjectEnvironmentError ProjectEnvironmentError::invalidEnvFileName(const std::string& name) {
    return {Kind::invalidEnvFileName, name};
}

} // namespace velmo
