/*
 * Checks how the login shell's PATH is learned in the background, how it is read from a shell
 * process, and how the version of a node binary is probed. The caching tests pass in a reader of
 * their own that counts its calls and, where timing matters, blocks on a promise until the test
 * lets it go. The reading tests run small sh scripts as the login shell instead. The version tests
 * likewise put a script named node into a temporary folder.
 */
#include "platform/LoginShellPATH.h"

#include "platform/NodeVersion.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;
using testing::writeFile;

void makeExecutable(const fs::path& path, const std::string& text) {
    writeFile(path, text);
    ::chmod(path.c_str(), 0755);
}

// Waits (bounded) for the background read to be learned.
std::optional<std::string> valueOnceLearned(const LoginShellPATH& cache) {
    // 500 tries with 10 ms between them give the read about 5 seconds before the test gives up.
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (std::optional<std::string> value = cache.value())
            return value;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A read that was learned as no PATH ends here too, so this helper only suits tests that
    // expect a value.
    return std::nullopt;
}

TEST(LoginShellPATHTest, LearnsOnceInTheBackgroundAndNeverWaits) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The reader copies the shared pointer and the shared future, so it needs none of the test's
    // local variables while it runs on another thread.
    auto reads = std::make_shared<std::atomic<int>>(0);
    LoginShellPATH cache([released, reads]() -> std::optional<std::string> {
        ++*reads;
        released.wait();
        return "/learned/bin:/usr/bin";
    });

    // The reader cannot finish before release is set below, so a value() that waited for it would
    // hang here instead of returning nullopt.
    EXPECT_EQ(cache.value(), std::nullopt);
    EXPECT_EQ(cache.value(), std::nullopt);
    release.set_value();

    EXPECT_EQ(valueOnceLearned(cache), "/learned/bin:/usr/bin");
    EXPECT_EQ(cache.value(), "/learned/bin:/usr/bin");
    // The polling above called value() several times, yet the reader ran once.
    EXPECT_EQ(reads->load(), 1);
}

TEST(LoginShellPATHTest, AnAwaitedValueWaitsForTheOneReadToEnd) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto reads = std::make_shared<std::atomic<int>>(0);
    LoginShellPATH cache([released, reads]() -> std::optional<std::string> {
        ++*reads;
        released.wait();
        return "/learned/bin";
    });

    // std::launch::async forces real threads; a deferred call would make wait_for return deferred
    // rather than timeout.
    std::future<std::optional<std::string>> first = std::async(std::launch::async, [&] { return cache.awaitedValue(); });
    std::future<std::optional<std::string>> second = std::async(std::launch::async, [&] { return cache.awaitedValue(); });
    // Still unfinished after 200 ms shows that the caller is blocked on the reader, which is held
    // until release is set.
    EXPECT_EQ(first.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    release.set_value();

    EXPECT_EQ(first.get(), "/learned/bin");
    EXPECT_EQ(second.get(), "/learned/bin");
    EXPECT_EQ(cache.awaitedValue(), "/learned/bin");
    EXPECT_EQ(reads->load(), 1);
}

TEST(LoginShellPATHTest, AFailedReadIsLearnedAsNoPATH) {
    auto reads = std::make_shared<std::atomic<int>>(0);
    LoginShellPATH cache([reads]() -> std::optional<std::string> {
        ++*reads;
        throw std::runtime_error("shell vanished");
    });
    // This is nullopt whether or not the read has ended. awaitedValue() then waits for its end, so
    // the last value() sees the learned failure, and the count of 1 shows that it is not tried
    // again.
    EXPECT_EQ(cache.value(), std::nullopt);
    EXPECT_EQ(cache.awaitedValue(), std::nullopt);
    EXPECT_EQ(cache.value(), std::nullopt);
    EXPECT_EQ(reads->load(), 1);
}

// A fake login shell: refuses anything but "-lc", then plays a profile.
class LoginShellReadTest : public ::testing::Test {
protected:
    // The script exits with 3 unless its first argument is -lc, then runs the profile text and
    // evaluates the second argument, the command it was given. The profile is pasted in as it
    // stands, so it must be valid sh. Each call overwrites the same file.
    fs::path shell(const std::string& profile) {
        fs::path path = temporary / "shell";
        makeExecutable(path, "#!/bin/sh\n[ \"$1\" = -lc ] || exit 3\n" + profile + "\neval \"$2\"\n");
        return path;
    }
    std::optional<std::string> readWith(const fs::path& shellPath,
                                        std::chrono::milliseconds limit = std::chrono::seconds(3)) {
        // The environment holds just these two variables, so the result does not depend on the
        // shell or PATH of whoever runs the tests.
        return LoginShellPATH::read({{"SHELL", shellPath.string()}, {"PATH", "/usr/bin:/bin"}}, limit);
    }
    TemporaryDirectory temporary;
};

TEST_F(LoginShellReadTest, TakesTheWholeTrimmedOutputOfTheLoginShell) {
    struct Row {
        std::string description;
        std::string profile;
        std::optional<std::string> expected;
    };
    // Only the ends of the output are trimmed: the banner loses its leading spaces but stays as a
    // first line before the PATH. Octal 377 is the byte 0xFF, which never occurs in UTF-8, so it
    // comes back as U+FFFD.
    const std::vector<Row> rows{
        {"profile sets PATH", "PATH=/home/me/.local/bin:/usr/bin", "/home/me/.local/bin:/usr/bin"},
        {"profile prints a banner first", "echo '  Welcome'; PATH=/opt/bin", "Welcome\n/opt/bin"},
        {"empty PATH", "PATH=", std::nullopt},
        {"invalid UTF-8 is replaced", "PATH=$(printf '/a\\377b')", "/a\uFFFDb"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(readWith(shell(row.profile)), row.expected);
    }
}

TEST_F(LoginShellReadTest, AShellThatIsNotExecutableIsNeverStarted) {
    // The profile would create this marker, so its absence proves that the script did not run;
    // nullopt alone could also come from a shell that started and failed.
    fs::path marker = temporary / "started";
    fs::path path = shell("touch '" + marker.string() + "'");
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(readWith(path), std::nullopt);
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(readWith(temporary / "missing-shell"), std::nullopt);
}

TEST_F(LoginShellReadTest, AShellStillRunningAtTheLimitIsStoppedAndItsOutputKept) {
    fs::path path = temporary / "slow-shell";
    // exec replaces the shell with sleep under the same process ID, so stopping that process
    // leaves no child behind that holds the output open. The 30 seconds lie far beyond the 300 ms
    // limit.
    makeExecutable(path, "#!/bin/sh\nprintf %s /early/bin\nexec sleep 30\n");
    EXPECT_EQ(readWith(path, std::chrono::milliseconds(300)), "/early/bin");
}

TEST(NodeVersionTest, ProbesTheNodeBesideACommand) {
    struct Row {
        std::string description;
        std::optional<std::string> nodeScript; // none: no node in the folder
        NodeVersion::Components expected;
    };
    const std::vector<Row> rows{
        {"no node", std::nullopt, {0}},
        {"real version", "echo v8.17.0", {8, 17, 0}},
        {"no digits", "echo unknown", {0}},
        {"cannot run", "exit 1", {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        // A fresh folder for each row matters because the version is remembered per binary; a
        // reused path could return an earlier row's answer.
        TemporaryDirectory folder;
        if (row.nodeScript)
            makeExecutable(folder / "node", "#!/bin/sh\n" + *row.nodeScript + "\n");
        // npx itself is never created: only its folder counts, where a file named node is looked
        // for.
        EXPECT_EQ(NodeVersion::of(folder / "npx"), row.expected);
    }
}

TEST(NodeVersionTest, AVersionIsProbedOncePerBinary) {
    TemporaryDirectory folder;
    makeExecutable(folder / "node", "#!/bin/sh\necho v20.1.0\n");
    EXPECT_EQ(NodeVersion::of(folder / "npx"), (NodeVersion::Components{20, 1, 0}));
    // The same path now reports 22, but the answer stays 20.1.0, even when asked through npm
    // instead of npx.
    makeExecutable(folder / "node", "#!/bin/sh\necho v22.0.0\n");
    EXPECT_EQ(NodeVersion::of(folder / "npm"), (NodeVersion::Components{20, 1, 0}));
}

} // namespace
} // namespace velmo
