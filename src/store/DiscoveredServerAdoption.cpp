/*
 * Recovers a server's full definition by running the client file importer again into a scratch
 * workspace and picking out the entry with the row's name. Loading first narrows the row's clients
 * to those that can be imported, then tries each with each existing source path until one attempt
 * succeeds. A failed attempt only yields nothing, so the caller sees an error when no client is
 * supported or when every attempt has failed.
 */
#include "store/DiscoveredServerAdoption.h"

#include "platform/Text.h"
#include "platform/UUID.h"
#include "store/AppStore.h"
#include "store/ClientFileImport.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <system_error>

namespace velmo {
namespace {

// A workspace of one adoption attempt in the system's temporary folder:
// made owner-only, refused when the name is taken (nobody may prepare it
// for us), and removed with everything the importer wrote when the attempt
// ends.
class ThrowAwayWorkspace {
public:
    ThrowAwayWorkspace()
        : folder_(std::filesystem::temp_directory_path() / ("velmo-adopt-" + UUID::generate().text()))
    {
        // Plain mkdir fails if anything already has the name, a symbolic link included. Throwing
        // here also means the destructor never runs, so a folder this object did not make is not
        // deleted.
        if (::mkdir(folder_.c_str(), 0700) != 0)
            throw std::system_error(errno, std::generic_category(), "Could not create " + folder_.string());
    }
    ~ThrowAwayWorkspace()
    {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    ThrowAwayWorkspace(const ThrowAwayWorkspace&) = delete;
    ThrowAwayWorkspace& operator=(const ThrowAwayWorkspace&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// Only "~" and a leading "~/" stand for the home folder; "~/a.json" becomes a.json under it, while
// a form such as "~name/a.json" is left as it is.
std::filesystem::path resolvedSourcePath(const std::string& path, const std::filesystem::path& home)
{
    if (path == "~")
        return home;
    if (path.starts_with("~/"))
        return home / path.substr(2);
    return path;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// One client and one file: the row's definition as that file has it.
std::optional<DiscoveredServerAdoption> attempt(const MCPServer& row, const std::string& clientName,
                                                const std::filesystem::path& file, const std::filesystem::path& home)
{
    // The scratch folder is made inside the try, so failing to create it counts as a failed
    // attempt too. It is declared first and therefore removed last, after the result has been
    // built.
    try {
        const ThrowAwayWorkspace scratch;
        const CanonicalWorkspaceService workspace(scratch.folder(), home);
        // The same object serves the importer's lookup and the later question of which names were
        // changed, so it has to live through both.
        const KeyringCollisions collisions;
        auto imported = importClientFile(clientName, file, workspace, collisions.lookup());
        for (auto& server : workspace.loadServers()) {
            if (Text::equalsIgnoringCase(server.name, row.name)) {
                server.enabled = false;
                // Has to come before the return statement, which moves the secrets away.
                auto renamed = collisions.renamed(imported.secrets);
                return DiscoveredServerAdoption{std::move(server), std::move(imported.secrets),
                                                importedClientName(clientName), std::move(renamed)};
            }
        }
    } catch (const std::exception&) {
        // This file could not give the definition; the next one may.
    }
    return std::nullopt;
}

} // namespace

DiscoveredServerAdoptionError DiscoveredServerAdoptionError::noSupportedSource(const std::string& sourceClients)
{
    return DiscoveredServerAdoptionError("Velmo cannot import this server from " + sourceClients +
                                         " yet. Open its source configuration to copy it manually.");
}

DiscoveredServerAdoptionError DiscoveredServerAdoptionError::definitionNotFound(const std::string& serverName)
{
    return DiscoveredServerAdoptionError(serverName +
                                         " changed or was removed from its source configuration. Scan again, then retry.");
}

DiscoveredServerAdoption DiscoveredServerAdoption::load(const MCPServer& row, const std::filesystem::path& home)
{
    std::vector<std::string> supported;
    for (const auto& client : row.sourceClients) {
        // The mapped name is only used for the test; the row's own spelling is kept, since the
        // importer is called with it.
        if (AppStore::managedSyncClients().contains(importedClientName(client)))
            supported.push_back(client);
    }
    if (supported.empty())
        throw DiscoveredServerAdoptionError::noSupportedSource(joined(row.sourceClients));
    // Clients and paths are not paired in the row, so every combination is tried, and the first
    // success in row order wins.
    for (const auto& client : supported) {
        for (const auto& path : row.sourcePaths) {
            const auto file = resolvedSourcePath(path, home);
            std::error_code error;
            if (!std::filesystem::exists(file, error))
                continue;
            if (auto adoption = attempt(row, client, file, home))
                return std::move(*adoption);
        }
    }
    throw DiscoveredServerAdoptionError::definitionNotFound(row.name);
}

} // namespace velmo
