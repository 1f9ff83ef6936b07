/*
 * Exercises the store that remembers, for each client, what its configuration file looked like
 * when Velmo last touched it. A test typically writes a client file, lets the service record a
 * sync, restore or unwire, and then checks the returned record, a fresh load or the raw
 * client-sync.json. Each call to service() builds a new object, so state passes from step to step
 * through that file alone, while the fixture's clock supplies the dates. The recorded digest of
 * the server section is later compared with the file to tell outside edits from harmless
 * reformatting. Further cases cover damaged stores, renamed clients and parallel writers.
 */
#include "adapters/ClientSyncMetadataService.h"

#include "adapters/ManagedSectionDigest.h"
#include "platform/Digest.h"
#include "workspace/JSONCoding.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <thread>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// The servers stand in reverse alphabetical order, so the sorted names expected in the records
// cannot come from file order.
const std::string cursorFile = R"({
  "mcpServers": {
    "web": {"url": "https://example.com/mcp"},
    "files": {"command": "npx", "args": ["-y", "x"]}
  }
})";

// Dereferences the parsed optional without a check, so the text must be a valid ISO 8601 date.
Dates::TimePoint at(const char* text) { return *Dates::parseISO8601(text); }

class ClientSyncMetadataServiceTest : public ::testing::Test {
protected:
    // The clock lambda reads the fixture's "now" when it is called, so a test can move time by
    // assigning to that member.
    ClientSyncMetadataService service() const {
        return ClientSyncMetadataService(root, [this] { return now; });
    }
    fs::path store() const { return root / "client-sync.json"; }
    // Goes around the service, to plant stores that it would not write itself.
    void writeStore(const std::string& text) const { testing::writeFile(store(), text); }

    testing::TemporaryDirectory folder;
    fs::path root = folder / "workspace";
    fs::path clientFile = folder / "home/.cursor/mcp.json";
    // The extra 750 ms must vanish from the recorded date. The record's decoder rejects fractional
    // seconds, so a date stored with them could not be read back.
    Dates::TimePoint now = at("2025-01-15T10:30:00Z") + std::chrono::milliseconds(750);
};

// Reading and adopting must not create the file as a side effect.
TEST_F(ClientSyncMetadataServiceTest, NoStoreFileIsAnEmptyStore) {
    EXPECT_TRUE(service().load().empty());
    EXPECT_TRUE(service().externallyChangedClients().empty());
    EXPECT_TRUE(service().adoptMissingBaselines().empty());
    EXPECT_FALSE(fs::exists(store()));
}

TEST_F(ClientSyncMetadataServiceTest, VerifiedSyncRecordsTheFileAsItIs) {
    testing::writeFile(clientFile, cursorFile);
    const ClientSyncRecord record = service().recordSuccessfulSync("Cursor", clientFile, 2);

    ClientSyncRecord expected;
    expected.clientName = "Cursor";
    expected.configurationPath = clientFile.string();
    expected.lastSuccessfulSyncAt = at("2025-01-15T10:30:00Z");
    // This hash covers the whole file, whereas the digest below covers the managed server section.
    expected.synchronizedHash = Digest::sha256Hex(cursorFile);
    expected.managedSectionDigest = ManagedSectionDigest::digest(clientFile);
    expected.deployedServerNames = {"files", "web"};
    expected.lastResult = "Verified";
    expected.backupCount = 2;
    EXPECT_EQ(record, expected);
    // A new service object reads the record from disk, so equality also shows that no field was
    // lost in writing.
    EXPECT_EQ(service().load(), (std::map<std::string, ClientSyncRecord>{{"Cursor", expected}}));
}

// Compares the exact text, which pins key order, indentation and slash escaping. Cursor is
// recorded first but must come second in the file. Neither record has a sync date, because a
// restore alone does not set one.
TEST_F(ClientSyncMetadataServiceTest, StoreIsAnEnvelopeWithEscapedSlashesSortedByClient) {
    testing::writeFile(clientFile, "{}");
    service().recordRestore("Cursor", clientFile, 1);
    // No such file exists; it is hashed as if it were empty. The "{}" file above has a hash of its
    // own, but having no servers it shares the empty section digest.
    service().recordRestore("Claude Code", folder / "missing.json", 0);

    std::string escapedFolder = folder.path().string();
    // Turns each "/" into "\/". The insertion moves the slash to at + 1, so the search resumes at
    // at + 2 and does not find the same one again: "/tmp/x" becomes "\/tmp/x", then the slash at 5
    // is handled, giving "\/tmp\/x".
    for (size_t at = escapedFolder.find('/'); at != std::string::npos; at = escapedFolder.find('/', at + 2))
        escapedFolder.insert(at, "\\");
    const std::string emptyHash = Digest::sha256Hex("");
    EXPECT_EQ(testing::readFile(store()), R"({
  "payload": [
    {
      "backupCount": 0,
      "clientName": "Claude Code",
      "configurationPath": ")" + escapedFolder + R"(\/missing.json",
      "deployedServerNames": [],
      "lastResult": "Restored",
      "managedSectionDigest": ")" + emptyHash + R"(",
      "synchronizedHash": ")" + emptyHash + R"("
    },
    {
      "backupCount": 1,
      "clientName": "Cursor",
      "configurationPath": ")" + escapedFolder + R"(\/home\/.cursor\/mcp.json",
      "deployedServerNames": [],
      "lastResult": "Restored",
      "managedSectionDigest": ")" + emptyHash + R"(",
      "synchronizedHash": ")" + Digest::sha256Hex("{}") + R"("
    }
  ],
  "schemaVersion": 1
})");
    EXPECT_EQ(fs::status(store()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Everything about the file is recorded anew, but the date keeps saying when a sync last
// succeeded. It stays in January although the clock has moved on to February.
TEST_F(ClientSyncMetadataServiceTest, UnwireAndRestoreKeepOnlyTheDateOfTheLastVerifiedSync) {
    testing::writeFile(clientFile, cursorFile);
    service().recordSuccessfulSync("Cursor", clientFile, 1);
    // With the file gone, hash and digest fall back to those of empty input and the list of names
    // is empty.
    fs::remove(clientFile);
    now = at("2025-02-01T00:00:00Z");
    const ClientSyncRecord unwired = service().recordUnwired("Cursor", clientFile, 4);
    EXPECT_EQ(unwired.lastSuccessfulSyncAt, at("2025-01-15T10:30:00Z"));
    EXPECT_EQ(unwired.lastResult, "Unwired");
    EXPECT_EQ(unwired.synchronizedHash, Digest::sha256Hex(""));
    EXPECT_EQ(unwired.managedSectionDigest, Digest::sha256Hex(""));
    EXPECT_TRUE(unwired.deployedServerNames.empty());
    EXPECT_EQ(unwired.backupCount, 4);

    // This client has never been synchronized, so there is no date to carry over.
    const ClientSyncRecord restored = service().recordRestore("Codex", folder / "config.toml", 5);
    EXPECT_EQ(restored.lastSuccessfulSyncAt, std::nullopt);
    EXPECT_EQ(restored.lastResult, "Restored");
    EXPECT_EQ(restored.backupCount, 5);
}

TEST_F(ClientSyncMetadataServiceTest, AFileThatIsNotUTF8HasAHashButNoNames) {
    // In UTF-8 the byte E9 starts a three-byte sequence, but a quotation mark follows, so the text
    // cannot be decoded. The hash works on bytes and is unaffected; the server names need text and
    // stay empty.
    const std::string latin1 = "{\"mcpServers\": {\"caf\xE9\": {}}}";
    testing::writeFile(clientFile, latin1);
    const ClientSyncRecord record = service().recordSuccessfulSync("Cursor", clientFile, 0);
    EXPECT_EQ(record.synchronizedHash, Digest::sha256Hex(latin1));
    EXPECT_EQ(record.managedSectionDigest, Digest::sha256Hex(""));
    EXPECT_TRUE(record.deployedServerNames.empty());
}

// An array without the envelope is accepted on reading, and its record survives the rewrite: the
// payload then holds Cursor and Codex.
TEST_F(ClientSyncMetadataServiceTest, ABareListLoadsAndTheNextSaveWritesTheEnvelope) {
    writeStore(R"([{"clientName": "Cursor", "lastResult": "Verified"}])");
    EXPECT_EQ(service().load().at("Cursor").lastResult, "Verified");
    service().recordRestore("Codex", folder / "config.toml", 0);
    const auto document = nlohmann::json::parse(testing::readFile(store()));
    EXPECT_EQ(document.at("schemaVersion"), 1);
    EXPECT_EQ(document.at("payload").size(), 2u);
}

// Six entries shrink to two records. Windsurf takes the name Devin Desktop and, with the later
// date, supplies the surviving count of 1. The two Cursor entries have no date, so the first one,
// with count 3, stays. Both Codex entries fail to decode, one for its fractional seconds and one
// for a numeric result, and are dropped without failing the load.
TEST_F(ClientSyncMetadataServiceTest, WindsurfAndDevinDesktopBecomeOneRecord) {
    writeStore(R"({"schemaVersion": 1, "payload": [
        {"clientName": "Windsurf", "lastSuccessfulSyncAt": "2025-03-01T00:00:00Z", "backupCount": 1},
        {"clientName": "Devin Desktop", "lastSuccessfulSyncAt": "2025-02-01T00:00:00Z", "backupCount": 2},
        {"clientName": "Cursor", "backupCount": 3},
        {"clientName": "Cursor", "backupCount": 4},
        {"clientName": "Codex", "lastSuccessfulSyncAt": "2025-02-01T00:00:00.250Z"},
        {"clientName": "Codex", "lastResult": 1}
    ]})");
    const auto records = service().load();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.at("Devin Desktop").clientName, "Devin Desktop");
    EXPECT_EQ(records.at("Devin Desktop").backupCount, 1);
    EXPECT_EQ(records.at("Cursor").backupCount, 3);

    // Writing under the old name ends up in the same record, which is why the date from March is
    // found and kept.
    const ClientSyncRecord written = service().recordRestore("Windsurf", folder / "w.json", 0);
    EXPECT_EQ(written.clientName, "Devin Desktop");
    EXPECT_EQ(written.lastSuccessfulSyncAt, at("2025-03-01T00:00:00Z"));
}

// Unlike a single bad entry, a store that is damaged as a whole is an error. Recording must fail
// as well and leave the text as it was; treating it as empty would overwrite the records of the
// other clients.
TEST_F(ClientSyncMetadataServiceTest, AStoreThatDoesNotDecodeThrows) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "{\"payload\": "},
        {"an object without an envelope", R"({"clientName": "Cursor"})"},
        {"an envelope whose payload is not a list", R"({"schemaVersion": 1, "payload": {}})"},
    };
    for (const auto& [description, text] : cases) {
        SCOPED_TRACE(description);
        writeStore(text);
        EXPECT_THROW(service().load(), DecodingError);
        EXPECT_THROW(service().recordSuccessfulSync("Cursor", clientFile, 0), DecodingError);
        EXPECT_EQ(testing::readFile(store()), text);
    }
}

TEST_F(ClientSyncMetadataServiceTest, ARootThatCannotBeCreatedFailsTheRecord) {
    // A regular file stands where a parent folder would be needed, so creating the root has to
    // fail.
    testing::writeFile(folder / "taken", "");
    const ClientSyncMetadataService blocked(folder / "taken/workspace", [this] { return now; });
    EXPECT_THROW(blocked.recordSuccessfulSync("Cursor", clientFile, 0), UserFacingError);
}

// Of the three records without a digest, one points to an existing file, one to a missing file and
// one has no path. Only the first can be given a baseline.
TEST_F(ClientSyncMetadataServiceTest, BaselinesAreAdoptedOnlyForRecordsWithAFile) {
    testing::writeFile(clientFile, cursorFile);
    const std::string original = R"({"schemaVersion": 1, "payload": [
        {"clientName": "Cursor", "configurationPath": ")" + clientFile.string() +
                                 R"(", "lastResult": "Verified", "backupCount": 7, "deployedServerNames": ["old"]},
        {"clientName": "Codex", "configurationPath": ")" + (folder / "gone.toml").string() + R"("},
        {"clientName": "Claude Code"}
    ]})";
    writeStore(original);
    EXPECT_EQ(service().adoptMissingBaselines(), std::vector<std::string>{"Cursor"});
    const auto records = service().load();
    EXPECT_EQ(records.at("Cursor").managedSectionDigest, ManagedSectionDigest::digest(clientFile));
    // The names are read again from the file, replacing "old", while the whole-file hash stays
    // unset and the backup count is untouched.
    EXPECT_EQ(records.at("Cursor").deployedServerNames, (std::vector<std::string>{"files", "web"}));
    EXPECT_EQ(records.at("Cursor").backupCount, 7);
    EXPECT_EQ(records.at("Cursor").synchronizedHash, std::nullopt);
    EXPECT_EQ(records.at("Codex").managedSectionDigest, std::nullopt);
    EXPECT_EQ(records.at("Claude Code").managedSectionDigest, std::nullopt);

    const std::string adopted = testing::readFile(store());
    // A second run finds nothing left to adopt and leaves the store's bytes unchanged.
    EXPECT_TRUE(service().adoptMissingBaselines().empty());
    EXPECT_EQ(testing::readFile(store()), adopted);
}

TEST_F(ClientSyncMetadataServiceTest, OnlyChangesInsideTheServersAreDrift) {
    const fs::path codexFile = folder / "home/.codex/config.toml";
    testing::writeFile(clientFile, cursorFile);
    // This file has no servers, which matters below: deleting it changes nothing in its server
    // section.
    testing::writeFile(codexFile, "model = \"o3\"\n");
    service().recordSuccessfulSync("Cursor", clientFile, 0);
    service().recordSuccessfulSync("OpenAI Codex", codexFile, 0);
    // A record from before digests were kept is never reported.
    auto payload = nlohmann::json::array();
    for (const auto& [name, record] : service().load()) payload.push_back(record.toJSON(JSONEncoder{}));
    payload.push_back({{"clientName", "Claude Code"}, {"configurationPath", (folder / "gone.json").string()}});
    writeStore(nlohmann::json{{"schemaVersion", 1}, {"payload", payload}}.dump());

    // Member order, a comment, escaped slashes, a trailing comma and a new "theme" all change the
    // bytes, but the servers mean the same, so no drift may be reported.
    testing::writeFile(clientFile, R"({"mcpServers": {"files": {"args": ["-y", "x"], "command": "npx"},
        // reformatted by hand
        "web": {"url": "https:\/\/example.com\/mcp"},}, "theme": "dark"})");
    fs::remove(codexFile);
    EXPECT_TRUE(service().externallyChangedClients().empty());

    // One added server is enough to count as a change.
    testing::writeFile(clientFile, R"({"mcpServers": {"files": {"args": ["-y", "x"], "command": "npx"},
        "web": {"url": "https://example.com/mcp"}, "extra": {"command": "uvx"}}})");
    EXPECT_EQ(service().externallyChangedClients(), std::set<std::string>{"Cursor"});

    // Here the recorded section did contain servers, so losing the file is drift, in contrast to
    // the Codex file above.
    fs::remove(clientFile);
    EXPECT_EQ(service().externallyChangedClients(), std::set<std::string>{"Cursor"});
}

// Each record is a load, a change and a save of one shared file, made through separate service
// objects. Unless these steps are serialized across objects, one thread would write back a list
// lacking another's record.
TEST_F(ClientSyncMetadataServiceTest, ConcurrentRecordsDoNotLoseEachOther) {
    const std::vector<std::string> clients = {"Cursor", "Claude Code", "Claude Desktop", "OpenAI Codex"};
    std::vector<std::thread> threads;
    for (const std::string& client : clients)
        threads.emplace_back([&, client] {
            // Rounds run from 0 to 14, so 14 is the count that must remain for each client.
            for (int round = 0; round < 15; ++round) service().recordRestore(client, clientFile, round);
        });
    for (auto& thread : threads) thread.join();
    const auto records = service().load();
    ASSERT_EQ(records.size(), clients.size());
    for (const std::string& client : clients) EXPECT_EQ(records.at(client).backupCount, 14);
}

} // namespace
} // namespace velmo
