#pragma once

#include "workspace/ManagedProject.h"
#include "workspace/ProjectSecretBinding.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// What syncing a project would change after attaching one more variable.
struct ProjectEnvironmentPreview {
    std::string envFilePath;
    bool createsEnvFile = false;
    bool addsGitignoreEntry = false;
    std::vector<std::string> existingManagedNames;  // code-point order, duplicates kept
    std::vector<std::string> managedNamesAfterSync; // code-point order, distinct

    bool operator==(const ProjectEnvironmentPreview&) const = default;
};

// Projects whose environment file (".env" by default) receives keyring
// secrets inside one block that Velmo owns; the user's own lines around it
// stay as written. The project list lives in <root>/projects.json.
class ProjectEnvironmentService {
public:
    // A secret's value by keyring name; none when it has no item.
    using SecretResolver = std::function<std::optional<std::string>(const std::string&)>;

    static constexpr std::string_view beginMarker = "# BEGIN VELMO MANAGED API KEYS";
    static constexpr std::string_view endMarker = "# END VELMO MANAGED API KEYS";
    static constexpr std::string_view legacyBeginMarker = "# BEGIN TIDEPOST MANAGED API KEYS";
    static constexpr std::string_view legacyEndMarker = "# END TIDEPOST MANAGED API KEYS";
    static constexpr std::string_view commentLine = "# Managed by Velmo. Edit values in Velmo, not here.";

    // `rootURL` defaults to ~/.corvane; `home` (for "~" in project paths) to
    // the user's home folder.
    explicit ProjectEnvironmentService(std::optional<std::filesystem::path> rootURL = std::nullopt,
                                       std::optional<std::filesystem::path> home = std::nullopt);

    const std::filesystem::path& rootURL() const { return rootURL_; }

    // Stored projects in name order; damaged elements are skipped.
    std::vector<ManagedProject> loadProjects() const;
    // Backs up the current file, then writes the list in name order.
    void saveProjects(std::vector<ManagedProject> projects) const;
    // Marks projects whose folder vanished; saves only when one changed.
    std::vector<ManagedProject> auditProjects() const;

    // Writes the project's bound secrets into its env file, or reports in
    // the returned project's status why it did not. Throws
    // ProjectEnvironmentError, the resolver's errors and file errors.
    ManagedProject syncProject(const ManagedProject& project, const SecretResolver& resolveSecret) const;
    // The project without the binding (names compared ignoring case), synced.
    ManagedProject detachedProject(const ManagedProject& project, const ProjectSecretBinding& removing,
                                   const SecretResolver& resolveSecret) const;
    // Takes the variables' lines out of the project's managed block and
    // leaves every other line as it was. A sync that finds a key missing
    // writes nothing, so a detached or deleted secret's value would stay in
    // the file without this. Nothing happens without the folder, the file
    // or such a line; a block left without any assignment goes. Throws like
    // syncProject.
    void removeFromManagedBlock(const ManagedProject& project, const std::set<std::string>& environmentNames) const;
    // Reads only; does not check that the folder exists.
    ProjectEnvironmentPreview preview(const std::string& projectPath, const std::string& envFileName,
                                      const std::string& adding) const;

    // The pure text operations on the managed block.

    // Not empty; a letter, mark or "_" first, then letters, marks, numbers or "_".
    static bool isValidEnvironmentName(std::string_view name);
    // The block for the values, lines ordered by name ignoring case; empty
    // text for no values.
    static std::string managedBlock(const std::map<std::string, std::string>& values);
    // The valid names assigned inside the text's block, in code-point order.
    static std::vector<std::string> managedEnvironmentNames(std::string_view text, const std::string& filePath);
    // The variable a line assigns ("NAME=..." or "export NAME=..."), if any.
    static std::optional<std::string> environmentAssignmentName(std::string_view line);
    // The text without the lines that assign one of the names.
    static std::string removingAssignments(const std::set<std::string>& names, std::string_view text);
    // The text with its block replaced by `block`, or `block` appended.
    static std::string replacingManagedBlock(std::string_view text, std::string_view block,
                                             const std::string& filePath);

private:
    ManagedProject normalized(const ManagedProject& project) const;
    static bool ensureGitignoreContainsEnvFile(const std::filesystem::path& projectURL,
                                               const std::string& envFileName);

    std::filesystem::path rootURL_;
    std::filesystem::path home_;
};

} // namespace velmo
