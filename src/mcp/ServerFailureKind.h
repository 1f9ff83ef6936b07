#pragma once

#include <string>
#include <string_view>

namespace velmo {

// Why a checked server is unhealthy, with the headline and the remedy the
// screens show beside it. Built by ServerFailureClassifier.
class ServerFailureKind {
public:
    enum class Kind {
        dependencyNotRunning,
        unresolvablePath,
        runtimeNotInstalled,
        missingCredential,
        needsAuthorization,
        keychainNotAuthorised,
        crashed,
    };

    // A local server Velmo only connects to is not accepting connections;
    // `endpoint` is ":<port>" or the host as written.
    static ServerFailureKind dependencyNotRunning(std::string endpoint);
    static ServerFailureKind unresolvablePath(std::string command);
    // `runtime` is "Node.js" or "Python".
    static ServerFailureKind runtimeNotInstalled(std::string runtime);
    static ServerFailureKind missingCredential();
    static ServerFailureKind needsAuthorization();
    static ServerFailureKind keychainNotAuthorised();
    static ServerFailureKind crashed();

    Kind kind() const { return kind_; }
    // The endpoint, command or runtime the kind carries; empty for the others.
    const std::string& payload() const { return payload_; }

    // One-line headline, e.g. "files needs an API key".
    std::string summary(std::string_view serverName) const;
    // The remedy paragraph.
    std::string direction(std::string_view serverName) const;

    bool operator==(const ServerFailureKind&) const = default;

private:
    ServerFailureKind(Kind kind, std::string payload);

    Kind kind_;
    std::string payload_;
};

} // namespace velmo
