/*
 * Turns a pasted link into a repository, a reference and a folder, or throws the installer error
 * that says what is wrong with it. parse reads the URL, takes any user name and password out, and
 * picks one of two segment readers by host. The readers fill in what the path names and throw on a
 * shape they do not know. parse then adds the source link, which linkKind reads again later to
 * tell a SKILL.md link from a folder link.
 */
#include "libraries/GitHubSkillReference.h"

#include "libraries/GitHubSkillInstallerError.h"
#include "platform/Text.h"
#include "platform/URLComponents.h"

#include <vector>

namespace velmo {
namespace {

// The path's non-empty segments, each percent-decoded.
std::vector<std::string> segmentsOf(const std::string& path) {
    // Splitting comes before decoding, so an encoded slash does not start a new segment: "a%2Fb"
    // stays one segment and becomes "a/b".
    std::vector<std::string> segments = Text::splitDroppingEmpty(path, '/');
    for (std::string& segment : segments) segment = URLComponents::percentDecoded(segment);
    return segments;
}

// Takes the segments from "from" up to but not including "to"; an empty range gives an empty
// string, which callers use for the repository root.
std::string joined(const std::vector<std::string>& segments, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) {
        if (i > from) out += '/';
        out += segments[i];
    }
    return out;
}

std::string withoutDotGit(std::string segment) {
    // The search resumes where the text was cut, so two in a row both go: "a.git.git" becomes "a".
    for (size_t at = segment.find(".git"); at != std::string::npos; at = segment.find(".git", at))
        segment.erase(at, 4);
    return segment;
}

GitHubSkillReference webReference(const std::vector<std::string>& segments) {
    if (segments.size() < 2) throw GitHubSkillInstallerError::unsupportedGitHubURL();
    GitHubSkillReference reference;
    reference.owner = segments[0];
    reference.repository = withoutDotGit(segments[1]);
    // Tested after the removal, because a segment that is just ".git" has become empty by now.
    if (reference.owner.empty() || reference.repository.empty()) throw GitHubSkillInstallerError::unsupportedGitHubURL();
    // Returns with reference and requestedPath unset; linkKind needs the unset path to say
    // "repository".
    if (segments.size() == 2) return reference;
    if (segments.size() == 3 || (segments[2] != "tree" && segments[2] != "blob"))
        throw GitHubSkillInstallerError::unsupportedGitHubURL();
    // One segment is taken as the reference and the rest as the path: "tree/main/skills/pdf" gives
    // "main" and "skills/pdf".
    reference.reference = segments[3];
    std::string path = joined(segments, 4, segments.size());
    // Nine is the length of "/SKILL.md": "skills/pdf/SKILL.md" becomes "skills/pdf". A SKILL.md at
    // the root has no slash before it and leaves an empty path.
    if (path.ends_with("/SKILL.md")) path.erase(path.size() - 9);
    else if (path == "SKILL.md") path.clear();
    reference.requestedPath = path;
    return reference;
}

GitHubSkillReference rawReference(const std::vector<std::string>& segments) {
    // The shortest raw link is owner, repository, reference and SKILL.md; its folder range is then
    // empty and means the root.
    if (segments.size() < 4 || segments.back() != "SKILL.md") throw GitHubSkillInstallerError::unsupportedGitHubURL();
    GitHubSkillReference reference;
    reference.owner = segments[0];
    reference.repository = segments[1];
    reference.reference = segments[2];
    reference.requestedPath = joined(segments, 3, segments.size() - 1);
    return reference;
}

} // namespace

GitHubSkillReference GitHubSkillReference::parse(std::string_view text) {
    const std::string trimmed = Text::trimmed(text);
    auto url = URLComponents::parse(trimmed);
    if (!url || url->scheme != "https") throw GitHubSkillInstallerError::invalidURL();
    // A user name or token in the link is never used (the repository is read
    // through the public interface) and must never be stored or shown: the
    // link is kept without it.
    const bool carriedCredentials = url->user || url->password;
    url->user.reset();
    url->password.reset();
    // The host constants are lower case, so the host is lowered before it is compared.
    const std::string host = Text::lowercased(url->host);
    const std::vector<std::string> segments = segmentsOf(url->path);
    GitHubSkillReference reference;
    if (host == webHost || host == webHostWithWWW) reference = webReference(segments);
    else if (host == rawHost) reference = rawReference(segments);
    else throw GitHubSkillInstallerError::unsupportedHost();
    if (carriedCredentials) {
        const std::optional<std::string> withoutCredentials = url->text();
        // Fails rather than fall back to the pasted text, which still holds the user name or
        // password.
        if (!withoutCredentials) throw GitHubSkillInstallerError::invalidURL();
        reference.sourceURL = *withoutCredentials;
    } else {
        // Without credentials the link is kept as the user wrote it, apart from the trimming, and
        // is not rebuilt from its parts.
        reference.sourceURL = trimmed;
    }
    reference.droppedCredentials = carriedCredentials;
    return reference;
}

std::string GitHubSkillReference::readyMessage() const {
    const std::string ready = "Valid GitHub " + linkKind() + " link. Ready to install.";
    return droppedCredentials ? ready + " The user name and password in it are left out." : ready;
}

std::string GitHubSkillReference::linkKind() const {
    const auto url = URLComponents::parse(sourceURL);
    // This test comes first because a SKILL.md link also has a requestedPath and would otherwise
    // be called a folder.
    if (url && URLComponents::percentDecoded(url->path).ends_with("/SKILL.md")) return "SKILL.md";
    // Asks whether a path is set, not whether it has text: "tree/main" carries an empty path and
    // counts as a skill folder.
    return requestedPath ? "skill folder" : "repository";
}

} // namespace velmo
