/*
 * Turns a pasted link into an installed skill in one pass: parse the link, settle the branch, list
 * the repository, choose the skill folder, check its files, download them in parallel, write them
 * to a temporary folder and pass that to the skill library. The listing is checked before any file
 * is requested, and nothing is written until every download has succeeded. Download threads hand
 * their results over through a locked queue, while choosing, counting and writing stay on the
 * calling thread.
 */
#include "libraries/GitHubSkillInstaller.h"

#include "libraries/GitHubSkillInstallerError.h"
#include "libraries/SkillSyncService.h"
#include "platform/FileIO.h"
#include "platform/HTTPClient.h"
#include "platform/JSONDepth.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace velmo {
namespace fs = std::filesystem;

namespace {

// Empty pieces are kept so that callers can notice leading, doubled or trailing slashes: "a//b"
// gives "a", "" and "b", and an empty path gives one empty piece.
std::vector<std::string> splitKeepingEmpty(const std::string& path) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = path.find('/'); at != std::string::npos; at = path.find('/', start)) {
        pieces.push_back(path.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(path.substr(start));
    return pieces;
}

// A NUL may sit inside a std::string but ends the name in the system's file calls, so the file
// written would not be the one that was checked.
bool isUnsafeSegment(const std::string& segment) {
    return segment.empty() || segment == "." || segment == ".." || segment.find('\0') != std::string::npos;
}

// A repository path is written below the temporary folder and put into a
// download URL piece by piece, so every piece must be a plain name.
bool isSafeRepositoryPath(const std::string& path) {
    const auto pieces = splitKeepingEmpty(path);
    return std::none_of(pieces.begin(), pieces.end(), isUnsafeSegment);
}

std::string trimmedSlashes(std::string text) {
    return std::string(Text::trimmingCharacters(text, "/"));
}

std::string lastSegment(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Characters a URL path allows, less "/", "?" and "#".
bool isAllowedInSegment(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
}

// A fresh folder only this user can enter, made under a name nobody can
// guess or take first, and removed with everything in it on every way out.
class PrivateTemporaryFolder {
public:
    // `mkdtemp` replaces the six X in place, so the pattern has to be a writable string, and it
    // creates the folder with access for its owner only. If it fails, the constructor throws and
    // no destructor runs, so there is nothing to remove.
    explicit PrivateTemporaryFolder(const fs::path& parent) {
        FileIO::createDirectories(parent);
        std::string pattern = (parent / "velmo-skill-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw FileIO::operationError("create a temporary folder in", parent,
                                         std::error_code(errno, std::generic_category()));
        path_ = pattern;
    }
    ~PrivateTemporaryFolder() {
        // The error-code overload reports file-system failures without throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
    PrivateTemporaryFolder& operator=(const PrivateTemporaryFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Normalizing folds ".." away, so the prefix test sees where the file would land: "../x" resolves
// beside the folder and is refused. An absolute path would replace the folder when joined and
// fails the same test. The added "/" keeps a sibling folder whose name merely begins the same from
// passing.
void writeIntoFolder(const fs::path& folder, const DownloadedSkillFile& file) {
    const fs::path destination = (folder / file.relativePath).lexically_normal();
    if (!destination.string().starts_with(folder.lexically_normal().string() + "/"))
        throw GitHubSkillInstallerError::unsafeRepositoryPath();
    FileIO::createDirectories(destination.parent_path());
    FileIO::writeAtomically(destination, file.data);
}

// Downloads run on their own threads, at most `width` at once; the caller's
// thread collects each result as it comes in and decides what starts next,
// so the running total needs no lock of its own.
class DownloadGroup {
public:
    using Job = std::function<DownloadedSkillFile(const std::function<bool()>& isCancelled)>;

    explicit DownloadGroup(std::function<bool()> outerCancelled) : outerCancelled_(std::move(outerCancelled)) {}

    // Cancelling first keeps the joins short, because a job that polls the flag gives up early.
    // The joins are required: destroying a joinable `std::thread` terminates the program.
    ~DownloadGroup() {
        cancel();
        for (auto& worker : workers_) worker.join();
    }

    // Call this on the thread that also calls `next`, since `workers_` and `running_` change
    // without the lock. Finished threads stay in `workers_` until the group is destroyed.
    void start(Job job) {
        workers_.emplace_back([this, job = std::move(job)] {
            Finished finished;
            try {
                // A worker that gets going after a cancel stops here, before its job sends a
                // request.
                if (isCancelled()) throw HTTPError(HTTPError::Kind::cancelled);
                finished.file = job([this] { return isCancelled(); });
            } catch (...) {
                // An exception leaving a thread function would terminate the program, so it is
                // stored here and rethrown by `next` on the caller's thread.
                finished.error = std::current_exception();
            }
            std::lock_guard lock(mutex_);
            finished_.push_back(std::move(finished));
            changed_.notify_one();
        });
        ++running_;
    }

    // Counts downloads not yet collected by `next`, so one that has finished but still sits in the
    // queue counts as running.
    bool hasRunning() const { return running_ > 0; }

    // Waits for the next download to finish; rethrows its failure.
    DownloadedSkillFile next() {
        std::unique_lock lock(mutex_);
        // Call `next` only while `hasRunning()` is true; with nothing outstanding the queue would
        // stay empty and this wait would not end.
        changed_.wait(lock, [this] { return !finished_.empty(); });
        Finished finished = std::move(finished_.front());
        finished_.pop_front();
        // Counted down before a failure is rethrown, so the loop in `drain` ends even when every
        // remaining download fails.
        --running_;
        lock.unlock();
        if (finished.error) std::rethrow_exception(finished.error);
        // `file` holds a value whenever `error` is empty, because a worker sets exactly one of the
        // two.
        return std::move(*finished.file);
    }

    void cancel() { cancelled_ = true; }

    // Waits for every download still running, dropping what they bring.
    void drain() {
        while (hasRunning()) {
            try {
                next();
            } catch (...) {
                // Only the first failure is reported.
            }
        }
    }

private:
    struct Finished {
        std::optional<DownloadedSkillFile> file;
        std::exception_ptr error;
    };

    // Runs on the download threads, so the outer callback may be asked by several of them at once.
    // An empty callback means that only the group itself can cancel.
    bool isCancelled() const { return cancelled_ || (outerCancelled_ && outerCancelled_()); }

    std::function<bool()> outerCancelled_;
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Finished> finished_;
    std::size_t running_ = 0;
    std::vector<std::thread> workers_;  // last, so it is joined before the rest goes
};

} // namespace

// `session` is kept by reference and must outlive the installer.
GitHubSkillInstaller::GitHubSkillInstaller(CanonicalWorkspaceService workspace, const HTTPClient& session,
                                           GitHubEndpoints endpoints, std::optional<fs::path> temporaryDirectory)
    : workspace_(std::move(workspace)),
      session_(session),
      endpoints_(std::move(endpoints)),
      temporaryDirectory_(temporaryDirectory.value_or(fs::temp_directory_path())) {}

ManagedSkill GitHubSkillInstaller::install(std::string_view text, const std::function<bool()>& isCancelled) const {
    const GitHubSkillReference reference = GitHubSkillReference::parse(text);
    // Only a link without a reference costs the extra API request for the default branch.
    const std::string gitReference =
        reference.reference ? *reference.reference : defaultBranch(reference, isCancelled);
    const GitHubTreeResponse tree = repositoryTree(reference, gitReference, isCancelled);
    // A cut-off list could hide a second skill or some of the folder's own files, so it is refused
    // before a folder is chosen.
    if (tree.truncated) throw GitHubSkillInstallerError::incompleteRepositoryTree();
    const std::string root = selectSkillRoot(tree.tree, reference.requestedPath, reference.repository);
    const std::vector<GitHubSkillTreeEntry> files = skillFiles(tree.tree, root);
    const std::vector<DownloadedSkillFile> downloaded = download(files, reference, gitReference, root, isCancelled);

    // Removed when this function leaves, which is after `installSkillFolder` has returned or
    // thrown; the library must have taken what it needs by then.
    const PrivateTemporaryFolder folder(temporaryDirectory_);
    for (const auto& file : downloaded) writeIntoFolder(folder.path(), file);
    const fs::path& home = workspace_.homeDirectory();
    const SkillSyncService library(workspace_, SkillSyncService::standardSourceLocations(home),
                                   SkillSyncService::standardDeploymentTargets(home));
    return library.installSkillFolder(folder.path(), reference.sourceURL);
}

std::string GitHubSkillInstaller::fetch(const std::string& url, const std::string& displayPath,
                                        const std::function<bool()>& isCancelled) const {
    HTTPRequest request;
    request.url = url;
    request.setHeader("Accept", "application/vnd.github+json");
    // GitHub's API rejects requests that carry no User-Agent.
    request.setHeader("User-Agent", "Velmo");
    request.setHeader("X-GitHub-Api-Version", "2022-11-28");
    // GitHub answers renamed repositories with a redirect; nothing secret
    // is sent, so following it is safe.
    request.followRedirects = true;
    HTTPResponse response;
    try {
        response = session_.execute(request, requestTimeLimit, isCancelled);
    } catch (const HTTPError& error) {
        // Only a bad server response is reworded. Cancellation and the other transport errors pass
        // through unchanged, so callers can still tell them apart.
        if (error.kind() == HTTPError::Kind::badServerResponse)
            throw GitHubSkillInstallerError::repositoryUnavailable("No response was received.");
        throw;
    }
    if (response.status >= 200 && response.status <= 299) return std::move(response.body);
    // GitHub answers 403 when the anonymous allowance is used up, but also for other reasons,
    // hence the careful "may" in the message.
    if (response.status == 403)
        throw GitHubSkillInstallerError::repositoryUnavailable("GitHub's anonymous API limit may have been reached.");
    throw GitHubSkillInstallerError::repositoryUnavailable("GitHub returned status " + std::to_string(response.status) +
                                                           " for " + displayPath + ".");
}

std::string GitHubSkillInstaller::defaultBranch(const GitHubSkillReference& reference,
                                                const std::function<bool()>& isCancelled) const {
    const std::string body =
        fetch(url(endpoints_.api, {"repos", reference.owner, reference.repository}), reference.repository, isCancelled);
    const auto document = JSONDepth::parseBoundedOrDiscarded(body);
    // The checks run before `at` and `get`, which would throw the JSON library's own exceptions. A
    // body that is no object, a missing field and a value that is no string all end in the same
    // error.
    if (!document.is_object() || !document.contains("default_branch") || !document.at("default_branch").is_string())
        throw GitHubSkillInstallerError::repositoryUnavailable("The default branch was not returned.");
    return document.at("default_branch").get<std::string>();
}

GitHubTreeResponse GitHubSkillInstaller::repositoryTree(const GitHubSkillReference& reference,
                                                        const std::string& gitReference,
                                                        const std::function<bool()>& isCancelled) const {
    // The reference goes in as one segment, so a branch "feature/x" is sent as "feature%2Fx". The
    // query is added afterwards because `url` would encode its "?". It asks GitHub for all
    // subfolders in one response.
    const std::string address =
        url(endpoints_.api, {"repos", reference.owner, reference.repository, "git", "trees", gitReference}) +
        "?recursive=1";
    const std::string body = fetch(address, reference.repository, isCancelled);
    // `fetch` stays outside the `try`, so its errors keep their own detail and only a body that
    // cannot be parsed is called unreadable.
    try {
        return GitHubTreeResponse::fromJSON(JSONDepth::parseBounded(body));
    } catch (const std::exception&) {
        throw GitHubSkillInstallerError::repositoryUnavailable("The file list was unreadable.");
    }
}

// Runs on a download thread. The request uses the entry's whole repository path, while the result
// carries the path below the skill folder.
DownloadedSkillFile GitHubSkillInstaller::downloadOne(const GitHubSkillTreeEntry& entry,
                                                      const GitHubSkillReference& reference,
                                                      const std::string& gitReference, const std::string& rootPrefix,
                                                      const std::function<bool()>& isCancelled) const {
    std::vector<std::string> segments{reference.owner, reference.repository, gitReference};
    for (auto& piece : splitKeepingEmpty(entry.path)) {
        if (!piece.empty()) segments.push_back(std::move(piece));
    }
    HTTPRequest request;
    request.url = url(endpoints_.raw, segments);
    request.followRedirects = true;
    // The listed size is the server's word; the limit holds while the bytes arrive.
    request.maximumBodyBytes = static_cast<std::size_t>(maximumFileBytes);
    HTTPResponse response;
    try {
        response = session_.execute(request, requestTimeLimit, isCancelled);
    } catch (const HTTPError& error) {
        if (error.kind() == HTTPError::Kind::badServerResponse)
            throw GitHubSkillInstallerError::downloadFailed(entry.path);
        // Hitting the body limit is a matter of size, not a failed transfer, so it gets the same
        // error as the other limits.
        if (error.kind() == HTTPError::Kind::responseTooLarge) throw GitHubSkillInstallerError::skillTooLarge();
        throw;
    }
    if (response.status < 200 || response.status > 299) throw GitHubSkillInstallerError::downloadFailed(entry.path);
    // Measures the body as handed over, so the limit holds even with a client that does not
    // enforce `maximumBodyBytes`.
    if (static_cast<std::int64_t>(response.body.size()) > maximumFileBytes)
        throw GitHubSkillInstallerError::skillTooLarge();
    // With the prefix "skills/pdf/", "skills/pdf/a/b.md" becomes "a/b.md". The cut relies on
    // `skillFiles` having kept only paths that start with the prefix.
    return {entry.path.substr(rootPrefix.size()), std::move(response.body)};
}

std::vector<DownloadedSkillFile> GitHubSkillInstaller::download(const std::vector<GitHubSkillTreeEntry>& files,
                                                                const GitHubSkillReference& reference,
                                                                const std::string& gitReference,
                                                                const std::string& root,
                                                                const std::function<bool()>& isCancelled) const {
    // Declared before the group because running jobs refer to it: the group is destroyed first and
    // joins its threads while the prefix still exists.
    const std::string rootPrefix = root.empty() ? "" : root + "/";
    DownloadGroup group(isCancelled);
    std::size_t nextFile = 0;
    const auto startNext = [&] {
        // `entry` refers to an element of `files`, so the job's captured reference stays valid
        // after this lambda returns, as long as `files` is neither changed nor destroyed.
        const GitHubSkillTreeEntry& entry = files[nextFile++];
        group.start([this, &entry, &reference, &gitReference, &rootPrefix](const std::function<bool()>& cancelled) {
            return downloadOne(entry, reference, gitReference, rootPrefix, cancelled);
        });
    };
    while (nextFile < files.size() && nextFile < maximumConcurrentDownloads) startNext();

    std::vector<DownloadedSkillFile> kept;
    std::int64_t total = 0;
    try {
        // Each collected result makes room for one more file: of 20 files, 8 start at once and the
        // other 12 follow one by one.
        while (group.hasRunning()) {
            DownloadedSkillFile file = group.next();
            // Counts bytes received, since listed sizes can be missing or too low. A total of
            // exactly `maximumTotalBytes` still passes.
            total += static_cast<std::int64_t>(file.data.size());
            if (total > maximumTotalBytes) throw GitHubSkillInstallerError::skillTooLarge();
            kept.push_back(std::move(file));
            if (nextFile < files.size()) startNext();
        }
    } catch (...) {
        // Cancel comes before drain, so the wait ends as soon as the jobs notice. The final
        // `throw` still rethrows the first failure, although `drain` catches others in between.
        group.cancel();
        group.drain();
        throw;
    }
    return kept;
}

// A "/" inside a segment is encoded, not taken as a separator, so a caller that wants several
// levels has to split the path first, as `downloadOne` does.
std::string GitHubSkillInstaller::url(std::string_view base, const std::vector<std::string>& pathComponents) {
    std::string address(base);
    for (const auto& segment : pathComponents) {
        if (isUnsafeSegment(segment)) throw GitHubSkillInstallerError::unsafeRepositoryPath();
        address += '/';
        address += URLComponents::percentEncoded(segment, isAllowedInSegment);
    }
    return address;
}

// Lets a repository and a folder match when they differ only in case or suffix: "PDF-Skills" and
// "pdf" both give "pdf". One suffix is removed at most, so "x-skill-skills" becomes "x-skill".
std::string GitHubSkillInstaller::normalizedRepositorySkillName(std::string_view name) {
    std::string normalized = trimmedSlashes(Text::lowercased(name));
    if (normalized.ends_with("-skills")) normalized.erase(normalized.size() - 7);
    else if (normalized.ends_with("-skill")) normalized.erase(normalized.size() - 6);
    return normalized;
}

// A root is a folder that directly holds a SKILL.md. A requested path decides first: the folder
// itself, else the single skill below it. Without one, the order is a lone skill, the repository
// root, then the one folder whose normalized name equals the repository's. Whatever stays
// ambiguous is thrown with the candidates, so the user can pick.
std::string GitHubSkillInstaller::selectSkillRoot(const std::vector<GitHubSkillTreeEntry>& entries,
                                                  const std::optional<std::string>& requestedPath,
                                                  const std::string& repositoryName) {
    std::vector<std::string> roots;
    for (const auto& entry : entries) {
        // Only blobs are files; a folder that happens to be named SKILL.md does not make its
        // parent a skill.
        if (entry.type != "blob") continue;
        // The nine characters cut below are "/SKILL.md", so "skills/pdf/SKILL.md" gives
        // "skills/pdf". A file at the top gives the empty root.
        if (entry.path == "SKILL.md") roots.emplace_back();
        else if (entry.path.ends_with("/SKILL.md")) roots.push_back(entry.path.substr(0, entry.path.size() - 9));
    }
    const auto isRoot = [&](const std::string& path) { return std::find(roots.begin(), roots.end(), path) != roots.end(); };
    const auto chooseOne = [](std::vector<std::string> candidates) {
        if (candidates.empty()) throw GitHubSkillInstallerError::noSkillFound();
        if (candidates.size() > 1) throw GitHubSkillInstallerError::multipleSkillsFound(std::move(candidates));
        return candidates.front();
    };

    if (requestedPath) {
        const std::string requested = trimmedSlashes(*requestedPath);
        // An exact hit wins even when more skills lie below that folder.
        if (isRoot(requested)) return requested;
        std::vector<std::string> candidates;
        // The added "/" keeps a request for "skills/pdf" from matching "skills/pdf-tools". A
        // request that is empty once trimmed considers every root.
        std::copy_if(roots.begin(), roots.end(), std::back_inserter(candidates), [&](const std::string& root) {
            return requested.empty() || root.starts_with(requested + "/");
        });
        return chooseOne(std::move(candidates));
    }
    if (roots.size() <= 1) return chooseOne(roots);
    if (isRoot("")) return "";
    // For a repository "pdf-skills" holding "tools/pdf" and "tools/csv", the wanted name is "pdf"
    // and "tools/pdf" is chosen.
    const std::string wanted = normalizedRepositorySkillName(repositoryName);
    std::vector<std::string> matching;
    std::copy_if(roots.begin(), roots.end(), std::back_inserter(matching), [&](const std::string& root) {
        return normalizedRepositorySkillName(lastSegment(root)) == wanted;
    });
    if (matching.size() == 1) return matching.front();
    throw GitHubSkillInstallerError::multipleSkillsFound(roots);
}

std::vector<GitHubSkillTreeEntry> GitHubSkillInstaller::skillFiles(const std::vector<GitHubSkillTreeEntry>& entries,
                                                                   const std::string& root) {
    // The repository root needs an empty prefix, which every path starts with; "/" would match
    // none of the listed paths.
    const std::string prefix = root.empty() ? "" : root + "/";
    std::vector<GitHubSkillTreeEntry> files;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(files), [&](const GitHubSkillTreeEntry& entry) {
        return entry.type == "blob" && entry.path.starts_with(prefix);
    });
    // Each size is capped just above the total limit before it is added, so a huge listed value
    // cannot overflow the sum yet still exceeds the limit alone. A missing size counts as 0 and is
    // left to the checks on received bytes.
    std::int64_t listedBytes = 0;
    for (const auto& file : files) {
        // A negative size must not make room for other files.
        listedBytes += std::max<std::int64_t>(0, std::min(file.size.value_or(0), maximumTotalBytes + 1));
    }
    // Both limits are inclusive: 300 files pass, 301 do not.
    if (files.size() > maximumFileCount || listedBytes > maximumTotalBytes)
        throw GitHubSkillInstallerError::skillTooLarge();
    // `install` passes a root taken from a SKILL.md entry; this check covers callers that pass any
    // other folder.
    if (std::none_of(files.begin(), files.end(),
                     [&](const GitHubSkillTreeEntry& file) { return file.path == prefix + "SKILL.md"; }))
        throw GitHubSkillInstallerError::noSkillFound();
    // The whole path, root included, goes into the download URL, so the
    // root's pieces must be as plain as the file's own.
    if (!std::all_of(files.begin(), files.end(),
                     [](const GitHubSkillTreeEntry& file) { return isSafeRepositoryPath(file.path); }))
        throw GitHubSkillInstallerError::unsafeRepositoryPath();
    // Downloads start in this order; entries with equal paths keep the order of the listing.
    std::stable_sort(files.begin(), files.end(),
                     [](const GitHubSkillTreeEntry& a, const GitHubSkillTreeEntry& b) { return a.path < b.path; });
    return files;
}

} // namespace velmo
