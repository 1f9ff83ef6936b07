/*
 * Pins down how a server record turns into file text and JSON and back, and how its secret names
 * are worked out. Two starting points feed the tests: a three-key JSON text that gets one key
 * added, nulled or erased, and a record whose fields are filled in. The reading tests go through
 * fromJSON and compare either the resulting fields or the exact error sentence. The binding test
 * and the equality test work on records in memory and touch no JSON. No state is shared between
 * tests, since each one builds its own record or parses the text afresh.
 */
#include "workspace/CanonicalMCPServer.h"

#include "workspace/JSONCoding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace velmo {
namespace {

using Names = std::vector<std::string>;
using Bindings = std::vector<CanonicalSecretBinding>;

// The id is written in lower case on purpose: reading it must yield the upper-case form. The three
// keys are enough for a record to decode, so a test that adds one key knows any failure comes from
// that key.
const char* const minimalServer = R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","name":"n","transport":"stdio"})";

// The flags are set against the defaults that the minimal record reads with: enabled is false and
// usesOAuth is true. A field that was dropped on writing or reading would therefore come back
// different and break the round trip.
CanonicalMCPServer fullServer()
{
    CanonicalMCPServer server;
    server.id = *UUID::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    server.name = "Remote";
    server.transport = "streamable-http";
    server.command = "/usr/bin/node";
    server.arguments = {"a/b", "--flag"};
    server.url = "https://mcp.example.com/v1/mcp";
    server.workingDirectory = "/tmp/work";
    server.enabled = false;
    server.environment = {{"PATH", "/usr/bin:/bin"}};
    server.forwardedEnvironmentVariables = {"HOME"};
    server.secretReferences = {"API_KEY"};
    server.secretBindings = {{"GH_TOKEN", "header:Authorization"}};
    server.bearerTokenEnvironmentVariable = "BEARER";
    server.headers = {{"X-Team", "a/b"}};
    server.sourceClients = {"Cursor"};
    // 1736937000 seconds after the epoch is 2025-01-15T10:30:00Z, the text the file test looks
    // for.
    server.importedAt = Dates::TimePoint(std::chrono::seconds(1736937000));
    server.disabledTools = {"delete"};
    server.codexOptions = "startup_timeout_sec = 30";
    server.usesOAuth = true;
    return server;
}

// Only the top level is listed, and the values are ignored. A set makes the comparison independent
// of the order in which the keys were written.
std::set<std::string> keysOf(const nlohmann::json& object)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.insert(key);
    return keys;
}

TEST(CanonicalMCPServerTest, FileTextCarriesEveryKeyUnescapedSlashesAndWholeSecondUTCDates)
{
    auto server = fullServer();
    // The extra 750 ms give the writer a fraction to drop: the text must still say 10:30:00Z,
    // neither rounded up to 10:30:01 nor written with decimals.
    server.importedAt += std::chrono::milliseconds(750);
    const auto text = server.fileText();

    // All 19 keys appear because fullServer also sets the optional bearer variable; without it the
    // count is 18, as the next test shows.
    EXPECT_EQ(keysOf(nlohmann::json::parse(text)).size(), 19u);
    EXPECT_NE(text.find(R"("url": "https://mcp.example.com/v1/mcp")"), std::string::npos) << text;
    // JSON allows a slash to be written with a backslash before it, and parsing hides the
    // difference, so the raw text is searched.
    EXPECT_EQ(text.find("\\/"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("importedAt": "2025-01-15T10:30:00Z")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F")"), std::string::npos) << text;
    // Key order has to be checked in the raw text, because nlohmann::json sorts object keys by
    // itself when parsing.
    EXPECT_LT(text.find("\"arguments\""), text.find("\"bearerTokenEnvironmentVariable\"")) << "keys sorted";

    // The text holds whole seconds, so the original must lose its 750 ms before it can equal the
    // record read back.
    server.importedAt = Dates::wholeSeconds(server.importedAt);
    EXPECT_EQ(CanonicalMCPServer::fromFileText(text, "test"), server);
}

TEST(CanonicalMCPServerTest, AbsentBearerVariableIsLeftOutAndEmptyValuesAreWritten)
{
    CanonicalMCPServer server;
    server.name = "plain";
    const auto object = nlohmann::json::parse(server.fileText());
    // These are the 19 keys less bearerTokenEnvironmentVariable. An unset optional leaves its key
    // out, while empty texts, lists and maps are still written, so a reader can tell the two
    // apart.
    const std::set<std::string> expected{"arguments", "codexOptions", "command", "disabledTools", "enabled",
                                         "environment", "forwardedEnvironmentVariables", "headers", "id",
                                         "importedAt", "name", "secretBindings", "secretReferences",
                                         "sourceClients", "transport", "url", "usesOAuth", "workingDirectory"};
    EXPECT_EQ(keysOf(object), expected);
    EXPECT_EQ(object.at("environment"), nlohmann::json::object());
    EXPECT_EQ(object.at("arguments"), nlohmann::json::array());
    EXPECT_EQ(object.at("url"), "");
}

TEST(CanonicalMCPServerTest, MinimalRecordReadsWithTheDefaults)
{
    // The record has no importedAt, so reading falls back to the current time. The lower bound is
    // cut to whole seconds so that a default cut the same way still passes: a start at 10.7 s
    // gives the bound 10 s.
    const auto before = Dates::wholeSeconds(std::chrono::system_clock::now());
    const auto server = CanonicalMCPServer::fromJSON(nlohmann::json::parse(minimalServer));
    const auto after = std::chrono::system_clock::now();

    EXPECT_EQ(server.id.text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_TRUE(server.enabled);
    EXPECT_FALSE(server.usesOAuth);
    EXPECT_TRUE(server.arguments.empty());
    EXPECT_TRUE(server.environment.empty());
    EXPECT_TRUE(server.headers.empty());
    EXPECT_FALSE(server.bearerTokenEnvironmentVariable);
    EXPECT_GE(server.importedAt, before);
    EXPECT_LE(server.importedAt, after);
}

// An explicit null must act like a missing key and not like a value of the wrong type. For enabled
// that means the default true, not false.
TEST(CanonicalMCPServerTest, NullReadsAsAbsent)
{
    auto object = nlohmann::json::parse(minimalServer);
    object["enabled"] = nullptr;
    object["usesOAuth"] = nullptr;
    object["arguments"] = nullptr;
    object["bearerTokenEnvironmentVariable"] = nullptr;
    const auto server = CanonicalMCPServer::fromJSON(object);
    EXPECT_TRUE(server.enabled);
    EXPECT_FALSE(server.usesOAuth);
    EXPECT_TRUE(server.arguments.empty());
    EXPECT_FALSE(server.bearerTokenEnvironmentVariable);
}

// Each row spoils one key of the minimal record and expects the whole decode to fail with a
// sentence that starts with the key at fault. For nested values the outer key comes first: a
// binding that lacks its variable reports "secretBindings" and then "environmentName".
TEST(CanonicalMCPServerTest, WrongShapesFailTheWholeRecord)
{
    struct Case {
        const char* description;
        const char* key;
        nlohmann::json value;
        const char* message;
    };
    const Case cases[] = {
        {"missing id", "id", nullptr, "The value \"id\" is missing."},
        {"id not a UUID", "id", "abc", "\"id\": The value \"abc\" is not a UUID."},
        {"name not text", "name", 7, "\"name\": The value is not text."},
        {"number in arguments", "arguments", nlohmann::json::array({"a", 1}), "\"arguments\": The value is not text."},
        {"binding without environmentName", "secretBindings",
         nlohmann::json::array({{{"keychainName", "K"}}}),
         "\"secretBindings\": The value \"environmentName\" is missing."},
        {"environment value not text", "environment", {{"A", true}}, "\"environment\": The value is not text."},
        {"enabled as text", "enabled", "yes", "\"enabled\": The value is not a boolean."},
        {"fractional date", "importedAt", "2025-01-15T10:30:00.5Z",
         "\"importedAt\": The date \"2025-01-15T10:30:00.5Z\" is not in ISO-8601 form."},
        {"date as number", "importedAt", 1736937000, "\"importedAt\": The value is not a date text."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        auto object = nlohmann::json::parse(minimalServer);
        // A null value in the table means that the key is taken out, so a row cannot use this
        // table to test a literal null.
        if (row.value.is_null())
            object.erase(row.key);
        else
            object[row.key] = row.value;
        try {
            CanonicalMCPServer::fromJSON(object);
            // Reached only when fromJSON did not throw. ADD_FAILURE records the failure without
            // throwing, so the remaining rows still run.
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

// 11:30 at an offset of +01:00 is 10:30 UTC, so the offset has to be subtracted to reach
// 1736937000.
TEST(CanonicalMCPServerTest, DatesWithAnOffsetAreInternetDateTimes)
{
    auto object = nlohmann::json::parse(minimalServer);
    object["importedAt"] = "2025-01-15T11:30:00+01:00";
    EXPECT_EQ(CanonicalMCPServer::fromJSON(object).importedAt, Dates::TimePoint(std::chrono::seconds(1736937000)));
}

// In each binding the first text is the keyring name and the second the variable. The three
// results are checked together because they come from the same bindings and references: the
// effective pairs, their distinct keyring names and their distinct variables.
TEST(CanonicalMCPServerTest, EffectiveBindingsFollowTheExplicitBindingsThenTheFreeReferences)
{
    struct Case {
        const char* description;
        Bindings bindings;
        Names references;
        Bindings effective;
        Names keychainNames;
        Names exposedNames;
    };
    // In the first row GH_TOKEN is already bound, so the reference to it adds nothing; " API_KEY "
    // trims to API_KEY, the plain one repeats it, and the empty one goes. Pairs are ordered by
    // variable without regard to case, then by keyring name, and ties keep their order. The name
    // lists use plain code-point order instead, so TOKEN precedes token there. Taken names are
    // compared before trimming, which is why " KEY" beside a bound KEY still yields the pair KEY,
    // KEY.
    const Case cases[] = {
        {"taken names skipped, padded and plain references collapse, empty dropped",
         {{"GH_TOKEN", "GITHUB_TOKEN"}},
         {"GH_TOKEN", " API_KEY ", "API_KEY", ""},
         {{"API_KEY", "API_KEY"}, {"GH_TOKEN", "GITHUB_TOKEN"}},
         {"API_KEY", "GH_TOKEN"},
         {"API_KEY", "GITHUB_TOKEN"}},
        {"a binding without a variable is not effective but still takes its keyring name",
         {{"SECRET", ""}},
         {"SECRET", "OTHER"},
         {{"OTHER", "OTHER"}},
         {"OTHER"},
         {"OTHER"}},
        {"names distinct and in code-point order",
         {{"b", "X"}, {"a", "Y"}, {"b", "Z"}},
         {},
         {{"b", "X"}, {"a", "Y"}, {"b", "Z"}},
         {"a", "b"},
         {"X", "Y", "Z"}},
        {"identical explicit bindings both stay; equal variables order by keyring name",
         {{"k2", "V"}, {"k1", "V"}, {"k2", "V"}},
         {},
         {{"k1", "V"}, {"k2", "V"}, {"k2", "V"}},
         {"k1", "k2"},
         {"V"}},
        {"variables equal but for case keep their order",
         {{"z", "token"}, {"a", "TOKEN"}},
         {},
         {{"z", "token"}, {"a", "TOKEN"}},
         {"a", "z"},
         {"TOKEN", "token"}},
        {"a reference matching only after trimming a taken name is kept",
         {{"KEY", "VAR"}},
         {" KEY"},
         {{"KEY", "KEY"}, {"KEY", "VAR"}},
         {"KEY"},
         {"KEY", "VAR"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        CanonicalMCPServer server;
        server.secretBindings = row.bindings;
        server.secretReferences = row.references;
        EXPECT_EQ(server.effectiveSecretBindings(), row.effective);
        EXPECT_EQ(server.keychainSecretNames(), row.keychainNames);
        EXPECT_EQ(server.exposedSecretNames(), row.exposedNames);
    }
}

TEST(CanonicalMCPServerTest, EqualityAndHashCoverEveryField)
{
    const auto base = fullServer();
    // One copy for each of the 19 fields, with exactly one field changed in each. A new field
    // needs another copy here and a higher count below.
    std::vector<CanonicalMCPServer> variants(19, base);
    variants[0].id = UUID::generate();
    variants[1].name += "x";
    variants[2].transport = "stdio";
    variants[3].command += "x";
    variants[4].arguments.pop_back();
    variants[5].url += "x";
    variants[6].workingDirectory += "x";
    // The base record has enabled set to false, so true is a real change; usesOAuth is switched
    // the other way for the same reason.
    variants[7].enabled = true;
    variants[8].environment["B"] = "b";
    variants[9].forwardedEnvironmentVariables.clear();
    variants[10].secretReferences.clear();
    variants[11].secretBindings.clear();
    variants[12].bearerTokenEnvironmentVariable.reset();
    variants[13].headers.clear();
    variants[14].sourceClients.clear();
    variants[15].importedAt += std::chrono::seconds(1);
    variants[16].disabledTools.clear();
    variants[17].codexOptions.clear();
    variants[18].usesOAuth = false;
    std::unordered_set<CanonicalMCPServer> distinct{base};
    for (std::size_t i = 0; i < variants.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(variants[i], base);
        distinct.insert(variants[i]);
    }
    // The base plus 19 variants gives 20 members. Two records that compared equal and had the same
    // hash would merge and lower the count.
    EXPECT_EQ(distinct.size(), 20u);
    // The two records come from separate calls, so their equal hashes must come from the contents.
    // Unordered containers require this of records that compare equal.
    EXPECT_EQ(std::hash<CanonicalMCPServer>{}(fullServer()), std::hash<CanonicalMCPServer>{}(base));
}

} // namespace
} // namespace velmo
