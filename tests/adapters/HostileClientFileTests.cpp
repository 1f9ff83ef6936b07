// What a sync does with a client file that is not a plain file of the
// user's own: it never waits on it, never writes through a link to
// another user's file or out of the home folder, never replaces a file the
// user made read-only, and never drops entries it cannot read as servers.
// Each row syncs ~/.claude.json as the store does (preview, then apply
// and verify) on a temporary home beside a folder that stands for the rest
// of the machine, which no row may change.
#include "ClientAdapterTestSupport.h"
#include "TemporaryDirectory.h"
#include "WithoutFilePrivileges.h"
#include "adapters/ClaudeCodeAdapter.h"
#include "platform/UserFacingError.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::fileMode;
using testing::readFile;
using testing::writeFile;

const std::string userFile = R"({"theme": "dark", "mcpServers": {"mine": {"command": "/usr/bin/mine"}}})";

// Every entry under a folder with its type, mode, owner and bytes.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info{};
        ::lstat(entry.path().c_str(), &info);
        std::string described = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid);
        if (S_ISREG(info.st_mode))
            described += " " + readFile(entry.path());
        else if (S_ISLNK(info.st_mode))
            described += " -> " + fs::read_symlink(entry.path()).string();
        contents.emplace(entry.path().lexically_relative(folder).string(), described);
    }
    return contents;
}

void makeSocket(const fs::path& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof(address.sun_path));
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(socket);
}

class Home {
public:
    Home() {
        fs::create_directories(home);
        fs::create_directories(outside);
        workspace.saveServers({testing::stdioServer("alpha")});
    }

    // Preview, apply and verify: a sync of the file as the store runs it.
    void sync() const {
        const ClaudeCodeAdapter adapter(clientFile, RoutingModeStore(workspace.rootURL()));
        adapter.applyAndVerify(adapter.previewDeployment(workspace, testing::entryCommands()), workspace);
    }
    std::string syncFailure() const {
        try {
            sync();
        } catch (const UserFacingError& error) {
            return error.what();
        }
        return {};
    }

    testing::TemporaryDirectory folder;
    const fs::path home = folder / "home";
    // Stands for every folder of the machine outside the home.
    const fs::path outside = folder / "elsewhere";
    const fs::path clientFile = home / ".claude.json";
    const fs::path dotfile = home / "dotfiles/claude.json";
    const CanonicalWorkspaceService workspace{home / ".corvane", home};
};

// The home's files apart from the workspace.
std::map<std::string, std::string> userFilesOf(const Home& home) {
    auto contents = contentsOf(home.home);
    std::erase_if(contents, [](const auto& entry) { return entry.first.starts_with(".corvane"); });
    return contents;
}

struct Row {
    std::string description;
    std::function<void(const Home&)> arrange;
    // The sentence the sync fails with; empty: it succeeds.
    std::function<std::string(const Home&)> refusal;
    // What the sync left; after a refusal the client file is as it was too.
    std::function<void(const Home&)> check = [](const Home&) {};
    bool needsRoot = false;
};

bool holdsAlpha(const fs::path& file) {
    const auto servers = nlohmann::json::parse(readFile(file)).at("mcpServers");
    return servers.contains("alpha") && servers.contains("mine");
}

std::vector<Row> rows() {
    const auto none = [](const Home&) { return std::string(); };
    return {
        {"a FIFO, which a plain open would wait on for ever",
         [](const Home& h) { ASSERT_EQ(::mkfifo(h.clientFile.c_str(), 0600), 0); },
         [](const Home& h) { return "Could not read " + h.clientFile.string() + ": Is a named pipe, not a regular file."; }},
        {"a socket", [](const Home& h) { makeSocket(h.clientFile); },
         [](const Home& h) { return "Could not read " + h.clientFile.string() + ": Is a socket, not a regular file."; }},
        {"a folder", [](const Home& h) { writeFile(h.clientFile / "kept", "x"); },
         [](const Home& h) { return "Could not read " + h.clientFile.string() + ": Is a directory."; }},
        {"a link to another user's file in a folder of its own",
         [](const Home& h) {
             const passwd* nobody = ::getpwnam("nobody");
             ASSERT_NE(nobody, nullptr);
             const fs::path shared = h.outside / "shared/claude.json";
             writeFile(shared, userFile);
             ASSERT_EQ(::chown(shared.parent_path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
             ASSERT_EQ(::chown(shared.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
             fs::create_symlink(shared, h.clientFile);
         },
         [](const Home& h) {
             return h.clientFile.string() + " is a link to " + (h.outside / "shared/claude.json").string() +
                    ", which belongs to another user; Velmo left it as it is.";
         },
         [](const Home&) {}, true},
        {"a dangling link inside the home: the file is made where it points",
         [](const Home& h) {
             fs::create_directories(h.dotfile.parent_path());
             fs::create_symlink(h.dotfile, h.clientFile);
         },
         none,
         [](const Home& h) {
             EXPECT_TRUE(fs::is_symlink(h.clientFile));
             EXPECT_EQ(fileMode(h.dotfile), 0600u);
             EXPECT_TRUE(nlohmann::json::parse(readFile(h.dotfile)).at("mcpServers").contains("alpha"));
         }},
        {"a dangling link out of the home",
         [](const Home& h) { fs::create_symlink(h.outside / "claude.json", h.clientFile); },
         [](const Home& h) {
             return h.clientFile.string() + " is a link to " + (h.outside / "claude.json").string() +
                    ", outside the home folder; Velmo left it as it is.";
         }},
        {"a link to the user's own file: written at its target, the link kept",
         [](const Home& h) {
             writeFile(h.dotfile, userFile);
             fs::permissions(h.dotfile, static_cast<fs::perms>(0644));
             fs::create_symlink("dotfiles/claude.json", h.clientFile);
         },
         none,
         [](const Home& h) {
             EXPECT_TRUE(fs::is_symlink(h.clientFile));
             EXPECT_EQ(fileMode(h.dotfile), 0644u);
             EXPECT_TRUE(holdsAlpha(h.dotfile));
         }},
        {"a file the user made read-only",
         [](const Home& h) {
             writeFile(h.clientFile, userFile);
             fs::permissions(h.clientFile, static_cast<fs::perms>(0444));
         },
         [](const Home& h) { return h.clientFile.string() + " is read-only; Velmo left it as it is."; },
         [](const Home& h) { EXPECT_EQ(fileMode(h.clientFile), 0444u); }},
        {"a servers member that is an array",
         [](const Home& h) { writeFile(h.clientFile, R"({"mcpServers": [{"command": "/usr/bin/mine"}]})"); },
         [](const Home&) {
             return std::string("Claude Code configuration holds \"mcpServers\" as an array where an object "
                                "belongs; Velmo left the file as it is.");
         }},
    };
}

TEST(HostileClientFile, EachIsRefusedWithItsReasonOrSyncedWhereItIsTheUsersOwn) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.description);
        if (row.needsRoot && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << row.description << ": only the superuser can give a file away\n";
            continue;
        }
        const Home home;
        ASSERT_NO_FATAL_FAILURE(row.arrange(home));
        const auto outsideBefore = contentsOf(home.outside);
        const auto clientBefore = userFilesOf(home);

        const std::string expected = row.refusal(home);
        EXPECT_EQ(home.syncFailure(), expected);

        EXPECT_EQ(contentsOf(home.outside), outsideBefore) << "nothing outside the home changes";
        if (!expected.empty()) {
            EXPECT_FALSE(fs::exists(home.home / ".corvane/backups/claude-code")) << "no snapshot or backup";
            EXPECT_EQ(userFilesOf(home), clientBefore);
        }
        row.check(home);
    }
}

// The superuser reads every file, so the refusal is checked without the
// capabilities that allow it (WithoutFilePrivileges); an ordinary user's
// read is refused as it is.
TEST(HostileClientFile, AFileTheUserMayNotReadIsRefusedAndLeftAlone) {
    const Home home;
    writeFile(home.clientFile, userFile);
    fs::permissions(home.clientFile, static_cast<fs::perms>(0200));

    {
        const testing::WithoutFilePrivileges asAnOrdinaryUser;
        EXPECT_EQ(home.syncFailure(), "Could not read " + home.clientFile.string() + ": Permission denied.");
    }
    EXPECT_EQ(fileMode(home.clientFile), 0200u);
    fs::permissions(home.clientFile, static_cast<fs::perms>(0600));
    EXPECT_EQ(readFile(home.clientFile), userFile);
    EXPECT_FALSE(fs::exists(home.home / ".corvane/backups/claude-code"));
}

} // namespace
} // namespace velmo
