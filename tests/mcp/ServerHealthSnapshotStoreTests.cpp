/*
 * Exercises a store that keeps server health snapshots in one JSON file, keyed by server UUID, and
 * the conversion between a snapshot and an MCPServer row. Each fixture test gets its own temporary
 * folder and store. Tests either save or remove through the store and parse the raw file, or plant
 * raw text and see what load makes of it. A damaged entry costs only itself, while a document that
 * cannot be read at all makes load, save and remove throw. Writes read the existing document
 * first, so several tests call remove with an unknown UUID just to force a rewrite.
 */
#include "mcp/ServerHealthSnapshotStore.h"

#include "TemporaryDirectory.h"
#include "platform/Dates.h"
#include "workspace/MCPServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <thread>

namespace velmo {
namespace {

using nlohmann::json;

// Both are in upper case because the store writes its keys that way, and the tests look these
// strings up directly in the raw JSON.
const std::string first = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
const std::string second = "0F8FAD5B-D9CB-469F-A165-70867728950E";

// Dereferences the parse result unchecked, so the text must be valid. Keep to whole seconds: the
// stored date has no fraction, and a finer time would not compare equal after a save and load.
Dates::TimePoint at(const char* text) { return *Dates::parseISO8601(text); }

UUID id(const std::string& text) { return *UUID::parse(text); }

// Sets every field, so a round trip that loses one fails the comparison. The two tools differ in
// their enabled flag, and the detail holds slashes for the escaping check.
ServerHealthSnapshot sampleSnapshot() {
    ServerHealthSnapshot snapshot;
    snapshot.health = HealthState::healthy;
    snapshot.lastCheckedAt = at("2025-06-01T10:20:30Z");
    snapshot.startupMilliseconds = 412;
    snapshot.detail = "Ready at https://example.test/mcp";
    snapshot.tools = {{"search", "Finds things", true}, {"delete", "Removes things", false}};
    return snapshot;
}

class ServerHealthSnapshotStoreTest : public ::testing::Test {
protected:
    // Must stay declared before store_, since members are initialized in declaration order and
    // store_ takes its path from here.
    testing::TemporaryDirectory root_;
    ServerHealthSnapshotStore store_{root_.path()};

    json storedDocument() { return json::parse(testing::readFile(store_.fileURL())); }
    // Goes around the store, so a test can plant content that save would never produce.
    void storeText(const std::string& text) { testing::writeFile(store_.fileURL(), text); }
};

TEST_F(ServerHealthSnapshotStoreTest, FileLivesUnderTheRoot) {
    EXPECT_EQ(store_.fileURL(), root_.path() / "server-health.json");
}

TEST_F(ServerHealthSnapshotStoreTest, NoFileReadsEmptyAndCreatesNothing) {
    EXPECT_TRUE(store_.load().empty());
    EXPECT_FALSE(std::filesystem::exists(store_.fileURL()));
}

TEST_F(ServerHealthSnapshotStoreTest, SaveWritesTheEnvelopeWithPlainSlashes) {
    store_.save(sampleSnapshot(), id(first));
    const std::string text = testing::readFile(store_.fileURL());
    // Searches the raw text, because a parser turns an escaped "\/" back into "/" and would hide
    // the difference.
    EXPECT_NE(text.find("https://example.test/mcp"), std::string::npos);
    EXPECT_EQ(json::parse(text), (json{{"schemaVersion", 1},
                                       {"payload",
                                        {{first,
                                          {{"health", "Healthy"},
                                           {"lastCheckedAt", "2025-06-01T10:20:30Z"},
                                           {"startupMilliseconds", 412},
                                           {"detail", "Ready at https://example.test/mcp"},
                                           {"tools",
                                            {{{"name", "search"}, {"summary", "Finds things"}, {"enabled", true}},
                                             {{"name", "delete"}, {"summary", "Removes things"}, {"enabled", false}}}}}}}}}));
    struct stat info{};
    ASSERT_EQ(stat(store_.fileURL().c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(store_.load(), (std::map<UUID, ServerHealthSnapshot>{{id(first), sampleSnapshot()}}));
}

TEST_F(ServerHealthSnapshotStoreTest, AbsentOptionalsAreLeftOutAndToolsAlwaysWritten) {
    // Health stays at its default, which is written as "Not checked". The unset start-up time and
    // detail must give no key at all, not a null.
    ServerHealthSnapshot bare;
    bare.lastCheckedAt = at("2025-06-01T10:20:30Z");
    store_.save(bare, id(first));
    EXPECT_EQ(storedDocument().at("payload").at(first),
              (json{{"health", "Not checked"}, {"lastCheckedAt", "2025-06-01T10:20:30Z"}, {"tools", json::array()}}));
}

TEST_F(ServerHealthSnapshotStoreTest, SaveReplacesWholeAndKeepsOthers) {
    store_.save(sampleSnapshot(), id(first));
    store_.save(sampleSnapshot(), id(second));
    // Leaves start-up time, detail and tools unset. Had save merged into the old entry, 412 and
    // the two tools would remain and the comparison below would fail.
    ServerHealthSnapshot replacement;
    replacement.health = HealthState::offline;
    replacement.lastCheckedAt = at("2025-07-01T00:00:00Z");
    store_.save(replacement, id(first));
    auto loaded = store_.load();
    EXPECT_EQ(loaded.at(id(first)), replacement);
    EXPECT_EQ(loaded.at(id(second)), sampleSnapshot());
}

TEST_F(ServerHealthSnapshotStoreTest, RemoveRewritesEvenWhenNothingWasThere) {
    // No file exists yet, so this shows that remove writes an empty envelope even with nothing to
    // take out.
    store_.remove(id(first));
    EXPECT_EQ(storedDocument(), (json{{"payload", json::object()}, {"schemaVersion", 1}}));
    store_.save(sampleSnapshot(), id(first));
    store_.save(sampleSnapshot(), id(second));
    store_.remove(id(first));
    auto loaded = store_.load();
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(loaded.contains(id(second)));
}

TEST_F(ServerHealthSnapshotStoreTest, LenientReading) {
    // The same UUID as first in lower case, so the entry must be found under id(first).
    const std::string lower = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
    storeText(json{{"schemaVersion", 7},
                   {"payload",
                    {{lower, {{"health", "Needs attention"}, {"lastCheckedAt", "2025-06-01T10:20:30Z"}}},
                     {"not-a-uuid", {{"health", "Healthy"}}},
                     {second,
                      {{"health", "Healthy"},
                       {"lastCheckedAt", "2025-06-01T10:20:30Z"},
                       {"tools",
                        {{{"name", "kept"}},
                         {{"name", 42}},
                         {{"summary", "no name"}, {"enabled", nullptr}},
                         "not an object"}}}}}}}
                  .dump());
    auto loaded = store_.load();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded.at(id(first)).health, HealthState::warning);
    const auto& tools = loaded.at(id(second)).tools;
    // Four items become two. A missing name or summary turns into an empty string, and a missing
    // or null enabled into true. A name of the wrong type (42) or an item that is no object drops
    // that tool alone.
    EXPECT_EQ(tools, (std::vector<ServerHealthToolSnapshot>{{"kept", "", true}, {"", "no name", true}}));

    // The next write keeps what was read, under the upper-case form.
    store_.remove(UUID::generate());
    auto payload = storedDocument().at("payload");
    EXPECT_TRUE(payload.contains(first));
    EXPECT_FALSE(payload.contains(lower));
    EXPECT_FALSE(payload.contains("not-a-uuid"));
    EXPECT_EQ(payload.at(second).at("tools").size(), 2u);
    // The planted version 7 neither stops the read nor survives the write.
    EXPECT_EQ(storedDocument().at("schemaVersion"), 1);
}

TEST_F(ServerHealthSnapshotStoreTest, DamagedSnapshotsAreDroppedAlone) {
    struct Row {
        const char* description;
        json snapshot;
    };
    // Each row spoils one thing, so a drop can be traced to it. The store is stricter about dates
    // than Dates::parseISO8601, which accepts fractional seconds.
    const std::vector<Row> rows{
        {"unknown health text", {{"health", "Sick"}}},
        {"health of the wrong type", {{"health", 1}}},
        {"date in another form", {{"lastCheckedAt", "June 1st"}}},
        {"fractional seconds", {{"lastCheckedAt", "2025-06-01T10:20:30.5Z"}}},
        {"start-up time as text", {{"startupMilliseconds", "12"}}},
        {"tools not a list", {{"tools", {{"name", "x"}}}}},
        {"not an object", "Healthy"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        // The second entry has only its health, which is enough to be kept beside the damaged one.
        storeText(json{{"payload", {{first, row.snapshot}, {second, {{"health", "Offline"}}}}}, {"schemaVersion", 1}}
                      .dump());
        auto loaded = store_.load();
        EXPECT_FALSE(loaded.contains(id(first)));
        EXPECT_EQ(loaded.at(id(second)).health, HealthState::offline);
    }
}

TEST_F(ServerHealthSnapshotStoreTest, MissingMembersTakeTheirDefaults) {
    storeText(json{{"payload", {{first, json::object()}}}, {"schemaVersion", 1}}.dump());
    // The margin of a second allows for a default time cut to whole seconds: 30.9 cut to 30.0 is
    // still later than 29.9.
    auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    // Copies the snapshot; a reference would dangle, as the map returned by load is gone after
    // this statement.
    auto snapshot = store_.load().at(id(first));
    EXPECT_EQ(snapshot.health, HealthState::unchecked);
    EXPECT_GE(snapshot.lastCheckedAt, before);
    EXPECT_EQ(snapshot.startupMilliseconds, std::nullopt);
    EXPECT_EQ(snapshot.detail, std::nullopt);
    EXPECT_TRUE(snapshot.tools.empty());
    // The moment of reading is stored at the next write.
    store_.remove(UUID::generate());
    EXPECT_TRUE(storedDocument().at("payload").at(first).contains("lastCheckedAt"));
}

TEST_F(ServerHealthSnapshotStoreTest, BarePayloadIsReadAndWrappedOnWrite) {
    // The UUID keys sit at the top level here, with neither "payload" nor "schemaVersion" around
    // them.
    storeText(json{{first, {{"health", "Healthy"}, {"lastCheckedAt", "2025-06-01T10:20:30Z"}}}}.dump());
    EXPECT_EQ(store_.load().at(id(first)).health, HealthState::healthy);
    store_.save(sampleSnapshot(), id(second));
    auto document = storedDocument();
    EXPECT_EQ(document.at("schemaVersion"), 1);
    // Two entries mean the bare one was carried into the new envelope rather than replaced by it.
    EXPECT_EQ(document.at("payload").size(), 2u);
}

TEST_F(ServerHealthSnapshotStoreTest, UnreadableFileFailsAndIsLeftAlone) {
    struct Row {
        const char* description;
        std::string text;
    };
    // The last two rows fail for one reason each: the list is valid JSON but no object, and the
    // last text is well formed except for the byte 0xff.
    const std::vector<Row> rows{
        {"not JSON", "{ nope"},
        {"payload not an object", R"({"schemaVersion": 1, "payload": []})"},
        {"bare list", "[1, 2]"},
        {"not UTF-8", "{\"\xff\": {}}"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        storeText(row.text);
        EXPECT_THROW(store_.load(), UserFacingError);
        // Save and remove must fail as well. Treating the unreadable file as empty would overwrite
        // whatever it still holds.
        EXPECT_THROW(store_.save(sampleSnapshot(), id(first)), UserFacingError);
        EXPECT_THROW(store_.remove(id(first)), UserFacingError);
        EXPECT_EQ(testing::readFile(store_.fileURL()), row.text);
    }
}

TEST_F(ServerHealthSnapshotStoreTest, ConcurrentSavesKeepEveryEntry) {
    constexpr int writers = 8;
    std::vector<UUID> ids;
    for (int index = 0; index < writers; ++index) ids.push_back(UUID::generate());
    std::vector<std::thread> threads;
    for (const auto& serverID : ids)
        threads.emplace_back([&, serverID] {
            // Each thread builds its own store, as callers do.
            ServerHealthSnapshotStore(root_.path()).save(sampleSnapshot(), serverID);
        });
    // All saves must be finished before the count, and a std::thread destroyed while still
    // joinable ends the program.
    for (auto& thread : threads) thread.join();
    // A save that wrote back a stale copy would drop another thread's entry and leave fewer than
    // eight.
    EXPECT_EQ(store_.load().size(), std::size_t(writers));
}

TEST(ServerHealthSnapshot, BuiltFromAndLaidOverAnInventoryRow) {
    MCPServer row;
    row.name = "GitHub";
    row.health = HealthState::warning;
    row.lastCheckedAt = at("2025-06-01T10:20:30Z");
    row.startupMilliseconds = 90;
    row.healthDetail = "No tools/list response before the timeout.";
    MCPTool tool;
    tool.name = "search";
    tool.summary = "Finds";
    tool.enabled = false;
    row.tools = {tool};

    ServerHealthSnapshot snapshot(row);
    EXPECT_EQ(snapshot.health, HealthState::warning);
    EXPECT_EQ(snapshot.lastCheckedAt, *row.lastCheckedAt);
    EXPECT_EQ(snapshot.startupMilliseconds, 90);
    EXPECT_EQ(snapshot.detail, row.healthDetail);
    EXPECT_EQ(snapshot.tools, (std::vector<ServerHealthToolSnapshot>{{"search", "Finds", false}}));

    // Starts with a start-up time and a detail that the snapshot lacks, to show that applying
    // clears such fields instead of keeping the row's old values.
    MCPServer fresh;
    fresh.name = "GitHub";
    fresh.startupMilliseconds = 5;
    fresh.healthDetail = "old";
    ServerHealthSnapshot withoutTimes;
    withoutTimes.health = HealthState::healthy;
    withoutTimes.lastCheckedAt = at("2025-06-02T00:00:00Z");
    withoutTimes.tools = {{"search", "Finds", false}};
    auto applied = withoutTimes.applying(fresh);
    EXPECT_EQ(applied.name, "GitHub");
    // The row keeps its own identity; only its health fields and tools come from the snapshot.
    EXPECT_EQ(applied.id(), fresh.id());
    EXPECT_EQ(applied.health, HealthState::healthy);
    EXPECT_EQ(applied.lastCheckedAt, at("2025-06-02T00:00:00Z"));
    EXPECT_EQ(applied.startupMilliseconds, std::nullopt);
    EXPECT_EQ(applied.healthDetail, std::nullopt);
    ASSERT_EQ(applied.tools.size(), 1u);
    EXPECT_EQ(applied.tools[0].name, "search");
    EXPECT_FALSE(applied.tools[0].enabled);
    // A snapshot tool holds just name, summary and enabled, so the rebuilt tool has a different id
    // from the original.
    EXPECT_NE(applied.tools[0].id(), tool.id());
}

TEST(ServerHealthSnapshot, UncheckedRowCountsAsCheckedNow) {
    auto before = std::chrono::system_clock::now();
    // The row has no check time, so the constructor takes the current one. The bounds on both
    // sides have no margin, so cutting it to whole seconds would break the lower one.
    ServerHealthSnapshot snapshot{MCPServer{}};
    EXPECT_GE(snapshot.lastCheckedAt, before);
    EXPECT_LE(snapshot.lastCheckedAt, std::chrono::system_clock::now());
}

} // namespace
} // namespace velmo
