#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// A pasted GitHub link that names a skill: a repository, a folder or file
// in it (tree or blob link), or a raw SKILL.md file. Parsing is pure text
// work; nothing is fetched.
struct GitHubSkillReference {
    static constexpr std::string_view webHost = "github.com";
    static constexpr std::string_view webHostWithWWW = "www.github.com";
    static constexpr std::string_view rawHost = "raw.githubusercontent.com";

    std::string owner;
    std::string repository;               // ".git" removed wherever it stood, for web links
    std::optional<std::string> reference; // branch, tag or commit as written; none for a repository link
    // The skill folder inside the repository, "/"-joined without leading or
    // trailing "/"; empty for the repository root; none for a repository link.
    std::optional<std::string> requestedPath;
    std::string sourceURL;                // the link as parsed, without any user name or password
    bool droppedCredentials = false;      // the pasted link carried a user name or password

    bool operator==(const GitHubSkillReference&) const = default;

    // Throws GitHubSkillInstallerError: invalidURL (no absolute HTTPS URL),
    // unsupportedHost or unsupportedGitHubURL.
    static GitHubSkillReference parse(std::string_view text);

    // "SKILL.md", "skill folder" or "repository": what the link names.
    std::string linkKind() const;
    // What the link field says about a link that parsed.
    std::string readyMessage() const;
};

} // namespace velmo
