#include "router/MCPSecretLauncher.h"

#include "mcp/MCPRemoteCredentials.h"
#include "mcp/MCPRemoteSession.h"
#include "platform/JSONDepth.h"
#include "platform/JSONText.h"
#include "platform/URLComponents.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <optional>
#include <unistd.h>
#include <utility>

namespace velmo::MCPSecretLauncher {
namespace {

using nlohmann::json;

constexpr double initializeLimit = 30.0;
constexpr double messageLimit = 60.0;

void writeLine(const json& message) {
    const std::string line = JSONText::compact(message) + "\n";
    for (std::size_t written = 0; written < line.size();) {
        const ssize_t count = ::write(STDOUT_FILENO, line.data() + written, line.size() - written);
        if (count <= 0) return; // the client has gone; its end of input ends us
        written += static_cast<std::size_t>(count);
    }
}

// Standard input line by line, a last line without a line feed included.
// Read from the descriptor itself: the C++ streams' set-up would cost every
// launcher start, not only the bridge's.
class StandardInputLines {
public:
    std::optional<std::string> next() {
        for (std::size_t searched = start_;;) {
            if (const auto end = buffer_.find('\n', searched); end != std::string::npos) {
                std::string line = buffer_.substr(start_, end - start_);
                start_ = end + 1;
                return line;
            }
            buffer_.erase(0, start_);
            start_ = 0;
            searched = buffer_.size();
            char chunk[65536];
            const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) {
                if (buffer_.empty()) return std::nullopt;
                return std::exchange(buffer_, {});
            }
            buffer_.append(chunk, static_cast<std::size_t>(count));
        }
    }

private:
    std::string buffer_;
    std::size_t start_ = 0;
};

json bridgeError(const json& id, const std::string& serverName, const std::string& text) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", -32000}, {"message", serverName + ": " + text}}}};
}

} // namespace

int runRemoteBridge(const CanonicalMCPServer& server) {
    if (!URLComponents::parse(server.url)) {
        writeError("The remote URL for " + server.name + " is not valid.");
        return 65;
    }
    // A client that closed its end is noticed as a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Not started: the client's own initialize goes through like any other
    // message, and the session keeps the session id of its reply.
    MCPRemoteSession session(server.name, server.url, {}, {}, std::nullopt, server.transport,
                             [&server] {
                                 return MCPRemoteCredentials::headers(server, MCPRemoteCredentials::storedAccessToken,
                                                                      MCPRemoteCredentials::keyringSecret);
                             });
    StandardInputLines input;
    while (const auto line = input.next()) {
        json message = JSONDepth::parseBoundedOrDiscarded(*line);
        if (message.is_discarded() || !message.is_object()) continue;
        const bool initialize = message.contains("method") && message.at("method") == "initialize";
        try {
            if (auto reply = session.forward(message, initialize ? initializeLimit : messageLimit)) writeLine(*reply);
        } catch (const std::exception& error) {
            // Only a request waits for an answer; a failed notification or
            // reply of the client is dropped.
            if (message.contains("id") && message.contains("method"))
                writeLine(bridgeError(message.at("id"), server.name, error.what()));
        }
    }
    session.terminate();
    return 0;
}

} // namespace velmo::MCPSecretLauncher
