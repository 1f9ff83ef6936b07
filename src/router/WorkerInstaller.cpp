/*
 * Puts a checked copy of the worker at a fixed path and reports that path, or none.
 * ensureInstalled() first sweeps old staging files, then returns early when the present copy is
 * current; otherwise it copies to a staging file, checks that file and renames it over the target.
 * Because the rename comes last, a failed check leaves an earlier copy in place. The record saved
 * beside the copy lets later calls compare stat stamps instead of reading both files.
 */
#include "router/WorkerInstaller.h"

#include "platform/Digest.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/RunningExecutable.h"
#include "platform/Subprocess.h"
#include "platform/UUID.h"
#include "router/WorkerInstallRecord.h"
#include "workspace/WorkerRuntime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace velmo {
namespace fs = std::filesystem;

namespace {

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

// write() may take fewer bytes than offered, so the view shrinks by what was taken until it is
// empty: 10 bytes with 6 taken leaves 4 for the next round. An interrupted call is simply
// repeated.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(count));
    }
    return true;
}

// Copies the source to a fresh staging file created 0755 (never over an
// existing one), piece by piece; the digest of what was copied, or none.
std::optional<std::string> stageCopy(const fs::path& source, const fs::path& staged) {
    const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0755);
    if (fd < 0) return std::nullopt;
    Digest::SHA256Stream digest;
    // open() applies the umask to its mode, so the permissions are set again: under umask 077 the
    // new file would otherwise be 0700.
    bool written = ::fchmod(fd, 0755) == 0;
    try {
        // The read stands left of && because it runs the callback, which may clear `written`; the
        // right side then sees the final value. After a failed write the remaining pieces are no
        // longer written.
        written = FileIO::readInPieces(source, [&](std::string_view piece) {
            digest.add(piece);
            written = written && writeAll(fd, piece);
        }) && written;
    } catch (const std::exception&) {
        written = false;
    }
    // The bytes are flushed before the caller can rename the file into place. fsync stands first
    // so that it runs whatever `written` holds.
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
    if (!written) {
        removeQuietly(staged);
        return std::nullopt;
    }
    return digest.hex();
}

std::optional<std::string> fileDigest(const fs::path& path) {
    Digest::SHA256Stream digest;
    try {
        if (!FileIO::readInPieces(path, [&](std::string_view piece) { digest.add(piece); })) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return digest.hex();
}

// The digest of the file, from the record when its stamp is the recorded
// one, else read.
std::optional<std::string> knownDigest(const fs::path& path, const std::optional<WorkerInstallRecord::FileStamp>& stamp,
                                       const std::optional<WorkerInstallRecord::FileStamp>& recorded,
                                       const std::string& recordedDigest) {
    // The stamp is tested by itself first: two empty optionals compare equal, and a file without a
    // stamp would otherwise get the recorded digest.
    if (stamp && stamp == recorded) return recordedDigest;
    return fileDigest(path);
}

constexpr std::string_view stagingPrefix = ".installing-";

bool isStagingName(const std::string& name) {
    // The rest of the name must parse as a UUID, so another file that merely begins with the
    // prefix is not swept.
    return name.starts_with(stagingPrefix) && UUID::parse(std::string_view(name).substr(stagingPrefix.size()));
}

} // namespace

fs::path WorkerInstaller::defaultWorkerURL() { return defaultDirectoryURL() / "velmo-worker"; }

fs::path WorkerInstaller::defaultDirectoryURL() { return Paths::defaultWorkspaceRoot() / "bin"; }

std::optional<fs::path> WorkerInstaller::bundledWorkerURL() {
    const auto executable = runningExecutable();
    return executable ? WorkerRuntime::workerBeside(*executable) : std::nullopt;
}

// Never the window application itself: copying it would put the whole
// windowed program where a small worker belongs. Without a worker the
// entries run this program, which answers the worker modes too.
std::optional<fs::path> WorkerInstaller::defaultSourceURL() { return bundledWorkerURL(); }

bool WorkerInstaller::filesMatch(const fs::path& a, const fs::path& b) {
    const auto first = WorkerInstallRecord::FileStamp::of(a);
    const auto second = WorkerInstallRecord::FileStamp::of(b);
    // Different sizes settle the question before either file is read.
    if (!first || !second || first->size != second->size) return false;
    const auto digest = fileDigest(a);
    return digest && digest == fileDigest(b);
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
        // The loop ends when the child exits or the time is up. No result here means it still
        // runs, so it is stopped and counts as failed.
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
    // lstat judges the name itself, so a link fails the regular-file test even when it points to a
    // regular file.
    if (::lstat(candidate.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return false;
    if (file.st_uid != ::geteuid() || (file.st_mode & (S_IWGRP | S_IWOTH))) return false;
    // Any permission bit for group or others on the folder refuses the candidate: 0700 passes,
    // 0750 does not.
    if (::stat(candidate.parent_path().c_str(), &folder) != 0 || folder.st_uid != ::geteuid() ||
        (folder.st_mode & 0077)) {
        return false;
    }
    // The record is found through the candidate's folder, so a staged file meets the record of the
    // installed copy. Its own stamp differs from that one, and the check falls back to comparing
    // the bytes.
    const auto record = WorkerInstallRecord::load(candidate);
    return (record && record->describes(source, candidate)) || filesMatch(source, candidate);
}

bool WorkerInstaller::copyIsCurrent(const fs::path& source, const fs::path& target) {
    const auto sourceStamp = WorkerInstallRecord::FileStamp::of(source);
    const auto targetStamp = WorkerInstallRecord::FileStamp::of(target);
    if (!sourceStamp || !targetStamp) return false;
    // Without a record the stamps are zero and the digest is empty; the digest test below keeps
    // such a blank record from counting as a match.
    const auto record = WorkerInstallRecord::load(target).value_or(WorkerInstallRecord{});
    if (record.source == *sourceStamp && record.copy == *targetStamp && !record.digest.empty()) return true;
    // A file whose stamp still matches is not read: when only the source changed, the target's
    // digest comes from the record and the source alone is read.
    const auto targetDigest = knownDigest(target, targetStamp, record.copy, record.digest);
    const auto sourceDigest = knownDigest(source, sourceStamp, record.source, record.digest);
    if (!targetDigest || targetDigest != sourceDigest) return false;
    // The bytes match but a stamp or the record did not, so the fresh stamps are saved and the
    // next call can answer from stat alone.
    WorkerInstallRecord{*sourceStamp, *targetStamp, *targetDigest}.save(target);
    return true;
}

void WorkerInstaller::sweepAbandonedStagings() const {
    const auto startedAt = fs::file_time_type::clock::now();
    std::error_code error;
    // With the error argument, a folder that cannot be opened gives an empty range, so a first
    // installation sweeps nothing.
    for (const auto& entry : fs::directory_iterator(directoryURL, error)) {
        if (!isStagingName(entry.path().filename().string())) continue;
        std::error_code ignored;
        // Anything but a regular file gets the latest possible time and so is never old enough to
        // remove. With a sweep at 12:00:00, only files last written before 11:59:00 go.
        const auto modified = fs::symlink_status(entry.path(), ignored).type() == fs::file_type::regular
                                  ? fs::last_write_time(entry.path(), ignored)
                                  : fs::file_time_type::max();
        if (!ignored && modified < startedAt - abandonedStagingAge) removeQuietly(entry.path());
    }
}

std::optional<fs::path> WorkerInstaller::ensureInstalled() const {
    sweepAbandonedStagings();
    if (!sourceURL || !fs::exists(*sourceURL)) return std::nullopt;
    const fs::path target = directoryURL / "velmo-worker";
    std::error_code error;
    if (fs::exists(target, error) && copyIsCurrent(*sourceURL, target)) {
        // Matching bytes are not enough: the default check also looks at owner and permissions. A
        // refusal ends here with none and does not start a new installation.
        return signatureCheck(*sourceURL, target) ? std::optional(target) : std::nullopt;
    }
    try {
        FileIO::createDirectories(directoryURL, 0700);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Staging in the target's own folder keeps the later rename within one directory, where it
    // replaces the old copy in one step.
    const fs::path staged = directoryURL / (std::string(stagingPrefix) + UUID::generate().text());
    // Taken before the read, so that a source changed during the copy reads
    // as changed at the next start.
    const auto sourceStamp = WorkerInstallRecord::FileStamp::of(*sourceURL);
    const auto digest = stageCopy(*sourceURL, staged);
    if (!digest || !sourceStamp) {
        removeQuietly(staged);
        return std::nullopt;
    }
    if (!healthCheck(staged) || !signatureCheck(*sourceURL, staged)) {
        removeQuietly(staged);
        return std::nullopt;
    }
    if (::rename(staged.c_str(), target.c_str()) != 0) {
        removeQuietly(staged);
        return std::nullopt;
    }
    // The target is stamped after the rename, since a rename may alter the change time and an
    // earlier stamp would then not match. Without a stamp the installation still counts; the next
    // start just has to read the files.
    if (const auto targetStamp = WorkerInstallRecord::FileStamp::of(target)) {
        WorkerInstallRecord{*sourceStamp, *targetStamp, *digest}.save(target);
    }
    return target;
}

void WorkerInstaller::refreshWorkerRuntime() const {
    WorkerRuntime::recordInstalledWorker(ensureInstalled());
}

} // namespace velmo
