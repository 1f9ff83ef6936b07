#include "FirstDayHome.h"

#include "platform/FileIO.h"
#include "platform/Subprocess.h"

#include <chrono>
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

EntryAnswers askEntry(const ClientEntry& entry, const fs::path& home, const std::string& variable) {
    auto environment = Subprocess::currentEnvironment();
    environment["HOME"] = home.string();
    environment["XDG_CONFIG_HOME"] = (home / ".config").string();
    for (const auto& [name, value] : entry.environment) environment[name] = value;
    std::ostringstream input;
    input << request(1, "initialize",
                     {{"protocolVersion", "2025-06-18"},
                      {"capabilities", json::object()},
                      {"clientInfo", {{"name", "journey"}, {"version", "1"}}}})
                 .dump()
          << "\n"
          << json{{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}}.dump() << "\n"
          << request(2, "tools/list", json::object()).dump() << "\n"
          << request(3, "tools/call", {{"name", "env"}, {"arguments", {{"name", variable}}}}).dump() << "\n";
    const auto result = Subprocess::run({.executable = entry.command, .arguments = entry.arguments,
                                         .environment = environment, .workingDirectory = std::nullopt,
                                         .pipeStdin = true},
                                        std::chrono::seconds(30), input.str());
    EntryAnswers answers;
    answers.standardError = result.standardError;
    std::istringstream lines(result.standardOutput);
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
        case 3: answers.environmentValue = answer["content"][0]["text"].get<std::string>(); break;
        }
    }
    return answers;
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
