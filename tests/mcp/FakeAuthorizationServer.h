/*
 * Plays both sides of an OAuth sign-in from one loopback server. A 401 from the MCP endpoint
 * points to the resource metadata, which names the issuer, whose own metadata lists the other
 * endpoints. Authorizing stores the PKCE challenge and redirect URI under a new code; the token
 * endpoint checks and consumes that entry and issues tokens. The MCP endpoint then accepts only
 * the access token issued last. Request handlers and the test's getters share this state under one
 * mutex.
 */
#pragma once

// A protected MCP endpoint and its authorization server on 127.0.0.1, for
// sign-in tests: the protected-resource and authorization-server metadata,
// dynamic registration, an authorization endpoint that redirects at once
// (the test plays the browser), and a token endpoint that checks PKCE and
// rotates refresh tokens. Header-only so other test folders can use it.

#include "LoopbackHTTPServer.h"

#include "mcp/OAuthURLText.h"
#include "mcp/PKCEPair.h"
#include "platform/URLComponents.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace velmo::testing {

// Declared outside the class because a nested struct with default member initialisers cannot serve
// as the default argument `options = {}` inside its enclosing class.
struct FakeAuthorizationServerOptions {
    // When false, the metadata leaves out registration_endpoint and a POST to /register gets a
    // 404.
    bool offersRegistration = true;
    // When false, a refresh gives a new access token but the old refresh token stays valid. When
    // true, the old one is refused once the new tokens are issued.
    bool rotatesRefreshTokens = true;
    bool refreshReplyHasRefreshToken = true;
    bool refusesRefresh = false;
    std::chrono::milliseconds refreshDelay{0};
};

class FakeAuthorizationServer {
public:
    using Options = FakeAuthorizationServerOptions;
    using Form = std::map<std::string, std::string>;

    explicit FakeAuthorizationServer(Options options = {})
        : options_(options), server_([this](const LoopbackRequest& request) { return handle(request); }) {}

    std::string issuer() const { return server_.baseURL(); }
    std::string mcpURL() const { return server_.baseURL() + "/mcp"; }

    // These getters return copies taken under the lock, so a test may call them while requests are
    // being served.
    int registrations() const { return locked([&] { return registrations_; }); }
    int refreshes() const { return locked([&] { return refreshes_; }); }
    std::vector<Form> authorizationQueries() const { return locked([&] { return authorizations_; }); }
    std::vector<Form> tokenForms() const { return locked([&] { return tokenForms_; }); }
    std::string currentAccessToken() const { return locked([&] { return accessToken_; }); }
    std::size_t requestCount() const { return server_.requests().size(); }
    std::vector<LoopbackRequest> requests() const { return server_.requests(); }

    // Splits before decoding, so an encoded "&" or "=" inside a value does not cut it. A name
    // without "=" gets an empty value and a repeated name keeps its last one: "a=1&b&a=2" gives
    // a="2" and b="". Empty text gives an empty form, and a trailing "&" adds nothing.
    static Form decodedForm(const std::string& text) {
        Form form;
        std::size_t start = 0;
        while (start < text.size()) {
            auto end = text.find('&', start);
            if (end == std::string::npos) end = text.size();
            const std::string item = text.substr(start, end - start);
            const auto equals = item.find('=');
            form[URLComponents::percentDecoded(item.substr(0, equals))] =
                equals == std::string::npos ? "" : URLComponents::percentDecoded(item.substr(equals + 1));
            start = end + 1;
        }
        return form;
    }

private:
    // The mutex is not recursive, so a handler that already holds it must not call a getter built
    // on this. issuer() and mcpURL() take no lock and may be used there.
    template <typename Read>
    auto locked(Read read) const -> decltype(read()) {
        std::lock_guard guard(mutex_);
        return read();
    }

    static LoopbackReply json(int status, const nlohmann::json& body) {
        return LoopbackReply::with(status, {{"Content-Type", "application/json"}}, body.dump());
    }

    // Routes on the method and the path without its query, so "/authorize?tenant=t1" matches
    // "/authorize". A known path with another method falls through to the 404.
    LoopbackReply handle(const LoopbackRequest& request) {
        const std::string path = request.target.substr(0, request.target.find('?'));
        const std::string query =
            request.target.find('?') == std::string::npos ? "" : request.target.substr(request.target.find('?') + 1);
        if (request.method == "POST" && path == "/mcp") return mcp(request);
        if (request.method == "GET" && path == "/.well-known/oauth-protected-resource/mcp")
            return json(200, {{"resource", mcpURL()}, {"authorization_servers", {issuer()}}});
        if (request.method == "GET" && path == "/.well-known/oauth-authorization-server") return json(200, metadata());
        if (request.method == "POST" && path == "/register" && options_.offersRegistration) return registration();
        if (request.method == "GET" && path == "/authorize") return authorization(decodedForm(query));
        if (request.method == "POST" && path == "/token") return token(decodedForm(request.body));
        return json(404, {{"error", "not_found"}});
    }

    // The authorization endpoint already carries a query, so a client has to add its own
    // parameters with "&" and keep `tenant`, which then appears in authorizationQueries(). The
    // advertised `iss` parameter is really sent by authorization().
    nlohmann::json metadata() const {
        nlohmann::json document = {{"issuer", issuer()},
                                   {"authorization_endpoint", issuer() + "/authorize?tenant=t1"},
                                   {"token_endpoint", issuer() + "/token"},
                                   {"scopes_supported", {"mcp:read", "mcp:write"}},
                                   {"authorization_response_iss_parameter_supported", true}};
        if (options_.offersRegistration) document["registration_endpoint"] = issuer() + "/register";
        return document;
    }

    LoopbackReply mcp(const LoopbackRequest& request) {
        const auto authorization = request.header("Authorization");
        if (!authorization || *authorization != "Bearer " + currentAccessToken()) {
            return LoopbackReply::with(
                401, {{"WWW-Authenticate", "Bearer resource_metadata=\"" + issuer() + "/.well-known/oauth-protected-resource/mcp\""}});
        }
        const auto message = nlohmann::json::parse(request.body);
        // A message without an id is a notification and gets 202 with no body. Every request gets
        // the same initialize-style result, whatever its method.
        if (!message.contains("id")) return LoopbackReply::with(202);
        return json(200, {{"jsonrpc", "2.0"}, {"id", message.at("id")}, {"result", {{"protocolVersion", "2025-06-18"}}}});
    }

    LoopbackReply registration() {
        std::lock_guard guard(mutex_);
        ++registrations_;
        return json(201, {{"client_id", "client-" + std::to_string(registrations_)}});
    }

    LoopbackReply authorization(const Form& query) {
        std::lock_guard guard(mutex_);
        authorizations_.push_back(query);
        const std::string code = "code-" + std::to_string(authorizations_.size());
        // Missing parameters are stored as empty strings, so the request still gets a code and the
        // mismatch shows only at the token endpoint.
        challenges_[code] = {query.count("code_challenge") ? query.at("code_challenge") : "",
                             query.count("redirect_uri") ? query.at("redirect_uri") : ""};
        // The redirect URI is followed by "?", so it must not have a query of its own. The state
        // was decoded on arrival and has to be encoded again to come back to the client intact.
        const std::string location = (query.count("redirect_uri") ? query.at("redirect_uri") : "") + "?code=" + code +
                                     "&state=" + OAuthURLText::queryValueEncoded(query.count("state") ? query.at("state") : "") +
                                     "&iss=" + OAuthURLText::queryValueEncoded(issuer());
        return LoopbackReply::with(302, {{"Location", location}});
    }

    LoopbackReply token(const Form& form) {
        auto field = [&](const char* name) { return form.count(name) ? form.at(name) : std::string(); };
        // Checked before the form is recorded, so tokenForms() lacks requests for another resource
        // but includes those refused further down.
        if (field("resource") != mcpURL()) return json(400, {{"error", "invalid_target"}});
        std::unique_lock guard(mutex_);
        tokenForms_.push_back(form);
        if (field("grant_type") == "authorization_code") {
            const auto issued = challenges_.find(field("code"));
            // The challenge is computed anew from the verifier and compared with the one stored
            // for this code. A failed attempt leaves the code in place; a successful one erases
            // it, so it works once.
            if (issued == challenges_.end() || PKCEPair(field("code_verifier")).challenge != issued->second.first ||
                field("redirect_uri") != issued->second.second)
                return json(400, {{"error", "invalid_grant"}, {"error_description", "the code does not check out"}});
            challenges_.erase(issued);
            return json(200, issueTokens(true));
        }
        if (field("grant_type") == "refresh_token") {
            if (options_.refusesRefresh || field("refresh_token") != refreshToken_)
                return json(400, {{"error", "invalid_grant"}});
            ++refreshes_;
            // The lock is released while the reply is held back, so getters and other requests are
            // not blocked. The refresh is already counted, and the refresh token changes only
            // afterwards: another refresh handled during the delay still matches the old token.
            guard.unlock();
            std::this_thread::sleep_for(options_.refreshDelay);
            guard.lock();
            return json(200, issueTokens(options_.rotatesRefreshTokens));
        }
        return json(400, {{"error", "unsupported_grant_type"}});
    }

    // The caller must hold the mutex. Both tokens take their number from one counter: sign-in
    // gives access-1 and refresh-1, and a refresh without rotation then gives access-2 while
    // refresh-1 stays.
    nlohmann::json issueTokens(bool newRefreshToken) {
        ++issued_;
        accessToken_ = "access-" + std::to_string(issued_);
        if (newRefreshToken) refreshToken_ = "refresh-" + std::to_string(issued_);
        nlohmann::json reply = {{"access_token", accessToken_}, {"token_type", "Bearer"}, {"expires_in", 3600}};
        // With refreshReplyHasRefreshToken off, only the very first reply carries a refresh token.
        // If rotation is on as well, the token changes without the client being told, so its next
        // refresh is refused.
        if (options_.refreshReplyHasRefreshToken || issued_ == 1) reply["refresh_token"] = refreshToken_;
        return reply;
    }

    Options options_;
    mutable std::mutex mutex_;
    int registrations_ = 0;
    int refreshes_ = 0;
    int issued_ = 0;
    std::string accessToken_ = "none-yet";
    std::string refreshToken_;
    std::vector<Form> authorizations_;
    std::vector<Form> tokenForms_;
    std::map<std::string, std::pair<std::string, std::string>> challenges_; // code: challenge, redirect URI
    // Declared last because its handler uses the members above: they exist before it starts and it
    // is destroyed before they are.
    LoopbackHTTPServer server_;
};

} // namespace velmo::testing
