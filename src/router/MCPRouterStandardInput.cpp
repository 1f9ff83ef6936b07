#include "router/MCPRouterStandardInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace velmo {

namespace {

// A pipe holds 64 KiB by default, so a read rarely returns more.
constexpr std::size_t readSize = 64 * 1024;
// A kept line's buffer larger than this is let go rather than kept for the
// next one.
constexpr std::size_t largestSpare = 8 << 20;

} // namespace

// The buffer of a kept line once its holder is done with it: the next long
// line is read into it, already allocated and touched.
struct MCPRouterStandardInput::SpareBuffer {
    std::mutex lock;
    std::string buffer;

    void giveBack(std::string&& returned) {
        if (returned.size() > largestSpare) return;
        std::lock_guard guard(lock);
        if (returned.size() > buffer.size()) buffer = std::move(returned);
    }
    std::string take() {
        std::lock_guard guard(lock);
        return std::exchange(buffer, std::string());
    }
};

MCPRouterStandardInput::MCPRouterStandardInput(int fd)
    : fd_(fd), wakeFD_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), buffer_(readSize, '\0'),
      spare_(std::make_shared<SpareBuffer>()) {}

MCPRouterStandardInput::~MCPRouterStandardInput() {
    if (wakeFD_ >= 0) ::close(wakeFD_);
}

void MCPRouterStandardInput::wake() {
    const std::uint64_t one = 1;
    (void)!::write(wakeFD_, &one, sizeof one);
}

std::optional<std::string_view> MCPRouterStandardInput::nextLine() {
    // The line handed out last is no longer needed.
    if (start_ == filled_) filled_ = start_ = scanned_ = 0;
    for (;;) {
        if (auto line = takeLine()) return line;
        // The line goes on in the next piece: what came so far is looked at
        // before it, so that only that piece is left once the line is whole.
        pendingRuns_.extend(std::string_view(buffer_.data() + start_, filled_ - start_));
        if (ended_ || !fill()) {
            ended_ = true;
            if (start_ >= filled_) return std::nullopt;
            handOut(start_, filled_ - start_);
            start_ = scanned_ = filled_;
            return std::string_view(buffer_.data() + lineStart_, lineLength_);
        }
    }
}

bool MCPRouterStandardInput::hasBufferedInput() const {
    return ended_ || std::memchr(buffer_.data() + scanned_, '\n', filled_ - scanned_) != nullptr;
}

std::optional<std::string_view> MCPRouterStandardInput::takeLine() {
    const void* found = std::memchr(buffer_.data() + scanned_, '\n', filled_ - scanned_);
    if (!found) {
        scanned_ = filled_;
        return std::nullopt;
    }
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data());
    std::size_t length = end - start_;
    if (length > 0 && buffer_[end - 1] == '\r') --length;
    handOut(start_, length);
    start_ = scanned_ = end + 1;
    return std::string_view(buffer_.data() + lineStart_, lineLength_);
}

void MCPRouterStandardInput::handOut(std::size_t lineStart, std::size_t length) {
    lineStart_ = lineStart;
    lineLength_ = length;
    lineRuns_ = pendingRuns_.take();
}

std::optional<MCPRouterStandardInput::KeptLine> MCPRouterStandardInput::keepLongLine() {
    if (lineLength_ < readSize) return std::nullopt;
    std::string next = spare_->take();
    const std::size_t unread = filled_ - start_;
    if (next.size() < unread + readSize) next.resize(std::max(unread + readSize, readSize));
    // What was read past the line goes on in the new buffer.
    std::memcpy(next.data(), buffer_.data() + start_, unread);
    auto storage = std::shared_ptr<const std::string>(
        new std::string(std::exchange(buffer_, std::move(next))),
        [spare = spare_](const std::string* kept) {
            spare->giveBack(std::move(*const_cast<std::string*>(kept)));
            delete kept;
        });
    scanned_ -= start_;
    filled_ = unread;
    start_ = 0;
    const std::string_view line(storage->data() + lineStart_, lineLength_);
    lineLength_ = 0;
    return KeptLine{std::move(storage), line};
}

bool MCPRouterStandardInput::fill() {
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, filled_ - start_);
        filled_ -= start_;
        scanned_ -= start_;
        start_ = 0;
    }
    // Room for one more pipe's worth; growing doubles, so a long line is
    // moved only a few times.
    if (buffer_.size() - filled_ < readSize) buffer_.resize(std::max(buffer_.size() * 2, filled_ + readSize));
    pollfd descriptors[2] = {{fd_, POLLIN, 0}, {wakeFD_, POLLIN, 0}};
    for (;;) {
        int ready = ::poll(descriptors, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (descriptors[1].revents != 0) return false;
        break;
    }
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.data() + filled_, buffer_.size() - filled_);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    filled_ += static_cast<std::size_t>(got);
    return true;
}

} // namespace velmo
