// The listener that receives the browser's redirect, driven by raw sockets
// in place of a browser.
#include "mcp/OAuthLoopbackCallback.h"
#include "mcp/OAuthError.h"

#include "OAuthTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace velmo {
namespace {

using testing::oauthErrorOf;

// One browser connection: sends its bytes, then reads until the listener
// closes the connection.
class BrowserConnection {
public:
    explicit BrowserConnection(const std::string& redirectURI) {
        const auto port = std::stoi(redirectURI.substr(std::string("http://127.0.0.1:").size()));
        descriptor_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (::connect(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("could not connect to the callback listener");
    }
    ~BrowserConnection() { ::close(descriptor_); }

    void send(const std::string& bytes) { (void)!::send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void finishSending() { ::shutdown(descriptor_, SHUT_WR); }

    // Everything until the listener closes, or what came within 10 seconds.
    std::string reply() {
        std::string data;
        for (;;) {
            pollfd waiting{descriptor_, POLLIN, 0};
            if (::poll(&waiting, 1, 10000) <= 0) return data;
            char buffer[4096];
            const ssize_t count = ::recv(descriptor_, buffer, sizeof buffer, 0);
            if (count <= 0) return data;
            data.append(buffer, static_cast<std::size_t>(count));
        }
    }

private:
    int descriptor_ = -1;
};

std::string request(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n";
}

std::string statusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

const std::string state = "expected-state";

class OAuthLoopbackCallbackTest : public ::testing::Test {
protected:
    OAuthLoopbackCallback listener;

    std::future<std::string> receiveInBackground(double timeout, std::function<bool()> isCancelled = {}) {
        return std::async(std::launch::async, [this, timeout, isCancelled] {
            return listener.receive(timeout, state, isCancelled);
        });
    }

    std::string visit(const std::string& bytes) {
        BrowserConnection browser(listener.redirectURI());
        browser.send(bytes);
        return browser.reply();
    }
};

TEST_F(OAuthLoopbackCallbackTest, ReturnsTheCallbackURLAndAnswersWithAPage) {
    EXPECT_TRUE(listener.redirectURI().starts_with("http://127.0.0.1:"));
    EXPECT_TRUE(listener.redirectURI().ends_with("/oauth/callback"));
    auto received = receiveInBackground(30);
    const std::string page = visit(request("/oauth/callback?code=abc&state=" + state));
    EXPECT_EQ(received.get(), listener.redirectURI() + "?code=abc&state=" + state);

    const std::string body =
        "<!doctype html><meta charset=\"utf-8\"><title>Velmo</title>\n"
        "<body style=\"font:16px -apple-system;padding:48px;color:#202124\">Sign-in response received. Return to "
        "Velmo to check whether authorization succeeded.</body>";
    EXPECT_EQ(page, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

TEST_F(OAuthLoopbackCallbackTest, AcceptsATrailingSlashAndPercentEncodedLetters) {
    for (const std::string path : {"/oauth/callback/", "/oauth/%63allback"}) {
        SCOPED_TRACE(path);
        auto received = receiveInBackground(30);
        EXPECT_EQ(statusLine(visit(request(path + "?state=" + state))), "HTTP/1.1 200 OK");
        EXPECT_EQ(received.get(), listener.redirectURI().substr(0, listener.redirectURI().find("/oauth")) + path +
                                      "?state=" + state);
    }
}

TEST_F(OAuthLoopbackCallbackTest, OtherRequestsGetTheErrorPageAndCannotEndTheSignIn) {
    auto received = receiveInBackground(30);
    const struct {
        const char* description;
        std::string bytes;
    } strays[] = {
        {"favicon", request("/favicon.ico")},
        {"POST", "POST /oauth/callback?state=" + state + " HTTP/1.1\r\n\r\n"},
        {"double slash", request("//oauth/callback?state=" + state)},
        {"backslash", request("/oauth\\callback?state=" + state)},
        {"HTTP/2.0", "GET /oauth/callback?state=" + state + " HTTP/2.0\r\n\r\n"},
        {"fragment", request("/oauth/callback?state=" + state + "#part")},
        {"another sign-in's state", request("/oauth/callback?code=x&state=someone-else")},
        {"no state", request("/oauth/callback?code=x")},
        {"not UTF-8", request("/oauth/callback?state=" + state + "&x=\xff")},
        {"oversized", "GET /oauth/callback?state=" + state + "&pad=" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n"},
    };
    for (const auto& stray : strays) {
        SCOPED_TRACE(stray.description);
        const std::string page = visit(stray.bytes);
        EXPECT_EQ(statusLine(page), "HTTP/1.1 400 Bad Request");
        EXPECT_NE(page.find("Velmo could not read this sign-in response."), std::string::npos);
    }
    {
        SCOPED_TRACE("unfinished header section");
        BrowserConnection browser(listener.redirectURI());
        browser.send("GET /oauth/callback?state=" + state + " HTTP/1.1\r\n");
        browser.finishSending();
        EXPECT_EQ(statusLine(browser.reply()), "HTTP/1.1 400 Bad Request");
    }
    EXPECT_EQ(statusLine(visit(request("/oauth/callback?code=real&state=" + state))), "HTTP/1.1 200 OK");
    EXPECT_EQ(received.get(), listener.redirectURI() + "?code=real&state=" + state);
}

TEST_F(OAuthLoopbackCallbackTest, TheDeadlineEndsTheWait) {
    {
        SCOPED_TRACE("nothing came");
        EXPECT_EQ(oauthErrorOf([&] { listener.receive(0.3, state); }),
                  OAuthError::authorizationFailed("the browser did not return before sign-in expired"));
    }
    {
        SCOPED_TRACE("a connection that says nothing is closed without a reply");
        BrowserConnection silent(listener.redirectURI());
        EXPECT_EQ(oauthErrorOf([&] { listener.receive(0.5, state); }),
                  OAuthError::authorizationFailed("the browser did not return before sign-in expired"));
        EXPECT_EQ(silent.reply(), "");
    }
    {
        SCOPED_TRACE("only wrong requests came");
        auto received = receiveInBackground(1.0);
        visit(request("/favicon.ico"));
        EXPECT_EQ(oauthErrorOf([&] { received.get(); }),
                  OAuthError::authorizationFailed("the browser returned an invalid callback"));
    }
}

TEST_F(OAuthLoopbackCallbackTest, AZeroLimitExpiresEvenWithAConnectionWaiting) {
    BrowserConnection waiting(listener.redirectURI());
    waiting.send(request("/oauth/callback?state=" + state));
    EXPECT_EQ(oauthErrorOf([&] { listener.receive(0, state); }),
              OAuthError::authorizationFailed("the browser did not return before sign-in expired"));
    EXPECT_EQ(oauthErrorOf([&] { listener.receive(-5, state); }),
              OAuthError::authorizationFailed("the browser did not return before sign-in expired"));
}

TEST(OAuthLoopbackCallback, CancellingEndsTheWaitWithoutAReply) {
    auto listener = std::make_unique<OAuthLoopbackCallback>();
    std::atomic<bool> cancelled = false;
    auto received = std::async(std::launch::async, [&] {
        return listener->receive(60, state, [&] { return cancelled.load(); });
    });
    BrowserConnection silent(listener->redirectURI());
    silent.send("GET /oauth/callback?state=" + state);
    cancelled = true;
    EXPECT_THROW(received.get(), OAuthSignInCancelled);
    listener.reset();
    EXPECT_EQ(silent.reply(), "");
}

TEST(OAuthLoopbackCallback, AGivenPortIsUsedAndATakenOneRefused) {
    OAuthLoopbackCallback first;
    const std::string uri = first.redirectURI();
    const auto port = static_cast<uint16_t>(std::stoi(uri.substr(std::string("http://127.0.0.1:").size())));
    EXPECT_EQ(oauthErrorOf([&] { OAuthLoopbackCallback second(port); }),
              OAuthError::callbackListenerFailed("the local callback port is unavailable"));
    std::optional<OAuthLoopbackCallback> released(std::in_place);
    const std::string freed = released->redirectURI();
    const auto freedPort = static_cast<uint16_t>(std::stoi(freed.substr(std::string("http://127.0.0.1:").size())));
    released.reset();
    EXPECT_EQ(OAuthLoopbackCallback(freedPort).redirectURI(), freed);
}

TEST(OAuthLoopbackCallback, RequestTargetReadsOnlyAPlainGETLine) {
    const struct {
        std::string request;
        std::optional<std::string> target;
    } cases[] = {
        {"GET /oauth/callback?code=abc&state=xyz HTTP/1.1\r\nHost: x\r\n\r\n", "/oauth/callback?code=abc&state=xyz"},
        {"  GET /a HTTP/1.0  \nHost: x", "/a"},
        {"GET  /a   HTTP/1.1\r\n", "/a"},
        {"get /a HTTP/1.1\r\n", std::nullopt},
        {"POST /a HTTP/1.1\r\n", std::nullopt},
        {"GET //evil.example/a HTTP/1.1\r\n", std::nullopt},
        {"GET /a\\b HTTP/1.1\r\n", std::nullopt},
        {"GET http://127.0.0.1/a HTTP/1.1\r\n", std::nullopt},
        {"GET /a HTTP/2.0\r\n", std::nullopt},
        {"GET /a\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(OAuthLoopbackCallback::requestTarget(c.request), c.target);
    }
}

} // namespace
} // namespace velmo
