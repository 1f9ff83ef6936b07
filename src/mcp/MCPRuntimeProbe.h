#pragma once

#include "mcp/MCPProbeResult.h"
#include "platform/RuntimeResolver.h"
#include "platform/Subprocess.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velmo {

// The health check of one stdio server: resolve its command, start it with
// its environment, do the MCP handshake and list its tools under one
// deadline, the way an AI client would meet it. The child and everything it
// started are stopped before the probe returns.
struct MCPRuntimeProbe {
    // Seconds for the whole exchange, counted from the start of the child.
    double timeout = 10.0;
    RuntimeResolver resolver;

    static constexpr std::size_t maximumLineBytes = 32 * 1024 * 1024;
    // Lines of the server's error output quoted in a start-up failure.
    static constexpr std::size_t stderrSummaryLines = 3;

    // Never fails: every problem is in the result. `environment` holds the
    // server's variables, secret values included, laid over ours; values of
    // six or more characters are masked in the failure sentence.
    // `secretValues` are the resolved secrets themselves, masked whatever
    // their length. `isCancelled` is polled on this thread; `willListTools`
    // runs once, after a successful handshake, before the tools are asked for.
    MCPProbeResult probe(const std::string& command, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, const std::map<std::string, std::string>& environment,
                         const std::function<bool()>& isCancelled, const std::function<void()>& willListTools,
                         const std::vector<std::string>& secretValues = {}) const;

    // The tools of a tools/list reply as the screens show them: entries
    // without a text name skipped, summaries trimmed, fresh identities, all
    // enabled, sorted by name (locale-aware, case-insensitive, stable).
    static std::vector<MCPTool> displayedTools(const nlohmann::json& tools);

private:
    Subprocess::Options childOptions(const ResolvedCommand& resolved, const std::string& workingDirectory,
                                     const std::map<std::string, std::string>& environment) const;
};

} // namespace velmo
