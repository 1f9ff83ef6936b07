#include "secrets/SecurityAuditService.h"

#include "TemporaryDirectory.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <tuple>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Exposure = SecurityAuditFinding::Exposure;
using testing::writeFile;
using Descriptor = ClientCatalogue::ClientDescriptor;
using ClientCatalogue::ConfigurationFormat;

// The parts of a finding a test states: client, server, secret, exposure, auto-fix.
using Row = std::tuple<std::string, std::string, std::string, Exposure, bool>;

std::vector<Row> rows(const SecurityAuditReport& report) {
    std::vector<Row> result;
    for (const auto& finding : report.findings)
        result.emplace_back(finding.clientName, finding.serverName, finding.secretName, finding.exposure,
                            finding.autoFixSupported);
    return result;
}

class SecurityAuditServiceTests : public ::testing::Test {
protected:
    SecurityAuditServiceTests() : service(home.path()) {}

    Descriptor descriptor(const std::string& name, std::vector<fs::path> files,
                          ConfigurationFormat format = ConfigurationFormat::json) const {
        Descriptor result;
        result.name = name;
        result.symbol = "symbol." + name;
        result.configurationPaths = std::move(files);
        result.format = format;
        return result;
    }

    testing::TemporaryDirectory home;
    SecurityAuditService service;
};

TEST_F(SecurityAuditServiceTests, FindsPlainCredentialsInEveryClientsFiles) {
    writeFile(Paths::claudeDesktopConfiguration(home.path()), R"({
      // Claude Desktop tolerates comments and trailing commas
      "mcpServers": {
        "github": {"command": "npx", "args": ["-y", "server-github", "--token", "ghp_abcdefghijklmnop"],
                   "env": {"GITHUB_TOKEN": "ghp_plainvalue", "OPENAI_API_KEY": "${OPENAI_API_KEY}",
                           "LOG_LEVEL": "debug", "EMPTY_SECRET": "  "}},
        "managed": {"command": "/home/u/.corvane/bin/velmo-worker", "args": ["--launch-mcp", "1234"],
                    "env": {"API_TOKEN": "left-over"}},
        "remote": {"url": "https://me:pw@mcp.example.test/sse?api_key=abc&mode=fast&token=${T}",
                   "headers": {"Authorization": "Bearer abc", "X-API-Key": "abc"}},
        "broken": "not an object",
      },
    })");
    writeFile(Paths::claudeCodeConfiguration(home.path()), R"({
      "mcpServers": {"github": {"env": {"GITHUB_TOKEN": "ghp_top"}}},
      "projects": {"/work/app": {"mcpServers": {"github": {"env": {"GITHUB_TOKEN": "ghp_project"}}}},
                   "/work/other": {"mcpServers": "wrong type"}}
    })");
    writeFile(Paths::codexConfiguration(home.path()),
              "model = \"o3\"\n"
              "[mcp_servers.search]\n"
              "command = \"search-mcp\"\n"
              "args = [\"--api-key\", \"sk-livekey1234567\"] # inline comment\n"
              "env = { INLINE_TOKEN = \"not examined\" }\n"
              "[mcp_servers.search.env]\n"
              "SEARCH_API_KEY = \"plain-value\"  # why it is here\n"
              "REFERENCE_TOKEN = \"${REFERENCE_TOKEN}\"\n"
              "[mcp_servers.launcher]\n"
              "args = [\"--launch-mcp\", \"sk-livekey1234567\"]\n"
              "[mcp_servers.launcher.env]\n"
              "SECRET_TOKEN = 'still-plain'\n"
              "[mcp_servers.search.headers]\n"
              "AUTH_TOKEN = \"not an env table\"\n"
              "[other]\n"
              "API_TOKEN = \"outside servers\"\n");
    writeFile(Paths::cursorConfiguration(home.path()), "{ not json");

    const auto report = service.audit(ClientCatalogue::clientDescriptors(home.path(), home.path()));

    EXPECT_EQ(rows(report),
              (std::vector<Row>{
                  {"Claude Code", "github", "GITHUB_TOKEN", Exposure::environmentValue, true},
                  {"Claude Code", "github", "GITHUB_TOKEN", Exposure::environmentValue, true},
                  {"Claude Desktop", "github", "--token", Exposure::commandArgument, true},
                  {"Claude Desktop", "github", "GITHUB_TOKEN", Exposure::environmentValue, true},
                  {"Claude Desktop", "remote", "api_key", Exposure::urlCredential, false},
                  {"Claude Desktop", "remote", "Authorization", Exposure::authorizationHeader, true},
                  {"Claude Desktop", "remote", "URL login", Exposure::urlCredential, false},
                  {"OpenAI Codex", "launcher", "SECRET_TOKEN", Exposure::environmentValue, true},
                  {"OpenAI Codex", "search", "--api-key", Exposure::commandArgument, true},
                  {"OpenAI Codex", "search", "SEARCH_API_KEY", Exposure::environmentValue, true},
              }));
    EXPECT_EQ(report.scannedClientCount, 4u);
    EXPECT_EQ(report.scannedFileCount, 3u);
    EXPECT_EQ(report.warnings, std::vector<std::string>{"Cursor: mcp.json could not be scanned"});
    EXPECT_EQ(report.verdict(), "10 exposures found");
    EXPECT_EQ(report.affectedFileCount(), 3u);
    const auto& first = report.findings.front();
    EXPECT_EQ(first.clientSymbol, "terminal");
    EXPECT_EQ(first.configPath, "~/.claude.json");
    EXPECT_NE(report.findings[0].id, report.findings[1].id);
}

// A connection string among the arguments carries its password in the
// clear as much as a url member does; a user name alone there is no login.
TEST_F(SecurityAuditServiceTests, FindsCredentialsInURLsAmongTheArguments) {
    writeFile(home / "mcp.json", R"({"mcpServers": {
        "pg": {"command": "npx", "args": ["-y", "@modelcontextprotocol/server-postgres",
                                          "postgresql://admin:s3cret@localhost:5432/app"]},
        "hook": {"command": "hook-mcp", "args": ["https://hooks.test/in?team=a&token=t0k"]},
        "plain": {"command": "git-mcp", "args": ["ssh://git@github.com/acme/app", "https://x.test/mcp",
                                                 "postgresql://u:${DB_PASSWORD}@db/app"]}}})");
    writeFile(home / "config.toml", "[mcp_servers.redis]\nargs = [\"redis://:r3dis@cache:6379/0\"]\n");

    const auto report = service.audit({descriptor("Cursor", {home / "mcp.json"}),
                                       descriptor("OpenAI Codex", {home / "config.toml"}, ConfigurationFormat::toml)});

    EXPECT_EQ(rows(report), (std::vector<Row>{
                                {"Cursor", "hook", "token", Exposure::urlCredential, false},
                                {"Cursor", "pg", "URL login", Exposure::urlCredential, false},
                                {"OpenAI Codex", "redis", "URL login", Exposure::urlCredential, false},
                            }));
}

TEST_F(SecurityAuditServiceTests, VerdictSaysHowFarTheScanGot) {
    writeFile(home / "blank.json", "  \n\t");
    writeFile(home / "clean.json", R"({"mcpServers": {"fs": {"command": "npx", "args": ["server-fs", "/tmp"]}}})");
    writeFile(home / "broken.json", "{");
    writeFile(home / "one.json", R"({"servers": {"x": {"env": {"MY_SECRET": "value"}}}})");
    writeFile(home / "binary.toml", "\xff\xfe");
    const struct {
        const char* description;
        std::vector<fs::path> files;
        ConfigurationFormat format;
        std::string verdict;
        size_t clients;
        size_t scannedFiles;
    } cases[] = {
        {"no files", {home / "absent.json"}, ConfigurationFormat::json, "No files checked", 0, 0},
        {"blank and clean files", {home / "blank.json", home / "clean.json"},
         ConfigurationFormat::json, "No supported exposures found", 1, 2},
        {"unparsable file", {home / "broken.json"}, ConfigurationFormat::json, "Scan incomplete", 1, 0},
        {"TOML that is not UTF-8", {home / "binary.toml"}, ConfigurationFormat::toml,
         "Scan incomplete", 1, 0},
        {"one finding and a warning", {home / "one.json", home / "broken.json"},
         ConfigurationFormat::json, "1 exposures found", 1, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        const auto report = service.audit({descriptor("Cursor", row.files, row.format)});
        EXPECT_EQ(report.verdict(), row.verdict);
        EXPECT_EQ(report.scannedClientCount, row.clients);
        EXPECT_EQ(report.scannedFileCount, row.scannedFiles);
    }
}

TEST_F(SecurityAuditServiceTests, ClientsOutsideTheAutoFixSetAreReportedWithoutFix) {
    writeFile(home / "gemini" / "mcp_config.json", R"({"mcpServers": {"z": {"env": {"B_TOKEN": "1", "a_token": "2"}}}})");
    auto antigravity = descriptor("Antigravity", {});
    antigravity.recursiveConfigurationRoots = {home / "gemini"};

    const auto report = service.audit({antigravity});

    EXPECT_EQ(rows(report), (std::vector<Row>{{"Antigravity", "z", "a_token", Exposure::environmentValue, false},
                                              {"Antigravity", "z", "B_TOKEN", Exposure::environmentValue, false}}));
    EXPECT_EQ(report.findings[0].configPath, "~/gemini/mcp_config.json");
}

TEST_F(SecurityAuditServiceTests, LauncherEntriesAreNeverFindings) {
    writeFile(home / "launcher.json", R"({"mcpServers": {"safe": {"command": "velmo-worker",
        "args": ["--launch-mcp", "ghp_abcdefghijklmnop"], "env": {"GITHUB_TOKEN": "ghp_left"},
        "headers": {"Authorization": "Bearer x"}, "url": "https://u:p@x.test/"}}})");
    const auto report = service.audit({descriptor("Cursor", {home / "launcher.json"})});
    EXPECT_TRUE(report.findings.empty());
    EXPECT_EQ(report.verdict(), "No supported exposures found");
}

// The audit that follows a discovery scan takes each file as the scan read
// it: the same report as reading the files itself, with no file read again.
TEST_F(SecurityAuditServiceTests, FilesAScanReadAreAuditedAsItReadThem) {
    const auto claude = home / "claude.json";
    const auto broken = home / "broken.json";
    const auto blank = home / "blank.json";
    const auto codex = home / "config.toml";
    writeFile(claude, R"({"mcpServers": {"github": {"env": {"GITHUB_TOKEN": "ghp_top"}},}, // trailing comma
      "projects": {"/work/app": {"mcpServers": {"db": {"args": ["--password", "hunter2hunter2"]}}}}})");
    writeFile(broken, "{");
    writeFile(blank, "  \n");
    writeFile(codex, "[mcp_servers.search.env]\nSEARCH_API_KEY = \"plain-value\"\n");
    const std::vector<Descriptor> descriptors{descriptor("Claude Code", {claude, broken, blank}),
                                              descriptor("OpenAI Codex", {codex}, ConfigurationFormat::toml)};

    ClientFileReads scanned(descriptors);
    for (const auto& file : {claude, broken, blank}) {
        ClientFileReads::File read;
        const std::string text = testing::readFile(file);
        try {
            if (file != blank)
                read.members = ClientFileReads::serverMembers(text, file.filename().string());
        } catch (const std::exception&) {
            read.parseFailure = std::current_exception();
        }
        scanned.add(file, std::move(read));
    }
    ClientFileReads::File codexRead;
    codexRead.text = testing::readFile(codex);
    scanned.add(codex, std::move(codexRead));

    const auto direct = service.audit(descriptors);
    for (const auto& file : {claude, broken, blank, codex})
        writeFile(file, "{}");
    const auto taken = service.audit(descriptors, &scanned);

    EXPECT_EQ(rows(taken), rows(direct));
    EXPECT_EQ(rows(taken).size(), 3u);
    EXPECT_EQ(taken.warnings, direct.warnings);
    EXPECT_EQ(taken.warnings, std::vector<std::string>{"Claude Code: broken.json could not be scanned"});
    EXPECT_EQ(taken.scannedFileCount, direct.scannedFileCount);
    EXPECT_EQ(rows(service.audit(descriptors)).size(), 0u) << "without the scan's reads the files are read again";
}

} // namespace
} // namespace velmo
