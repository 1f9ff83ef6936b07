// Without a Secret Service every keyring operation fails with the one
// sentence that tells the user what to start, and no value is ever kept
// anywhere else instead.
#include "TemporaryDirectory.h"
#include "platform/SecretBackend.h"
#include "platform/Subprocess.h"
#include "secrets/KeychainSecretStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace velmo {
namespace {

namespace fs = std::filesystem;

const std::string noKeyring =
    "No system keyring is available. Start GNOME Keyring, KWallet or KeePassXC's Secret Service and try again.";
const std::string secretValue = "sk-no-fallback-5f0c1e9a7b3d";

// libsecret keeps one connection per process, so the keyring-less store
// runs in a child copy of this program whose session bus leads nowhere and
// whose home folder is fresh, to be searched afterwards.
TEST(NoKeyringMeansNoFallbackTest, EveryOperationSaysSoAndNoValueIsWrittenElsewhere) {
    testing::TemporaryDirectory home;
    Subprocess::Options options;
    options.executable = "/proc/self/exe";
    options.arguments = {"--gtest_filter=NoKeyringChild.*"};
    auto environment = Subprocess::currentEnvironment();
    environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/velmo-test-bus";
    environment["HOME"] = home.path().string();
    environment["XDG_DATA_HOME"] = (home / "data").string();
    environment["XDG_CONFIG_HOME"] = (home / "config").string();
    environment["XDG_CACHE_HOME"] = (home / "cache").string();
    // libsecret's file backend is chosen by this variable; the store must not use it.
    environment["SECRET_BACKEND"] = "file";
    environment["VELMO_NO_KEYRING_CHILD"] = "1";
    options.environment = environment;

    const auto result = Subprocess::run(options, std::chrono::seconds(60));

    EXPECT_EQ(result.exitCode, 0) << result.standardOutput << result.standardError;
    EXPECT_NE(result.standardOutput.find("[  PASSED  ] 1 test"), std::string::npos) << result.standardOutput;
    for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(testing::readFile(entry.path()).find(secretValue), std::string::npos);
    }
}

TEST(NoKeyringChild, StoreFailsWithTheOneSentence) {
    if (!std::getenv("VELMO_NO_KEYRING_CHILD"))
        GTEST_SKIP() << "runs only as the child of EveryOperationSaysSoAndNoValueIsWrittenElsewhere";
    const KeychainSecretStore store;
    const struct {
        const char* description;
        std::function<void()> operation;
    } operations[] = {
        {"save", [&] { store.save("NO_KEYRING_KEY", secretValue); }},
        {"read", [&] { store.value("NO_KEYRING_KEY"); }},
        {"delete", [&] { store.remove("NO_KEYRING_KEY"); }},
        {"list", [&] { store.names(); }},
        {"list secrets", [&] { store.secretNames(); }},
        {"repair access", [&] { store.repairAccess(); }},
    };
    for (const auto& row : operations) {
        SCOPED_TRACE(row.description);
        try {
            row.operation();
            ADD_FAILURE() << "succeeded without a keyring";
        } catch (const KeychainError& error) {
            EXPECT_EQ(error.status(), KeychainError::noDefaultKeychain);
            EXPECT_EQ(error.what(), noKeyring);
        }
    }

    const KeychainBatchResolution batch = store.resolveUniqueValues({"NO_KEYRING_KEY"});
    EXPECT_TRUE(batch.values.empty());
    ASSERT_TRUE(batch.failures.contains("NO_KEYRING_KEY"));
    EXPECT_EQ(batch.failures.at("NO_KEYRING_KEY"), KeychainSecretAccessFailure::unavailable(noKeyring));
    EXPECT_EQ(batch.failures.at("NO_KEYRING_KEY").message("NO_KEYRING_KEY"),
              "Keyring secret NO_KEYRING_KEY could not be read: " + noKeyring);
}

} // namespace
} // namespace velmo
