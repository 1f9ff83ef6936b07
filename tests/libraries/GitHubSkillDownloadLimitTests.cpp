// A raw file's size is whatever the host sends, not what the tree listed:
// a download that runs past the limit of one file is cut off while it
// arrives, so an endless answer can neither fill the memory nor stall the
// install.

#include "libraries/GitHubSkillInstaller.h"

#include "libraries/GitHubSkillInstallerError.h"
#include "platform/HTTPClient.h"

#include "FakeGitHubServer.h"
#include "LoopbackHTTPServer.h"
#include "TemporaryDirectory.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// A raw-file host on 127.0.0.1 that answers SKILL.md with a small document
// and every other file with a body that claims a gigabyte and never ends,
// counting what it managed to send.
class EndlessRawHost {
public:
    static constexpr std::size_t giveUpAfter = 256u << 20;

    EndlessRawHost() : server_([this] { serveUntilStopped(); }) {}

    ~EndlessRawHost() {
        stopping_ = true;
        server_.join();
    }

    std::string base() const { return listener_.baseURL(); }
    std::size_t mostBytesSentToOneRequest() const { return mostSent_; }

private:
    void serveUntilStopped() {
        while (!stopping_) {
            const int connection = listener_.accept();
            if (connection < 0) continue;
            serve(connection);
            ::close(connection);
        }
    }

    void serve(int connection) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) return;
            request.append(buffer, static_cast<std::size_t>(count));
        }
        const std::string line = request.substr(0, request.find("\r\n"));
        if (line.find("/SKILL.md ") != std::string::npos) {
            const std::string document = "---\nname: big\n---\n";
            testing::sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(document.size()) +
                                             "\r\nConnection: close\r\n\r\n" + document);
            return;
        }
        if (!testing::sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\nConnection: close\r\n\r\n"))
            return;
        const std::string chunk(64 * 1024, 'z');
        std::size_t sent = 0;
        while (sent < giveUpAfter && !stopping_ && testing::sendAll(connection, chunk)) {
            sent += chunk.size();
            if (sent > mostSent_) mostSent_ = sent;
        }
    }

    const testing::LoopbackListener listener_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> mostSent_{0};
    std::thread server_;
};

TEST(GitHubSkillDownloadLimit, AnEndlessFileIsCutOffWhileItArrives) {
    testing::TemporaryDirectory home;
    testing::TemporaryDirectory scratch;
    testing::FakeGitHubServer api;
    // Listed as one byte: only the bytes that arrive can tell.
    api.files = {{"SKILL.md", "x"}, {"big.bin", "x"}};
    const EndlessRawHost raw;
    const GitHubSkillInstaller installer(CanonicalWorkspaceService(home / ".corvane", home.path()),
                                         HTTPClient::shared(), GitHubEndpoints{api.apiBase(), raw.base()},
                                         scratch.path());

    std::string failure = "installed";
    try {
        installer.install("https://github.com/acme/tools");
    } catch (const std::exception& error) {
        failure = error.what();
    }
    EXPECT_EQ(failure, "This skill exceeds the safety limit of 300 files or 25 MB.");
    // The limit of one file plus what the sockets' buffers hold on the way.
    EXPECT_LT(raw.mostBytesSentToOneRequest(), static_cast<std::size_t>(GitHubSkillInstaller::maximumFileBytes) +
                                                   (32u << 20));
    EXPECT_TRUE(fs::is_empty(scratch.path()));
    EXPECT_FALSE(fs::exists(home / ".corvane/skills/big"));
}

} // namespace
} // namespace velmo
