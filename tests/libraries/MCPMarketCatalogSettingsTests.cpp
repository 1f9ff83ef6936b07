/*
 * Checks which catalog addresses the settings accept and how a settings file is turned into
 * values. Reading applies the same origin rule, and a missing, refused or unreadable value falls
 * back to its default instead of raising an error.
 */
#include "TemporaryDirectory.h"

#include "libraries/MCPMarketCatalogSettings.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using testing::TemporaryDirectory;
using testing::writeFile;

// An accepted origin comes back normalised: the host in lower case, without a final slash or the
// default port 443. Plain HTTP passes for the loopback hosts alone, and a path, query or user name
// refuses the whole text.
TEST(MCPMarketCatalogSettings, AcceptsOnlySecureOrLoopbackOrigins) {
    const struct {
        const char* text;
        std::optional<std::string> origin;
    } rows[] = {
        {"https://mcpmarket.com", "https://mcpmarket.com"},
        {"https://MCPMarket.com/", "https://mcpmarket.com"},
        {"https://catalog.example:8443", "https://catalog.example:8443"},
        {"https://catalog.example:443", "https://catalog.example"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://localhost:3000", "http://localhost:3000"},
        {"http://catalog.example", std::nullopt},
        {"ftp://catalog.example", std::nullopt},
        {"https://catalog.example/tools", std::nullopt},
        {"https://catalog.example/?x=1", std::nullopt},
        {"https://user@catalog.example", std::nullopt},
        {"catalog.example", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(MCPMarketCatalogSettings::acceptableOrigin(row.text), row.origin);
    }
}

TEST(MCPMarketCatalogSettings, ReadsTheSettingsFileAndKeepsDefaultsOtherwise) {
    TemporaryDirectory folder;
    const auto file = folder / "settings.json";
    // Reads the file again on each call, so every expectation sees the latest text written.
    const auto read = [&] { return MCPMarketCatalogSettings::read(file); };

    // The file does not exist yet, which counts as having no settings.
    EXPECT_EQ(read().origin, "https://mcpmarket.com");
    EXPECT_EQ(read().browserExecutable, std::nullopt);
    EXPECT_EQ(read().listingURL(), "https://mcpmarket.com/tools/skills");

    writeFile(file, R"({"tp.mcpMarket.origin": "http://127.0.0.1:9000", "tp.mcpMarket.browser": "/opt/chromium"})");
    EXPECT_EQ(read().origin, "http://127.0.0.1:9000");
    EXPECT_EQ(read().browserExecutable, "/opt/chromium");

    // The origin has the right type but breaks the origin rule, while the browser value is a
    // number. Both fall back without an error.
    writeFile(file, R"({"tp.mcpMarket.origin": "http://catalog.example", "tp.mcpMarket.browser": 7})");
    EXPECT_EQ(read().origin, "https://mcpmarket.com");
    EXPECT_EQ(read().browserExecutable, std::nullopt);

    writeFile(file, "not json");
    EXPECT_EQ(read().origin, "https://mcpmarket.com");
}

} // namespace
} // namespace velmo
