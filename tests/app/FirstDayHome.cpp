#include "FirstDayHome.h"

#include "platform/FileIO.h"
#include "platform/Subprocess.h"

#include <chrono>
#include <poll.h>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <sstream>

namespace velmo::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string python = "/usr/bin/python3";
const std::string fakeServer = VELMO_SOURCE_DIR "/tests/fixtures/fake-mcp-server.py";

json stdioServer(const std::string& name) { return {{"command", python}, {"args", {fakeServer, "--name", name}}}; }

void writeJSON(const fs::path& file, const json& document) {
    fs::create_directories(file.parent_path());
    FileIO::writeAtomically(file, document.dump(2) + "\n");
}

std::string bytesOf(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

json request(int id, const std::string& method, const json& params) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}

} // namespace

const std::vector<std::string>& FirstDayHome::topLevelServerNames() {
    static const std::vector<std::string> names{"notes", "search", "files", "docs"};
    return names;
}

FirstDayHome::FirstDayHome(fs::path home) : home_(std::move(home)) {}

fs::path FirstDayHome::claudeDesktopFile() const { return home_ / ".config/Claude/claude_desktop_config.json"; }
fs::path FirstDayHome::claudeCodeFile() const { return home_ / ".claude.json"; }
fs::path FirstDayHome::cursorFile() const { return home_ / ".cursor/mcp.json"; }
fs::path FirstDayHome::projectFolder() const { return home_ / "src/tracker-app"; }

void FirstDayHome::write() const {
    json search = stdioServer("search");
    search["env"] = {{keyName, openAIKey}};
    writeJSON(claudeDesktopFile(), {{"mcpServers", {{"notes", stdioServer("notes")}, {"search", search}}}});
    fs::create_directories(projectFolder());
    writeJSON(claudeCodeFile(),
              {{"numStartups", 12},
               {"mcpServers", {{"files", stdioServer("files")}}},
               {"projects", {{projectFolder().string(), {{"mcpServers", {{"tracker", stdioServer("tracker")}}}}}}}});
    writeJSON(cursorFile(), {{"mcpServers", {{"docs", {{"url", "https://docs.example.com/mcp"}}}}}});
}

std::vector<std::string> FirstDayHome::filesHolding(const std::string& text) const {
    std::vector<std::string> holding;
    for (const auto& entry : fs::recursive_directory_iterator(home_, fs::directory_options::skip_permission_denied)) {
        if (!entry.is_regular_file()) continue;
        if (bytesOf(entry.path()).find(text) != std::string::npos)
            holding.push_back(fs::relative(entry.path(), home_).string());
    }
    return holding;
}

std::vector<std::string> FirstDayHome::workspaceServerNames() const {
    std::vector<std::string> names;
    const fs::path folder = home_ / ".corvane/servers";
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const json server = json::parse(bytesOf(entry.path()), nullptr, false);
        if (server.is_object() && server.contains("name")) names.push_back(server["name"].get<std::string>());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<ClientEntry> ClientEntry::fromJSON(const json& entry) {
    if (!entry.is_object() || !entry.contains("command")) return std::nullopt;
    ClientEntry parsed;
    parsed.command = entry["command"].get<std::string>();
    if (const auto arguments = entry.find("args"); arguments != entry.end() && arguments->is_array())
        for (const auto& argument : *arguments) parsed.arguments.push_back(argument.get<std::string>());
    if (const auto variables = entry.find("env"); variables != entry.end() && variables->is_object())
        for (const auto& [name, value] : variables->items()) parsed.environment[name] = value.get<std::string>();
    return parsed;
}

namespace {

// The text of a tool call's first content item; empty when it has none.
std::string firstText(const json& result) {
    const json content = result.value("content", json::array());
    if (!content.is_array() || content.empty() || !content[0].is_object()) return {};
    return content[0].value("text", "");
}

// Whether a whole line of `output` replies to the request `id`.
bool repliesTo(const std::string& output, int id) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line) && !lines.eof();) {
        const json reply = json::parse(line, nullptr, false);
        if (reply.is_object() && reply.value("id", json()) == id) return true;
    }
    return false;
}

// Writes the requests and reads what the process writes until its reply to
// request `lastID` is in (or 30 seconds have passed): stdin stays open
// meanwhile, as a client keeps it open, since a server may stop at the end
// of its input.
struct Transcript {
    std::string standardOutput;
    std::string standardError;
};

Transcript converse(Subprocess& process, const std::string& input, int lastID) {
    (void)!::write(process.stdinFD(), input.data(), input.size());
    Transcript transcript;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!repliesTo(transcript.standardOutput, lastID) &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd streams[] = {{process.stdoutFD(), POLLIN, 0}, {process.stderrFD(), POLLIN, 0}};
        if (::poll(streams, 2, 100) <= 0) continue;
        std::string* texts[] = {&transcript.standardOutput, &transcript.standardError};
        bool ended = false;
        for (int stream = 0; stream < 2; ++stream) {
            if (!(streams[stream].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t count = ::read(streams[stream].fd, buffer, sizeof buffer);
            if (count > 0) texts[stream]->append(buffer, count);
            else if (stream == 0) ended = true;
        }
        if (ended) break;
    }
    process.closeStdin();
    const auto result = process.terminate(std::chrono::seconds(5));
    transcript.standardOutput += result.standardOutput;
    transcript.standardError += result.standardError;
    return transcript;
}

// Starts the entry in `home` with its environment over the test's, says
// initialize as `clientName`, lists the tools and makes one tool call.
EntryAnswers talkTo(const ClientEntry& entry, const fs::path& home, const std::string& clientName,
                    const json& call) {
    auto environment = Subprocess::currentEnvironment();
    environment["HOME"] = home.string();
    environment["XDG_CONFIG_HOME"] = (home / ".config").string();
    for (const auto& [name, value] : entry.environment) environment[name] = value;
    std::ostringstream input;
    input << request(1, "initialize",
                     {{"protocolVersion", "2025-06-18"},
                      {"capabilities", json::object()},
                      {"clientInfo", {{"name", clientName}, {"version", "1"}}}})
                 .dump()
          << "\n"
          << json{{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}}.dump() << "\n"
          << request(2, "tools/list", json::object()).dump() << "\n"
          << request(3, "tools/call", call).dump() << "\n";
    Subprocess process({.executable = entry.command, .arguments = entry.arguments, .environment = environment,
                        .workingDirectory = std::nullopt, .pipeStdin = true});
    const Transcript transcript = converse(process, input.str(), 3);
    EntryAnswers answers;
    answers.standardError = transcript.standardError;
    std::istringstream lines(transcript.standardOutput);
    for (std::string line; std::getline(lines, line);) {
        const json reply = json::parse(line, nullptr, false);
        if (!reply.is_object() || !reply.contains("id") || !reply.contains("result")) continue;
        const json& answer = reply["result"];
        switch (reply["id"].get<int>()) {
        case 1: answers.initialized = answer.contains("serverInfo"); break;
        case 2:
            if (const auto tools = answer.find("tools"); tools != answer.end() && tools->is_array())
                for (const auto& tool : *tools) answers.tools.push_back(tool.value("name", ""));
            break;
        case 3: answers.environmentValue = firstText(answer); break;
        }
    }
    return answers;
}

} // namespace

EntryAnswers askEntry(const ClientEntry& entry, const fs::path& home, const std::string& variable) {
    return talkTo(entry, home, "journey", {{"name", "env"}, {"arguments", {{"name", variable}}}});
}

EntryAnswers askRouter(const ClientEntry& entry, const fs::path& home, const std::string& clientName,
                       const std::string& server, const std::string& variable) {
    return talkTo(entry, home, clientName,
                  {{"name", "execute_tool"},
                   {"arguments", {{"server", server}, {"tool", "env"}, {"arguments", {{"name", variable}}}}}});
}

std::optional<std::string> lastSyncOf(const fs::path& home, const std::string& clientName) {
    const json stored = json::parse(bytesOf(home / ".corvane/client-sync.json"), nullptr, false);
    const json records = stored.is_object() ? stored.value("payload", json::array()) : stored;
    if (!records.is_array()) return std::nullopt;
    for (const json& record : records)
        if (record.is_object() && record.value("clientName", "") == clientName && record.contains("lastSuccessfulSyncAt"))
            return record["lastSuccessfulSyncAt"].dump();
    return std::nullopt;
}

void writeBusyFirstDay(const FirstDayHome& home, int serverCount) {
    const std::vector<fs::path> files{home.claudeDesktopFile(), home.claudeCodeFile(), home.cursorFile()};
    std::vector<json> servers(files.size(), json::object());
    for (int index = 0; index < serverCount; ++index) {
        const std::string name = "server-" + std::to_string(index);
        servers[static_cast<std::size_t>(index) % files.size()][name] = stdioServer(name);
    }
    for (std::size_t client = 0; client < files.size(); ++client)
        writeJSON(files[client], {{"mcpServers", servers[client]}});
}

} // namespace velmo::testing
