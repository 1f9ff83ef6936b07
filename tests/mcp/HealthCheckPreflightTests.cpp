/*
 * Checks which keyring names a health check has to read for a server definition, and when two
 * preflights count as equal. The names come from the secret bindings, the secret references and,
 * for a remote server with a URL, the bearer token's name. They form one list without duplicates
 * or blanks, sorted without regard to case.
 */
#include "mcp/HealthCheckPreflight.h"

#include "workspace/CanonicalMCPServer.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

CanonicalMCPServer server(std::string transport, std::string url, std::optional<std::string> bearer,
                          std::vector<CanonicalSecretBinding> bindings) {
    CanonicalMCPServer definition;
    definition.name = "Sample";
    definition.transport = std::move(transport);
    definition.url = std::move(url);
    definition.bearerTokenEnvironmentVariable = std::move(bearer);
    definition.secretBindings = std::move(bindings);
    return definition;
}

// In a binding the keyring name comes first and the variable second, so two variables that share
// KEY need one read. The last row also fixes the order: "apple" comes before "KEY", while plain
// byte order would put capitals first.
TEST(HealthCheckSecretNames, WhatACheckMustRead) {
    struct Row {
        const char* description;
        CanonicalMCPServer definition;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows{
        {"no secrets, no bearer token", server("stdio", "", std::nullopt, {}), {}},
        {"stdio server keeps its leftover bearer setting unread",
         server("stdio", "https://x.test", "BEARER_NAME", {{"GITHUB_TOKEN", "GITHUB_TOKEN"}}), {"GITHUB_TOKEN"}},
        {"remote server adds its bearer token",
         server("http", "https://x.test/mcp", "API_BEARER", {{"zeta", "ZETA"}}), {"API_BEARER", "zeta"}},
        {"remote server without URL", server("http", "", "API_BEARER", {}), {}},
        {"remote server with an empty bearer name", server("sse", "https://x.test", "", {}), {}},
        {"bearer token that is also a secret is listed once",
         server("http", "https://x.test", "SHARED", {{"SHARED", "SHARED"}}), {"SHARED"}},
        {"one keyring name under two variables",
         server("stdio", "", std::nullopt, {{"KEY", "FIRST"}, {"KEY", "SECOND"}, {"apple", "APPLE"}}),
         {"apple", "KEY"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(healthCheckSecretNames(row.definition), row.expected);
    }
}

// The blank reference is dropped, and the rest are sorted as bindings are, ignoring case.
TEST(HealthCheckSecretNames, ReferencesCountToo) {
    auto definition = server("stdio", "", std::nullopt, {});
    definition.secretReferences = {"OPENAI_API_KEY", " ", "anthropic_key"};
    EXPECT_EQ(healthCheckSecretNames(definition), (std::vector<std::string>{"anthropic_key", "OPENAI_API_KEY"}));
}

TEST(HealthCheckPreflight, EqualWhenEveryFieldIs) {
    HealthCheckPreflight preflight{UUID::generate(), {UUID::generate()}, {"A", "B"}};
    auto same = preflight;
    EXPECT_EQ(preflight, same);
    // The same names in another order make a different preflight, since the list is compared as a
    // sequence.
    same.secretNames = {"B", "A"};
    EXPECT_NE(preflight, same);
    auto other = preflight;
    other.id = UUID::generate();
    EXPECT_NE(preflight, other);
}

} // namespace
} // namespace velmo
