#include "platform/HTTPClient.h"

#include "LoopbackHTTPServer.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace velmo {
namespace {
using testing::LoopbackHTTPServer;
using testing::LoopbackReply;
using testing::LoopbackRequest;

// Sets a variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(HTTPProxy, RequestsForThisComputerNeverGoThroughAProxy) {
    LoopbackHTTPServer target([](const LoopbackRequest&) { return LoopbackReply::with(200, {}, "target"); });
    LoopbackHTTPServer proxy([](const LoopbackRequest&) { return LoopbackReply::with(200, {}, "proxy"); });
    ScopedVariable lower("http_proxy", proxy.baseURL());
    ScopedVariable upper("HTTP_PROXY", proxy.baseURL());
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        HTTPRequest request;
        request.url = "http://" + host + ":" + target.baseURL().substr(target.baseURL().rfind(':') + 1) + "/v1";
        request.setHeader("Authorization", "Bearer secret-value");
        EXPECT_EQ(HTTPClient::shared().execute(request, 5).body, "target");
    }
    EXPECT_TRUE(proxy.requests().empty());
}

} // namespace
} // namespace velmo
