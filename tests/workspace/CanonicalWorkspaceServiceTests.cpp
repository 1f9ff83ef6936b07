/*
 * Exercises the workspace service against real files in a temporary home folder. Tests save
 * through the service and inspect the files directly, or write files by hand and load them through
 * the service, so both the disk format and the returned lists are held fixed. Later groups cover
 * merging imports into stored servers, repairing outdated entries, and changes made by several
 * writers at once. The manifest, workspace.json, is checked alongside the server files because
 * saves and removals must keep the two in step.
 */
#include "workspace/CanonicalWorkspaceService.h"

#include "TemporaryDirectory.h"
#include "platform/UserFacingError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using ServerList = CanonicalWorkspaceService::ServerList;

// The fixed time has no fraction, so a server that was saved and loaded can be compared with the
// original by plain equality. The id comes from the record's own default; tests that need a copy
// under another id set it themselves.
CanonicalMCPServer server(const std::string& name, const std::string& command = "npx",
                          const Names& arguments = {"-y", "pkg"})
{
    CanonicalMCPServer result;
    result.name = name;
    result.command = command;
    result.arguments = arguments;
    result.importedAt = Dates::TimePoint(std::chrono::seconds(1736937000));
    return result;
}

// Keeps the list's order, so comparing the result also checks the load order.
Names namesOf(const ServerList& servers)
{
    Names names;
    for (const auto& s : servers)
        names.push_back(s.name);
    return names;
}

// Lists every entry, hidden ones and those that are not server files included, which lets a test
// prove that foreign files survived. The set is needed because directory iteration has no defined
// order.
std::set<std::string> filesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The mask drops the file type bits and keeps the permission bits with setuid, setgid and sticky.
// If stat fails, the failure is recorded and the zeroed struct yields 0.
mode_t permissionsOf(const fs::path& path)
{
    struct stat info{};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// The members depend on each other in the order they are declared: home needs the temporary
// folder, and root and the service need home. Destruction runs backwards, so the folder outlives
// the service. Keep this order when adding members.
class CanonicalWorkspaceServiceTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory temporary;
    fs::path home = temporary / "home";
    fs::path root = home / ".corvane";
    CanonicalWorkspaceService service{root, home};

    // Reads the file again on each call, so a test sees the manifest as it stands after the latest
    // step.
    nlohmann::json manifest() const { return nlohmann::json::parse(testing::readFile(root / "workspace.json")); }
    fs::path serverFile(const std::string& stem) const { return root / "servers" / (stem + ".json"); }

    // Makes a file that exists and has its execute bits set, for the tests that repair a launcher
    // path. It is never run.
    fs::path executable(const std::string& name) const
    {
        const auto path = temporary / name;
        testing::writeFile(path, "#!/bin/sh\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
};

TEST_F(CanonicalWorkspaceServiceTest, NewRootGetsItsFoldersAndInitializeWritesOneManifest)
{
    // Loading from a root that does not exist yet is no error: it creates the folders and returns
    // an empty list, but leaves the manifest to initialize or a save.
    EXPECT_TRUE(service.loadServers().empty());
    for (const auto* folder : {"servers", "skills", "backups/codex"})
        EXPECT_TRUE(fs::is_directory(root / folder)) << folder;
    EXPECT_FALSE(fs::exists(root / "workspace.json"));

    service.initialize();
    const auto first = testing::readFile(root / "workspace.json");
    EXPECT_EQ(manifest().at("schemaVersion"), 1);
    EXPECT_EQ(manifest().at("importedClients"), nlohmann::json::array());
    EXPECT_EQ(manifest().at("serverFiles"), nlohmann::json::array());
    EXPECT_EQ(permissionsOf(root / "workspace.json"), 0600);

    // A second call must leave the manifest byte for byte as it was, its updatedAt included.
    service.initialize();
    EXPECT_EQ(testing::readFile(root / "workspace.json"), first);
}

TEST_F(CanonicalWorkspaceServiceTest, SavedServersReadBackInNameOrderFromPrivateFiles)
{
    auto remote = server("GitHub");
    remote.url = "https://api.example.com/mcp/";
    // "Windsurf" is stored as "Devin Desktop". As that name is in the list already, the two
    // collapse, and three names become two in sorted order.
    remote.sourceClients = {"Windsurf", "Cursor", "Devin Desktop"};
    service.saveServers({server("Zed"), remote, server("anthropic")}, "Cursor");

    const auto loaded = service.loadServers();
    // Servers load in name order without regard to case, so anthropic comes before GitHub. The
    // manifest check further down expects plain code-point order, where the upper-case names come
    // first.
    EXPECT_EQ(namesOf(loaded), (Names{"anthropic", "GitHub", "Zed"}));
    EXPECT_EQ(loaded[1].url, "https://api.example.com/mcp/");
    EXPECT_EQ(loaded[1].sourceClients, (Names{"Cursor", "Devin Desktop"}));
    EXPECT_EQ(loaded[1].id, remote.id);

    const auto text = testing::readFile(serverFile("GitHub"));
    EXPECT_NE(text.find("\"https://api.example.com/mcp/\""), std::string::npos) << text;
    EXPECT_EQ(permissionsOf(serverFile("GitHub")), 0600);
    EXPECT_EQ(manifest().at("serverFiles"), (Names{"GitHub.json", "Zed.json", "anthropic.json"}));
    EXPECT_EQ(manifest().at("importedClients"), (Names{"Cursor"}));
}

TEST_F(CanonicalWorkspaceServiceTest, LoadNormalisesTheClientNamesOfHandWrittenFiles)
{
    // The file bypasses the save, so the client names can only have been normalised by the load.
    testing::writeFile(serverFile("x"), R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"x",
        "transport":"stdio","sourceClients":["Windsurf","Cursor","Devin Desktop"]})");
    // Without the .json ending the text file is skipped; treated as a server it would fail the
    // whole load.
    testing::writeFile(root / "servers" / "notes.txt", "not a server");
    const auto loaded = service.loadServers();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].sourceClients, (Names{"Cursor", "Devin Desktop"}));
}

TEST_F(CanonicalWorkspaceServiceTest, SaveDeletesOnlyStaleServerFiles)
{
    testing::writeFile(root / "servers" / "notes.txt", "keep");
    // A leading dot keeps a file out of the clean-up even though it ends in .json.
    testing::writeFile(root / "servers" / ".hidden.json", "keep");
    service.saveServers({server("Old")});
    service.saveServers({server("New")});
    EXPECT_EQ(filesIn(root / "servers"), (std::set<std::string>{".hidden.json", "New.json", "notes.txt"}));

    // Saving an empty list is a valid request that removes the remaining server file; it does not
    // mean "no change".
    service.saveServers({});
    EXPECT_EQ(filesIn(root / "servers"), (std::set<std::string>{".hidden.json", "notes.txt"}));
    EXPECT_EQ(manifest().at("serverFiles"), nlohmann::json::array());
}

// Each character other than a letter, mark, digit, hyphen or underscore becomes one hyphen, with
// no trimming or merging: three spaces give three hyphens. A combining accent after its letter is
// a mark and stays, and an invalid byte turns into a hyphen instead of failing the call.
TEST_F(CanonicalWorkspaceServiceTest, FileStemsKeepLettersMarksAndDigitsOfAnyScript)
{
    const std::pair<const char*, const char*> cases[] = {
        {"my server/β", "my-server-β"},
        {"   ", "---"},
        {"Ünïcode_名前-2", "Ünïcode_名前-2"},
        {"a.b", "a-b"},
        {"e\xcc\x81", "e\xcc\x81"},
        {"bad\xff", "bad-"},
    };
    for (const auto& [name, stem] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CanonicalWorkspaceService::safeFileName(name), stem);
    }
    // An empty name has no stem to use, so the result is a fresh UUID text, and two calls give two
    // different names.
    const auto empty = CanonicalWorkspaceService::safeFileName("");
    EXPECT_TRUE(UUID::parse(empty));
    EXPECT_NE(empty, CanonicalWorkspaceService::safeFileName(""));
}

TEST_F(CanonicalWorkspaceServiceTest, NamesWithOneStemGetDistinctFilesWhateverTheListOrder)
{
    // All of "a-b", "a b" and "a.b" have the stem a-b. The name that equals its stem keeps the
    // plain file, and a-b-2 belongs to the server really called that, so the numbering for the
    // others skips to 3 and 4. The space sorts before the dot, which gives "a b" the lower number
    // in either list order.
    const std::map<std::string, std::string> expected{
        {"a-b.json", "a-b"}, {"a-b-2.json", "a-b-2"}, {"a-b-3.json", "a b"}, {"a-b-4.json", "a.b"}};
    const std::vector<ServerList> orders{
        {server("a.b"), server("a-b"), server("a b"), server("a-b-2")},
        {server("a-b-2"), server("a b"), server("a-b"), server("a.b")},
    };
    for (const auto& servers : orders) {
        service.saveServers(servers);
        // Maps each file to the name stored inside it, because the set of file names alone would
        // not show which server got which file.
        std::map<std::string, std::string> stored;
        for (const auto& file : filesIn(root / "servers"))
            stored[file] = nlohmann::json::parse(testing::readFile(root / "servers" / file)).at("name");
        EXPECT_EQ(stored, expected);
    }

    service.removeServer("a.b");
    EXPECT_EQ(namesOf(service.loadServers()), (Names{"a b", "a-b", "a-b-2"}));
    // In the manifest a-b-2.json comes before a-b.json, since the hyphen sorts before the dot. The
    // remaining servers keep their numbers after the removal.
    EXPECT_EQ(manifest().at("serverFiles"), (Names{"a-b-2.json", "a-b-3.json", "a-b.json"}));
}

// Names are not unique in a list: two records with the same name are both kept, and the second one
// gets a numbered file.
TEST_F(CanonicalWorkspaceServiceTest, TwoServersOfOneNameKeepTheirOwnFiles)
{
    service.saveServers({server("twin"), server("twin", "other")});
    EXPECT_EQ(service.loadServers().size(), 2u);
    EXPECT_EQ(filesIn(root / "servers"), (std::set<std::string>{"twin.json", "twin-2.json"}));
}

TEST_F(CanonicalWorkspaceServiceTest, RemoveDeletesTheFileAndItsManifestEntry)
{
    service.saveServers({server("keep"), server("my server")});
    service.removeServer("my server");
    EXPECT_EQ(namesOf(service.loadServers()), (Names{"keep"}));
    EXPECT_EQ(manifest().at("serverFiles"), (Names{"keep.json"}));

    // This manifest has no schemaVersion and an old date, so both values checked afterwards can
    // only come from a rewrite.
    testing::writeFile(root / "workspace.json",
                       R"({"updatedAt":"2020-01-01T00:00:00Z","serverFiles":["keep.json"]})");
    service.removeServer("absent");
    EXPECT_EQ(manifest().at("schemaVersion"), 1) << "rewritten even when no file existed";
    EXPECT_NE(manifest().at("updatedAt"), "2020-01-01T00:00:00Z");

    // With the manifest gone, a removal still deletes the server file but does not create a new
    // manifest.
    fs::remove(root / "workspace.json");
    service.removeServer("keep");
    EXPECT_TRUE(service.loadServers().empty());
    EXPECT_FALSE(fs::exists(root / "workspace.json"));
}

// The file of a nameless server is called after a random UUID, so its path cannot be worked out
// again from the name. The removal has to find it by the name stored inside.
TEST_F(CanonicalWorkspaceServiceTest, RemoveFindsAServerWithAnEmptyName)
{
    service.saveServers({server(""), server("other")});
    service.removeServer("");
    EXPECT_EQ(namesOf(service.loadServers()), (Names{"other"}));
}

TEST_F(CanonicalWorkspaceServiceTest, ManifestKeepsItsVersionAndGainsNormalisedClients)
{
    // The list holds a number and the manifest has no version. The save must drop the number, keep
    // the usable client names and fill in version 1, not discard the whole manifest.
    testing::writeFile(root / "workspace.json",
                       R"({"importedClients":["Windsurf",3,"Cursor"],"serverFiles":[null]})");
    service.saveServers({server("s")}, "Windsurf");
    EXPECT_EQ(manifest().at("schemaVersion"), 1);
    EXPECT_EQ(manifest().at("importedClients"), (Names{"Cursor", "Devin Desktop"}));

    auto raised = manifest();
    // A version higher than the one a new manifest gets must survive the save; writing 1 back
    // would mislabel the file.
    raised["schemaVersion"] = 3;
    testing::writeFile(root / "workspace.json", raised.dump());
    service.saveServers({server("s")}, "Claude Code");
    EXPECT_EQ(manifest().at("schemaVersion"), 3);
    EXPECT_EQ(manifest().at("importedClients"), (Names{"Claude Code", "Cursor", "Devin Desktop"}));
}

TEST_F(CanonicalWorkspaceServiceTest, ManifestThatIsNotJSONIsReplacedButUnreadableTextRefusesTheSave)
{
    // This text is valid UTF-8 but not JSON, so the save replaces it and starts with a fresh
    // client list.
    testing::writeFile(root / "workspace.json", "{broken");
    service.saveServers({server("s")}, "Cursor");
    EXPECT_EQ(manifest().at("importedClients"), (Names{"Cursor"}));

    // These bytes are not valid UTF-8. Here the save has to stop before it replaces the manifest,
    // and the bytes must still be there afterwards.
    testing::writeFile(root / "workspace.json", "\xff\xfe");
    try {
        service.saveServers({server("t")});
        ADD_FAILURE() << "saved";
    } catch (const UserFacingError& error) {
        EXPECT_EQ(std::string(error.what()), (root / "workspace.json").string() + " is not UTF-8 text; it was left as it is.");
    }
    EXPECT_EQ(testing::readFile(root / "workspace.json"), "\xff\xfe");
}

TEST_F(CanonicalWorkspaceServiceTest, OneDamagedServerFileFailsTheLoadNamingIt)
{
    service.saveServers({server("good")});
    struct Case {
        const char* description;
        std::string bytes;
        std::string message;
    };
    // The deep row nests 100000 arrays to show that the limit of 512 levels ends in an ordinary
    // parse error. The expected texts are only beginnings, because the JSON library may add its
    // own details after them.
    const Case cases[] = {
        {"wrong type", R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"x","transport":"stdio","arguments":[1]})",
         "The server file servers/bad.json could not be read: \"arguments\": The value is not text."},
        {"not JSON", "{", "The server file servers/bad.json is not valid JSON"},
        {"nested too deep", R"({"name":"x","arguments":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "The server file servers/bad.json is not valid JSON: [json.exception.parse_error.101] parse error: nesting "
         "deeper than 512 levels"},
        {"not UTF-8", "\xc3\x28", (root / "servers" / "bad.json").string() + " is not UTF-8 text; it was left as it is."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        testing::writeFile(serverFile("bad"), row.bytes);
        try {
            service.loadServers();
            ADD_FAILURE() << "loaded";
        } catch (const UserFacingError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(row.message)) << error.what();
        }
        // The summary reads the servers too, so it must fail as well and not report a count that
        // leaves out the damaged file.
        EXPECT_THROW(service.summary(), UserFacingError);
        // A failed read must not repair or truncate the file, so its bytes are compared with what
        // was written.
        EXPECT_EQ(testing::readFile(serverFile("bad")), row.bytes);
    }
}

TEST_F(CanonicalWorkspaceServiceTest, LoadServerFindsTheOneFileThatDefinesTheID)
{
    auto target = server("target");
    target.sourceClients = {"Windsurf"};
    // This server carries the target's id as an argument. A search for the id in the file text
    // would match here too, so the lookup must go by the id field.
    auto mentions = server("a-mentions", "echo", {target.id.text()});
    service.saveServers({target, mentions, server("other")});
    // Written in lower case in the file, while a UUID prints in upper case; the lookup has to
    // compare the parsed values.
    const std::string handWrittenID = "2f1c2d3e-0000-4000-8000-000000000001";
    testing::writeFile(serverFile("hand"), R"({"id":")" + handWrittenID + R"(","name":"hand","transport":"stdio"})");
    const std::string escapedID = "3F1C2D3E-0000-4000-8000-000000000002";
    testing::writeFile(serverFile("escaped"),
                       R"({"id":"3F1C2D3E-0000-4000-8000-000000000002","name":"escaped","transport":"stdio"})");

    struct Case {
        const char* description;
        std::string id;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"named in another server's arguments too", target.id.text(), "target"},
        {"written in lower case by hand", handWrittenID, "hand"},
        {"spelt with an escape", escapedID, "escaped"},
        {"defined nowhere", "4F1C2D3E-0000-4000-8000-000000000003", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        const auto id = UUID::parse(row.id);
        ASSERT_TRUE(id);
        const auto loaded = service.loadServer(*id);
        // Checks presence on both sides first, so that the unknown id can leave the loop body
        // early without an empty result being dereferenced.
        ASSERT_EQ(loaded.has_value(), row.name.has_value());
        if (!row.name)
            continue;
        EXPECT_EQ(loaded->name, *row.name);
        EXPECT_EQ(loaded->id, *id);
    }
    // Reading a single server normalises the client names just as loading the whole list does.
    EXPECT_EQ(service.loadServer(target.id)->sourceClients, (Names{"Devin Desktop"}));
}

// One damaged file fails every reader of the servers alike, the launcher's
// read of its one server too, with the same sentence.
TEST_F(CanonicalWorkspaceServiceTest, LoadServerFailsOnADamagedFileAsLoadServersDoes)
{
    // The server asked for is intact; only the file next to it is damaged.
    const auto good = server("good");
    service.saveServers({good});
    testing::writeFile(serverFile("broken"), "{ this is not a server file");
    std::string loadError;
    try {
        service.loadServers();
    } catch (const UserFacingError& error) {
        loadError = error.what();
    }
    // If loadServers had not thrown, the text would be empty and the test would stop here, before
    // comparing against nothing.
    ASSERT_TRUE(loadError.starts_with("The server file servers/broken.json")) << loadError;
    try {
        service.loadServer(good.id);
        ADD_FAILURE() << "loaded beside a damaged file";
    } catch (const UserFacingError& error) {
        EXPECT_EQ(error.what(), loadError);
    }
}

TEST_F(CanonicalWorkspaceServiceTest, SummaryCountsServersSkillsAndCodexBackups)
{
    service.saveServers({server("a"), server("b")}, "Windsurf");
    // Two of the four files count as backups: stray.txt has the wrong ending and .hidden.toml
    // starts with a dot. Among the skills only writer counts, as a folder holding a SKILL.md; the
    // empty folder and the loose file do not.
    testing::writeFile(root / "backups" / "codex" / "config-20250115-103000-000.toml", "");
    testing::writeFile(root / "backups" / "codex" / "config-20250116-103000-000.toml", "");
    testing::writeFile(root / "backups" / "codex" / "stray.txt", "");
    testing::writeFile(root / "backups" / "codex" / ".hidden.toml", "");
    testing::writeFile(root / "skills" / "writer" / "SKILL.md", "");
    fs::create_directories(root / "skills" / "empty");
    testing::writeFile(root / "skills" / "loose.md", "");

    const auto summary = service.summary();
    EXPECT_EQ(summary.rootPath, "~/.corvane");
    EXPECT_EQ(summary.serverCount, 2);
    EXPECT_EQ(summary.skillCount, 1);
    EXPECT_EQ(summary.backupCount, 2);
    EXPECT_EQ(summary.importedClients, (Names{"Devin Desktop"}));
    ASSERT_TRUE(summary.lastUpdated);
    // Compared as text because the manifest stores the date in that form.
    EXPECT_EQ(Dates::iso8601(*summary.lastUpdated), manifest().at("updatedAt").get<std::string>());
}

TEST_F(CanonicalWorkspaceServiceTest, DisplayPathAbbreviatesOnlyTheHomeFolderItself)
{
    // Neither path needs to exist, as the check is on text alone. "/home/anna" begins with the
    // characters of "/home/ann" but is another folder, so the home path must end at a separator or
    // at the end of the text.
    const CanonicalWorkspaceService elsewhere(fs::path("/srv/x"), fs::path("/home/ann"));
    EXPECT_EQ(elsewhere.displayPath("/home/ann/.corvane"), "~/.corvane");
    EXPECT_EQ(elsewhere.displayPath("/home/ann"), "~");
    EXPECT_EQ(elsewhere.displayPath("/home/anna/.corvane"), "/home/anna/.corvane");
    EXPECT_EQ(elsewhere.displayPath("/srv/x"), "/srv/x");
}

// Adds one stored server to the workspace before each test. Its name leads to the file
// My-Server.json, and names such as "my_server" and "MY-SERVER" count as the same server when
// merging.
class MergeTest : public CanonicalWorkspaceServiceTest {
protected:
    CanonicalMCPServer stored = [] {
        auto s = server("My Server");
        s.environment = {{"A", "1"}};
        s.headers = {{"H", "v"}};
        s.sourceClients = {"Claude Code"};
        s.secretReferences = {"B_KEY"};
        return s;
    }();

    void SetUp() override { service.saveServers({stored}); }
};

// Each row imports a copy with a new id, so the match has to come from the name. The listed
// differences do not make a conflict: the import joins the stored server, whose name and id stay.
TEST_F(MergeTest, EquivalentImportJoinsTheStoredDefinition)
{
    struct Case {
        const char* description;
        std::function<void(CanonicalMCPServer&)> change;
    };
    const Case cases[] = {
        {"same name", [](auto&) {}},
        {"name with another key spelling", [](auto& s) { s.name = "my_server"; }},
        {"disabled tools differ", [](auto& s) { s.disabledTools = {"x"}; }},
        {"secret bindings differ", [](auto& s) { s.secretBindings = {{"K", "V"}}; }},
        {"OAuth differs", [](auto& s) { s.usesOAuth = true; }},
        {"forwarded variables in another order and repeated",
         [](auto& s) { s.forwardedEnvironmentVariables = {"Y", "X", "Y"}; }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        service.saveServers({stored});
        // This row is recognised by the start of its description, so rewording it would skip the
        // setup. Its stored side needs the variables X and Y, to be compared with the incoming Y,
        // X, Y as a set.
        if (std::string(row.description).starts_with("forwarded")) {
            auto withForwarded = stored;
            withForwarded.forwardedEnvironmentVariables = {"X", "Y"};
            service.saveServers({withForwarded});
        }
        auto incoming = stored;
        incoming.id = UUID::generate();
        incoming.sourceClients = {"Windsurf"};
        incoming.secretReferences = {"A_KEY", "B_KEY"};
        row.change(incoming);

        EXPECT_TRUE(service.mergeImportedServers({incoming}, "Cursor").empty());
        const auto loaded = service.loadServers();
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0].name, "My Server");
        EXPECT_EQ(loaded[0].id, stored.id);
        // Three sources are united: "Claude Code" from the stored server, "Windsurf" from the
        // incoming one under its newer name, and "Cursor" from the call.
        EXPECT_EQ(loaded[0].sourceClients, (Names{"Claude Code", "Cursor", "Devin Desktop"}));
        EXPECT_EQ(loaded[0].secretReferences, (Names{"A_KEY", "B_KEY"}));
        // Secret references are united, but bindings are not: the stored ones stay even in the row
        // where the import brings its own.
        EXPECT_EQ(loaded[0].secretBindings, stored.secretBindings);
    }
}

TEST_F(MergeTest, DifferentImportIsAConflictAndTheStoredDefinitionStays)
{
    struct Case {
        const char* description;
        std::function<void(CanonicalMCPServer&)> change;
        const char* summary;
    };
    // A changed argument order already counts as a difference. The summary names arguments or
    // environment when one of them differs; the rows for enabled, headers and the bearer variable
    // get the general wording.
    const Case cases[] = {
        {"argument order", [](auto& s) { s.arguments = {"pkg", "-y"}; }, "differs by arguments"},
        {"enabled", [](auto& s) { s.enabled = false; }, "definitions differ"},
        {"headers", [](auto& s) { s.headers.clear(); }, "definitions differ"},
        {"bearer variable", [](auto& s) { s.bearerTokenEnvironmentVariable = "T"; }, "definitions differ"},
        {"environment", [](auto& s) { s.environment["A"] = "2"; }, "differs by environment"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        auto incoming = stored;
        incoming.name = "MY-SERVER";
        incoming.sourceClients = {"Windsurf"};
        row.change(incoming);

        const auto conflicts = service.mergeImportedServers({incoming}, "Cursor");
        ASSERT_EQ(conflicts.size(), 1u);
        EXPECT_EQ(conflicts[0].serverName, "MY-SERVER");
        EXPECT_EQ(conflicts[0].existingClients, (Names{"Claude Code"}));
        EXPECT_EQ(conflicts[0].incomingClient, "Cursor");
        EXPECT_EQ(conflicts[0].existingDefinition, stored);
        auto expectedIncoming = incoming;
        // The incoming definition is reported with its client names normalised, but without
        // "Cursor", which appears only as incomingClient.
        expectedIncoming.sourceClients = {"Devin Desktop"};
        EXPECT_EQ(conflicts[0].incomingDefinition, expectedIncoming);
        EXPECT_EQ(conflicts[0].differenceSummary(), row.summary);
        // The import must not touch the stored server at all, which also lets the next row start
        // from the same state.
        EXPECT_EQ(service.loadServers(), ServerList{stored});
    }
}

TEST_F(MergeTest, NewDefinitionsEnterWithTheClientAndLaterOnesSeeEarlierOnes)
{
    // All five go in with one call. The first "fresh" server is new; its twin matches it and adds
    // the reference K; the rival with the command node conflicts with it. This works only if each
    // import is compared with the list as the earlier ones left it. The changed copy of My Server
    // conflicts with the one stored in SetUp.
    auto first = server("fresh");
    auto twin = first;
    twin.name = "Fresh";
    twin.id = UUID::generate();
    twin.secretReferences = {"K"};
    auto rival = server("FRESH", "node");
    auto zeta = server("zeta", "other");
    auto storedRival = stored;
    storedRival.command = "bunx";

    const auto conflicts = service.mergeImportedServers({zeta, first, twin, storedRival, rival}, "Windsurf");

    const auto loaded = service.loadServers();
    EXPECT_EQ(namesOf(loaded), (Names{"fresh", "My Server", "zeta"}));
    // The joined server keeps the id of the one that came first, not the twin's.
    EXPECT_EQ(loaded[0].id, first.id);
    EXPECT_EQ(loaded[0].sourceClients, (Names{"Devin Desktop"}));
    EXPECT_EQ(loaded[0].secretReferences, (Names{"K"}));
    ASSERT_EQ(conflicts.size(), 2u);
    // The rival was last in the call but is reported first, because FRESH sorts before My Server.
    EXPECT_EQ(conflicts[0].serverName, "FRESH") << "ordered by name";
    EXPECT_EQ(conflicts[0].existingDefinition->id, first.id);
    EXPECT_EQ(conflicts[1].serverName, "My Server");
    EXPECT_EQ(manifest().at("importedClients"), (Names{"Devin Desktop"}));
}

TEST_F(MergeTest, ImportingNothingStillRecordsTheClient)
{
    // Setting the file's time back by an hour makes a rewrite visible even on a file system with
    // coarse timestamps.
    fs::last_write_time(serverFile("My-Server"), fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto before = fs::last_write_time(serverFile("My-Server"));
    EXPECT_TRUE(service.mergeImportedServers({}, "Claude Desktop").empty());
    EXPECT_GT(fs::last_write_time(serverFile("My-Server")), before) << "every file rewritten";
    EXPECT_EQ(manifest().at("importedClients"), (Names{"Claude Desktop"}));
}

TEST_F(MergeTest, StoredNamesSharingAKeyAreBothKept)
{
    auto other = stored;
    other.id = UUID::generate();
    other.name = "my_server";
    other.command = "different";
    service.saveServers({stored, other});

    // The import is identical to the stored "my_server", yet it is matched by key with the first
    // candidate. "My Server" loads earlier, because the space sorts before the underscore, so the
    // result is a conflict with that one.
    const auto conflicts = service.mergeImportedServers({other}, "Cursor");
    ASSERT_EQ(conflicts.size(), 1u) << "matched against the first in load order";
    EXPECT_EQ(conflicts[0].existingDefinition->id, stored.id);
    EXPECT_EQ(namesOf(service.loadServers()), (Names{"My Server", "my_server"}));
}

TEST_F(CanonicalWorkspaceServiceTest, RouterEntriesWithABrokenCommandPointAtTheWorker)
{
    const auto worker = executable("velmo-worker").string();
    const auto stillThere = executable("old-worker").string();
    // Only the first entry meets both conditions: it has the --router argument and its command no
    // longer exists. The second still has a working command, and the third has a missing command
    // but is no router.
    service.saveServers({server("broken", "/gone/velmo-worker", {"--router"}),
                         server("working", stillThere, {"--router"}),
                         server("plain", "/gone/tool", {"serve"})});

    // None of these three calls offers a usable executable, so nothing may change; the stored path
    // stays even though it is broken.
    EXPECT_FALSE(service.healRouterExecutablePath(std::nullopt));
    EXPECT_FALSE(service.healRouterExecutablePath((temporary / "missing").string()));
    EXPECT_FALSE(service.healRouterExecutablePath(temporary.path().string())) << "a folder is no executable";
    EXPECT_EQ(service.loadServers()[0].command, "/gone/velmo-worker");

    EXPECT_TRUE(service.healRouterExecutablePath(worker));
    const auto loaded = service.loadServers();
    // In load order plain comes before working, so index 1 is the entry without --router and index
    // 2 the one whose command still exists.
    EXPECT_EQ(loaded[0].command, worker);
    EXPECT_EQ(loaded[1].command, "/gone/tool");
    EXPECT_EQ(loaded[2].command, stillThere);
    EXPECT_FALSE(service.healRouterExecutablePath(worker)) << "nothing left to repair";
}

TEST_F(CanonicalWorkspaceServiceTest, LocalGitHubServersMoveToTheHostedEndpoint)
{
    // The package name alone does not decide: the entry that runs it through node has the same
    // arguments and stays as it is. The command may be a full path, as npx under /usr/local/bin
    // shows.
    const Names package{"-y", "@modelcontextprotocol/server-github"};
    auto bound = server("a GitHub", "/usr/local/bin/npx", package);
    bound.secretBindings = {{"GITHUB_PERSONAL_ACCESS_TOKEN", "GITHUB_PERSONAL_ACCESS_TOKEN"}};
    bound.workingDirectory = "/tmp";
    auto referenced = server("b GitHub", "npx", package);
    referenced.secretReferences = {"OTHER", "my_github_token"};
    auto tokenless = server("c GitHub", "npx", package);
    auto viaNode = server("d node", "node", package);

    service.saveServers({bound, referenced, tokenless, viaNode});
    EXPECT_EQ(service.migrateLegacyGitHubServers(), (std::vector<UUID>{bound.id, referenced.id, tokenless.id}));

    const auto loaded = service.loadServers();
    EXPECT_EQ(loaded[0].transport, "streamable-http");
    EXPECT_EQ(loaded[0].url, "https://api.githubcopilot.com/mcp/");
    EXPECT_TRUE(loaded[0].command.empty());
    EXPECT_TRUE(loaded[0].arguments.empty());
    EXPECT_TRUE(loaded[0].workingDirectory.empty());
    // The token variable comes from the binding if there is one, and otherwise from a reference
    // that looks like a GitHub token, so "my_github_token" is taken and "OTHER" passed over. With
    // neither, the server still moves, but without a bearer variable.
    EXPECT_EQ(loaded[0].bearerTokenEnvironmentVariable, "GITHUB_PERSONAL_ACCESS_TOKEN");
    EXPECT_EQ(loaded[0].secretBindings, bound.secretBindings);
    EXPECT_EQ(loaded[1].bearerTokenEnvironmentVariable, "my_github_token");
    EXPECT_FALSE(loaded[2].bearerTokenEnvironmentVariable);
    EXPECT_EQ(loaded[3], viaNode);
    // A migrated entry no longer runs the package, so a second run finds nothing to do and returns
    // no ids.
    EXPECT_TRUE(service.migrateLegacyGitHubServers().empty());
}

TEST_F(CanonicalWorkspaceServiceTest, OneLoadMakesBothRepairs)
{
    const auto worker = executable("velmo-worker").string();
    const auto router = server("router", "/gone/velmo-worker", {"--router"});
    const auto github = server("github", "npx", {"-y", "@modelcontextprotocol/server-github"});
    const auto plain = server("plain");
    service.saveServers({router, github, plain});

    const auto repaired = service.loadRepairingServers(worker);
    // Only the migrated server is reported by id. The repaired router entry shows in the list of
    // servers alone.
    EXPECT_EQ(repaired.migratedIDs, std::vector<UUID>{github.id});
    EXPECT_EQ(repaired.servers, service.loadServers()) << "what it returns is what it stored";
    EXPECT_EQ(namesOf(repaired.servers), (Names{"github", "plain", "router"}));
    EXPECT_EQ(repaired.servers[0].transport, "streamable-http");
    EXPECT_EQ(repaired.servers[2].command, worker);

    // Nothing left to repair: the same servers, nothing written.
    const auto written = fs::last_write_time(root / "workspace.json");
    const auto again = service.loadRepairingServers(worker);
    EXPECT_EQ(again.servers, repaired.servers);
    EXPECT_TRUE(again.migratedIDs.empty());
    EXPECT_EQ(fs::last_write_time(root / "workspace.json"), written);

    // Without a usable launcher only the migration runs.
    service.saveServers({router});
    EXPECT_EQ(service.loadRepairingServers(std::nullopt).servers.at(0).command, "/gone/velmo-worker");
}

// Two processes that each add their own servers at the same time: with the
// workspace lock neither save drops the other's files.
TEST_F(CanonicalWorkspaceServiceTest, ConcurrentSavesFromTwoProcessesKeepBothUpdates)
{
    // Creates the folders and the manifest before the fork, so the children compete over adding
    // servers and not over the first setup.
    service.initialize();
    constexpr int perProcess = 20;
    // The pipe serves as a starting gate: nothing is written to it, and closing its last write end
    // releases both children at once.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (const char* prefix : {"left", "right"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must leave through _exit. A normal return would run the fixture's destructor
        // in the child and delete the folder that the other processes are still using.
        if (child == 0) {
            ::close(go[1]);
            char start;
            // The read returns 0 only when every write end is closed, which is why the child first
            // closes its own copy; otherwise it would wait for itself. Status 2 marks a read that
            // ended in some other way, and 1 an exception while saving.
            int status = ::read(go[0], &start, 1) == 0 ? 0 : 2;
            try {
                // Each child uses a service object of its own, so the two can coordinate only
                // through the file system.
                const CanonicalWorkspaceService own(root, home);
                for (int i = 0; i < perProcess; ++i)
                    own.saveServer(server(prefix + std::to_string(i)));
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]); // both start together
    for (const pid_t child : children) {
        int status = 0;
        // Waiting for both children comes before the count, since a child that is still saving
        // would make it too low.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Two processes with 20 servers each give 40. A save based on an outdated list would delete
    // the other side's files and lower both counts.
    EXPECT_EQ(service.loadServers().size(), 2u * perProcess);
    EXPECT_EQ(manifest().at("serverFiles").size(), 2u * perProcess);
}

TEST_F(CanonicalWorkspaceServiceTest, SaveServerReplacesTheDefinitionWithTheSameID)
{
    auto first = server("first");
    service.saveServer(first);
    service.saveServer(server("second"));
    // The id is unchanged, so this save replaces the stored definition and does not add a third
    // one. The file name follows the new name, and first.json has to go.
    first.name = "renamed";
    service.saveServer(first);
    EXPECT_EQ(namesOf(service.loadServers()), (Names{"renamed", "second"}));
    EXPECT_EQ(filesIn(root / "servers"), (std::set<std::string>{"renamed.json", "second.json"}));
}

// A server file that appears while a change runs (a writer that does not
// take the lock) is no file of that change: only the files of the servers
// the change removed or renamed go.
TEST_F(CanonicalWorkspaceServiceTest, AChangeDeletesOnlyTheFilesOfTheServersItRemoved)
{
    auto renamed = server("before");
    service.saveServers({renamed, server("dropped"), server("kept")});
    service.updateServers([&](ServerList servers) {
        // Written from inside the callback, after the list was read, so the returned list knows
        // nothing of this server. A clean-up that deleted every file not in the list would remove
        // it.
        testing::writeFile(serverFile("arrived"), server("arrived").fileText());
        std::erase_if(servers, [](const CanonicalMCPServer& s) { return s.name == "dropped"; });
        for (auto& s : servers) {
            // The server is matched by id, because its name is what changes; before.json must give
            // way to after.json.
            if (s.id == renamed.id)
                s.name = "after";
        }
        return servers;
    });
    EXPECT_EQ(filesIn(root / "servers"), (std::set<std::string>{"after.json", "arrived.json", "kept.json"}));
}

// The shared read serves only while nothing changed the folder: a write of
// this process, or a file another process replaced, added or removed.
TEST_F(CanonicalWorkspaceServiceTest, TheSharedReadFollowsEveryChangeOfTheFolder)
{
    // A second service object on the same folder in the same process. Changes made through it must
    // show in what the first one returns.
    const CanonicalWorkspaceService other(root, home);
    service.saveServers({server("alpha"), server("beta")});
    struct Case {
        const char* description;
        std::function<void()> change;
        Names expected;
    };
    // The rows build on one another: each starts from the folder the previous one left, so their
    // order matters. Rewriting gamma.json with a server called delta shows that the names come
    // from the contents and not from the file name.
    const Case cases[] = {
        {"nothing changed", [] {}, {"alpha", "beta"}},
        {"a save of this process", [&] { other.saveServer(server("gamma")); }, {"alpha", "beta", "gamma"}},
        {"a file rewritten in place", [&] { testing::writeFile(serverFile("gamma"), server("delta").fileText()); },
         {"alpha", "beta", "delta"}},
        {"a file added", [&] { testing::writeFile(serverFile("epsilon"), server("epsilon").fileText()); },
         {"alpha", "beta", "delta", "epsilon"}},
        {"a file removed", [&] { fs::remove(serverFile("alpha")); }, {"beta", "delta", "epsilon"}},
        {"a removal of this process", [&] { other.removeServer("beta"); }, {"delta", "epsilon"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // A read is kept only once the files' times have settled; then a
        // change within one clock tick must still show.
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        // Fills the shared read before the change. Without this call the next one would read the
        // folder anyway and prove nothing.
        service.snapshotServers();
        row.change();
        EXPECT_EQ(namesOf(service.snapshotServers()), row.expected);
        // A second snapshot with no change in between must still agree with a direct load.
        EXPECT_EQ(namesOf(service.snapshotServers()), namesOf(service.loadServers()));
    }
}

} // namespace
} // namespace velmo
