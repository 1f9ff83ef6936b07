#include "router/MCPRouterServer.h"

#include "mcp/MCPProcessTree.h"
#include "platform/Paths.h"
#include "platform/Subprocess.h"
#include "router/MCPRouterCore.h"
#include "router/MCPRouterLifecycle.h"
#include "router/MCPRouterMessage.h"
#include "router/MCPRouterOutputWriter.h"
#include "router/MCPRouterRequestQueue.h"
#include "router/MCPRouterStandardInput.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <csignal>
#include <malloc.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <unistd.h>

namespace velmo {

namespace {

using nlohmann::json;

constexpr std::size_t runningRequests = 4;

void writeError(const std::string& message) {
    const std::string line = "Velmo router: " + message + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
}

std::shared_ptr<MCPRouterCore> makeCore(const std::filesystem::path& root, std::vector<CanonicalMCPServer> servers) {
    MCPRouterCore::Configuration configuration;
    configuration.servers = std::move(servers);
    configuration.activityLog = RoutedActivityLog(root);
    configuration.debugLog = RouterDebugLog(root);
    configuration.schemaCache = ToolSchemaCache(root);
    configuration.serverLoader = [root] { return CanonicalWorkspaceService(root).loadServers(); };
    return std::make_shared<MCPRouterCore>(std::move(configuration));
}

// The sessions are stopped by now, each with its tree; this takes what
// escaped them, such as a daemon that cleared its environment.
void stopEveryDescendant() {
    MCPProcessTree::stop(MCPProcessTree::descendants(::getpid()), SIGTERM);
    Subprocess::reapAdoptedOrphans();
}

bool isReaderNotification(std::string_view method) {
    return method == "notifications/cancelled" || method == "notifications/initialized";
}

// The router relays messages of up to megabytes, one after another: their
// buffers are taken from and given back to one heap that keeps up to 16 MiB
// free, rather than mapped afresh for every message and faulted in page by
// page. One heap for all request threads, which seldom run at once, bounds
// what is kept to that.
void keepFreedMemoryForTheNextMessage() {
    ::mallopt(M_ARENA_MAX, 1);
    ::mallopt(M_MMAP_THRESHOLD, 8 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 16 << 20);
}

} // namespace

int MCPRouterServer::run() {
    keepFreedMemoryForTheNextMessage();
    // A client that closes its end makes the next write fail, not kill us.
    std::signal(SIGPIPE, SIG_IGN);
    MCPRouterLifecycle::blockWatchedSignals();
    // What a server leaves behind when it exits, a daemon it started
    // included, comes to us rather than to init, so that nothing of it
    // outlives the router.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);

    const auto root = Paths::defaultWorkspaceRoot();
    std::vector<CanonicalMCPServer> servers;
    try {
        servers = CanonicalWorkspaceService(root).loadServers();
    } catch (const std::exception& error) {
        writeError(error.what());
        return 70;
    }
    auto core = makeCore(root, std::move(servers));

    MCPRouterStandardInput input(STDIN_FILENO);
    MCPRouterLifecycle lifecycle(core, [&input] { input.wake(); });
    MCPRouterOutputWriter writer(STDOUT_FILENO, [&lifecycle] { lifecycle.beginShutdown(); });
    lifecycle.start();
    MCPRouterRequestQueue requests(runningRequests);

    // Reads until there is a request to handle; the queue runs it on this
    // very thread when it can.
    requests.start([&]() -> MCPRouterRequestQueue::Read {
        while (auto line = input.nextLine()) {
            if (lifecycle.isShuttingDown() || writer.hasFailed()) break;
            // A long line leaves with its message, so that the megabytes of
            // arguments it may pass on are not copied out of it.
            auto kept = input.keepLongLine();
            if (kept) line = kept->line;
            auto parsed = MCPRouterMessage::parse(*line, input.plainRuns(), kept ? kept->storage : nullptr);
            if (!parsed) continue; // not a message: no reply of any kind
            auto message = std::make_shared<MCPRouterMessage>(std::move(*parsed));
            const json& value = message->value;
            const auto methodValue = value.find("method");
            const std::string_view method = methodValue != value.end() && methodValue->is_string()
                                                ? std::string_view(methodValue->get_ref<const std::string&>())
                                                : std::string_view();
            if (isReaderNotification(method)) {
                // Here, never queued: a cancellation must not wait behind the
                // request it cancels, nor be refused as busy.
                try {
                    core->reply(*message);
                } catch (const std::exception&) {
                }
                continue;
            }
            if (requests.tryAdmit())
                return {[&core, &writer, &lifecycle, message] {
                            if (lifecycle.isShuttingDown()) return;
                            if (auto reply = core->replyRecordingLater(*message)) {
                                writer.write(*reply);
                                if (reply->record) reply->record();
                            }
                        },
                        input.hasBufferedInput() ? -1 : input.fd()};
            if (value.contains("id"))
                writer.write(
                    {MCPRouterCore::errorResponse(&value.at("id"), -32000, "Router is busy; retry the request."),
                     std::nullopt, message->idText, nullptr});
        }
        return {};
    });
    requests.waitForEndOfInput();

    if (lifecycle.markShuttingDown()) core->shutdown();
    requests.finish(); // what is still queued finds the router stopping and is dropped
    core->shutdown();
    lifecycle.stop();
    stopEveryDescendant();
    return 0;
}

} // namespace velmo
