// The one windowed Velmo per user: where its lock and socket live, that only
// one process holds the lock and a dead holder leaves nothing that counts,
// and that the running instance answers the one request and nothing else.
#include "app/InstanceLock.h"
#include "app/InstanceServer.h"

#include "ScopedEnvironmentVariable.h"
#include "TemporaryDirectory.h"
#include "platform/Subprocess.h"

#include <QCoreApplication>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Uses lstat, so a symbolic link reports its own mode and not its target's. On Linux that is 0777,
// so a link standing where a private folder is expected can't pass for 0700.
mode_t modeOf(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so a comparison
    // with 0700 also demands that none of those is set.
    return status.st_mode & 07777;
}

// What the peer sent back before it closed the connection (or a few seconds passed).
std::string sendRaw(const fs::path& socket, const std::string& bytes) {
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most one byte less than the array into a zeroed address keeps the path
    // terminated.
    std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
    std::string received;
    // A failed connect or a short send skips the reading, so the caller gets the same empty string
    // as from a peer that closed without answering. MSG_NOSIGNAL turns a write to a closed peer
    // into an error; otherwise SIGPIPE would end the whole test process.
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
        pollfd readable{connection, POLLIN, 0};
        char buffer[64];
        // The 3000 ms limit each wait, not the whole exchange: every chunk that arrives starts a
        // new one. A timeout (0) or an error (-1) ends the loop with what has been received so
        // far.
        while (::poll(&readable, 1, 3000) > 0) {
            const ssize_t count = ::recv(connection, buffer, sizeof(buffer), 0);
            // Zero is the peer's orderly close. A negative count is an error, such as the reset
            // Linux reports when the peer closed with bytes still unread, and the answer received
            // before it is kept.
            if (count <= 0) break;
            received.append(buffer, static_cast<std::size_t>(count));
        }
    }
    ::close(connection);
    return received;
}

// Runs the blocking client beside the event loop the server needs.
template <class Client>
auto whileServing(Client client) {
    // The client blocks, so it runs on a thread of its own while the calling thread handles Qt
    // events between waits of 10 ms. Called directly, it would hold up the very loop that has to
    // answer it.
    auto answer = std::async(std::launch::async, client);
    while (answer.wait_for(10ms) != std::future_status::ready) QCoreApplication::processEvents();
    return answer.get();
}

// An unusable folder is skipped for the next, never repaired or used.
TEST(InstanceLock, TheFolderIsTheFirstThatIsTheUsersAloneOrThereIsNone) {
    testing::TemporaryDirectory scratch;
    // No row's map names TMPDIR, yet several expect the fallback under the scratch folder, so the
    // variable is set on the test process itself.
    testing::ScopedEnvironmentVariable temporary("TMPDIR", scratch.path().string());
    const fs::path runtime = scratch / "runtime";
    fs::create_directories(runtime);
    // The folder name carries the effective user id: for user 1000 it is velmo-1000.
    const fs::path fallback = scratch / ("velmo-" + std::to_string(::geteuid()));
    const fs::path cache = scratch / "cache";
    // The link's target is a real folder with mode 0700 owned by the user, so the link itself is
    // the only thing left to object to. If the folder is already a link, remove_all removes just
    // the link.
    const auto linkInPlaceOf = [&](const fs::path& folder) {
        fs::remove_all(folder);
        fs::create_directories(scratch / "elsewhere");
        fs::permissions(scratch / "elsewhere", fs::perms::owner_all);
        fs::create_directory_symlink(scratch / "elsewhere", folder);
    };
    // The rows run in order on one scratch tree, and later ones build on what earlier ones left.
    // The link put at the fallback, for instance, stays in place and is what pushes the rows after
    // it on to the cache folder or to none. In the row that is too deep, "/runtime/" and the 100
    // letters alone make 109 characters, more than the 108 bytes Linux gives a socket path.
    const struct {
        const char* description;
        std::map<std::string, std::string> environment;
        std::function<void()> arrange;
        std::optional<fs::path> folder;
    } cases[] = {
        {"in the runtime folder", {{"XDG_RUNTIME_DIR", runtime.string()}}, [] {}, runtime / "velmo"},
        {"a lock file of the user's own there", {{"XDG_RUNTIME_DIR", runtime.string()}},
         [&] { testing::writeFile(runtime / "velmo" / "instance.lock", ""); }, runtime / "velmo"},
        {"a link at the lock's path, even to a file of the user's own: the temporary folder",
         {{"XDG_RUNTIME_DIR", runtime.string()}},
         [&] {
             fs::remove(runtime / "velmo" / "instance.lock");
             testing::writeFile(scratch / "own-lock", "");
             fs::create_symlink(scratch / "own-lock", runtime / "velmo" / "instance.lock");
         },
         fallback},
        {"a dangling link there too", {{"XDG_RUNTIME_DIR", runtime.string()}},
         [&] {
             fs::remove(runtime / "velmo" / "instance.lock");
             // The target never exists, so a check that follows links would see a free path here,
             // and creating the lock through it would make a file somewhere else.
             fs::create_symlink(scratch / "no-such-lock", runtime / "velmo" / "instance.lock");
         },
         fallback},
        {"a folder at the lock's path", {{"XDG_RUNTIME_DIR", runtime.string()}},
         [&] {
             fs::remove(runtime / "velmo" / "instance.lock");
             fs::create_directory(runtime / "velmo" / "instance.lock");
         },
         fallback},
        {"no runtime folder: the temporary folder", {}, [] {}, fallback},
        {"a relative runtime folder is no runtime folder", {{"XDG_RUNTIME_DIR", "run/user"}}, [] {}, fallback},
        {"a runtime folder others may enter", {{"XDG_RUNTIME_DIR", runtime.string()}},
         [&] { fs::permissions(runtime / "velmo", fs::perms::all); }, fallback},
        {"a link in the runtime folder's place", {{"XDG_RUNTIME_DIR", runtime.string()}},
         [&] { linkInPlaceOf(runtime / "velmo"); }, fallback},
        {"a file in the runtime folder's place", {{"XDG_RUNTIME_DIR", (scratch / "file-runtime").string()}},
         [&] {
             fs::create_directory(scratch / "file-runtime");
             testing::writeFile(scratch / "file-runtime" / "velmo", "not a folder");
         },
         fallback},
        {"a runtime folder too deep for a socket's address",
         {{"XDG_RUNTIME_DIR", (runtime / std::string(100, 'd')).string()}},
         [&] { fs::create_directories(runtime / std::string(100, 'd')); }, fallback},
        {"a link in the temporary one's place too: the cache folder", {{"XDG_CACHE_HOME", cache.string()}},
         [&] { linkInPlaceOf(fallback); }, cache / "velmo" / "instance"},
        {"without XDG_CACHE_HOME, the cache in the home folder", {{"HOME", (scratch / "home").string()}}, [] {},
         scratch / "home" / ".cache" / "velmo" / "instance"},
        {"a cache folder others may enter: none at all", {{"XDG_CACHE_HOME", cache.string()}},
         [&] { fs::permissions(cache / "velmo" / "instance", fs::perms::all); }, std::nullopt},
        {"nowhere else to go: none", {}, [] {}, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        row.arrange();
        const auto folder = InstanceLock::folder(row.environment);
        EXPECT_EQ(folder, row.folder);
        if (folder) {
            // The first row arranges nothing, so the call itself must have created the folder, and
            // with this mode.
            EXPECT_EQ(modeOf(*folder), 0700u);
        }
    }
}

TEST(InstanceLock, OneProcessHoldsItUntilItEndsHoweverItEnds) {
    testing::TemporaryDirectory folder;
    {
        InstanceLock first(folder.path());
        EXPECT_TRUE(first.isHeld());
        // The second lock is taken in the same process and must still be refused. Record locks
        // owned by the process would let it through; locks tied to each opening of the file, as
        // flock's are, do not.
        InstanceLock second(folder.path());
        EXPECT_FALSE(second.isHeld());
        EXPECT_TRUE(second.isHeldElsewhere());
    }
    EXPECT_TRUE(InstanceLock(folder.path()).isHeld()) << "free once the holder has gone";

    // Another process holds it, then is killed. (-o: the lock stays with
    // flock itself, not with the sleep it waits for.)
    Subprocess::Options holder;
    holder.executable = "flock";
    holder.arguments = {"-o", (folder / "instance.lock").string(), "sleep", "60"};
    holder.pipeStdin = holder.pipeStdout = holder.pipeStderr = false;
    Subprocess process(holder);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // Each probe is a temporary that may itself get the lock for a moment while flock is still
    // starting. That does no harm: flock waits for the lock when run without -n, and the probe
    // gives it up at the end of the expression.
    while (!InstanceLock(folder.path()).isHeldElsewhere() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(InstanceLock(folder.path()).isHeldElsewhere());
    process.terminate(0ms);
    // flock's forked child holds the descriptor until it runs its own exit,
    // which the kernel may schedule after the leader has been reaped.
    const auto freed = std::chrono::steady_clock::now() + 30s;
    while (!InstanceLock(folder.path()).isHeld() && std::chrono::steady_clock::now() < freed)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(InstanceLock(folder.path()).isHeld()) << "free once the killed holder has gone";
}

TEST(InstanceLock, WithNobodyListeningTheAskGivesUp) {
    testing::TemporaryDirectory folder;
    const InstanceLock lock(folder.path());
    const auto started = std::chrono::steady_clock::now();
    // The lock is held but no server was made, so there is nothing to connect to. The ask must use
    // up its 300 ms before it returns false, not stop at the first failed attempt.
    EXPECT_FALSE(lock.askHolderToComeForward(300ms));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms) << "it kept trying while the holder might be starting";
}

TEST(InstanceServer, AnswersTheRequestOnceAndDropsAnythingElse) {
    testing::TemporaryDirectory folder;
    const InstanceLock lock(folder.path());
    ASSERT_TRUE(lock.isHeld());
    int comeForward = 0;
    InstanceServer server(lock.socketPath(), [&] { ++comeForward; });
    ASSERT_TRUE(server.isListening());
    // Just the group's and others' bits are checked; the owner's may be whatever the server chose.
    EXPECT_EQ(modeOf(lock.socketPath()) & 077, 0u) << "the socket is the user's alone";

    EXPECT_TRUE(whileServing([&] { return lock.askHolderToComeForward(10s); }));
    EXPECT_EQ(comeForward, 1);

    // The counts are running totals from the 1 above: the three refused rows leave it at 1, and
    // the last, whose first line is the exact request, makes it 2.
    const struct {
        const char* description;
        std::string sent;
        std::string answer;
        int comeForward;
    } cases[] = {
        {"another request", "velmo quit\n", "", 1},
        {"the request without its end", "velmo open-velmo-globally", "", 1},
        {"a longer line that starts like it", "velmo open-velmo-globallyy\n", "", 1},
        {"the request with more after it: the rest is never read", "velmo open-velmo-globally\nvelmo quit\n", "ok\n", 2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(whileServing([&] { return sendRaw(lock.socketPath(), row.sent); }), row.answer);
        EXPECT_EQ(comeForward, row.comeForward);
    }
}

TEST(InstanceServer, TakesOverTheSocketACrashedInstanceLeft) {
    testing::TemporaryDirectory folder;
    const InstanceLock lock(folder.path());
    {
        // Bound and never closed properly: the file stays, nobody listens.
        const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, lock.socketPath().c_str(), sizeof(address.sun_path) - 1);
        // Binding creates the socket file, and closing the descriptor does not remove it. With no
        // listen call, a connection to it is refused, as after a crash.
        ASSERT_EQ(::bind(dead, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(dead);
    }
    // Without the leftover file, the rest would merely repeat an ordinary start.
    ASSERT_TRUE(fs::exists(lock.socketPath()));
    int comeForward = 0;
    InstanceServer server(lock.socketPath(), [&] { ++comeForward; });
    // Binding to a path that already exists fails with EADDRINUSE, so listening here means the
    // leftover was cleared first.
    ASSERT_TRUE(server.isListening());
    // The full exchange shows that the path now leads to the new server and not to the dead
    // socket.
    EXPECT_TRUE(whileServing([&] { return lock.askHolderToComeForward(10s); }));
    EXPECT_EQ(comeForward, 1);
}

} // namespace
} // namespace velmo
