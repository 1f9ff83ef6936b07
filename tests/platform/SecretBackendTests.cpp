/*
 * Runs SecretBackend against a live Secret Service and checks the results both through the backend
 * itself and through the secret-tool program as a second client of the same keyring. The keyring
 * tests share a fixture that skips them outside the private session, and they remove the items
 * they store. The case without a keyring takes two processes: a parent test starts this same
 * executable with a filter and an environment variable, and a fixture-free test in that child
 * expects each operation to throw the same error. The parent then judges the child by its exit
 * code and printed summary.
 */
#include "platform/SecretBackend.h"

#include "TemporaryDirectory.h"
#include "platform/Digest.h"
#include "platform/Subprocess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace velmo {
namespace {

// These tests write to the keyring, so they only run inside
// scripts/test-session, whose gnome-keyring is private and thrown away.
class SecretBackendTests : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so no store or remove reaches another
    // keyring. The backend member is already constructed by then: the guard covers its operations,
    // not its construction.
    void SetUp() override {
        const char* inner = std::getenv("VELMO_TEST_SESSION_INNER");
        if (!inner || std::string_view(inner) != "1")
            GTEST_SKIP() << "needs the private keyring of scripts/test-session";
    }

    // Names unique per run, so parallel test processes never collide.
    static std::string uniqueName(std::string_view stem) {
        return std::string(stem) + "_" + Digest::hex(Digest::randomBytes(6));
    }

    // The input goes to the program's standard input, which is where its store command reads the
    // secret from; the other commands here need none.
    static Subprocess::Result secretTool(const std::vector<std::string>& arguments,
                                         const std::string& input = {}) {
        Subprocess::Options options;
        options.executable = "/usr/bin/secret-tool";
        options.arguments = arguments;
        return Subprocess::run(options, std::chrono::seconds(20), input);
    }

    SecretBackend backend;
};

TEST_F(SecretBackendTests, StoresReadsReplacesAndRemovesAnItem) {
    const std::string name = uniqueName("ROUND_TRIP");
    // A missing item is an empty optional, not an exception. This also shows that the name is free
    // before the test writes to it.
    EXPECT_EQ(backend.lookup(name), std::nullopt);

    backend.store(name, "first value");
    EXPECT_EQ(backend.lookup(name), "first value");
    backend.store(name, "second value");
    EXPECT_EQ(backend.lookup(name), "second value");
    const auto accounts = backend.accounts();
    // The name was stored twice, so a store that added an item instead of replacing one would give
    // 2 here.
    EXPECT_EQ(std::count(accounts.begin(), accounts.end(), name), 1);

    backend.remove(name);
    EXPECT_EQ(backend.lookup(name), std::nullopt);
    EXPECT_NO_THROW(backend.remove(name)) << "removing a missing item is not an error";
}

TEST_F(SecretBackendTests, KeepsBytesExactlyAsGiven) {
    const std::string name = uniqueName("BYTES");
    // The explicit length counts all 17 bytes, the zero byte and the final exclamation mark
    // included. Without it the string would end at the zero byte, after 15, and the test would
    // miss a backend that cuts values there.
    const std::string bytes = std::string("  spaced\nline\xff\xfe\0!", 17);
    backend.store(name, bytes);
    EXPECT_EQ(backend.lookup(name), bytes);
    backend.remove(name);
}

// The listing sends every item's attribute read before it waits for one:
// each reply must land with its own item.
TEST_F(SecretBackendTests, TheListingNamesEveryItemOnce) {
    std::vector<std::string> names;
    for (int index = 0; index < 12; ++index) {
        names.push_back(uniqueName("LISTED_" + std::to_string(index)));
        backend.store(names.back(), "value " + std::to_string(index));
    }
    const auto accounts = backend.accounts();
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // Counting by name lets unrelated items be present in the keyring. A reply filed under the
        // wrong item would show as 0 for one name and 2 for another.
        EXPECT_EQ(std::count(accounts.begin(), accounts.end(), name), 1);
        backend.remove(name);
    }
}

TEST_F(SecretBackendTests, ItemsOfOtherToolsWithTheSameAttributesAreShared) {
    const std::string name = uniqueName("FOREIGN");
    // An assertion that ends the test, since the rest means nothing without the foreign item. The
    // service and account attributes are what both sides search by; the label differs freely.
    ASSERT_EQ(secretTool({"store", "--label=foreign", "service", "com.corvane.mcp-secrets", "account", name},
                         "from secret-tool")
                  .exitCode,
              0);
    EXPECT_EQ(backend.lookup(name), "from secret-tool");

    backend.store(name, "replaced here");
    const auto found = secretTool({"search", "--all", "service", "com.corvane.mcp-secrets", "account", name});
    EXPECT_EQ(found.exitCode, 0);
    // The search report is split between the two output streams, so both are joined before the
    // items are counted.
    const std::string listing = found.standardOutput + found.standardError;
    size_t items = 0;
    // One label line stands for one item. Searching on from at + 1 steps past the match just
    // found, which would otherwise be found again without end.
    for (size_t at = listing.find("label = "); at != std::string::npos; at = listing.find("label = ", at + 1))
        ++items;
    EXPECT_EQ(items, 1u) << "an update changes the existing item, it adds none: " << listing;
    EXPECT_EQ(secretTool({"lookup", "service", "com.corvane.mcp-secrets", "account", name}).standardOutput,
              "replaced here");

    backend.remove(name);
    EXPECT_NE(secretTool({"lookup", "service", "com.corvane.mcp-secrets", "account", name}).exitCode, 0);
}

// The keyring-less cases run in a child copy of this test program, since
// libsecret keeps one connection per process: once with a session bus
// address that leads nowhere, once on a bus of the child's own on which no
// Secret Service answers and none can be started (the listing, which opens
// no session, meets the missing service only at its first call).
TEST_F(SecretBackendTests, WithoutASecretServiceEveryOperationSaysSo) {
    const testing::TemporaryDirectory folder;
    // A session bus with no service folders, so nothing can be started on it.
    testing::writeFile(folder / "bus.conf",
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\" "
                       "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>unix:dir=" +
                           folder.path().string() +
                           "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                           "<allow own=\"*\"/></policy></busconfig>\n");
    // Selects the child suite alone, so the child cannot run this parent test again and start
    // children of its own.
    const std::string child = "--gtest_filter=SecretBackendWithoutKeyring.*";
    const struct {
        const char* description;
        // The first case can name /proc/self/exe directly, as the link still means this test
        // program when the new process executes it. Behind dbus-run-session the link would mean
        // dbus-run-session itself, so that case passes the resolved path.
        std::string executable;
        std::vector<std::string> arguments;
        std::string busAddress; // empty: the one dbus-run-session gives
    } cases[] = {
        {"no bus", "/proc/self/exe", {child}, "unix:path=/nonexistent/velmo-test-bus"},
        {"a bus without the service",
         "/usr/bin/dbus-run-session",
         {"--config-file=" + (folder / "bus.conf").string(), "--", std::filesystem::read_symlink("/proc/self/exe"), child},
         ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        Subprocess::Options options;
        options.executable = row.executable;
        options.arguments = row.arguments;
        auto environment = Subprocess::currentEnvironment();
        if (row.busAddress.empty())
            environment.erase("DBUS_SESSION_BUS_ADDRESS");
        else
            environment["DBUS_SESSION_BUS_ADDRESS"] = row.busAddress;
        // The child inherits this, also through dbus-run-session, and its test runs instead of
        // skipping.
        environment["VELMO_TEST_WITHOUT_KEYRING"] = "1";
        options.environment = environment;
        const auto result = Subprocess::run(options, std::chrono::seconds(60));
        EXPECT_EQ(result.exitCode, 0) << result.standardOutput << result.standardError;
        // A skipped test also exits with 0, so the exit code alone proves little. The summary must
        // say that one test passed, which shows that the child really ran its checks.
        EXPECT_NE(result.standardOutput.find("[  PASSED  ] 1 test"), std::string::npos) << result.standardOutput;
    }
}

TEST(SecretBackendWithoutKeyring, EveryOperationFailsWithTheOneSentence) {
    if (!std::getenv("VELMO_TEST_WITHOUT_KEYRING"))
        GTEST_SKIP() << "runs only as the child of WithoutASecretServiceEveryOperationSaysSo";
    // Constructed outside the try block: a missing keyring must not make the constructor throw,
    // only the operations.
    const SecretBackend absent;
    const std::function<void()> operations[] = {
        [&] { absent.store("NAME", "value"); },
        [&] { absent.lookup("NAME"); },
        [&] { absent.remove("NAME"); },
        [&] { absent.accounts(); },
    };
    for (size_t index = 0; index < std::size(operations); ++index) {
        SCOPED_TRACE(index);
        // A success is recorded as a failure without leaving the loop, so the remaining operations
        // are still tried. An exception of another type is not caught here and fails the test.
        try {
            operations[index]();
            ADD_FAILURE() << "the operation succeeded without a keyring";
        } catch (const SecretBackendError& error) {
            EXPECT_EQ(error.kind(), SecretBackendError::Kind::noKeyring);
            EXPECT_STREQ(error.what(), "No system keyring is available. Start GNOME Keyring, KWallet or "
                                       "KeePassXC's Secret Service and try again.");
        }
    }
}

} // namespace
} // namespace velmo
