/*
 * Checks the router's debug log by recording events and reading back the JSON Lines file they land
 * in. Each test works in its own temporary folder and, apart from the one for the default state,
 * first switches the log on, because a log that is off writes nothing. The size tests build events
 * or files of an exact length, to hit each limit and then pass or approach it by a known number of
 * bytes.
 */
#include "router/RouterDebugLog.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class RouterDebugLogTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory root;
    RouterDebugLog log{root.path()};

    fs::path logFile() const { return root / "activity/router-debug.jsonl"; }
    // Gives no events when the file is missing, and throws on a line that is not JSON, so a
    // half-written event fails the test.
    std::vector<json> stored() const {
        std::vector<json> events;
        std::istringstream in(fs::exists(logFile()) ? testing::readFile(logFile()) : "");
        for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
        return events;
    }
};

TEST_F(RouterDebugLogTest, OffByDefault) {
    log.record("router_shutdown", {{"sessions", "2"}});
    EXPECT_FALSE(fs::exists(logFile()));
    EXPECT_TRUE(log.recentLines(50).empty());
}

TEST_F(RouterDebugLogTest, SwitchingOnStartsAFreshLogUnlessAlreadyOn) {
    log.configuration().setEnabled(true);
    EXPECT_EQ(testing::readFile(root / "activity/router-debug.enabled"), "enabled\n");
    // The mask drops the file type bits and leaves the permissions, which must give access to the
    // owner alone.
    struct stat info {};
    ::stat((root / "activity").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    log.record("router_shutdown");
    // Switching on again while already on must keep the event recorded above.
    log.configuration().setEnabled(true);
    EXPECT_EQ(stored().size(), 1u);

    log.configuration().setEnabled(false);
    // Switching off leaves the file in place but hides its lines; it is the next change from off
    // to on that removes it.
    EXPECT_TRUE(fs::exists(logFile()));
    EXPECT_TRUE(log.recentLines(50).empty());
    log.configuration().setEnabled(false);
    log.configuration().setEnabled(true);
    EXPECT_FALSE(fs::exists(logFile()));
}

TEST_F(RouterDebugLogTest, OnlyAllowedFieldsAndShortOneLineTexts) {
    log.configuration().setEnabled(true);
    log.record("tool_call_completed\nforged", {{"server", std::string(300, 's')},
                                                {"tool", "two\nlines\rhere"},
                                                {"arguments", "{\"password\":\"x\"}"},
                                                {"at", "forged"},
                                                {"event", "forged"}});
    auto events = stored();
    ASSERT_EQ(events.size(), 1u);
    const auto& event = events.at(0);
    EXPECT_EQ(event.at("event"), "tool_call_completed forged");
    EXPECT_EQ(event.at("server"), std::string(256, 's'));
    EXPECT_EQ(event.at("tool"), "two lines here");
    EXPECT_FALSE(event.contains("arguments"));
    EXPECT_NE(event.at("at"), "forged");
    // The four members are at, event, server and tool.
    EXPECT_EQ(event.size(), 4u);
    // Characters, not bytes: 300 accented letters keep 256 of them.
    std::string accents;
    for (int i = 0; i < 300; ++i) accents += "é";
    log.record("e", {{"tool", accents}});
    // The letter takes two bytes in UTF-8, so 256 characters make 512 bytes; a limit counted in
    // bytes would give 256.
    EXPECT_EQ(stored().back().at("tool").get<std::string>().size(), 256u * 2);
}

// Allowed fields whose serialised event is exactly `total` bytes long: a
// control character takes six bytes escaped, a letter one.
RouterDebugLog::Fields fieldsFillingEvent(std::size_t total) {
    RouterDebugLog::Fields fields;
    auto size = [&] {
        json event = {{"at", "2025-06-18T14:03:27Z"}, {"event", "e"}};
        for (const auto& [key, value] : fields) event[key] = value;
        return event.dump().size();
    };
    for (auto name : RouterDebugLog::allowedFieldNames) {
        if (size() >= total) break;
        // The empty value goes in first so that size() already counts the key, quotes and comma,
        // and wanted is left as the bytes of the value alone.
        fields[std::string(name)] = "";
        const std::size_t wanted = total - size();
        // Over 256 bytes, letters alone can't fill a value of at most 256 characters, and each
        // control character used instead of a letter adds five bytes. For 1000 wanted bytes that
        // is (744 + 4) / 5 = 149 control characters, 894 bytes, and 106 letters. Above 1536 bytes
        // the value is 256 control characters and the next field takes the rest.
        std::size_t escaped = wanted <= 256 ? 0 : std::min<std::size_t>(256, (wanted - 256 + 4) / 5);
        std::size_t plain = std::min<std::size_t>(wanted - 6 * escaped, 256 - escaped);
        fields[std::string(name)] = std::string(escaped, '\x01') + std::string(plain, 'x');
    }
    return fields;
}

TEST_F(RouterDebugLogTest, EventSizeLimit) {
    log.configuration().setEnabled(true);
    auto fits = fieldsFillingEvent(4096);
    log.record("e", fits);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored().at(0).dump().size(), 4096u);
    // One byte over the limit drops the whole event; nothing is cut to fit.
    auto tooLong = fieldsFillingEvent(4097);
    log.record("e", tooLong);
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(RouterDebugLogTest, StopsGrowingAtFiveMebibytes) {
    log.configuration().setEnabled(true);
    // Leaves 80 bytes below the limit of 5242880.
    testing::writeFile(logFile(), std::string(5242800 - 1, ' ') + "\n");
    // The bytes of an event with an empty server, 53, plus the newline: 54. The server text then
    // sets the line length, 46 letters for 100 bytes and 26 for 80.
    const std::size_t frame = json{{"at", "2025-06-18T14:03:27Z"}, {"event", "e"}, {"server", ""}}.dump().size() + 1;
    log.record("e", {{"server", std::string(100 - frame, 'x')}});
    // A line of 100 bytes would pass the limit, so the file stays as it was, yet the shorter line
    // below still fits exactly.
    EXPECT_EQ(fs::file_size(logFile()), 5242800u);
    log.record("e", {{"server", std::string(80 - frame, 'x')}});
    EXPECT_EQ(fs::file_size(logFile()), 5242880u);
}

TEST_F(RouterDebugLogTest, RecentLinesFormat) {
    log.configuration().setEnabled(true);
    testing::writeFile(logFile(),
                       R"({"at":"2025-06-18T14:03:27Z","event":"tool_call_completed","milliseconds":42,"outcome":"succeeded","server":"notes","tool":"search"})"
                       "\n{\"event\":\"router_shutdown\"}\n{\"at\":\"x\"}\nnot json\n"
                       R"({"at":"2025-06-18T14:03:28Z","event":"idle_sessions_reaped","count":"1"})"
                       "\n");
    // Of five lines, the one without an event and the one that is not JSON are left out. Numbers
    // and strings print alike, without quotes.
    EXPECT_EQ(log.recentLines(50),
              (std::vector<std::string>{"2025-06-18T14:03:27Z \u00B7 tool_call_completed \u00B7 milliseconds=42 \u00B7 "
                                        "outcome=succeeded \u00B7 server=notes \u00B7 tool=search",
                                        "unknown time \u00B7 router_shutdown",
                                        "2025-06-18T14:03:28Z \u00B7 idle_sessions_reaped \u00B7 count=1"}));
    // The limit counts from the end, so one line means the newest.
    EXPECT_EQ(log.recentLines(1), (std::vector<std::string>{"2025-06-18T14:03:28Z \u00B7 idle_sessions_reaped \u00B7 count=1"}));
    EXPECT_TRUE(log.recentLines(0).empty());
}

} // namespace
} // namespace velmo
