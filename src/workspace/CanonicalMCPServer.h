#pragma once

#include "platform/Dates.h"
#include "platform/UUID.h"
#include "workspace/CanonicalSecretBinding.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The one stored form of an MCP server definition: servers/<stem>.json in
// the workspace. Every deployment path, the router and the launcher read it.
struct CanonicalMCPServer {
    UUID id = UUID::generate();
    std::string name;
    std::string transport = "stdio"; // "stdio", else a remote server at `url`
    std::string command;
    std::vector<std::string> arguments;
    std::string url;
    std::string workingDirectory; // empty: none
    bool enabled = true;
    std::map<std::string, std::string> environment;
    std::vector<std::string> forwardedEnvironmentVariables;
    std::vector<std::string> secretReferences; // keyring names, given under the same variable
    std::vector<CanonicalSecretBinding> secretBindings;
    std::optional<std::string> bearerTokenEnvironmentVariable;
    std::map<std::string, std::string> headers;
    std::vector<std::string> sourceClients;
    Dates::TimePoint importedAt = Dates::wholeSeconds(std::chrono::system_clock::now());
    std::vector<std::string> disabledTools;
    std::string codexOptions; // further Codex settings as TOML text
    bool usesOAuth = false;

    bool operator==(const CanonicalMCPServer&) const = default;

    // The secrets the server receives when started: the complete explicit
    // bindings, then the references not already named by a binding,
    // ordered by variable name (case-insensitive, locale-aware, stable).
    std::vector<CanonicalSecretBinding> effectiveSecretBindings() const;
    // Distinct keyring names of the effective bindings, code-point order.
    std::vector<std::string> keychainSecretNames() const;
    // Distinct variable names of the effective bindings, code-point order.
    std::vector<std::string> exposedSecretNames() const;

    // Every key, empty values included; the bearer variable only when set.
    nlohmann::json toJSON() const;
    // Strict: a wrong type anywhere fails the record (DecodingError).
    // A missing "importedAt" becomes the time of reading.
    static CanonicalMCPServer fromJSON(const nlohmann::json& value);

    // The bytes of a server file: pretty, keys sorted, slashes unescaped.
    std::string fileText() const;
    // Parses and decodes the bytes of a server file; `what` names it in errors.
    static CanonicalMCPServer fromFileText(std::string_view text, std::string_view what);
};

} // namespace velmo

template <>
struct std::hash<velmo::CanonicalMCPServer> {
    std::size_t operator()(const velmo::CanonicalMCPServer& server) const noexcept;
};
