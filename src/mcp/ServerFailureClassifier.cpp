/*
 * Sorts a server's failure text into a kind that can be shown to the user. The text is lower-cased
 * and searched for fixed phrases in a set order, and the first matching rule wins, with a crash as
 * the fallback. failureKind decides whether a server has a failure to report and supplies the URL,
 * and failureHeadline turns the kind into a sentence.
 */
#include "mcp/ServerFailureClassifier.h"

#include "platform/Text.h"
#include "platform/URLComponents.h"
#include "workspace/LaunchLineMask.h"
#include "workspace/MCPServer.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace velmo::ServerFailureClassifier {

namespace {

using Words = std::span<const std::string_view>;

// The phrases in these lists must be lower case, since they are searched for in lower-cased text.
constexpr std::string_view credentialWords[] = {"api key", "api-key", "apikey",
                                                "token",   "credential", "bearer"};
constexpr std::string_view rejectionWords[] = {
    "not authenticated", "unauthenticated", "unauthorized", "unauthorised",
    "authentication",    "forbidden",       "401",          "403",
    "missing",           "invalid",         "reset"};
constexpr std::string_view outrightRejections[] = {"not authenticated", "unauthorized",
                                                   "unauthorised"};
constexpr std::string_view refusedStatusCodes[] = {"401", "403"};
constexpr std::string_view localHosts[] = {"localhost", "127.0.0.1", "0.0.0.0", "::1"};
constexpr std::string_view refusalPhrases[] = {
    "could not connect",       "connection refused",  "cannot connect",
    "could not be established", "connection was lost", "refused"};
constexpr std::string_view unresolvedPathPhrases[] = {
    "could not be found", "no such file", "not found on path", "could not be started",
    "no command to run"};
// On this platform our secret store's sentences say "keyring" where the
// macOS ones said "Keychain"; either word means the store held the secret back.
constexpr std::string_view keychainWords[] = {"keychain", "keyring"};

// Matches parts of words too: "token" is also found in "tokens".
bool containsAny(std::string_view text, Words words) {
    return std::any_of(words.begin(), words.end(), [text](std::string_view word) {
        return text.find(word) != std::string_view::npos;
    });
}

// A credential word needs a rejection word beside it: "invalid api key" counts, "token" alone does
// not. The outright phrases count by themselves.
bool isCredentialRejection(std::string_view s) {
    return (containsAny(s, credentialWords) && containsAny(s, rejectionWords)) ||
           containsAny(s, outrightRejections);
}

// Wider than the credential check: a bare "403" is enough here, with no credential word near it.
bool isAuthorizationRefusal(std::string_view s) {
    return isCredentialRejection(s) || containsAny(s, refusedStatusCodes);
}

// The host is compared without the brackets an IPv6 literal is written in.
std::string bareHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return std::string(host.substr(1, host.size() - 2));
    return std::string(host);
}

// ":<port>" when the URL names a port, else the host as written; none when
// the URL does not name a local host.
std::optional<std::string> localEndpoint(std::string_view url) {
    if (url.empty()) return std::nullopt;
    const std::optional<URLComponents> parts = URLComponents::parse(url);
    if (!parts || parts->host.empty()) return std::nullopt;
    const std::string lowerHost = Text::lowercased(bareHost(parts->host));
    // The whole host must equal a listed name, so "localhost.example" is not local.
    if (std::find(std::begin(localHosts), std::end(localHosts), lowerHost) == std::end(localHosts))
        return std::nullopt;
    if (parts->port) return ":" + *parts->port;
    return parts->host;
}

std::optional<std::string> missingRuntime(std::string_view s) {
    // Both parts are needed: the phrase and a known runtime name. Another missing program gives
    // none, and classify goes on to its later rules.
    if (s.find("is not installed") == std::string_view::npos) return std::nullopt;
    if (s.find("node.js") != std::string_view::npos) return "Node.js";
    if (s.find("python") != std::string_view::npos) return "Python";
    return std::nullopt;
}

bool isRemoteAddress(std::string_view command) {
    return command.starts_with("http://") || command.starts_with("https://");
}

} // namespace

ServerFailureKind classify(const std::optional<std::string>& failureReason,
                           std::string_view command, std::string_view url) {
    // A missing reason becomes empty text, which matches no phrase and ends as a crash.
    const std::string s = Text::lowercased(failureReason.value_or(std::string()));
    // This comes first because a keyring message may also speak of a token or a missing
    // credential, which the next rules would claim.
    if (containsAny(s, keychainWords)) return ServerFailureKind::keychainNotAuthorised();
    // The URL separates two answers to the same text: "401 unauthorized" means authorization is
    // needed for a remote server, but a missing credential for a local command.
    if (!url.empty() && isAuthorizationRefusal(s)) return ServerFailureKind::needsAuthorization();
    if (isCredentialRejection(s)) return ServerFailureKind::missingCredential();
    // A refusal counts as a stopped dependency only when the URL names a local host. With a remote
    // or empty URL the text falls through to the rules below.
    if (containsAny(s, refusalPhrases))
        if (std::optional<std::string> endpoint = localEndpoint(url))
            return ServerFailureKind::dependencyNotRunning(std::move(*endpoint));
    // Tested before the path phrases, so a text that names a missing runtime and also says "no
    // such file" is reported as the runtime.
    if (std::optional<std::string> runtime = missingRuntime(s))
        return ServerFailureKind::runtimeNotInstalled(std::move(*runtime));
    if (containsAny(s, unresolvedPathPhrases))
        // The sentence quotes the launch line: its credentials never reach the screen.
        return ServerFailureKind::unresolvablePath(LaunchLineMask::masked(command));
    return ServerFailureKind::crashed();
}

std::optional<ServerFailureKind> failureKind(const MCPServer& server) {
    // A server that has not been checked yet has no failure, whatever its other fields say.
    if (!server.lastCheckedAt || server.health == HealthState::healthy) return std::nullopt;
    // The command doubles as the address of a remote server. The view borrows from server.command,
    // which outlives this call; a local command gives an empty URL.
    const std::string_view url = isRemoteAddress(server.command) ? std::string_view(server.command)
                                                                 : std::string_view();
    ServerFailureKind kind = classify(server.healthDetail, server.command, url);
    // An inactive server stays silent about its failures, except that a needed authorization is
    // still reported.
    if (server.isActive || kind.kind() == ServerFailureKind::Kind::needsAuthorization) return kind;
    return std::nullopt;
}

std::optional<std::string> failureHeadline(const MCPServer& server) {
    if (std::optional<ServerFailureKind> kind = failureKind(server)) return kind->summary(server.name);
    return std::nullopt;
}

} // namespace velmo::ServerFailureClassifier
