#include "TemporaryDirectory.h"

#include "libraries/GitHubSettings.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using testing::TemporaryDirectory;
using testing::writeFile;

TEST(GitHubSettings, TakesOnlyALoopbackOriginAsAStandIn) {
    const struct {
        const char* text;
        std::optional<std::string> origin;
    } rows[] = {
        {"http://127.0.0.1:9000", "http://127.0.0.1:9000"},
        {"http://localhost:3000/", "http://localhost:3000"},
        {"http://LocalHost:3000", "http://localhost:3000"},
        {"http://127.0.0.2:80", "http://127.0.0.2"},
        {"https://127.0.0.1:8443", "https://127.0.0.1:8443"},
        {"http://[::1]:9000", "http://[::1]:9000"},
        // GitHub itself is the default, never an override.
        {"https://api.github.com", std::nullopt},
        {"https://github.example:443", std::nullopt},
        {"http://skills.example:9000", std::nullopt},
        {"http://127.0.0.1.skills.example", std::nullopt},
        {"http://localhost.skills.example:9000", std::nullopt},
        {"http://user:secret@127.0.0.1:9000", std::nullopt},
        {"http://127.0.0.1:9000/api", std::nullopt},
        {"http://127.0.0.1:9000/?page=1", std::nullopt},
        {"http://127.0.0.1:9000/#top", std::nullopt},
        {"ftp://127.0.0.1:21", std::nullopt},
        {"file:///tmp/skills", std::nullopt},
        {"127.0.0.1:9000", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(GitHubSettings::acceptableOrigin(row.text), row.origin);
    }
}

TEST(GitHubSettings, ReadsTheStandInAndKeepsGitHubOtherwise) {
    TemporaryDirectory folder;
    const auto file = folder / "settings.json";
    const struct {
        const char* name;
        std::optional<std::string> content;
        std::string api;
        std::string raw;
        bool ignored;
    } rows[] = {
        {"no file", std::nullopt, "https://api.github.com", "https://raw.githubusercontent.com", false},
        {"no setting", R"({"tp.onboarding.completed": true})", "https://api.github.com",
         "https://raw.githubusercontent.com", false},
        {"not JSON", "{", "https://api.github.com", "https://raw.githubusercontent.com", false},
        {"loopback", R"({"tp.github.origin": "http://127.0.0.1:9000/"})", "http://127.0.0.1:9000/api",
         "http://127.0.0.1:9000/raw", false},
        {"another host", R"({"tp.github.origin": "https://skills.example"})", "https://api.github.com",
         "https://raw.githubusercontent.com", true},
        {"not text", R"({"tp.github.origin": 9000})", "https://api.github.com", "https://raw.githubusercontent.com",
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(file);
        if (row.content) writeFile(file, *row.content);
        const auto settings = GitHubSettings::read(file);
        EXPECT_EQ(settings.endpoints.api, row.api);
        EXPECT_EQ(settings.endpoints.raw, row.raw);
        EXPECT_EQ(settings.ignoredOrigin, row.ignored);
    }
}

} // namespace
} // namespace velmo
