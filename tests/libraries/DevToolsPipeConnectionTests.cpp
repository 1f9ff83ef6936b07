// The DevTools pipe framing against a stand-in browser on the other ends of
// two pipes, in place of Chromium's descriptors 3 and 4.

#include "libraries/DevToolsPipeConnection.h"
#include "libraries/PageEngineError.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <unistd.h>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class DevToolsPipeConnectionTest : public ::testing::Test {
protected:
    DevToolsPipeConnectionTest() {
        int commands[2];
        int replies[2];
        if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(replies, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        browserReads_ = commands[0];
        browserWrites_ = replies[1];
        connection = std::make_unique<DevToolsPipeConnection>(commands[1], replies[0],
                                                              [this](DevToolsPipeConnection&, const json& event) {
                                                                  std::lock_guard lock(mutex_);
                                                                  events.push_back(event);
                                                              });
    }

    ~DevToolsPipeConnectionTest() override {
        closeBrowserEnd();
        connection.reset();
        ::close(browserReads_);
    }

    // The next command the connection wrote, as the browser reads it.
    json nextCommand() {
        std::string text;
        char character = 0;
        while (::read(browserReads_, &character, 1) == 1 && character != '\0') text += character;
        return json::parse(text);
    }

    void browserWrites(const std::string& bytes) {
        ASSERT_EQ(::write(browserWrites_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    void makeBrowserWritesNonBlocking() { ::fcntl(browserWrites_, F_SETFL, O_NONBLOCK); }
    ssize_t writeSome(const std::string& bytes) { return ::write(browserWrites_, bytes.data(), bytes.size()); }

    void closeBrowserEnd() {
        if (browserWrites_ >= 0) ::close(browserWrites_);
        browserWrites_ = -1;
    }

    std::vector<json> receivedEvents() {
        std::lock_guard lock(mutex_);
        return events;
    }

    std::unique_ptr<DevToolsPipeConnection> connection;

private:
    int browserReads_ = -1;
    int browserWrites_ = -1;
    std::mutex mutex_;
    std::vector<json> events;
};

TEST_F(DevToolsPipeConnectionTest, RepliesFindTheirCallersWhateverTheSplitAndOrder) {
    auto first = std::async(std::launch::async, [&] {
        return connection->call("Runtime.evaluate", {{"expression", "1"}}, "session-1", 5s);
    });
    const json firstCommand = nextCommand();
    auto second = std::async(std::launch::async, [&] { return connection->call("Browser.getVersion", {}, "", 5s); });
    const json secondCommand = nextCommand();
    EXPECT_EQ(firstCommand.at("method"), "Runtime.evaluate");
    EXPECT_EQ(firstCommand.at("sessionId"), "session-1");
    EXPECT_FALSE(secondCommand.contains("sessionId"));

    // The second reply first, an event between, and the first reply split
    // over two writes.
    const std::string firstReply =
        json{{"id", firstCommand.at("id")}, {"result", {{"result", {{"type", "string"}, {"value", "ü"}}}}}}.dump();
    browserWrites(json{{"id", secondCommand.at("id")}, {"error", {{"code", -32601}, {"message", "nope"}}}}.dump() +
                  '\0' + json{{"method", "Network.dataReceived"}, {"params", json::object()}}.dump() + '\0' +
                  firstReply.substr(0, 10));
    browserWrites(firstReply.substr(10) + '\0');

    const auto refused = second.get();
    EXPECT_EQ(refused.errorCode, -32601);
    EXPECT_EQ(refused.errorMessage, "nope");
    const auto answered = first.get();
    EXPECT_FALSE(answered.errorCode);
    EXPECT_EQ(answered.result.at("result").at("value"), "ü");

    connection->send("Page.navigate", {{"url", "about:blank"}}, "s");
    nextCommand();
    for (int attempt = 0; attempt < 200 && receivedEvents().empty(); ++attempt) std::this_thread::sleep_for(5ms);
    ASSERT_EQ(receivedEvents().size(), 1u);
    EXPECT_EQ(receivedEvents()[0].at("method"), "Network.dataReceived");
}

TEST_F(DevToolsPipeConnectionTest, AnUnreadableReplyStillReachesItsCaller) {
    auto call = std::async(std::launch::async, [&] { return connection->call("Runtime.evaluate", {}, "s", 5s); });
    const auto id = nextCommand().at("id").get<std::int64_t>();
    browserWrites("{\"id\":" + std::to_string(id) + R"(,"result":{"result":{"type":"string","value":"\ud800"}}})" +
                  std::string(1, '\0'));
    EXPECT_TRUE(call.get().unreadable);
}

TEST_F(DevToolsPipeConnectionTest, ACallWithoutReplyTimesOut) {
    try {
        connection->call("Page.stopLoading", {}, "s", 50ms);
        FAIL() << "no error";
    } catch (const PageEngineError& error) {
        EXPECT_EQ(error.kind(), PageEngineError::Kind::noReply);
        EXPECT_STREQ(error.what(), "The browser that loads MCP Market did not answer (Page.stopLoading).");
    }
    EXPECT_TRUE(connection->isOpen());
}

TEST_F(DevToolsPipeConnectionTest, ABrowserThatGoesAwayFailsEveryWaitingCall) {
    auto call = std::async(std::launch::async, [&] { return connection->call("Runtime.evaluate", {}, "s", 30s); });
    nextCommand();
    closeBrowserEnd();
    try {
        call.get();
        FAIL() << "no error";
    } catch (const PageEngineError& error) {
        EXPECT_EQ(error.kind(), PageEngineError::Kind::browserExited);
    }
    EXPECT_FALSE(connection->isOpen());
    EXPECT_THROW(connection->call("Browser.getVersion", {}, "", 1s), PageEngineError);
}

TEST_F(DevToolsPipeConnectionTest, AMessageBeyondTheLimitEndsTheConnection) {
    auto call = std::async(std::launch::async, [&] { return connection->call("Runtime.evaluate", {}, "s", 30s); });
    nextCommand();
    // Without a NUL the message never ends; once the connection gives up it
    // reads no more, so the stand-in writes without blocking.
    makeBrowserWritesNonBlocking();
    const std::string chunk(1 << 16, 'x');
    for (std::size_t written = 0; written <= DevToolsPipeConnection::largestMessage + chunk.size() &&
                                  connection->isOpen();) {
        const ssize_t count = writeSome(chunk);
        if (count > 0) written += static_cast<std::size_t>(count);
        else std::this_thread::sleep_for(1ms);
    }
    EXPECT_THROW(call.get(), PageEngineError);
    EXPECT_FALSE(connection->isOpen());
}

} // namespace
} // namespace velmo
