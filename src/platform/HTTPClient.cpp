/*
 * Runs one blocking HTTP exchange per call on libcurl. HTTPClient::execute checks the URL and
 * headers, then builds an Exchange, which turns the request into options on an easy handle and
 * collects the reply through callbacks. A MultiWait drives that handle in short steps, so that
 * cancellation and the deadline are looked at in between. The Exchange hands over the reply when
 * the transfer ends, or earlier when the request's own test accepts it, and turns libcurl's codes
 * into HTTPError kinds. The handles all use the one share object that HTTPClient sets up on first
 * use.
 */
#include "platform/HTTPClient.h"

#include "platform/Text.h"
#include "platform/URLComponents.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <strings.h>

namespace velmo {

namespace {

// The sizes are compared first, so that strncasecmp stays inside both views, which need not end in
// NUL, and "Accept" does not match "Accept-Encoding".
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::string> firstHeader(const HTTPHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return std::nullopt;
}

std::string_view trimmedBlanks(std::string_view text) { return Text::trimmingCharacters(text, " \t\r\n"); }

} // namespace

void HTTPRequest::setHeader(std::string_view name, std::string_view value) {
    std::erase_if(headers, [&](const auto& header) { return equalsIgnoringCase(header.first, name); });
    headers.emplace_back(name, value);
}

std::optional<std::string> HTTPResponse::header(std::string_view name) const {
    return firstHeader(headers, name);
}

HTTPError::HTTPError(Kind kind, const std::string& message) : UserFacingError(message), kind_(kind) {}

HTTPError::HTTPError(Kind kind) : HTTPError(kind, defaultMessage(kind)) {}

std::string HTTPError::defaultMessage(Kind kind) {
    switch (kind) {
    case Kind::timedOut:
        return "The request timed out.";
    case Kind::cancelled:
        return "The request was cancelled.";
    case Kind::badServerResponse:
        return "The server's response could not be read.";
    case Kind::unsupportedURL:
        return "Unsupported URL: only http and https addresses can be used.";
    case Kind::cannotConnect:
        return "Could not connect to the server.";
    case Kind::hostNotFound:
        return "A server with the specified hostname could not be found.";
    case Kind::secureConnectionFailed:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case Kind::connectionLost:
        return "The network connection was lost.";
    case Kind::invalidRequest:
        return "The request has a header with a line break, which HTTP does not allow.";
    case Kind::responseTooLarge:
        return "The server's reply was larger than allowed.";
    case Kind::other:
        return "The request failed.";
    }
    return "The request failed.";
}

// Locks for the data the easy handles share; libcurl asks for one lock per
// kind of data.
struct HTTPClient::Shared {
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

namespace {

// `user` is the pointer registered as CURLSHOPT_USERDATA, so that has to be the locks array
// itself, not the Shared around it. The kind of data is the index into it.
void lockShared(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<std::array<std::mutex, CURL_LOCK_DATA_LAST>*>(user)->at(data).lock();
}

void unlockShared(CURL*, curl_lock_data data, void* user) {
    static_cast<std::array<std::mutex, CURL_LOCK_DATA_LAST>*>(user)->at(data).unlock();
}

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Refuses anything but http and https before libcurl sees it, so a
// "file:" or "ftp:" address can never be opened by mistake.
void requireHTTPScheme(const std::string& url) {
    const auto parts = URLComponents::parse(url);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https"))
        throw HTTPError(HTTPError::Kind::unsupportedURL);
}

// A line break inside a header would start a header (or a request) of its own.
void requireSafeHeaders(const HTTPHeaders& headers) {
    for (const auto& [name, value] : headers) {
        // The view is given its length of 3 because the literal would otherwise end at its NUL,
        // and that byte would go unchecked.
        if ((name + value).find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            throw HTTPError(HTTPError::Kind::invalidRequest);
    }
}

// Codes not listed become `other`, the kind for which Exchange::finish passes on libcurl's own
// text. Giving a code a named kind therefore replaces that detail with a fixed message.
HTTPError::Kind kindOf(CURLcode code) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return HTTPError::Kind::timedOut;
    case CURLE_COULDNT_CONNECT:
        return HTTPError::Kind::cannotConnect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HTTPError::Kind::hostNotFound;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return HTTPError::Kind::secureConnectionFailed;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return HTTPError::Kind::connectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: // the scheme was checked: this is an HTTP/0.9 reply
    case CURLE_BAD_CONTENT_ENCODING:
        return HTTPError::Kind::badServerResponse;
    case CURLE_URL_MALFORMAT:
        return HTTPError::Kind::unsupportedURL;
    default:
        return HTTPError::Kind::other;
    }
}

struct BodySink {
    std::string* body;
    std::optional<std::size_t> limit;
    bool overflowed = false;
};

// Returning less than was given makes libcurl stop the transfer at once.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    // Tested before appending, so the body never grows past the limit and may just reach it: with
    // a limit of 10 and 8 bytes held, a piece of 2 is taken and a piece of 3 is refused. The flag
    // tells finish() why the transfer broke off, since libcurl reports only a write error.
    if (sink->limit && sink->body->size() + size * count > *sink->limit) {
        sink->overflowed = true;
        return 0;
    }
    sink->body->append(data, size * count);
    return size * count;
}

// Collects the header lines of the final reply: a status line starts a new
// reply (an interim 100 Continue, or the next hop of a followed redirect).
size_t collectHeader(char* data, size_t size, size_t count, void* user) {
    auto* headers = static_cast<HTTPHeaders*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        headers->clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        // Only the first colon splits the line, so a value such as "localhost:8080" keeps its own.
        // The blank line that ends the headers has no colon and is skipped.
        headers->emplace_back(std::string(trimmedBlanks(line.substr(0, colon))),
                              std::string(trimmedBlanks(line.substr(colon + 1))));
    }
    return size * count;
}

// Rounded up by <chrono> rather than std::ceil, so that the worker, which
// links this, needs no libm to load at its start.
long milliseconds(double seconds) {
    using namespace std::chrono;
    // The cap keeps a huge or infinite time within range: 1.0e7 seconds is 10,000,000,000
    // milliseconds. Rounding up turns 0.0004 seconds into 1 millisecond, not 0, which libcurl
    // would take as its default for the connect limit.
    return static_cast<long>(ceil<std::chrono::milliseconds>(duration<double>(std::min(seconds, 1.0e7))).count());
}

// One request's libcurl state; everything it points at lives as long as it.
class Exchange {
public:
    // The request is held by reference, and libcurl keeps pointers into this object (errorText_,
    // bodySink_, response_.headers). The request must outlive the Exchange, and the Exchange must
    // not be moved once built.
    Exchange(const HTTPRequest& request, CURLSH* share, double timeoutSeconds)
        : easy_(curl_easy_init()), request_(request) {
        if (!easy_)
            throw HTTPError(HTTPError::Kind::other, "The HTTP client could not be started.");
        errorText_[0] = '\0';
        CURL* easy = easy_.get();
        curl_easy_setopt(easy, CURLOPT_URL, request_.url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Holds each hop of a followed redirect to the same two schemes, since requireHTTPScheme
        // sees only the first address.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request_.followRedirects ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_SHARE, share);
        // A proxy from the environment must never see what is meant for this
        // computer: plain http to loopback may carry keyring secrets.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText_.data());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
        bodySink_ = {&response_.body, request_.maximumBodyBytes};
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodySink_);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, collectHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &response_.headers);
        // A backstop only: the waiting loop enforces the limit itself.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(timeoutSeconds) + 1000L);
        if (request_.stallTimeout) {
            // libcurl takes the low-speed time in whole seconds, and 0 would turn the check off,
            // hence the floor of 1: a stall limit of 2.5 seconds gives 2500 / 1000 = 2, and 0.4
            // gives 400 / 1000 = 0, raised to 1. The connect limit keeps the milliseconds.
            const long stall = std::max(1L, milliseconds(*request_.stallTimeout) / 1000L);
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(*request_.stallTimeout));
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stall);
        }
        setMethod();
        setHeaders();
    }

    CURL* handle() const { return easy_.get(); }

    // The reply so far, once the request's own test says it is complete.
    std::optional<HTTPResponse> completedEarly() {
        // The test is asked only when the body has grown since it was last asked: once at 40
        // bytes, then not again until more arrive, and not at all while the body is empty.
        if (!request_.isComplete || response_.body.size() == checkedBodyBytes_) return std::nullopt;
        checkedBodyBytes_ = response_.body.size();
        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &response_.status);
        if (response_.status <= 0 || !request_.isComplete(response_)) return std::nullopt;
        // This empties response_, so the exchange must not be driven any further once a reply has
        // been returned.
        return std::move(response_);
    }

    HTTPResponse finish(CURLcode code) {
        // Checked before the code, because a body cut off by appendBody arrives here as a write
        // error, which would otherwise be reported as `other`.
        if (bodySink_.overflowed) throw HTTPError(HTTPError::Kind::responseTooLarge);
        if (code != CURLE_OK) {
            const auto kind = kindOf(code);
            if (kind == HTTPError::Kind::other)
                throw HTTPError(kind, errorText_[0] ? errorText_.data() : curl_easy_strerror(code));
            throw HTTPError(kind);
        }
        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &response_.status);
        if (response_.status <= 0)
            throw HTTPError(HTTPError::Kind::badServerResponse);
        return std::move(response_);
    }

private:
    void setMethod() {
        CURL* easy = easy_.get();
        if (request_.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (request_.method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            // libcurl does not copy these bytes, so the body has to stay unchanged in the caller's
            // request until the transfer ends. The explicit size lets a body with NUL bytes go out
            // whole.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request_.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request_.body.size()));
            if (request_.method != "POST")
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request_.method.c_str());
        }
    }

    void setHeaders() {
        HTTPHeaders lines = request_.headers;
        // No "Expect: 100-continue" round trip, and a user agent for the
        // APIs that refuse anonymous clients.
        if (!firstHeader(lines, "Expect"))
            lines.emplace_back("Expect", "");
        if (!firstHeader(lines, "User-Agent"))
            lines.emplace_back("User-Agent", "Velmo/1.0");
        // "Expect" with an empty value becomes "Expect:", which tells libcurl to leave that header
        // out; a header such as "X-Mode" with an empty value becomes "X-Mode;".
        for (const auto& [name, value] : lines) {
            // "Name;" is libcurl's spelling of a header sent with an empty value.
            const std::string line = value.empty() ? name + (name == "Expect" ? ":" : ";")
                                                   : name + ": " + value;
            // On failure the old list is untouched and still owned by headerList_. On success a
            // list that had entries keeps its head, so ownership is released before the reset;
            // resetting alone would free the list just extended.
            curl_slist* extended = curl_slist_append(headerList_.get(), line.c_str());
            if (!extended)
                throw HTTPError(HTTPError::Kind::other, "The HTTP client ran out of memory.");
            headerList_.release();
            headerList_.reset(extended);
        }
        curl_easy_setopt(easy_.get(), CURLOPT_HTTPHEADER, headerList_.get());
    }

    std::unique_ptr<CURL, EasyCleanup> easy_;
    const HTTPRequest& request_;
    std::unique_ptr<curl_slist, SlistFree> headerList_;
    std::array<char, CURL_ERROR_SIZE> errorText_{};
    HTTPResponse response_;
    BodySink bodySink_;
    std::size_t checkedBodyBytes_ = 0;
};

// Detaches the easy handle before either is cleaned up, whichever way the
// wait ends.
class MultiWait {
public:
    explicit MultiWait(CURL* easy) : multi_(curl_multi_init()), easy_(easy) {
        // When this throws, the destructor does not run, so a handle that was never added is not
        // removed; multi_ still frees itself.
        if (!multi_ || curl_multi_add_handle(multi_.get(), easy_) != CURLM_OK)
            throw HTTPError(HTTPError::Kind::other, "The HTTP client could not be started.");
    }
    ~MultiWait() { curl_multi_remove_handle(multi_.get(), easy_); }
    MultiWait(const MultiWait&) = delete;
    MultiWait& operator=(const MultiWait&) = delete;

    // Drives the transfer; the result code once it is done.
    std::optional<CURLcode> step() {
        int running = 0;
        curl_multi_perform(multi_.get(), &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_)
                return message->data.result;
        }
        return std::nullopt;
    }

    void wait(std::chrono::milliseconds slice) {
        // Returns early when the transfer's socket has activity, so the slice bounds how late a
        // cancellation is noticed without slowing down a reply.
        curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(slice.count()), nullptr);
    }

private:
    std::unique_ptr<CURLM, MultiCleanup> multi_;
    CURL* easy_;
};

} // namespace

HTTPClient::HTTPClient() : shared_(new Shared) {
    // Comes before any easy handle is made, because execute needs an instance and shared() is the
    // only way to one.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    shared_->share = curl_share_init();
    curl_share_setopt(shared_->share, CURLSHOPT_LOCKFUNC, lockShared);
    curl_share_setopt(shared_->share, CURLSHOPT_UNLOCKFUNC, unlockShared);
    curl_share_setopt(shared_->share, CURLSHOPT_USERDATA, &shared_->locks);
    curl_share_setopt(shared_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(shared_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(shared_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
}

HTTPClient& HTTPClient::shared() {
    // Made once, on first use, and never torn down.
    static HTTPClient* instance = new HTTPClient();
    return *instance;
}

HTTPResponse HTTPClient::execute(const HTTPRequest& request, double timeoutSeconds,
                                 const std::function<bool()>& isCancelled) const {
    using Clock = std::chrono::steady_clock;
    constexpr auto slice = std::chrono::milliseconds(100);
    // Written as a negation so that NaN, for which the comparison is false, is refused as well;
    // `timeoutSeconds <= 0` would let it through.
    if (!(timeoutSeconds > 0))
        throw HTTPError(HTTPError::Kind::timedOut);
    requireHTTPScheme(request.url);
    requireSafeHeaders(request.headers);

    // The order of these two matters: locals are destroyed in reverse, so `transfer` detaches the
    // easy handle before `exchange` frees it, also when a throw leaves the loop.
    Exchange exchange(request, shared_->share, timeoutSeconds);
    MultiWait transfer(exchange.handle());
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds(timeoutSeconds));
    // In each round cancellation comes first, so it wins over a reply that is about to finish, and
    // the deadline comes last, so a reply completed by the final step is still returned.
    for (;;) {
        if (isCancelled && isCancelled())
            throw HTTPError(HTTPError::Kind::cancelled);
        if (const auto result = transfer.step())
            return exchange.finish(*result);
        if (auto reply = exchange.completedEarly())
            return std::move(*reply);
        const auto now = Clock::now();
        if (now >= end)
            throw HTTPError(HTTPError::Kind::timedOut);
        // Rounded up so that a remainder below 1 millisecond does not become a wait of 0 and a
        // busy loop. With a limit of 0.25 seconds and a silent server the waits are about 100, 100
        // and 50 milliseconds.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
        transfer.wait(std::min<std::chrono::milliseconds>(slice, left));
    }
}

bool HTTPClient::isSecureOrLoopback(std::string_view url) {
    // An address that does not parse answers false. execute does not ask this itself, so a caller
    // has to do so before attaching credentials.
    const auto parts = URLComponents::parse(url);
    return parts && (parts->scheme == "https" || (parts->scheme == "http" && parts->isLoopbackHost()));
}

} // namespace velmo
