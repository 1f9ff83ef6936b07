/*
 * Loads pages in a headless browser and runs scripts in them over its DevTools pipe. load() calls
 * start() when no connection is open; that makes the folders, spawns the process, gives both pipe
 * ends to the connection, attaches to a page and turns on request interception. From then on
 * paused requests arrive on the connection's event thread, which refuses or continues them, while
 * the public calls run on the caller's thread. Both threads share the document headers and
 * navigation state under stateMutex_. The connection, process and session have no lock, so callers
 * must take turns.
 */
#include "libraries/ChromiumPageEngine.h"

#include "libraries/ChromiumBrowserProcess.h"
#include "libraries/DevToolsPipeConnection.h"
#include "libraries/MCPMarketText.h"
#include "libraries/PageEngineError.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Subprocess.h"
#include "platform/URLComponents.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <strings.h>
#include <unistd.h>

namespace velmo {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Allowed for the first command only, which also has to wait for the browser to come up.
constexpr auto startTimeout = std::chrono::seconds(20);
constexpr auto commandTimeout = std::chrono::seconds(10);
// With exitGrace and the two seconds between TERM and KILL, close() can block for about 3 + 5 + 2
// = 10 seconds.
constexpr auto closeTimeout = std::chrono::seconds(3);
constexpr auto exitGrace = std::chrono::seconds(5);
// Chromium ends a script that runs longer than this; the page stays usable.
constexpr int scriptTimeoutMilliseconds = 2'000;
constexpr int profileInUseStatus = 21;

// What the browser keeps under the state folder.
fs::path profileFolder(const fs::path& state) { return state / "profile"; }
fs::path logFile(const fs::path& state) { return state / "browser.log"; }

// A missing path gives false instead of an exception. The file type is checked too because folders
// usually pass X_OK as well.
bool isExecutableFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// Debian's /usr/bin/chromium is a shell script that runs
// /usr/lib/chromium/chromium; starting that directly keeps the shell out.
std::string withoutLauncherScript(const std::string& found) {
    std::ifstream file(found, std::ios::binary);
    char start[2] = {};
    if (!file.read(start, 2) || start[0] != '#' || start[1] != '!') return found;
    const fs::path path(found);
    // For example /usr/bin/chromium gives /usr, then /usr/lib/chromium/chromium. The file name is
    // kept, so chromium-headless-shell leads to its own binary in the same folder. Where nothing
    // executable is there, the script itself is started.
    const fs::path browser = path.parent_path().parent_path() / "lib" / "chromium" / path.filename();
    return isExecutableFile(browser) ? browser.string() : found;
}

// Empty when the origin cannot be parsed; hostResolverRules() then adds no exclusion for it.
std::string hostOfOrigin(const std::string& origin) {
    const auto parts = URLComponents::parse(origin);
    return parts ? parts->host : std::string();
}

// Every name resolves to nothing except the hosts of the allowed origins,
// which also stops the browser's own lookups of its vendor's services.
std::string hostResolverRules(const std::vector<std::string>& allowedOrigins) {
    std::string rules = "MAP * ~NOTFOUND";
    for (const auto& origin : allowedOrigins) {
        const std::string host = hostOfOrigin(origin);
        if (!host.empty()) rules += " , EXCLUDE " + host;
    }
    return rules;
}

std::map<std::string, std::string> browserEnvironment(const ChromiumPageEngine::Options& options,
                                                      const fs::path& temporaryFolder) {
    // Its own home, configuration, cache and temporary folders, so that it
    // writes nothing into the user's, and no display or session bus.
    std::map<std::string, std::string> environment{
        {"HOME", (options.stateFolder / "home").string()},
        {"XDG_CONFIG_HOME", (options.stateFolder / "config").string()},
        {"XDG_CACHE_HOME", (options.stateFolder / "cache").string()},
        {"TMPDIR", temporaryFolder.string()},
    };
    // Variables that are not set are left out rather than passed on empty. The browser sees
    // nothing else of the user's environment, since this map is all it gets.
    for (const char* name : {"PATH", "LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "TZ"}) {
        if (const auto found = options.environment.find(name); found != options.environment.end())
            environment.emplace(name, found->second);
    }
    return environment;
}

// The names must match those used by profileFolder() and browserEnvironment().
void createPrivateFolders(const fs::path& state) {
    FileIO::createDirectories(state, 0700);
    for (const char* name : {"profile", "home", "config", "cache"}) FileIO::createDirectories(state / name, 0700);
}

// The browser puts its single-instance socket in its temporary folder, and
// socket paths may not exceed 107 bytes; a fresh short folder keeps it well
// inside that, and nobody else's.
fs::path makeTemporaryFolder() {
    // At most 48 bytes of base, a slash and the 20 of the folder name make 69, which leaves 38 of
    // the 107 for what the browser appends.
    constexpr std::size_t longestBase = 48;
    fs::path base = fs::temp_directory_path();
    if (base.string().size() > longestBase) base = "/tmp";
    std::string pattern = (base / "velmo-browser-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so afterwards `pattern` is the path of
    // the new folder.
    if (!::mkdtemp(pattern.data()))
        throw PageEngineError::browserFailedToStart("Could not create its temporary folder: " +
                                                    std::string(std::strerror(errno)) + ".");
    return pattern;
}

// A missing key, a value of another type and an `object` that is no JSON object all give an empty
// string, so an unexpected message from the browser does not throw here.
std::string text(const json& object, std::string_view key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Falls back to a shared empty object, which lets lookups be nested without checks. The result
// refers into `object`, which must outlive it.
const json& member(const json& object, std::string_view key) {
    static const json empty = json::object();
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? *found : empty;
}

// Error objects carry a description with message and stack; a thrown plain string has none, and
// then the general "text" is used.
std::string exceptionText(const json& details) {
    const std::string description = text(member(details, "exception"), "description");
    return description.empty() ? text(details, "text") : description;
}

// The headers of the page's own request with ours put in place of the
// browser's, so that "Accept" is sent exactly as given.
json documentHeaders(const json& browserHeaders, const HTTPHeaders& ours) {
    // The list replaces all headers of the request, so the browser's others have to be copied.
    // With Accept and Referer from the browser and "accept" from us, the result is Referer and our
    // "accept"; comparing without case keeps Accept from being sent twice.
    json headers = json::array();
    for (const auto& [name, value] : browserHeaders.items()) {
        const bool replaced = std::any_of(ours.begin(), ours.end(), [&](const auto& header) {
            return ::strcasecmp(header.first.c_str(), name.c_str()) == 0;
        });
        if (!replaced && value.is_string()) headers.push_back({{"name", name}, {"value", value}});
    }
    for (const auto& [name, value] : ours) headers.push_back({{"name", name}, {"value", value}});
    return headers;
}

} // namespace

ChromiumPageEngine::ChromiumPageEngine(Options options) : options_(std::move(options)) {}

ChromiumPageEngine::~ChromiumPageEngine() { close(); }

fs::path ChromiumPageEngine::defaultStateFolder(const fs::path& home) {
    return Paths::cacheHome(home) / "velmo" / "page-engine";
}

std::string ChromiumPageEngine::browserExecutable(const Options& options) {
    // A configured browser that cannot be run is an error; PATH is not tried in its place.
    if (options.browserExecutable) {
        if (!isExecutableFile(*options.browserExecutable))
            throw PageEngineError::configuredBrowserNotFound(*options.browserExecutable);
        return withoutLauncherScript(*options.browserExecutable);
    }
    for (const char* name : {"chromium-headless-shell", "chromium"}) {
        if (const auto found = Subprocess::findExecutable(name, options.environment))
            return withoutLauncherScript(*found);
    }
    throw PageEngineError::browserNotFound();
}

std::vector<std::string> ChromiumPageEngine::arguments(const Options& options, bool runningAsRoot) {
    // The pipe switch makes the browser use descriptors 3 and 4, where ChromiumBrowserProcess puts
    // the pipe. The profile folder must be the one createPrivateFolders() made.
    std::vector<std::string> arguments{
        "--headless",
        "--remote-debugging-pipe",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-gpu",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-default-apps",
        "--disable-extensions",
        // Site data stays in the profile folder, out of the user's keyring.
        "--password-store=basic",
        "--user-data-dir=" + profileFolder(options.stateFolder).string(),
        "--host-resolver-rules=" + hostResolverRules(options.allowedOrigins),
    };
    // The sandbox cannot start as root; everyone else keeps it.
    if (runningAsRoot) arguments.emplace_back("--no-sandbox");
    // Opens a blank page, which start() then finds among the targets and attaches to.
    arguments.emplace_back("about:blank");
    return arguments;
}

// Compares whole origins exactly, so the entries of allowedOrigins must be spelled as
// MCPMarketText::origin() returns them. An address without an origin is refused. Reads only
// options_, which stays unchanged after construction, so the event thread may call it without the
// lock.
bool ChromiumPageEngine::allows(std::string_view url) const {
    const auto origin = MCPMarketText::origin(url);
    return origin && std::find(options_.allowedOrigins.begin(), options_.allowedOrigins.end(), *origin) !=
                         options_.allowedOrigins.end();
}

void ChromiumPageEngine::load(const PageLoadRequest& request) {
    // Checked before a browser is started for nothing.
    if (!allows(request.url)) throw PageEngineError::originRefused(request.url);
    if (!connection_ || !connection_->isOpen()) {
        // Clears away what a browser that has gone left behind, such as its process object and
        // temporary folder, before start() fills those members again.
        close();
        start();
    }
    std::uint64_t serial = 0;
    {
        // Set before the navigation is sent, because the event thread may need the headers for the
        // document request before load() returns.
        const std::lock_guard lock(stateMutex_);
        documentHeaders_ = request.headers;
        serial = ++navigation_;
        navigationPending_ = true;
    }
    sessionCall("Network.setUserAgentOverride", {{"userAgent", request.userAgent}});
    // The reply comes when the new document commits; later commands on the
    // page wait for that, so evaluations look at this flag first.
    connection_->send("Page.navigate", {{"url", request.url}}, sessionID_, [this, serial](const auto&) {
        {
            const std::lock_guard lock(stateMutex_);
            // Only the latest navigation may clear the flag: if load 2 begins before the reply to
            // load 1 arrives, that reply carries serial 1, finds navigation_ at 2 and leaves the
            // flag set.
            if (navigation_ == serial) navigationPending_ = false;
        }
        navigationChanged_.notify_all();
    });
}

// Gives the script's result if it is a string and nothing for any other type. A navigation that
// stands in the way is reported as pageNotReady, apart from a failure of the script itself.
std::optional<std::string> ChromiumPageEngine::evaluate(const std::string& script,
                                                        std::chrono::milliseconds maximumWait) {
    if (!connection_ || !connection_->isOpen()) throw PageEngineError::browserExited();
    {
        std::unique_lock lock(stateMutex_);
        // The wait here and the one for the reply each use `maximumWait`: with one second, the
        // call can take 1 + (1 + 2) = 4 seconds.
        if (!navigationChanged_.wait_for(lock, maximumWait, [this] { return !navigationPending_; }))
            throw PageEngineError::pageNotReady();
    }
    // A promise is awaited and its outcome returned, and the value comes back as JSON instead of a
    // handle to an object in the page.
    const json params{{"expression", script},   {"returnByValue", true},
                      {"awaitPromise", true},   {"userGesture", true},
                      {"timeout", scriptTimeoutMilliseconds}};
    DevToolsPipeConnection::Reply reply;
    try {
        // Waits longer than the script may run, so that a script Chromium cuts off is reported
        // with its own error and not as a missing reply.
        reply = connection_->call("Runtime.evaluate", params, sessionID_,
                                  maximumWait + std::chrono::milliseconds(scriptTimeoutMilliseconds));
    } catch (const PageEngineError& error) {
        // Held back by a navigation the page started itself.
        if (error.kind() == PageEngineError::Kind::noReply) throw PageEngineError::pageNotReady();
        throw;
    }
    if (reply.unreadable) throw PageEngineError::unreadableResult();
    if (reply.errorCode) {
        // A navigation committed while the script was on its way.
        if (reply.errorMessage.find("navigated or closed") != std::string::npos ||
            reply.errorMessage.find("context was destroyed") != std::string::npos)
            throw PageEngineError::pageNotReady();
        throw PageEngineError::evaluationFailed(reply.errorMessage);
    }
    // A script that throws still gets a successful reply, with the exception inside the result, so
    // errorCode alone does not show it.
    if (reply.result.contains("exceptionDetails"))
        throw PageEngineError::evaluationFailed(exceptionText(member(reply.result, "exceptionDetails")));
    // reply.result is already the "result" of the message; the value lies one level deeper, as in
    // {"result":{"type":"string","value":"x"}}.
    const json& value = member(reply.result, "result");
    const auto found = value.find("value");
    // A script ending in 5, null or undefined gives no value, while an empty string is returned as
    // an empty string.
    if (text(value, "type") != "string" || found == value.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

void ChromiumPageEngine::stop() {
    if (!connection_ || !connection_->isOpen()) return;
    try {
        // Error replies are ignored as well, because call() returns them instead of throwing.
        connection_->call("Page.stopLoading", json::object(), sessionID_, commandTimeout);
    } catch (const PageEngineError&) {
        // The next load restarts a browser that has gone.
    }
}

// May be called repeatedly or before any load; without an open connection only tearDown() runs.
// The empty session addresses the browser itself, not the page.
void ChromiumPageEngine::close() {
    if (connection_ && connection_->isOpen()) {
        try {
            // Closing lets the browser write its cookies before it leaves.
            connection_->call("Browser.close", json::object(), "", closeTimeout);
        } catch (const PageEngineError&) {
            // Stopped below all the same.
        }
    }
    tearDown();
}

// Copes with a browser that was only partly started, since start() calls it from its error paths.
// The order matters: resetting the connection joins its event thread, so no handler runs on this
// object afterwards, and the temporary folder goes last because the browser keeps its socket there
// until it exits.
void ChromiumPageEngine::tearDown() {
    if (process_) process_->stop(exitGrace);
    connection_.reset();
    process_.reset();
    if (temporaryFolder_) {
        // Failing to delete must not throw, as this also runs from the destructor and from catch
        // blocks.
        std::error_code ignored;
        fs::remove_all(*temporaryFolder_, ignored);
        temporaryFolder_.reset();
    }
    sessionID_.clear();
    const std::lock_guard lock(stateMutex_);
    navigationPending_ = false;
}

void ChromiumPageEngine::start() {
    // Looked up first, so that a missing browser leaves no folders behind.
    const std::string executable = browserExecutable(options_);
    createPrivateFolders(options_.stateFolder);
    temporaryFolder_ = makeTemporaryFolder();
    // A temporary folder exists from here on, so each failure goes through tearDown() before it is
    // passed on.
    try {
        process_ = std::make_unique<ChromiumBrowserProcess>(ChromiumBrowserProcess::Options{
            executable, arguments(options_, ::geteuid() == 0), browserEnvironment(options_, *temporaryFolder_),
            logFile(options_.stateFolder)});
        // The connection takes over both descriptors and closes them in its destructor.
        connection_ = std::make_unique<DevToolsPipeConnection>(
            process_->takeCommandFD(), process_->takeReplyFD(),
            [this](DevToolsPipeConnection& connection, const json& event) { handleEvent(connection, event); });
    } catch (...) {
        tearDown();
        throw;
    }

    try {
        // The version is not used; any reply shows that the browser is up and reading the pipe.
        connection_->call("Browser.getVersion", json::object(), "", startTimeout);
    } catch (const PageEngineError&) {
        // Has to come before tearDown(), which destroys process_. The pipe can close a moment
        // before the process ends, hence the short wait for a status.
        const auto status = process_->waitForExit(std::chrono::seconds(2));
        tearDown();
        // Without a status this comparison is false, so a browser that is still running counts as
        // not answering.
        if (status == profileInUseStatus) throw PageEngineError::profileInUse();
        const std::string log = logFile(options_.stateFolder).string();
        if (status)
            throw PageEngineError::browserFailedToStart("it stopped with status " + std::to_string(*status) +
                                                        ". Its messages are in " + log + ".");
        throw PageEngineError::browserFailedToStart("it did not answer. Its messages are in " + log + ".");
    }

    try {
        const json targets = connection_->call("Target.getTargets", json::object(), "", commandTimeout).result;
        std::string targetID;
        if (const auto infos = targets.find("targetInfos"); infos != targets.end() && infos->is_array()) {
            for (const auto& info : *infos) {
                if (info.is_object() && text(info, "type") == "page") {
                    targetID = text(info, "targetId");
                    break;
                }
            }
        }
        // sessionID_ is still empty here, so this command and the attach below go to the browser
        // itself.
        if (targetID.empty()) targetID = text(sessionCall("Target.createTarget", {{"url", "about:blank"}}), "targetId");
        // "flatten" puts the page's messages on this same pipe, marked with the session. Once the
        // member is set, sessionCall() speaks to the page.
        sessionID_ = text(sessionCall("Target.attachToTarget", {{"targetId", targetID}, {"flatten", true}}), "sessionId");
        sessionCall("Network.enable", json::object());
        sessionCall("Network.setCacheDisabled", {{"cacheDisabled", true}});
        // Pauses each request before it is sent. This must be on before load() navigates, or the
        // first requests would go out unchecked.
        sessionCall("Fetch.enable", {{"patterns", json::array({{{"urlPattern", "*"}, {"requestStage", "Request"}}})}});
    } catch (...) {
        tearDown();
        throw;
    }
}

// Turns error replies and unreadable ones into exceptions, which call() by itself does not do.
json ChromiumPageEngine::sessionCall(const std::string& method, const json& params) {
    const auto reply = connection_->call(method, params, sessionID_, commandTimeout);
    if (reply.errorCode) throw PageEngineError::commandFailed(method, reply.errorMessage);
    if (reply.unreadable) throw PageEngineError::commandFailed(method, "the reply could not be read");
    return reply.result;
}

// Runs on the event thread. It uses the connection it is handed, not connection_, because events
// can arrive before start() has assigned that member and while tearDown() is resetting it.
void ChromiumPageEngine::handleEvent(DevToolsPipeConnection& connection, const json& event) {
    if (text(event, "method") == "Fetch.requestPaused")
        answerPausedRequest(connection, text(event, "sessionId"), member(event, "params"));
}

// A paused request hangs until it is answered, so each path sends exactly one answer. It goes to
// the session named in the event, which avoids reading sessionID_ from this thread.
void ChromiumPageEngine::answerPausedRequest(DevToolsPipeConnection& connection, const std::string& sessionID,
                                             const json& params) {
    const std::string requestID = text(params, "requestId");
    const json& request = member(params, "request");
    const std::string url = text(request, "url");
    // data: addresses carry their content themselves and have no origin to compare, so they are
    // let through.
    if (!allows(url) && !url.starts_with("data:")) {
        connection.send("Fetch.failRequest", {{"requestId", requestID}, {"errorReason", "BlockedByClient"}}, sessionID);
        return;
    }
    if (text(params, "resourceType") != "Document") {
        connection.send("Fetch.continueRequest", {{"requestId", requestID}}, sessionID);
        return;
    }
    HTTPHeaders ours;
    {
        // Copied, so that the lock is not held while writing to the pipe.
        const std::lock_guard lock(stateMutex_);
        ours = documentHeaders_;
    }
    connection.send("Fetch.continueRequest",
                    {{"requestId", requestID}, {"headers", documentHeaders(member(request, "headers"), ours)}}, sessionID);
}

} // namespace velmo
