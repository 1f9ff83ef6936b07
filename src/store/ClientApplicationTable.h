#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// A client's desktop application as the restart finds and reopens it.
struct ClientApplication {
    // The programs its main process runs (absolute paths; links are
    // resolved when compared). A running process is the client's only when
    // it runs one of these: a name alone never identifies it.
    std::vector<std::filesystem::path> executables;
    // Its desktop entries without ".desktop", tried in order when reopening.
    std::vector<std::string> desktopEntryIDs;

    bool operator==(const ClientApplication&) const = default;
};

// Which clients have a desktop application to restart, by display name.
class ClientApplicationTable {
public:
    explicit ClientApplicationTable(std::map<std::string, ClientApplication> applications);

    // Claude Desktop, Cursor and Visual Studio Code, where their Linux
    // packages install them under `systemRoot`. Claude Code and Codex are
    // terminal programs that load a new configuration in their next session;
    // Devin Desktop is not restarted.
    static ClientApplicationTable standard(const std::filesystem::path& systemRoot = "/");

    // None for a client without an application.
    const ClientApplication* application(std::string_view clientName) const;

private:
    std::map<std::string, ClientApplication, std::less<>> applications_;
};

} // namespace velmo
