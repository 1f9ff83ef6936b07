// A save of the server store that never finished (its process killed, as a
// crash or a power cut would stop it) leaves the servers as they were before
// it or as it made them: every id once, never one server in two files.
#include "workspace/CanonicalWorkspaceService.h"

#include "TemporaryDirectory.h"
#include "platform/UserFacingError.h"
#include "workspace/WorkspaceUndoRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using ServerList = CanonicalWorkspaceService::ServerList;
using Clock = std::chrono::steady_clock;

constexpr std::string_view suffix = "-x";

CanonicalMCPServer server(const std::string& name)
{
    CanonicalMCPServer made;
    made.name = name;
    made.command = "/usr/local/bin/" + name;
    return made;
}

// Every server moves to another file: its name gains or loses the suffix.
ServerList toggled(ServerList servers)
{
    for (auto& each : servers) {
        if (each.name.ends_with(suffix))
            each.name.resize(each.name.size() - suffix.size());
        else
            each.name += suffix;
    }
    return servers;
}

std::set<std::string> serverFilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".json")
            names.insert(entry.path().filename().string());
    }
    return names;
}

// A folder in memory where there is one: a kill loses no byte written to
// the page cache, so the disk's flushes only make the saves slow here.
fs::path memoryBackedFolder()
{
    const fs::path memory = "/dev/shm";
    std::error_code error;
    return fs::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0 ? memory
                                                                                  : fs::temp_directory_path();
}

class InterruptedSaveTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory home{memoryBackedFolder()};
    fs::path root = home / ".corvane";
    CanonicalWorkspaceService workspace{root, home.path()};
    fs::path serverFile(const std::string& stem) const { return root / "servers" / (stem + ".json"); }
};

// Where the check of one load failed, or nothing: each id once, and every
// name from the same save (all with the suffix or none).
std::string unevenLoad(const ServerList& servers, const std::set<UUID>& ids)
{
    std::set<UUID> loaded;
    std::size_t suffixed = 0;
    for (const auto& each : servers) {
        if (!loaded.insert(each.id).second)
            return each.name + " loaded twice";
        suffixed += each.name.ends_with(suffix) ? 1 : 0;
    }
    if (loaded != ids)
        return std::to_string(servers.size()) + " servers, not the saved ids";
    if (suffixed != 0 && suffixed != servers.size())
        return std::to_string(suffixed) + " of the names from another save";
    return {};
}

TEST_F(InterruptedSaveTest, ASaveKilledAtAnyMomentLeavesTheServersOfOneWholeSave)
{
    ServerList servers;
    for (int index = 0; index < 20; ++index)
        servers.push_back(server("srv" + std::to_string(index)));
    workspace.saveServers(servers);
    std::set<UUID> ids;
    for (const auto& each : servers)
        ids.insert(each.id);

    // The kills spread over the first saves of each child, however long a
    // save takes on this machine.
    const auto started = Clock::now();
    for (int save = 0; save < 4; ++save)
        workspace.updateServers(toggled);
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started) / 4;
    std::mt19937 random(20261228);
    std::uniform_int_distribution<std::int64_t> delay(0, 3 * saveTime.count() + 1000);

    for (int kill = 0; kill < 300; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                const CanonicalWorkspaceService own(root, home.path());
                for (;;)
                    own.updateServers(toggled);
            } catch (...) {
            }
            ::_exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";

        // A reader sees one whole save while the record of the killed one
        // is still there; the next writer undoes what it began.
        const CanonicalWorkspaceService reader(root, home.path());
        ASSERT_EQ(unevenLoad(reader.loadServers(), ids), "");
        ASSERT_EQ(reader.summary().serverCount, 20);
        ASSERT_EQ(serverFilesIn(root / "servers").size(), 20u);
        ASSERT_FALSE(fs::exists(WorkspaceUndoRecord::location(root)));
    }
}

// A change left unfinished by a writer that died: the files it replaced,
// created and removed read as before it until the next writer undoes it.
TEST_F(InterruptedSaveTest, AReaderTakesTheFilesAsTheyWereBeforeAnUnfinishedChange)
{
    const auto kept = server("kept");
    auto moved = server("moved");
    workspace.saveServers({kept, moved});
    const auto manifestBefore = testing::readFile(root / "workspace.json");
    const auto movedBefore = testing::readFile(serverFile("moved"));

    // What a save renaming "moved" had done when it was killed: the new
    // file written, the old one removed, the manifest not yet written.
    const WorkspaceUndoRecord record(root, {{"servers/moved-x.json", std::nullopt},
                                            {"servers/moved.json", movedBefore},
                                            {"workspace.json", manifestBefore}});
    record.write();
    auto renamed = moved;
    renamed.name = "moved-x";
    testing::writeFile(serverFile("moved-x"), renamed.fileText());
    fs::remove(serverFile("moved"));

    const auto names = [](const ServerList& servers) {
        std::vector<std::string> result;
        for (const auto& each : servers)
            result.push_back(each.name);
        return result;
    };
    EXPECT_EQ(names(workspace.loadServers()), (std::vector<std::string>{"kept", "moved"}));
    EXPECT_EQ(workspace.loadServer(moved.id)->name, "moved");
    EXPECT_EQ(serverFilesIn(root / "servers"), (std::set<std::string>{"kept.json", "moved-x.json"}))
        << "reading changes nothing";

    workspace.saveServer(server("added"));
    EXPECT_EQ(serverFilesIn(root / "servers"), (std::set<std::string>{"added.json", "kept.json", "moved.json"}));
    EXPECT_EQ(testing::readFile(serverFile("moved")), movedBefore);
    EXPECT_FALSE(fs::exists(WorkspaceUndoRecord::location(root)));
}

TEST_F(InterruptedSaveTest, ADamagedRecordRefusesTheLoadAndIsLeftAlone)
{
    workspace.saveServers({server("kept")});
    const auto location = WorkspaceUndoRecord::location(root);
    testing::writeFile(location, "not a record");
    const std::string sentence = location.string() +
                                 " could not be read (not a change record); it records a change of the workspace "
                                 "that did not finish.";
    for (const auto& [description, load] : std::map<std::string, std::function<void()>>{
             {"a reader", [&] { workspace.loadServers(); }},
             {"a writer", [&] { workspace.saveServer(server("added")); }},
         }) {
        SCOPED_TRACE(description);
        try {
            load();
            ADD_FAILURE() << "loaded";
        } catch (const UserFacingError& error) {
            EXPECT_EQ(std::string(error.what()), sentence);
        }
    }
    EXPECT_EQ(testing::readFile(location), "not a record");
    EXPECT_EQ(serverFilesIn(root / "servers"), (std::set<std::string>{"kept.json"}));
}

// One server in two files (a save of an older version cut short, or a copy
// made by hand): every reader keeps the file the last completed save wrote,
// else the first by name, says which it set aside, and the next save removes
// that one.
TEST_F(InterruptedSaveTest, AServerInTwoFilesLoadsOnceFromTheFileTheLastSaveWrote)
{
    struct Case {
        const char* description;
        std::optional<std::vector<std::string>> lastSaved; // none: no manifest
        std::string kept, setAside;
    };
    const Case cases[] = {
        {"the last save wrote the first by name", std::vector<std::string>{"srv9-x.json"}, "srv9-x", "srv9"},
        {"the last save wrote the second by name", std::vector<std::string>{"srv9.json"}, "srv9", "srv9-x"},
        {"it wrote both", std::vector<std::string>{"srv9-x.json", "srv9.json"}, "srv9-x", "srv9"},
        {"no manifest", std::nullopt, "srv9-x", "srv9"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        fs::remove_all(root);
        const auto other = server("other");
        workspace.saveServers({other});
        auto copy = server("srv9");
        testing::writeFile(serverFile("srv9"), copy.fileText());
        copy.name = "srv9-x";
        copy.command = "/usr/local/bin/another";
        testing::writeFile(serverFile("srv9-x"), copy.fileText());
        fs::remove(root / "workspace.json");
        if (row.lastSaved) {
            CanonicalWorkspaceManifest manifest;
            manifest.serverFiles = *row.lastSaved;
            manifest.serverFiles.push_back("other.json");
            workspace.writeManifest(manifest);
        }

        const auto servers = workspace.loadServers();
        ASSERT_EQ(servers.size(), 2u);
        EXPECT_EQ(servers[1].name, row.kept);
        EXPECT_EQ(workspace.loadServer(copy.id)->name, row.kept) << "the launcher's read agrees";
        EXPECT_EQ(workspace.snapshotServers(), servers);
        const auto summary = workspace.summary();
        EXPECT_EQ(summary.serverCount, 2);
        EXPECT_EQ(summary.duplicateServerFiles,
                  (std::vector<DuplicateServerFile>{{copy.id, row.kept, row.kept + ".json", row.setAside + ".json"}}));

        workspace.saveServer(other);
        EXPECT_EQ(serverFilesIn(root / "servers"), (std::set<std::string>{"other.json", row.kept + ".json"}));
        EXPECT_TRUE(workspace.summary().duplicateServerFiles.empty());
        EXPECT_EQ(workspace.loadServers(), servers);
    }
}

} // namespace
} // namespace velmo
