#pragma once

#include "libraries/PageEngine.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace velmo {

class ChromiumBrowserProcess;
class DevToolsPipeConnection;

// The page engine on a headless Chromium driven over its DevTools pipe.
// The browser starts on the first load, with a persistent profile of its
// own, calls out to nothing by itself (no background networking, component
// updates or sync; names outside the allowed origins do not resolve), and
// every request the page makes is checked: only the allowed origins are
// fetched, so no page can take the browser anywhere else.
class ChromiumPageEngine final : public PageEngine {
public:
    struct Options {
        // A browser to use instead of the one found on PATH.
        std::optional<std::string> browserExecutable;
        // Holds the profile, the browser's own home, configuration and
        // cache folders (all 0700) and its log.
        std::filesystem::path stateFolder;
        // "scheme://host[:port]" of every site pages may be loaded from.
        std::vector<std::string> allowedOrigins;
        // Searched for PATH; its locale and time zone are passed on.
        std::map<std::string, std::string> environment;
    };

    explicit ChromiumPageEngine(Options options);
    ~ChromiumPageEngine() override;

    void load(const PageLoadRequest& request) override;
    std::optional<std::string> evaluate(const std::string& script, std::chrono::milliseconds maximumWait) override;
    void stop() override;
    void close() override;

    // <cache home>/velmo/page-engine
    static std::filesystem::path defaultStateFolder(const std::filesystem::path& home);

    // The browser to start: the configured one, else chromium-headless-shell,
    // else chromium on PATH. Debian's launcher script is passed over for the
    // browser it would run, so no shell is involved. Throws
    // PageEngineError::browserNotFound.
    static std::string browserExecutable(const Options& options);

    // The command line after the executable.
    static std::vector<std::string> arguments(const Options& options, bool runningAsRoot);

    // Whether the browser may fetch this address.
    bool allows(std::string_view url) const;

private:
    void start();
    void tearDown();
    void handleEvent(DevToolsPipeConnection& connection, const nlohmann::json& event);
    void answerPausedRequest(DevToolsPipeConnection& connection, const std::string& sessionID,
                             const nlohmann::json& params);
    nlohmann::json sessionCall(const std::string& method, const nlohmann::json& params);

    Options options_;
    std::unique_ptr<ChromiumBrowserProcess> process_;
    std::unique_ptr<DevToolsPipeConnection> connection_;
    std::string sessionID_;
    std::optional<std::filesystem::path> temporaryFolder_;  // while the browser runs

    // Shared with the connection's event thread.
    std::mutex stateMutex_;
    std::condition_variable navigationChanged_;
    HTTPHeaders documentHeaders_;  // of the current load
    std::uint64_t navigation_ = 0;
    bool navigationPending_ = false;
};

} // namespace velmo
