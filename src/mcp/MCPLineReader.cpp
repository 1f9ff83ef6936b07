#include "MCPLineReader.h"

#include "platform/FileIO.h"
#include "platform/UserFacingError.h"
#include "platform/WaitHandoff.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <span>
#include <fcntl.h>
#include <poll.h>
#include <utility>
#include <sys/eventfd.h>
#include <unistd.h>

namespace velmo {

namespace {

// A pipe holds 64 KiB by default, so a read rarely returns more.
constexpr std::size_t chunkBytes = 64 * 1024;

int millisecondsUntil(MCPLineReader::Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - MCPLineReader::Clock::now()).count();
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, INT_MAX));
}

// poll(2), first without sleeping for up to `awake` (when it may sleep at
// all): what comes meanwhile is seen without the wake-up a sleeper needs.
int pollAwakeFirst(std::span<pollfd> watched, int timeout, std::chrono::microseconds awake) {
    if (timeout != 0 && awake.count() > 0) {
        const auto until = MCPLineReader::Clock::now() + awake;
        do {
            const int ready = ::poll(watched.data(), watched.size(), 0);
            if (ready != 0) return ready;
        } while (MCPLineReader::Clock::now() < until);
    }
    return ::poll(watched.data(), watched.size(), timeout);
}

} // namespace

std::string MCPLineReaderError::description() const {
    return "MCP response exceeded the " + std::to_string(maximumBytes) + "-byte line limit.";
}

MCPLineReader::MCPLineReader(int fd, std::size_t maximumLineBytes, InvalidUTF8 invalidUTF8)
    : maximumLineBytes_(std::max<std::size_t>(maximumLineBytes, 1)), invalidUTF8_(invalidUTF8) {
    if (fd < 0) return;
    fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) throw UserFacingError(std::string("Could not watch the pipe: ") + std::strerror(errno));
    wakeFD_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFD_ < 0) {
        const int error = errno;
        ::close(fd_);
        throw UserFacingError(std::string("Could not watch the pipe: ") + std::strerror(error));
    }
}

MCPLineReader::~MCPLineReader() {
    if (fd_ >= 0) ::close(fd_);
    if (wakeFD_ >= 0) ::close(wakeFD_);
}

void MCPLineReader::stopReading() {
    {
        std::lock_guard guard(lock_);
        stopped_ = true;
    }
    // Left set: every later wait on the pipe ends at once.
    const std::uint64_t one = 1;
    if (wakeFD_ >= 0) (void)!::write(wakeFD_, &one, sizeof one);
    arrived_.notify_all();
}

void MCPLineReader::receive(std::string_view bytes) {
    std::lock_guard guard(lock_);
    if (storedFailure_) return;
    // Bytes already in the buffer hold no line feed; scanning only the new
    // ones keeps a long line arriving in many chunks linear.
    const std::size_t scanFrom = buffer_.size();
    // A line longer than one read is built up here, and the next long one
    // is likely as long: once a line spans reads, starting at that size
    // spares doubling up to it, copying what came so far each time.
    if (const std::size_t needed = scanFrom + bytes.size();
        scanFrom > 0 && needed > buffer_.capacity() && needed <= longLineBytes_)
        buffer_.reserve(longLineBytes_);
    buffer_.append(bytes);
    std::size_t start = 0;
    for (;;) {
        const std::size_t newline = buffer_.find('\n', std::max(start, scanFrom));
        if (newline == std::string::npos) break;
        if (newline - start > maximumLineBytes_) {
            fail();
            return;
        }
        // Only the line that began the buffer was looked at in pieces.
        auto plainRuns = start == 0 ? pendingRuns_.take() : std::vector<JSONSpanScan::Span>();
        if (start == 0 && newline + 1 == buffer_.size()) {
            // The buffer holds this one line: handed on, not copied.
            if (buffer_.size() > chunkBytes) longLineBytes_ = buffer_.size();
            buffer_.pop_back();
            acceptLine(std::exchange(buffer_, std::string()), std::move(plainRuns));
            return;
        }
        acceptLine(buffer_.substr(start, newline - start), std::move(plainRuns));
        start = newline + 1;
    }
    buffer_.erase(0, start);
    if (buffer_.size() > maximumLineBytes_) {
        fail();
        return;
    }
    // The line goes on in the next piece: what came so far is looked at
    // before it, so that only that piece is left once the line is whole.
    pendingRuns_.extend(buffer_);
}

void MCPLineReader::fail() {
    storedFailure_ = MCPLineReaderError{maximumLineBytes_};
    pendingRuns_.take();
    buffer_.clear();
    buffer_.shrink_to_fit();
    lines_.clear();
}

void MCPLineReader::acceptLine(std::string line, std::vector<JSONSpanScan::Span> plainRuns) {
    if (invalidUTF8_ == InvalidUTF8::dropped && !FileIO::isValidUTF8(line)) return;
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    lines_.push_back({std::move(line), std::move(plainRuns)});
}

std::optional<std::string> MCPLineReader::nextLine(Clock::time_point deadline) {
    auto line = nextLineWithRuns(deadline);
    if (!line) return std::nullopt;
    return std::move(line->text);
}

std::optional<MCPLineReader::Line> MCPLineReader::nextLineWithRuns(Clock::time_point deadline) {
    for (;;) {
        {
            std::unique_lock guard(lock_);
            if (!lines_.empty()) {
                Line line = std::move(lines_.front());
                lines_.pop_front();
                return line;
            }
            if (storedFailure_ || stopped_) return std::nullopt;
            if (ended_ || fd_ < 0) {
                // Nothing more can come; sleeps rather than spins until the
                // deadline, as the caller looks at the child meanwhile.
                arrived_.wait_until(guard, deadline, [this] { return stopped_; });
                return std::nullopt;
            }
        }
        switch (waitForPipe(deadline, -1)) {
        case Readiness::readable:
            if (!readOnce()) {
                std::lock_guard guard(lock_);
                ended_ = true;
            }
            break;
        case Readiness::stopped: break; // the queue is looked at once more
        case Readiness::otherReady:
        case Readiness::nothing: return std::nullopt;
        }
    }
}

void MCPLineReader::readUntilWritable(int fd) {
    for (;;) {
        switch (waitForPipe(Clock::time_point::max(), fd)) {
        case Readiness::readable:
            if (!readOnce()) {
                std::lock_guard guard(lock_);
                ended_ = true;
            }
            break;
        case Readiness::stopped: {
            // Not read any more: the write waits as a plain one would.
            WaitHandoff::handOff();
            pollfd writable{fd, POLLOUT, 0};
            ::poll(&writable, 1, -1);
            return;
        }
        case Readiness::otherReady:
        case Readiness::nothing: return;
        }
    }
}

MCPLineReader::Readiness MCPLineReader::waitForPipe(Clock::time_point deadline, int other) {
    bool ended = false;
    // Awake only for the start of a line: the rest of a long one comes as
    // fast as its writer copies it, and a wait for our own write to go
    // through is on the reader at the other end.
    auto awake = std::chrono::microseconds(0);
    {
        std::lock_guard guard(lock_);
        ended = ended_ || fd_ < 0;
        if (other < 0 && buffer_.empty()) awake = awakeSpan_;
    }
    for (;;) {
        // A negative descriptor is not watched: the pipe once it has ended,
        // no other, no duty pending.
        std::array<pollfd, 4> watched{pollfd{ended ? -1 : fd_, POLLIN, 0}, pollfd{wakeFD_, POLLIN, 0},
                                      pollfd{other, POLLOUT, 0}, pollfd{WaitHandoff::watchedFD(), POLLIN, 0}};
        const int timeout = deadline == Clock::time_point::max() ? -1 : millisecondsUntil(deadline);
        const int ready = pollAwakeFirst(watched, timeout, awake);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return Readiness::nothing; // the deadline, or an error
        if (watched[3].revents != 0) {
            // Someone else takes the duty while this thread waits on.
            WaitHandoff::handOff();
            if (ready == 1) continue;
        }
        if (watched[1].revents != 0) return Readiness::stopped;
        if (watched[2].revents != 0) return Readiness::otherReady;
        return Readiness::readable;
    }
}

bool MCPLineReader::readOnce() {
    std::array<char, chunkBytes> chunk;
    ssize_t count;
    do {
        count = ::read(fd_, chunk.data(), chunk.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0 && errno == EAGAIN) return true;
    if (count <= 0) return false; // end of stream or a broken pipe: nothing more will come
    receive(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
    return true;
}

std::optional<MCPLineReaderError> MCPLineReader::storedFailure() const {
    std::lock_guard guard(lock_);
    return storedFailure_;
}

bool MCPLineReader::isReading() const {
    std::lock_guard guard(lock_);
    return !stopped_;
}

std::size_t MCPLineReader::queuedLineCount() const {
    std::lock_guard guard(lock_);
    return lines_.size();
}

} // namespace velmo
