#include "router/WorkerInstaller.h"

#include "platform/Digest.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/RunningExecutable.h"
#include "platform/Subprocess.h"
#include "platform/UUID.h"
#include "workspace/WorkerRuntime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace velmo {
namespace fs = std::filesystem;

namespace {

bool isExecutableFile(const fs::path& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

// Copies the source to a fresh staging file created 0755 (never over an existing one).
bool stageCopy(const fs::path& source, const fs::path& staged) {
    std::optional<std::string> bytes;
    try {
        bytes = FileIO::readIfExists(source);
    } catch (const std::exception&) {
        return false;
    }
    if (!bytes) return false;
    int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0755);
    if (fd < 0) return false;
    bool written = ::fchmod(fd, 0755) == 0;
    for (size_t offset = 0; written && offset < bytes->size();) {
        ssize_t count = ::write(fd, bytes->data() + offset, bytes->size() - offset);
        if (count < 0 && errno == EINTR) continue;
        written = count > 0;
        if (written) offset += static_cast<size_t>(count);
    }
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
    if (!written) removeQuietly(staged);
    return written;
}

} // namespace

fs::path WorkerInstaller::defaultWorkerURL() { return defaultDirectoryURL() / "velmo-worker"; }

fs::path WorkerInstaller::defaultDirectoryURL() { return Paths::defaultWorkspaceRoot() / "bin"; }

std::optional<fs::path> WorkerInstaller::bundledWorkerURL() {
    auto executable = runningExecutable();
    if (!executable) return std::nullopt;
    fs::path worker = executable->parent_path() / "velmo-worker";
    return isExecutableFile(worker) ? std::optional(worker) : std::nullopt;
}

std::optional<fs::path> WorkerInstaller::defaultSourceURL() {
    if (auto bundled = bundledWorkerURL()) return bundled;
    return runningExecutable();
}

bool WorkerInstaller::filesMatch(const fs::path& a, const fs::path& b) {
    try {
        auto first = FileIO::readIfExists(a);
        auto second = FileIO::readIfExists(b);
        return first && second && first->size() == second->size() &&
               Digest::sha256Hex(*first) == Digest::sha256Hex(*second);
    } catch (const std::exception&) {
        return false;
    }
}

bool WorkerInstaller::defaultHealthCheck(const fs::path& executable) {
    Subprocess::Options options;
    options.executable = executable.string();
    options.arguments = {"--router"};
    options.pipeStdin = options.pipeStdout = options.pipeStderr = false;
    try {
        Subprocess child(options);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (child.running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        auto result = child.poll();
        if (!result) {
            child.terminate();
            return false;
        }
        return result->exitCode == 0 || result->exitCode == 70;
    } catch (const std::exception&) {
        return false;
    }
}

bool WorkerInstaller::defaultSignatureCheck(const fs::path& source, const fs::path& candidate) {
    struct stat file{}, folder{};
    if (::lstat(candidate.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return false;
    if (file.st_uid != ::geteuid() || (file.st_mode & (S_IWGRP | S_IWOTH))) return false;
    if (::stat(candidate.parent_path().c_str(), &folder) != 0 || folder.st_uid != ::geteuid() ||
        (folder.st_mode & 0077)) {
        return false;
    }
    return filesMatch(source, candidate);
}

std::optional<fs::path> WorkerInstaller::ensureInstalled() const {
    if (!sourceURL || !fs::exists(*sourceURL)) return std::nullopt;
    const fs::path target = directoryURL / "velmo-worker";
    std::error_code error;
    if (fs::exists(target, error) && filesMatch(*sourceURL, target)) {
        return signatureCheck(*sourceURL, target) ? std::optional(target) : std::nullopt;
    }
    try {
        FileIO::createDirectories(directoryURL, 0700);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const fs::path staged = directoryURL / (".installing-" + UUID::generate().text());
    if (!stageCopy(*sourceURL, staged)) return std::nullopt;
    if (!healthCheck(staged) || !signatureCheck(*sourceURL, staged)) {
        removeQuietly(staged);
        return std::nullopt;
    }
    if (::rename(staged.c_str(), target.c_str()) != 0) {
        removeQuietly(staged);
        return std::nullopt;
    }
    return target;
}

void WorkerInstaller::refreshWorkerRuntime() const {
    WorkerRuntime::recordInstalledWorker(ensureInstalled());
}

} // namespace velmo
