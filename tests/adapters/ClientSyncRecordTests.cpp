/*
 * Pins the JSON form of a single client's sync record: which members are written, which may be
 * missing and which damage makes decoding fail. A fully filled record goes through toJSON and back
 * through fromJSON, and must come out equal with an equal hash. The remaining tests feed
 * hand-written JSON to the decoder or check how a client name is mapped to its present form.
 */
#include "adapters/ClientSyncRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmo {
namespace {

const JSONDecoder decoder{DateStrategy::iso8601};
const JSONEncoder encoder{DateStrategy::iso8601, true};

// Gives each field a value other than its default, so one forgotten in writing, reading or
// comparing has a chance to show.
ClientSyncRecord fullRecord() {
    ClientSyncRecord record;
    record.clientName = "Cursor";
    record.configurationPath = "/home/me/.cursor/mcp.json";
    record.lastSuccessfulSyncAt = Dates::parseISO8601("2025-01-15T10:30:00Z");
    // SHA-256 in hexadecimal is 64 characters long, hence the length.
    record.synchronizedHash = std::string(64, 'a');
    record.managedSectionDigest = std::string(64, 'b');
    record.deployedServerNames = {"files", "web"};
    record.lastResult = "Verified";
    record.backupCount = 3;
    return record;
}

TEST(ClientSyncRecordTest, WritesEveryFieldAndLeavesOutEmptyOptionals) {
    EXPECT_EQ(fullRecord().toJSON(encoder), nlohmann::json::parse(R"({
        "backupCount": 3, "clientName": "Cursor", "configurationPath": "/home/me/.cursor/mcp.json",
        "deployedServerNames": ["files", "web"], "lastResult": "Verified",
        "lastSuccessfulSyncAt": "2025-01-15T10:30:00Z",
        "managedSectionDigest": "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "synchronizedHash": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})"));

    // The date and the two hashes are unset and must be absent rather than null, while plain
    // fields are written even when empty or zero.
    ClientSyncRecord bare;
    bare.clientName = "Cursor";
    EXPECT_EQ(bare.toJSON(encoder), nlohmann::json::parse(R"({"backupCount": 0,
        "clientName": "Cursor", "configurationPath": "", "deployedServerNames": [],
        "lastResult": ""})"));
}

TEST(ClientSyncRecordTest, ReadsBackWhatItWrites) {
    const ClientSyncRecord record = fullRecord();
    EXPECT_EQ(ClientSyncRecord::fromJSON(record.toJSON(encoder), decoder), record);
    // Equal records must hash equally, or unordered containers could not find them.
    EXPECT_EQ(std::hash<ClientSyncRecord>{}(ClientSyncRecord::fromJSON(record.toJSON(encoder), decoder)),
              std::hash<ClientSyncRecord>{}(record));
}

TEST(ClientSyncRecordTest, AbsentKeysTakeTheirDefaultsAndNamesAreSorted) {
    const ClientSyncRecord record = ClientSyncRecord::fromJSON(
        nlohmann::json::parse(R"({"clientName": "Codex", "deployedServerNames": ["b", "a", "C"]})"),
        decoder);
    ClientSyncRecord expected;
    expected.clientName = "Codex";
    // Sorting goes by byte value, so the capital "C" comes before "a" and "b".
    expected.deployedServerNames = {"C", "a", "b"};
    EXPECT_EQ(record, expected);
}

TEST(ClientSyncRecordTest, DamagedRecordsFailToDecode) {
    // Each text is well-formed JSON, so parse() succeeds and the DecodingError has to come from
    // fromJSON.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no client name", R"({"configurationPath": "/x"})"},
        {"a name of the wrong type", R"({"clientName": 7})"},
        {"a count of the wrong type", R"({"clientName": "Cursor", "backupCount": "2"})"},
        {"a name list holding a number", R"({"clientName": "Cursor", "deployedServerNames": [1]})"},
        {"fractional seconds", R"({"clientName": "Cursor", "lastSuccessfulSyncAt": "2025-01-15T10:30:00.5Z"})"},
        {"not an object", R"(["Cursor"])"},
    };
    for (const auto& [description, text] : cases) {
        SCOPED_TRACE(description);
        EXPECT_THROW(ClientSyncRecord::fromJSON(nlohmann::json::parse(text), decoder), DecodingError);
    }
}

// The match is exact and case-sensitive; other names pass through unchanged.
TEST(ClientSyncRecordTest, WindsurfIsReadAsDevinDesktop) {
    EXPECT_EQ(ClientSyncRecord::canonicalClientName("Windsurf"), "Devin Desktop");
    EXPECT_EQ(ClientSyncRecord::canonicalClientName("windsurf"), "windsurf");
    EXPECT_EQ(ClientSyncRecord::canonicalClientName("Cursor"), "Cursor");
}

} // namespace
} // namespace velmo
