#pragma once

// A home as a developer has it before their first start of Velmo: Claude
// Desktop with two stdio servers (one given a plain-text OpenAI key),
// Claude Code with a global and a project server, and Cursor with a remote
// server. The stdio servers are the tests' scriptable fake server, so a
// client entry Velmo writes can be started by hand and asked what it got.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo::testing {

class FirstDayHome {
public:
    static constexpr const char* openAIKey = "sk-proj-firstday7Qm2Vx9Lr4Tz8Kp3Wn6Yb1Hc5Jd0";
    static constexpr const char* keyName = "OPENAI_API_KEY";
    // The names of the servers the clients keep at their top level (not
    // Claude Code's project server, "tracker").
    static const std::vector<std::string>& topLevelServerNames();

    explicit FirstDayHome(std::filesystem::path home);

    std::filesystem::path claudeDesktopFile() const;
    std::filesystem::path claudeCodeFile() const;
    std::filesystem::path cursorFile() const;
    std::filesystem::path projectFolder() const;

    // Writes the three clients' files.
    void write() const;

    // The files under the home (Velmo's workspace included) whose bytes hold
    // `text`, relative to the home.
    std::vector<std::string> filesHolding(const std::string& text) const;

    // The server files of Velmo's workspace, by server name.
    std::vector<std::string> workspaceServerNames() const;

private:
    std::filesystem::path home_;
};

// One client entry as the client would start it.
struct ClientEntry {
    std::string command;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;

    static std::optional<ClientEntry> fromJSON(const nlohmann::json& entry);
};

// What a started entry answered: the tools it listed, and the text of a
// call to its `env` tool for one variable.
struct EntryAnswers {
    bool initialized = false;
    std::vector<std::string> tools;
    std::string environmentValue;
    std::string standardError;
};

// Starts the entry as a client would (its environment over the test's, in
// `home`), says initialize, lists the tools and asks for one variable.
EntryAnswers askEntry(const ClientEntry& entry, const std::filesystem::path& home, const std::string& variable);

// The same through Velmo's router: its entry started as the client
// `clientName` starts it, asked to run the `env` tool of the managed
// server `server` for one variable.
EntryAnswers askRouter(const ClientEntry& entry, const std::filesystem::path& home, const std::string& clientName,
                       const std::string& server, const std::string& variable);

// When Velmo's sync records last say `clientName` was synced, as they
// store it; none before its first sync.
std::optional<std::string> lastSyncOf(const std::filesystem::path& home, const std::string& clientName);

// A busier first day on `home`: `serverCount` stdio servers (no keys),
// dealt in turn to the top levels of Claude Desktop, Claude Code and
// Cursor.
void writeBusyFirstDay(const FirstDayHome& home, int serverCount);

} // namespace velmo::testing
