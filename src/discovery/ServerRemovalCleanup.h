#pragma once

#include "platform/UUID.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class CanonicalWorkspaceService;
class ClientConfigurationAdapter;

// What is left to tidy once a server is gone from the workspace: its OAuth
// sign-in, its health snapshot, and its entries in the JSON client files
// other than those it was imported from (those entries are the user's own).
// An entry left behind would be discovered and imported again.
//
// A client file is changed the way a deployment changes it: only the
// members that held the entry are rewritten, every other byte stays, a
// timestamped backup is taken first, the file is written atomically with
// mode 0600, and the client's sync record is taken again so that the drift
// check does not report Velmo's own edit.
struct ServerRemovalCleanup {
    struct Result {
        // Clients whose file lost the entry, in the fixed client order.
        std::vector<std::string> clients;
        // Clients whose file exists but could not be read, parsed or written.
        std::vector<std::string> unreachableClients;

        bool operator==(const Result&) const = default;
    };

    enum class Outcome { removed, notFound, failed };

    using SignInRemoval = std::function<void(const UUID& serverID)>;

    // The workspace root (health snapshots, client backups and sync
    // records); none: <home>/.corvane.
    std::optional<std::filesystem::path> rootURL;
    // The home folder of the client files; none: the current user's.
    std::optional<std::filesystem::path> home;
    // Forgets the server's stored OAuth sign-in; none: the keyring's record.
    SignInRemoval removeSignIn;

    // Never throws: every failure lands in the result or is ignored.
    Result removeEverywhere(std::string_view serverName, const UUID& serverID,
                            const std::set<std::string>& preservingClients) const;

    // Whether `name` is one of `clients`, ignoring letter case and reading
    // "Windsurf" as "Devin Desktop" on both sides.
    static bool containsClient(std::string_view name, const std::set<std::string>& clients);

private:
    std::filesystem::path homeDirectory() const;
    std::filesystem::path workspaceRoot() const;
    // The five JSON clients in the fixed order, at their files under the home folder.
    std::vector<std::unique_ptr<ClientConfigurationAdapter>> jsonClientAdapters() const;
    Outcome removeEntry(std::string_view named, const ClientConfigurationAdapter& from,
                        const CanonicalWorkspaceService& workspace) const;
    void recordEdit(const ClientConfigurationAdapter& adapter, const CanonicalWorkspaceService& workspace) const;
};

} // namespace velmo
