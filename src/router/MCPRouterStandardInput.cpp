#include "router/MCPRouterStandardInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace velmo {

namespace {

// A pipe holds 64 KiB by default, so a read rarely returns more.
constexpr std::size_t readSize = 64 * 1024;

} // namespace

MCPRouterStandardInput::MCPRouterStandardInput(int fd)
    : fd_(fd), wakeFD_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), buffer_(readSize, '\0') {}

MCPRouterStandardInput::~MCPRouterStandardInput() {
    if (wakeFD_ >= 0) ::close(wakeFD_);
}

void MCPRouterStandardInput::wake() {
    const std::uint64_t one = 1;
    (void)!::write(wakeFD_, &one, sizeof one);
}

std::optional<TextSlice> MCPRouterStandardInput::nextLine() {
    for (;;) {
        if (auto line = takeLine()) return line;
        if (ended_ || !fill()) {
            ended_ = true;
            if (start_ >= filled_) return std::nullopt;
            return cutLine(filled_ - start_, filled_ - start_);
        }
    }
}

bool MCPRouterStandardInput::hasBufferedInput() const {
    return ended_ || std::memchr(buffer_.data() + scanned_, '\n', filled_ - scanned_) != nullptr;
}

std::optional<TextSlice> MCPRouterStandardInput::takeLine() {
    const void* found = std::memchr(buffer_.data() + scanned_, '\n', filled_ - scanned_);
    if (!found) {
        scanned_ = filled_;
        return std::nullopt;
    }
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data());
    std::size_t length = end - start_;
    if (length > 0 && buffer_[end - 1] == '\r') --length;
    return cutLine(length, end + 1 - start_);
}

TextSlice MCPRouterStandardInput::cutLine(std::size_t length, std::size_t consumed) {
    if (start_ > 0 || length <= readSize) {
        TextSlice line(buffer_.substr(start_, length));
        start_ = scanned_ = start_ + consumed;
        if (start_ == filled_) start_ = scanned_ = filled_ = 0; // all taken: the buffer starts over
        return line;
    }
    // A long line, which fill() has moved to the front: its buffer goes
    // with it, and what was read after it moves to the buffer of the line
    // before, or to a new one.
    std::string next = spare_.take();
    const std::size_t rest = filled_ - consumed;
    if (next.size() < rest) next.resize(rest);
    std::memcpy(next.data(), buffer_.data() + consumed, rest);
    buffer_.resize(length);
    TextSlice line = spare_.slice(std::exchange(buffer_, std::move(next)));
    longLineBytes_ = consumed;
    filled_ = rest;
    start_ = scanned_ = 0;
    return line;
}

bool MCPRouterStandardInput::fill() {
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, filled_ - start_);
        filled_ -= start_;
        scanned_ -= start_;
        start_ = 0;
    }
    // Room for one more pipe's worth. A line longer than one read grows
    // the buffer at once to the length of the last such line, which the
    // next one likely shares, sparing growth by doubling that copies what
    // came so far each time.
    if (buffer_.size() - filled_ < readSize) {
        const std::size_t wanted = filled_ < readSize ? readSize : std::max(buffer_.size() * 2, longLineBytes_);
        buffer_.resize(filled_); // only what it holds is copied when it moves
        buffer_.resize(std::max(wanted, filled_ + readSize));
    }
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
