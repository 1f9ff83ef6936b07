/*
 * Checks how SessionBusLocator picks a session bus address, using real listening sockets in
 * temporary folders and under abstract names. An address may list several entries separated by
 * semicolons; the tests expect just the entry whose socket answers for the given user to be passed
 * on. The same rule is followed through the three entry points: the direct check, the fallback
 * list built from the runtime folder and the record file, and the writing of that record. A
 * Listener must stay alive while its address is being checked, since an entry with no listening
 * socket counts as absent.
 */
#include "platform/SessionBusLocator.h"

#include "TemporaryDirectory.h"
#include "platform/UUID.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::writeFile;

// A listening unix socket, at a path or under an abstract name.
class Listener {
public:
    explicit Listener(const std::string& name, bool abstract = false) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // An abstract name starts with a zero byte, so the name is copied one byte further in and
        // the zeroed structure supplies that first byte.
        std::memcpy(address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
        // The length covers exactly the bytes in use. For an abstract socket each byte up to the
        // length belongs to the name, so passing the size of the whole structure would bind a
        // different name, padded with zeros.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + (abstract ? 1 : 0));
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), length), 0) << std::strerror(errno);
        EXPECT_EQ(::listen(socket_, 8), 0);
    }
    // Closing frees an abstract name at once, but leaves the file of a path socket in its folder.
    ~Listener() { ::close(socket_); }
    // A copy would close the same descriptor a second time.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    int socket_ = -1;
};

class SessionBusLocatorTest : public ::testing::Test {
protected:
    // The user's real /run/user bus answers on a desktop; the tables look
    // at the other candidates only.
    std::vector<std::string> fallbacks(const std::map<std::string, std::string>& environment) const {
        // The environment is a plain map handed in by the test, so the variables of the running
        // process play no part in it.
        auto addresses = SessionBusLocator::fallbackAddresses(environment, home.path(), ::getuid());
        std::erase(addresses, "unix:path=/run/user/" + std::to_string(::getuid()) + "/bus");
        return addresses;
    }

    // Writes the record by hand, bypassing recordAddress, so that a test can give it contents and
    // permissions which recordAddress would not produce. The mode is set after writing and is
    // therefore exact, whatever the umask.
    void record(const std::string& address, mode_t mode) const {
        const fs::path file = SessionBusLocator::recordFile(home.path());
        writeFile(file, address + "\n");
        ::chmod(file.c_str(), mode);
    }

    testing::TemporaryDirectory home;
    testing::TemporaryDirectory runtime;
    // Abstract names lie outside the file system, so a temporary folder cannot keep them apart;
    // the UUID does.
    const std::string abstractName = "velmo-test-bus-" + UUID::generate().text();
};

TEST_F(SessionBusLocatorTest, AnAddressAnswersOnlyThroughAnEntryWhoseSocketListensForThisUser) {
    const Listener atPath((runtime / "bus").string());
    const Listener abstract(abstractName, true);
    const std::string pathAddress = "unix:path=" + (runtime / "bus").string();
    const std::string abstractAddress = "unix:abstract=" + abstractName + ",guid=0123";
    struct Case {
        const char* description;
        std::string address;
        uid_t user;
        std::optional<std::string> entry;
    };
    // The expected entry is the text as given, not a normalised form: the guid stays, and %2fbus
    // is decoded to /bus to find the socket but returned still escaped. With two answering entries
    // the first wins. The socket belongs to this process's user, so asking for the next user id
    // must give nothing.
    const Case cases[] = {
        {"a path socket of this user", pathAddress, ::getuid(), pathAddress},
        {"an abstract socket with a guid", abstractAddress, ::getuid(), abstractAddress},
        {"escaped bytes in the path", "unix:path=" + runtime.path().string() + "%2fbus", ::getuid(),
         "unix:path=" + runtime.path().string() + "%2fbus"},
        {"the second of two entries, alone", "unix:path=/nonexistent/bus;" + pathAddress, ::getuid(), pathAddress},
        {"the first of two answering entries", abstractAddress + ";" + pathAddress, ::getuid(), abstractAddress},
        {"a socket of another user", pathAddress, ::getuid() + 1, std::nullopt},
        {"no socket there", "unix:path=" + (runtime / "gone").string(), ::getuid(), std::nullopt},
        {"a broken escape", "unix:path=" + runtime.path().string() + "%2", ::getuid(), std::nullopt},
        {"another transport", "tcp:host=127.0.0.1,port=1", ::getuid(), std::nullopt},
        {"no address", "", ::getuid(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(SessionBusLocator::answeringEntry(c.address, c.user), c.entry);
    }
}

// An address whose first entry fails the check (another user's socket, or
// nothing there) before the user's bus is used through the user's entry
// alone: the bus library, handed the whole list, would connect to the first
// socket that accepts and authenticate there.
TEST_F(SessionBusLocatorTest, OnlyTheUsersEntryOfASeveralEntryAddressIsHandedOn) {
    const Listener usersBus(abstractName, true);
    const std::string usersEntry = "unix:abstract=" + abstractName + ",guid=42";
    // Nothing listens at the first path, so of the two entries just the second can answer.
    const std::string severalEntries = "unix:path=" + (runtime / "elsewhere").string() + ";" + usersEntry;

    record(severalEntries, 0600);
    EXPECT_EQ(fallbacks({}), std::vector<std::string>{usersEntry}) << "the recorded address";

    // Removes the handwritten record, so what is read back below can only come from recordAddress.
    fs::remove(SessionBusLocator::recordFile(home.path()));
    SessionBusLocator::recordAddress({{"DBUS_SESSION_BUS_ADDRESS", severalEntries}}, home.path());
    EXPECT_EQ(testing::readFile(SessionBusLocator::recordFile(home.path())), usersEntry + "\n")
        << "what the window records";
}

TEST_F(SessionBusLocatorTest, FallsBackToTheRuntimeFolderThenToTheRecordedAddress) {
    const Listener runtimeBus((runtime / "bus").string());
    const Listener recordedBus(abstractName, true);
    const std::string runtimeAddress = "unix:path=" + (runtime / "bus").string();
    const std::string recordedAddress = "unix:abstract=" + abstractName + ",guid=42";
    const std::map<std::string, std::string> withRuntime{{"XDG_RUNTIME_DIR", runtime.path().string()}};

    EXPECT_EQ(fallbacks({}), std::vector<std::string>{}) << "nothing recorded, no runtime folder";
    record(recordedAddress, 0600);
    // The order matters: the runtime folder's address comes before the recorded one.
    EXPECT_EQ(fallbacks(withRuntime), (std::vector<std::string>{runtimeAddress, recordedAddress}));
    EXPECT_EQ(fallbacks({}), std::vector<std::string>{recordedAddress}) << "what an AI client's server sees";
    // Now the record names the same socket as the runtime folder, and the two candidates must
    // merge into one.
    record(runtimeAddress, 0600);
    EXPECT_EQ(fallbacks(withRuntime), std::vector<std::string>{runtimeAddress}) << "each address once";
}

TEST_F(SessionBusLocatorTest, ARecordOthersCouldWriteOrThatIsALinkIsNotUsed) {
    // The bus answers throughout, so each empty result below is due to the record file and not to
    // a dead address.
    const Listener recordedBus(abstractName, true);
    const std::string address = "unix:abstract=" + abstractName;
    record(address, 0644);
    EXPECT_EQ(fallbacks({}), std::vector<std::string>{}) << "readable by others";
    record(address, 0620);
    EXPECT_EQ(fallbacks({}), std::vector<std::string>{}) << "writable by the group";

    const fs::path file = SessionBusLocator::recordFile(home.path());
    const fs::path elsewhere = runtime / "record";
    // The target has the right contents and mode 0600, so being a link is the one thing left to
    // reject.
    writeFile(elsewhere, address);
    ::chmod(elsewhere.c_str(), 0600);
    // The old record has to go first, as create_symlink fails when the name is already taken.
    fs::remove(file);
    fs::create_symlink(elsewhere, file);
    EXPECT_EQ(fallbacks({}), std::vector<std::string>{}) << "a link";
}

TEST_F(SessionBusLocatorTest, TheWindowRecordsOnlyAnAddressThatAnswers) {
    const fs::path file = SessionBusLocator::recordFile(home.path());
    SessionBusLocator::recordAddress({{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"}}, home.path());
    // With nothing answering, no file is created at all, not even an empty one.
    EXPECT_FALSE(fs::exists(file));

    const Listener bus(abstractName, true);
    const std::string address = "unix:abstract=" + abstractName + ",guid=7";
    SessionBusLocator::recordAddress({{"DBUS_SESSION_BUS_ADDRESS", address}}, home.path());
    EXPECT_EQ(testing::readFile(file), address + "\n");
    // Mode 0600 is what the reading side accepts, so the record just written must also come back
    // as a fallback.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fallbacks({}), std::vector<std::string>{address});
}

} // namespace
} // namespace velmo
