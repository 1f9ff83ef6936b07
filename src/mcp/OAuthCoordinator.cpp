/*
 * Signs the user in to a protected MCP server through the browser and later hands out its access
 * tokens. signIn probes the server for its challenge, discovers the authorization server, opens a
 * loopback listener, finds or makes a client registration, sends the user to the browser and
 * trades the returned code for tokens, which it saves. accessToken reads that saved record and
 * goes through refreshedToken when the token is near its expiry. A mutex-guarded set admits one
 * sign-in per server in this coordinator, while a lock per server orders the writes of both paths
 * to the store.
 */
#include "mcp/OAuthCoordinator.h"

#include "mcp/OAuthEndpointPolicy.h"
#include "mcp/OAuthError.h"
#include "mcp/OAuthHTTP.h"
#include "mcp/OAuthLoopbackCallback.h"
#include "mcp/OAuthURLText.h"
#include "mcp/PKCEPair.h"
#include "platform/DocumentLock.h"
#include "platform/JSONText.h"
#include "platform/Paths.h"
#include "platform/Subprocess.h"
#include "platform/URLComponents.h"

#include <nlohmann/json.hpp>

#include <thread>
#include <utility>

namespace velmo {
namespace {

using nlohmann::json;

constexpr double probeTimeout = 15.0;
constexpr auto browserLaunchPatience = std::chrono::seconds(5);

// Frees the server for a new sign-in however this one ends.
class SignInClaim {
public:
    SignInClaim(std::mutex& lock, std::set<UUID>& running, const UUID& id) : lock_(lock), running_(running), id_(id) {
        std::lock_guard guard(lock_);
        // Throwing from the constructor means the destructor does not run for the refused attempt,
        // so the entry of the sign-in already under way stays in the set.
        if (!running_.insert(id_).second)
            throw OAuthError::authorizationFailed("sign-in is already in progress for this server");
    }
    ~SignInClaim() {
        std::lock_guard guard(lock_);
        running_.erase(id_);
    }
    SignInClaim(const SignInClaim&) = delete;
    SignInClaim& operator=(const SignInClaim&) = delete;

private:
    // References to the coordinator's own mutex and set, which have to outlive the claim; the id
    // is a copy.
    std::mutex& lock_;
    std::set<UUID>& running_;
    UUID id_;
};

void throwIfCancelled(const std::function<bool()>& isCancelled) {
    // An empty function means the caller offers no cancelling.
    if (isCancelled && isCancelled()) throw OAuthSignInCancelled();
}

std::string joinedScopes(const std::vector<std::string>& scopes) {
    std::string joined;
    for (const auto& scope : scopes) joined += (joined.empty() ? "" : " ") + scope;
    return joined;
}

// Carries the PKCE challenge but not the verifier, which signIn holds back for the token request.
// Throws when the endpoint does not parse or the finished URL cannot be written as text.
std::string authorizationURL(const OAuthServerMetadata& metadata, const std::string& clientID,
                             const std::string& redirectURI, const PKCEPair& pkce, const std::string& state,
                             const std::string& resource) {
    auto endpoint = URLComponents::parse(metadata.authorizationEndpoint);
    if (!endpoint) throw OAuthError::authorizationFailed("could not build the sign-in URL");
    std::vector<std::pair<std::string, std::string>> items{
        {"response_type", "code"},     {"client_id", clientID},           {"redirect_uri", redirectURI},
        {"code_challenge", pkce.challenge}, {"code_challenge_method", "S256"}, {"state", state},
        {"resource", resource}};
    if (!metadata.scopesSupported.empty()) items.emplace_back("scope", joinedScopes(metadata.scopesSupported));
    // A query the endpoint already has is kept in front: "tenant=1" becomes
    // "tenant=1&response_type=code&..." with the new names and values encoded and the old text
    // untouched.
    std::string query = endpoint->query.value_or("");
    for (const auto& [name, value] : items) {
        if (!query.empty()) query += '&';
        query += OAuthURLText::queryValueEncoded(name) + "=" + OAuthURLText::queryValueEncoded(value);
    }
    endpoint->query = query;
    auto text = endpoint->text();
    if (!text) throw OAuthError::authorizationFailed("could not build the sign-in URL");
    return *text;
}

// Takes the fields by value and adds the client's identity to the copy. The secret goes along just
// when the server issued one.
std::map<std::string, std::string> withClient(std::map<std::string, std::string> fields,
                                              const OAuthClientRegistration& registration) {
    fields["client_id"] = registration.clientID;
    if (registration.clientSecret) fields["client_secret"] = *registration.clientSecret;
    return fields;
}

// The port of a redirect URI this listener may bind again: 127.0.0.1 with
// an explicit port.
std::optional<std::uint16_t> reusablePort(const std::optional<std::string>& redirectURI) {
    if (!redirectURI) return std::nullopt;
    const auto url = URLComponents::parse(*redirectURI);
    // The host is compared as text, so "localhost" is not accepted, and a URI without a port
    // leaves nothing to bind again.
    if (!url || url->host != "127.0.0.1" || !url->port) return std::nullopt;
    try {
        // Text that is no number, or is too large for int, throws and ends as none below. The
        // range check comes before the narrowing cast, which would turn 65536 into 0.
        const int port = std::stoi(*url->port);
        if (port < 0 || port > 65535) return std::nullopt;
        return static_cast<std::uint16_t>(port);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// Created on first use and not destroyed, so a thread still using it while the process exits does
// not meet a dead object.
OAuthCoordinator& OAuthCoordinator::shared() {
    static OAuthCoordinator* instance = new OAuthCoordinator();
    return *instance;
}

// Blocks its caller until the browser answers, the wait ends or isCancelled says so. The order
// matters: the redirect URI exists once the listener does, and registration, sign-in URL and token
// request all have to name that same URI. Nothing is saved before the last step, so an attempt
// that fails earlier leaves the stored record as it was.
void OAuthCoordinator::signIn(const CanonicalMCPServer& server, const std::function<bool()>& isCancelled) {
    // Held to the end of the function, so the server is released on return and on each exception
    // alike.
    SignInClaim claim(signingInLock_, signingIn_, server.id);
    // Checked before the first request goes out, so a URL the policy refuses is not even probed.
    if (!URLComponents::parse(server.url) || !OAuthEndpointPolicy::permits(server.url))
        throw OAuthError::discoveryFailed(server.url);
    const OAuthServerMetadata metadata = discovery.metadata(challenge(server.url));
    throwIfCancelled(isCancelled);

    const auto listener = callbackReceiver(server);
    const OAuthClientRegistration chosen = registration(server, metadata, listener->redirectURI());
    // The challenge goes out in the browser's URL, the verifier later in the token request, which
    // lets the authorization server tie the code to this sign-in.
    const PKCEPair pkce(PKCEPair::randomVerifier(64));
    // Drawn anew for each attempt, so that a redirect left over from an earlier one fails the
    // state check in OAuthClient::code.
    const std::string state = PKCEPair::randomVerifier(16);
    const std::string url =
        authorizationURL(metadata, chosen.clientID, listener->redirectURI(), pkce, state, server.url);
    // The last chance to stop before the user sees a browser window.
    throwIfCancelled(isCancelled);
    if (!openURL(url)) throw OAuthError::authorizationFailed("the browser could not be opened");

    const std::string callback = listener->receive(browserTimeout, state, isCancelled);
    const std::string code =
        OAuthClient::code(callback, state, metadata.issuer, metadata.authorizationResponseIssuerSupported);
    const OAuthTokens tokens = client.token(withClient({{"grant_type", "authorization_code"},
                                                        {"code", code},
                                                        {"redirect_uri", listener->redirectURI()},
                                                        {"code_verifier", pkce.verifier},
                                                        {"resource", server.url}},
                                                       chosen),
                                            metadata.tokenEndpoint);
    // Tokens that arrive after a cancel are dropped here instead of being saved.
    throwIfCancelled(isCancelled);
    // Under the server's lock, so that a refresh running elsewhere cannot
    // put its older tokens over this sign-in.
    DocumentLock lock(lockDocument(server.id));
    // The server URL, issuer and token endpoint are stored with the tokens so that later reads can
    // ask whether the record still belongs to this server.
    store.save({chosen, tokens, server.url, metadata.issuer, metadata.tokenEndpoint}, server.id);
}

// Prefers the stored registration to a new one, so signing in again does not register another
// client each time.
OAuthClientRegistration OAuthCoordinator::registration(const CanonicalMCPServer& server,
                                                       const OAuthServerMetadata& metadata,
                                                       const std::string& redirectURI) const {
    const auto record = store.record(server.id);
    // The redirect URI has to be equal as text. If callbackReceiver could not get the old port,
    // the URI differs and the stored registration is passed over.
    if (record && record->matches(server.url, metadata) && record->registration.redirectURI == redirectURI)
        return record->registration;
    // A server without a registration endpoint fails just here, when there is no stored
    // registration to fall back on.
    if (!metadata.registrationEndpoint)
        throw OAuthError::registrationFailed(server.name + " does not support automatic registration.");
    return client.registerClient(*metadata.registrationEndpoint, "Velmo", metadata.scopesSupported, redirectURI);
}

// Tries the port of the stored redirect URI first, because the same port is what lets registration
// find its match. With no record or no reusable port it goes straight to a new listener.
std::unique_ptr<OAuthLoopbackCallback> OAuthCoordinator::callbackReceiver(const CanonicalMCPServer& server) const {
    const auto record = store.record(server.id);
    if (const auto port = reusablePort(record ? record->registration.redirectURI : std::nullopt)) {
        try {
            return std::make_unique<OAuthLoopbackCallback>(*port);
        } catch (const OAuthError&) {
            // Taken by someone else: a new port, and so a new registration.
        }
    }
    return std::make_unique<OAuthLoopbackCallback>();
}

// Gives none for anything that stands in the way, from a missing record to a failed refresh, and
// lets no exception out. A fresh token is returned without taking the lock or using the network.
std::optional<std::string> OAuthCoordinator::accessToken(const CanonicalMCPServer& server) const {
    try {
        const auto record = store.record(server.id);
        if (!record || !record->matches(server.url) || !record->tokens) return std::nullopt;
        if (isFresh(*record->tokens)) return record->tokens->accessToken;
        // Passes on the tokens read without the lock, so that refreshedToken can tell whether they
        // changed while it waited.
        return refreshedToken(server, *record->tokens);
    } catch (...) {
        return std::nullopt;
    }
}

// The lock is held from the second read to the save, network requests included, so that one
// refresh token is not spent twice by callers that share the lock.
std::optional<std::string> OAuthCoordinator::refreshedToken(const CanonicalMCPServer& server,
                                                            const OAuthTokens& seen) const {
    DocumentLock lock(lockDocument(server.id));
    // Read again under the lock: another process may have refreshed while we
    // waited, and its refresh token is the only one still valid.
    auto record = store.record(server.id);
    if (!record || !record->matches(server.url) || !record->tokens) return std::nullopt;
    // Say two processes both see T1 expired: the first stores T2, and the second then finds T2
    // differing from T1 and fresh, and returns it without a request. Equal or stale tokens go on
    // to a refresh.
    if (*record->tokens != seen && isFresh(*record->tokens)) return record->tokens->accessToken;
    if (!URLComponents::parse(server.url)) return std::nullopt;

    const OAuthServerMetadata metadata = discovery.metadata(challenge(server.url));
    // Discovery is repeated so that the refresh token is sent on just when the record also matches
    // the authorization server found now.
    if (!record->matches(server.url, metadata) || !record->tokens->refreshToken) return std::nullopt;
    OAuthTokens renewed = client.token(withClient({{"grant_type", "refresh_token"},
                                                   {"refresh_token", *record->tokens->refreshToken},
                                                   {"resource", server.url}},
                                                  record->registration),
                                       metadata.tokenEndpoint);
    // A server may leave the refresh token out when the old one stays in use. Saving the reply as
    // it came would drop it, and the next refresh would have nothing to send.
    if (!renewed.refreshToken) renewed.refreshToken = record->tokens->refreshToken;
    record->tokens = renewed;
    store.save(*record, server.id);
    return renewed.accessToken;
}

// Counts a token as stale a little before its end, so that it does not run out on the way to the
// server. With a margin of 60 seconds, a token with 50 left is refreshed and one with 70 is used.
bool OAuthCoordinator::isFresh(const OAuthTokens& tokens) const {
    if (!tokens.expiresAt) return true;
    const auto margin = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(refreshMargin));
    return *tokens.expiresAt > now() + margin;
}

// signIn and refreshedToken must both take their path from here; with differing paths the two
// locks would not exclude each other.
std::filesystem::path OAuthCoordinator::lockDocument(const UUID& serverID) const {
    return lockFolder.value_or(Paths::defaultWorkspaceRoot() / "oauth") / serverID.text();
}

// Sends an MCP initialize request without credentials, to make a protected server answer with its
// WWW-Authenticate header. The status is not looked at; without the header the result names the
// resource and no metadata URL.
OAuthChallenge OAuthCoordinator::challenge(const std::string& serverURL) {
    HTTPRequest request;
    request.method = "POST";
    request.url = serverURL;
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "application/json, text/event-stream");
    request.body = JSONText::compact({{"jsonrpc", "2.0"},
                                      {"id", 1},
                                      {"method", "initialize"},
                                      {"params",
                                       {{"protocolVersion", "2025-06-18"},
                                        {"capabilities", json::object()},
                                        {"clientInfo", {{"name", "Velmo"}, {"version", "1.0"}}}}}});
    std::optional<std::string> header;
    try {
        header = OAuthHTTP::perform(request, probeTimeout).header("WWW-Authenticate");
    } catch (const std::exception&) {
        // An unanswered probe tells as much as a reply without a challenge.
    }
    return OAuthChallenge::parse(header, serverURL);
}

bool OAuthCoordinator::openInDefaultBrowser(const std::string& url) {
    Subprocess::Options options;
    options.executable = "xdg-open";
    options.arguments = {url};
    // With no pipes there is no output that would have to be read while the program runs.
    options.pipeStdin = options.pipeStdout = options.pipeStderr = false;
    // The browser may run under xdg-open for as long as the user keeps it.
    options.dieWithParent = false;
    // Shared because the detached thread below keeps the process object alive after this function
    // has returned.
    std::shared_ptr<Subprocess> opener;
    try {
        opener = std::make_shared<Subprocess>(options);
    } catch (const std::exception&) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + browserLaunchPatience;
    // An exit within the time decides by its code: 0 is success, and 3 after 200 ms gives false,
    // which signIn reports as a browser that could not be opened. Still running after 5 seconds
    // counts as opened.
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto result = opener->poll()) return result->exitCode == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Still running: xdg-open started the browser in the foreground. Reap it
    // whenever the browser ends, without waiting here.
    std::thread([opener] { opener->wait(); }).detach();
    return true;
}

} // namespace velmo
