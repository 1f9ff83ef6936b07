#include "store/ClientApplicationTable.h"

namespace velmo {

ClientApplicationTable::ClientApplicationTable(std::map<std::string, ClientApplication> applications)
    : applications_(applications.begin(), applications.end())
{
}

ClientApplicationTable ClientApplicationTable::standard(const std::filesystem::path& systemRoot)
{
    const auto& system = systemRoot;
    // The folders are those discovery looks for; the program in each is the
    // Electron binary the package starts (its launcher in /usr/bin is a
    // script or a link to it).
    return ClientApplicationTable({
        {"Claude Desktop",
         {{system / "usr/share/claude-desktop/claude-desktop", system / "opt/Claude/claude-desktop"},
          {"claude-desktop"}}},
        {"Cursor", {{system / "usr/share/cursor/cursor", system / "opt/Cursor/cursor"}, {"cursor"}}},
        {"Visual Studio Code",
         {{system / "usr/share/code/code", system / "opt/visual-studio-code/code",
           system / "snap/code/current/usr/share/code/code"},
          {"code", "code_code"}}},
    });
}

const ClientApplication* ClientApplicationTable::application(std::string_view clientName) const
{
    const auto found = applications_.find(clientName);
    return found == applications_.end() ? nullptr : &found->second;
}

} // namespace velmo
