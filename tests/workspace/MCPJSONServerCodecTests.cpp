#include "workspace/MCPJSONServerCodec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace velmo {
namespace {

using nlohmann::json;
using Dialect = MCPJSONServerCodec::EntryDialect;

const Dialect visualStudioCode = Dialect::shared("Visual Studio Code", "url");
const Dialect devinDesktop = Dialect::shared("Devin Desktop", "serverUrl");
const Dialect claudeDesktop = Dialect::claudeDesktop();
const Dialect claudeCode = Dialect::claudeCode();
const Dialect cursor = Dialect::cursor();

// The fields an import decides, as JSON so that a failure shows them all.
json described(const CanonicalMCPServer& server) {
    json bindings = json::array();
    for (const auto& binding : server.secretBindings) {
        bindings.push_back(binding.keychainName + " -> " + binding.environmentName);
    }
    return {{"name", server.name},
            {"transport", server.transport},
            {"command", server.command},
            {"arguments", server.arguments},
            {"url", server.url},
            {"workingDirectory", server.workingDirectory},
            {"enabled", server.enabled},
            {"environment", server.environment},
            {"headers", server.headers},
            {"secretReferences", server.secretReferences},
            {"secretBindings", bindings},
            {"bearer", server.bearerTokenEnvironmentVariable ? json(*server.bearerTokenEnvironmentVariable)
                                                             : json(nullptr)}};
}

// A record of an entry with nothing in it, with `fields` laid over it.
json expected(const json& fields) {
    json server = {{"transport", "stdio"}, {"command", ""},          {"arguments", json::array()},
                   {"url", ""},            {"workingDirectory", ""}, {"enabled", true},
                   {"environment", json::object()}, {"headers", json::object()},
                   {"secretReferences", json::array()}, {"secretBindings", json::array()}, {"bearer", nullptr}};
    server.update(fields);
    return server;
}

struct EntryCase {
    const char* description;
    Dialect dialect;
    json servers;
    std::vector<json> expectedServers; // each laid over an empty record
    std::map<std::string, std::string> expectedSecrets;
};

const std::string key = "sk-live-0123456789abcdef";

std::vector<EntryCase> entryCases() {
    const json githubToken = {{"name", "s"}, {"secretReferences", {"GITHUB_PERSONAL_ACCESS_TOKEN"}}};
    const json placeholderToken = {{"s", {{"env", {{"GITHUB_PERSONAL_ACCESS_TOKEN", "${GH_PAT}"}}}}}};
    const json bearerEntry = {{"my-server", {{"url", "https://a.test/mcp"}, {"headers", {{"Authorization", "Bearer abc12345"}}}}}};
    const json liftedBearer = {{"name", "my-server"},
                               {"url", "https://a.test/mcp"},
                               {"transport", "http"},
                               {"secretReferences", {"MY_SERVER_AUTHORIZATION"}},
                               {"secretBindings", {"MY_SERVER_AUTHORIZATION -> header:Authorization"}},
                               {"bearer", "MY_SERVER_AUTHORIZATION"}};
    const json requestSource = {{"s", {{"url", "https://a.test"}, {"headers", {{"X-Request-Source", "velmo"}}}}}};
    const json keptHeader = {{"name", "s"}, {"url", "https://a.test"}, {"transport", "http"},
                             {"headers", {{"X-Request-Source", "velmo"}}}};
    const json flagAndKey = {{"acme", {{"command", "acme"}, {"args", {"serve", "--api-key", key}}}}};
    const json liftedFlag = {{"name", "acme"}, {"command", "acme"},
                             {"arguments", {"serve", "--api-key", "${ACME_API_KEY}"}},
                             {"secretReferences", {"ACME_API_KEY"}}};
    return {
        {"an empty servers object", visualStudioCode, json::object(), {}, {}},
        {"entries that are not objects are skipped", visualStudioCode,
         {{"a", "text"}, {"b", 1}, {"c", {1, 2}}, {"d", {{"command", "run"}, {"cwd", "/srv"}}}},
         {{{"name", "d"}, {"command", "run"}, {"workingDirectory", "/srv"}}}, {}},
        {"a number among the arguments empties them", cursor,
         {{"s", {{"command", "npx"}, {"args", {"-y", 1}}}}}, {{{"name", "s"}, {"command", "npx"}}}, {}},
        {"names are ordered case-insensitively", devinDesktop,
         {{"beta", json::object()}, {"Alpha", json::object()}, {"alpha2", json::object()}},
         {{{"name", "Alpha"}}, {{"name", "alpha2"}}, {{"name", "beta"}}}, {}},
        {"enabled false wins over disabled false", devinDesktop,
         {{"s", {{"enabled", false}, {"disabled", false}}}}, {{{"name", "s"}, {"enabled", false}}}, {}},
        {"disabled true wins over enabled true", claudeCode,
         {{"s", {{"enabled", true}, {"disabled", true}}}}, {{{"name", "s"}, {"enabled", false}}}, {}},
        {"disabled as text leaves the server enabled", claudeDesktop, {{"s", {{"disabled", "true"}}}},
         {{{"name", "s"}}}, {}},
        {"Devin Desktop's serverUrl is a remote server", devinDesktop,
         {{"s", {{"serverUrl", "https://a.test/mcp"}}}},
         {{{"name", "s"}, {"url", "https://a.test/mcp"}, {"transport", "http"}}}, {}},
        {"Visual Studio Code's url, with a type taken as written", visualStudioCode,
         {{"s", {{"url", "https://a.test/sse"}, {"type", "sse"}}}, {"t", {{"serverUrl", "https://b.test"}}}},
         {{{"name", "s"}, {"url", "https://a.test/sse"}, {"transport", "sse"}},
          {{"name", "t"}, {"url", "https://b.test"}, {"transport", "http"}}},
         {}},
        {"Cursor and Claude Code read url only", cursor, {{"s", {{"serverUrl", "https://a.test"}}}},
         {{{"name", "s"}}}, {}},
        {"Claude Desktop reads no URL and no type", claudeDesktop,
         {{"s", {{"url", "https://a.test"}, {"type", "http"}}}}, {{{"name", "s"}}}, {}},
        {"a sensitive variable becomes a secret of its own name", visualStudioCode,
         {{"s", {{"env", {{"GITHUB_PERSONAL_ACCESS_TOKEN", "ghp_value 1"}, {"LOG_LEVEL", "debug"}, {"PORT", 8080}}}}}},
         {{{"name", "s"},
           {"secretReferences", {"GITHUB_PERSONAL_ACCESS_TOKEN"}},
           {"environment", {{"LOG_LEVEL", "debug"}, {"PORT", "8080"}}}}},
         {{"GITHUB_PERSONAL_ACCESS_TOKEN", "ghp_value 1"}}},
        {"an empty sensitive variable is only a reference", claudeDesktop,
         {{"s", {{"env", {{"GITHUB_PERSONAL_ACCESS_TOKEN", ""}}}}}}, {githubToken}, {}},
        {"a placeholder is a reference for the shared parse", devinDesktop, placeholderToken, {githubToken}, {}},
        {"a placeholder is a reference for Cursor", cursor, placeholderToken, {githubToken}, {}},
        {"a placeholder is a reference for Claude Code", claudeCode, placeholderToken, {githubToken}, {}},
        {"a placeholder is a reference for Claude Desktop", claudeDesktop, placeholderToken, {githubToken}, {}},
        {"a bearer Authorization header is lifted without its prefix", visualStudioCode, bearerEntry,
         {liftedBearer}, {{"MY_SERVER_AUTHORIZATION", "abc12345"}}},
        {"Cursor binds a lifted header too", cursor, bearerEntry, {liftedBearer},
         {{"MY_SERVER_AUTHORIZATION", "abc12345"}}},
        {"a lower-case bearer prefix stays in the secret", claudeCode,
         {{"my-server", {{"url", "https://a.test/mcp"}, {"headers", {{"Authorization", "bearer abc12345"}}}}}},
         {liftedBearer}, {{"MY_SERVER_AUTHORIZATION", "bearer abc12345"}}},
        {"Claude Desktop ignores headers", claudeDesktop, bearerEntry, {{{"name", "my-server"}}}, {}},
        {"a plain header stays for the shared parse", visualStudioCode, requestSource, {keptHeader}, {}},
        {"a plain header stays for Claude Code", claudeCode, requestSource, {keptHeader}, {}},
        {"a plain header stays for Cursor", cursor, requestSource, {keptHeader}, {}},
        {"a placeholder in a sensitive header stays a plain header for the shared parse", devinDesktop,
         {{"s", {{"headers", {{"Authorization", "Bearer ${GITHUB_TOKEN}"}}}}}},
         {{{"name", "s"}, {"headers", {{"Authorization", "Bearer ${GITHUB_TOKEN}"}}}}}, {}},
        {"Claude Code binds header placeholders, defaults ignored", claudeCode,
         {{"s",
           {{"headers",
             {{"Authorization", "Bearer ${GITHUB_TOKEN}"}, {"X-Trace", "${ TRACE_ID :-none}"}, {"X-Empty", "${}"},
              {"X-Api-Key", "${OPEN"}}}}}},
         {{{"name", "s"},
           {"headers", {{"X-Empty", "${}"}, {"X-Api-Key", "${OPEN"}}},
           {"secretReferences", {"GITHUB_TOKEN", "TRACE_ID"}},
           {"secretBindings", {"GITHUB_TOKEN -> header:Authorization", "TRACE_ID -> header:X-Trace"}},
           {"bearer", "GITHUB_TOKEN"}}},
         {}},
        {"a flag and its value become a reference", claudeDesktop, flagAndKey, {liftedFlag},
         {{"ACME_API_KEY", key}}},
        {"an inline flag keeps its flag", cursor, {{"acme", {{"args", {"--api-key=" + key}}}}},
         {{{"name", "acme"}, {"arguments", {"--api-key=${ACME_API_KEY}"}}, {"secretReferences", {"ACME_API_KEY"}}}},
         {{"ACME_API_KEY", key}}},
        {"a bare vendor token is named after the word token", claudeCode,
         {{"acme", {{"args", {"ghp_abcdefghijkl"}}}}},
         {{{"name", "acme"}, {"arguments", {"${ACME_TOKEN}"}}, {"secretReferences", {"ACME_TOKEN"}}}},
         {{"ACME_TOKEN", "ghp_abcdefghijkl"}}},
        {"a launcher entry keeps its id", visualStudioCode,
         {{"s", {{"args", {"--launch-mcp", "ghp_abcdefghijkl"}}}}},
         {{{"name", "s"}, {"arguments", {"--launch-mcp", "ghp_abcdefghijkl"}}}}, {}},
        {"Claude Desktop keeps a reference made twice", claudeDesktop,
         {{"acme", {{"args", {"--api-key", key}}, {"env", {{"ACME_API_KEY", key}}}}}},
         {{{"name", "acme"}, {"arguments", {"--api-key", "${ACME_API_KEY}"}},
           {"secretReferences", {"ACME_API_KEY", "ACME_API_KEY"}}}},
         {{"ACME_API_KEY", key}}},
        {"the other clients list it once", visualStudioCode,
         {{"acme", {{"args", {"--api-key", key}}, {"env", {{"ACME_API_KEY", key}}}}}},
         {{{"name", "acme"}, {"arguments", {"--api-key", "${ACME_API_KEY}"}}, {"secretReferences", {"ACME_API_KEY"}}}},
         {{"ACME_API_KEY", key}}},
        {"one variable with two values in two entries gets two names", visualStudioCode,
         {{"a", {{"env", {{"GITHUB_TOKEN", "first-value"}}}}}, {"b", {{"env", {{"GITHUB_TOKEN", "second-value"}}}}},
          {"c", {{"env", {{"GITHUB_TOKEN", "first-value"}}}}}},
         {{{"name", "a"}, {"secretReferences", {"GITHUB_TOKEN"}}},
          {{"name", "b"}, {"secretBindings", {"GITHUB_TOKEN_2 -> GITHUB_TOKEN"}}},
          {{"name", "c"}, {"secretReferences", {"GITHUB_TOKEN"}}}},
         {{"GITHUB_TOKEN", "first-value"}, {"GITHUB_TOKEN_2", "second-value"}}},
        {"an argument named like a variable with another value gets its own name", cursor,
         {{"acme", {{"args", {"--api-key", key}}, {"env", {{"ACME_API_KEY", "env-value-123"}}}}}},
         {{{"name", "acme"}, {"arguments", {"--api-key", "${ACME_API_KEY_2}"}},
           {"secretReferences", {"ACME_API_KEY", "ACME_API_KEY_2"}}}},
         {{"ACME_API_KEY", "env-value-123"}, {"ACME_API_KEY_2", key}}},
        {"two headers that give one name keep both values", claudeCode,
         {{"s", {{"headers", {{"X-Auth-Token", "value-one"}, {"X_Auth_Token", "value-two"}}}}}},
         {{{"name", "s"},
           {"secretReferences", {"S_X_AUTH_TOKEN", "S_X_AUTH_TOKEN_2"}},
           {"secretBindings", {"S_X_AUTH_TOKEN -> header:X-Auth-Token", "S_X_AUTH_TOKEN_2 -> header:X_Auth_Token"}}}},
         {{"S_X_AUTH_TOKEN", "value-one"}, {"S_X_AUTH_TOKEN_2", "value-two"}}},
    };
}

std::map<std::string, std::string> secretsByName(const std::vector<ImportedSecret>& secrets) {
    std::map<std::string, std::string> byName;
    for (const auto& secret : secrets) {
        EXPECT_TRUE(byName.emplace(secret.name, secret.value).second) << "two secrets named " << secret.name;
    }
    return byName;
}

TEST(MCPJSONServerCodecTest, ParsesEveryClientsEntries) {
    for (const auto& row : entryCases()) {
        SCOPED_TRACE(row.description);
        const auto parsed = MCPJSONServerCodec::parse(row.servers, row.dialect);
        json servers = json::array();
        for (const auto& server : parsed.servers) {
            servers.push_back(described(server));
            EXPECT_EQ(server.sourceClients, std::vector<std::string>{row.dialect.clientName});
        }
        json expectedServers = json::array();
        for (const auto& fields : row.expectedServers) {
            expectedServers.push_back(expected(fields));
        }
        EXPECT_EQ(servers, expectedServers);
        EXPECT_EQ(secretsByName(parsed.secrets), row.expectedSecrets);
    }
}

TEST(MCPJSONServerCodecTest, NeverTakesAKeyringNameHoldingAnotherValue) {
    const std::map<std::string, std::string> keyring = {{"GITHUB_TOKEN", "older"}, {"ACME_TOKEN", "ghp_abcdefghijkl"}};
    const auto lookup = [&](const std::string& name) -> std::optional<std::string> {
        const auto found = keyring.find(name);
        return found == keyring.end() ? std::nullopt : std::optional(found->second);
    };
    const json servers = {{"acme", {{"args", {"ghp_abcdefghijkl"}}, {"env", {{"GITHUB_TOKEN", "newer"}}}}}};

    const auto parsed = MCPJSONServerCodec::parse(servers, visualStudioCode, lookup);

    ASSERT_EQ(parsed.servers.size(), 1u);
    EXPECT_EQ(described(parsed.servers.front()),
              expected({{"name", "acme"},
                        {"arguments", {"${ACME_TOKEN}"}},
                        {"secretReferences", {"ACME_TOKEN"}},
                        {"secretBindings", {"GITHUB_TOKEN_2 -> GITHUB_TOKEN"}}}));
    EXPECT_EQ(secretsByName(parsed.secrets),
              (std::map<std::string, std::string>{{"ACME_TOKEN", "ghp_abcdefghijkl"}, {"GITHUB_TOKEN_2", "newer"}}));
}

TEST(MCPJSONServerCodecTest, TheSharedParseReadsTheClientsRemoteURLKeyFirst) {
    const json servers = {{"s", {{"url", "https://url.test"}, {"serverUrl", "https://server-url.test"}}}};
    EXPECT_EQ(MCPJSONServerCodec::parse(servers, "Devin Desktop", "serverUrl").servers.at(0).url,
              "https://server-url.test");
    EXPECT_EQ(MCPJSONServerCodec::parse(servers, "Visual Studio Code", "url").servers.at(0).url, "https://url.test");
}

TEST(MCPJSONServerCodecTest, GeneratesSecretNames) {
    const std::vector<std::tuple<std::string, std::string, std::string>> rows = {
        {"github", "token", "GITHUB_TOKEN"},
        {"my-server", "X-Api-Key", "MY_SERVER_X_API_KEY"},
        {"acme.io", "api_key", "ACME_IO_API_KEY"},
        {"docs", "--token", "DOCS___TOKEN"},
        {"straße", "schlüssel", "STRASSE_SCHLÜSSEL"},
        {"日本 2", "key", "日本_2_KEY"},
    };
    for (const auto& [server, header, name] : rows) {
        SCOPED_TRACE(server + " " + header);
        EXPECT_EQ(MCPJSONServerCodec::generatedSecretName(server, header), name);
    }
}

TEST(MCPJSONServerCodecTest, MapsLauncherEntriesBackToWorkspaceServers) {
    CanonicalMCPServer managed;
    managed.name = "GitHub";
    managed.command = "npx";
    managed.sourceClients = {"Visual Studio Code", "Cursor"};
    CanonicalMCPServer other;
    other.name = "Other";
    const std::string id = managed.id.text();
    std::string lowerID = id;
    std::transform(lowerID.begin(), lowerID.end(), lowerID.begin(), [](unsigned char c) { return std::tolower(c); });

    const json servers = {
        {"a-github", {{"command", "/home/u/.corvane/bin/velmo-worker"}, {"args", {"--launch-mcp", id}}}},
        {"b-gone", {{"command", "velmo-worker"}, {"args", {"--launch-mcp", UUID::generate().text()}}}},
        {"c-not-an-id", {{"args", {"--launch-mcp", "not-a-uuid"}}}},
        {"d-no-id", {{"args", {"--launch-mcp"}}}},
        {"e-three", {{"args", {"--launch-mcp", id, "extra"}}}},
        {"f-router", {{"command", "velmo-worker"}, {"args", {"--router"}}}},
        {"g-lower-case", {{"args", {"--launch-mcp", lowerID}}}},
    };
    const auto parsed = MCPJSONServerCodec::parse(servers, "Visual Studio Code", "url");

    const auto resolution =
        MCPJSONServerCodec::resolveManagedLauncherServers(parsed.servers, "Visual Studio Code", {other, managed});

    CanonicalMCPServer expectedManaged = managed;
    expectedManaged.sourceClients = {"Cursor", "Visual Studio Code"};
    ASSERT_EQ(resolution.servers.size(), 6u);
    EXPECT_EQ(resolution.servers[0], expectedManaged);
    EXPECT_EQ(resolution.servers[1], parsed.servers[2]);
    EXPECT_EQ(resolution.servers[2], parsed.servers[3]);
    EXPECT_EQ(resolution.servers[3], parsed.servers[4]);
    EXPECT_EQ(resolution.servers[4], parsed.servers[5]);
    EXPECT_EQ(resolution.servers[5], expectedManaged);
    EXPECT_EQ(resolution.orphanedLauncherNames, std::vector<std::string>{"b-gone"});
    EXPECT_TRUE(parsed.secrets.empty());
}

TEST(MCPJSONServerCodecTest, LiftsPlainTextCredentialsOutOfADefinition) {
    CanonicalMCPServer server;
    server.name = "acme";
    server.command = "npx";
    server.arguments = {"acme-mcp", "--api-key", "sk-live-abcdef123456"};
    server.environment = {{"ACME_TOKEN", "plain-value"}, {"LOG_LEVEL", "debug"}};
    server.headers = {{"Authorization", "Bearer header-value"}, {"X-Request-Source", "velmo"}};
    server.secretReferences = {"EXISTING"};
    server.sourceClients = {"Cursor"};
    server.disabledTools = {"write"};

    const auto lifted = MCPJSONServerCodec::liftingPlainTextSecrets(server);
    EXPECT_EQ(described(lifted.server),
              expected({{"name", "acme"},
                        {"command", "npx"},
                        {"arguments", {"acme-mcp", "--api-key", "${ACME_API_KEY}"}},
                        {"environment", {{"LOG_LEVEL", "debug"}}},
                        {"headers", {{"X-Request-Source", "velmo"}}},
                        {"secretReferences", {"ACME_API_KEY", "ACME_AUTHORIZATION", "ACME_TOKEN", "EXISTING"}},
                        {"secretBindings", {"ACME_AUTHORIZATION -> header:Authorization"}},
                        {"bearer", "ACME_AUTHORIZATION"}}));
    EXPECT_EQ(lifted.server.id, server.id);
    EXPECT_EQ(lifted.server.disabledTools, server.disabledTools) << "what an entry does not hold stays";
    EXPECT_EQ(secretsByName(lifted.secrets), (std::map<std::string, std::string>{{"ACME_API_KEY", "sk-live-abcdef123456"},
                                                                                 {"ACME_AUTHORIZATION", "header-value"},
                                                                                 {"ACME_TOKEN", "plain-value"}}));

    // A definition that came through an import is left exactly as it is.
    const auto again = MCPJSONServerCodec::liftingPlainTextSecrets(lifted.server);
    EXPECT_EQ(again.server, lifted.server);
    EXPECT_TRUE(again.secrets.empty());
}

// A value typed into a definition beside the keyring binding of its variable
// or header is the newer one: it takes the binding's place (under a name of
// its own when the keyring holds another value under the name), and no
// earlier binding or reference of that target is left to hand out the old
// value.
TEST(MCPJSONServerCodecTest, AValueTypedBesideABindingReplacesIt) {
    const std::map<std::string, std::string> keyring{
        {"OPENAI_API_KEY", "sk-old"}, {"OPENAI_API_KEY_2", "sk-second"}, {"ACME_AUTHORIZATION", "old-bearer"}};
    const MCPJSONServerCodec::ExistingSecretLookup existing = [&keyring](const std::string& name) {
        const auto found = keyring.find(name);
        return found == keyring.end() ? std::nullopt : std::optional(found->second);
    };
    struct Case {
        const char* description;
        std::vector<std::string> references;
        std::vector<CanonicalSecretBinding> bindings;
        std::map<std::string, std::string> environment;
        std::map<std::string, std::string> headers;
        std::optional<std::string> bearer;
        json expectedFields;
        std::map<std::string, std::string> expectedSecrets;
    };
    const Case cases[] = {
        {"a reference of the variable's own name",
         {"OPENAI_API_KEY"},
         {},
         {{"OPENAI_API_KEY", "sk-typed"}},
         {},
         std::nullopt,
         {{"secretReferences", json::array()}, {"secretBindings", {"OPENAI_API_KEY_3 -> OPENAI_API_KEY"}}},
         {{"OPENAI_API_KEY_3", "sk-typed"}}},
        {"a binding made after an earlier value",
         {"OPENAI_API_KEY", "OTHER"},
         {{"OPENAI_API_KEY_2", "OPENAI_API_KEY"}},
         {{"OPENAI_API_KEY", "sk-third"}},
         {},
         std::nullopt,
         {{"secretReferences", {"OTHER"}}, {"secretBindings", {"OPENAI_API_KEY_3 -> OPENAI_API_KEY"}}},
         {{"OPENAI_API_KEY_3", "sk-third"}}},
        {"a binding of another name, the variable's own free",
         {"SHARED_OPENAI"},
         {{"SHARED_OPENAI", "ANTHROPIC_API_KEY"}},
         {{"ANTHROPIC_API_KEY", "sk-ant-typed"}},
         {},
         std::nullopt,
         {{"secretReferences", {"ANTHROPIC_API_KEY"}}, {"secretBindings", json::array()}},
         {{"ANTHROPIC_API_KEY", "sk-ant-typed"}}},
        {"the value already in the keyring under the name",
         {"OPENAI_API_KEY"},
         {},
         {{"OPENAI_API_KEY", "sk-old"}},
         {},
         std::nullopt,
         {{"secretReferences", {"OPENAI_API_KEY"}}, {"secretBindings", json::array()}},
         {{"OPENAI_API_KEY", "sk-old"}}},
        {"a bearer header",
         {"ACME_AUTHORIZATION"},
         {{"ACME_AUTHORIZATION", "header:Authorization"}},
         {},
         {{"Authorization", "Bearer new-bearer"}},
         "ACME_AUTHORIZATION",
         {{"secretReferences", {"ACME_AUTHORIZATION_2"}},
          {"secretBindings", {"ACME_AUTHORIZATION_2 -> header:Authorization"}},
          {"bearer", "ACME_AUTHORIZATION_2"}},
         {{"ACME_AUTHORIZATION_2", "new-bearer"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        CanonicalMCPServer server;
        server.name = "acme";
        server.command = "npx";
        server.secretReferences = c.references;
        server.secretBindings = c.bindings;
        server.environment = c.environment;
        server.headers = c.headers;
        server.bearerTokenEnvironmentVariable = c.bearer;

        const auto lifted = MCPJSONServerCodec::liftingPlainTextSecrets(server, existing);

        json fields = c.expectedFields;
        fields.update({{"name", "acme"}, {"command", "npx"}});
        EXPECT_EQ(described(lifted.server), expected(fields));
        EXPECT_EQ(secretsByName(lifted.secrets), c.expectedSecrets);
    }
}

// A URL's password and credential parameters go to the keyring as written,
// each placeholder in its place, which the launcher fills in again.
TEST(MCPJSONServerCodecTest, LiftsAURLsCredentialsOutOfItsArgument) {
    CanonicalMCPServer server;
    server.name = "pg";
    server.command = "npx";
    server.arguments = {"-y", "@modelcontextprotocol/server-postgres", "postgresql://admin:p%40ss@db:5432/app",
                        "redis://:r3dis@cache/0", "https://u:pw@hooks.test/in?team=a&api-key=k3y&token=#top",
                        "postgresql://reader@db/app", "postgresql://u:${DB_PASSWORD}@db/app?token=${T}"};

    const auto lifted = MCPJSONServerCodec::liftingPlainTextSecrets(server);

    EXPECT_EQ(lifted.server.arguments,
              (std::vector<std::string>{"-y", "@modelcontextprotocol/server-postgres",
                                        "postgresql://admin:${PG_PASSWORD}@db:5432/app", "redis://:${PG_PASSWORD_2}@cache/0",
                                        "https://u:${PG_PASSWORD_3}@hooks.test/in?team=a&api-key=${PG_API_KEY}&token=#top",
                                        "postgresql://reader@db/app", "postgresql://u:${DB_PASSWORD}@db/app?token=${T}"}));
    EXPECT_EQ(lifted.server.secretReferences,
              (std::vector<std::string>{"PG_API_KEY", "PG_PASSWORD", "PG_PASSWORD_2", "PG_PASSWORD_3"}));
    EXPECT_EQ(secretsByName(lifted.secrets), (std::map<std::string, std::string>{{"PG_API_KEY", "k3y"},
                                                                                 {"PG_PASSWORD", "p%40ss"},
                                                                                 {"PG_PASSWORD_2", "r3dis"},
                                                                                 {"PG_PASSWORD_3", "pw"}}));
}

} // namespace
} // namespace velmo
