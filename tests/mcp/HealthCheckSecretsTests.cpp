/*
 * Reads a server's secrets through a reader passed in by the test, so no keyring is needed. The
 * read goes through the names in sorted order, collects the values it gets and keeps the message
 * of the first failure.
 */
#include "mcp/HealthCheckSecrets.h"

#include "workspace/CanonicalMCPServer.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Keyring name and variable are the same here, so the tests cannot tell which of the two keys the
// values.
CanonicalMCPServer serverNeeding(const std::vector<std::string>& names) {
    CanonicalMCPServer server;
    server.name = "Sample";
    for (const auto& name : names) server.secretBindings.push_back({name, name});
    return server;
}

TEST(HealthCheckSecrets, AllReadGivesValuesAndNoFailure) {
    auto secrets = HealthCheckSecrets::read(serverNeeding({"B_TOKEN", "A_TOKEN"}), [](const std::string& name) {
        return std::optional<std::string>("value of " + name);
    });
    EXPECT_EQ(secrets.failureMessage, std::nullopt);
    EXPECT_EQ(secrets.values, (std::map<std::string, std::string>{{"A_TOKEN", "value of A_TOKEN"},
                                                                  {"B_TOKEN", "value of B_TOKEN"}}));
    EXPECT_EQ(secrets.secretValues(), (std::vector<std::string>{"value of A_TOKEN", "value of B_TOKEN"}));
}

// The order ignores case: alpha, Beta, zeta, although "Beta" would come first by bytes. Beta
// throws and zeta is not found, yet only Beta's message is kept, and alpha's value survives both
// failures.
TEST(HealthCheckSecrets, FirstFailingNameInCheckOrderIsReported) {
    std::vector<std::string> asked;
    auto secrets = HealthCheckSecrets::read(serverNeeding({"zeta", "Beta", "alpha"}), [&](const std::string& name) {
        asked.push_back(name);
        if (name == "alpha") return std::optional<std::string>("a");
        if (name == "Beta") throw KeychainError(KeychainError::userCancelled);
        return std::optional<std::string>();
    });
    // Every name is still read, in the order the user is asked.
    EXPECT_EQ(asked, (std::vector<std::string>{"alpha", "Beta", "zeta"}));
    EXPECT_EQ(secrets.failureMessage, KeychainSecretAccessFailure::approvalRequired().message("Beta"));
    EXPECT_EQ(secrets.values, (std::map<std::string, std::string>{{"alpha", "a"}}));
}

TEST(HealthCheckSecrets, ServerWithoutSecretsReadsNothing) {
    // Set by the reader, so it shows that the reader was not called at all.
    bool read = false;
    auto secrets = HealthCheckSecrets::read(serverNeeding({}), [&](const std::string&) {
        read = true;
        return std::optional<std::string>();
    });
    EXPECT_FALSE(read);
    EXPECT_EQ(secrets.failureMessage, std::nullopt);
    EXPECT_TRUE(secrets.values.empty());
}

} // namespace
} // namespace velmo
