#pragma once

#include "libraries/DiscoveredSkill.h"
#include "libraries/SkillDocument.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The skill library under the workspace and its copies in the clients'
// skill folders.
class SkillSyncService {
public:
    // None means the default workspace root and the current user's home.
    explicit SkillSyncService(std::optional<std::filesystem::path> rootURL = std::nullopt,
                              std::optional<std::filesystem::path> home = std::nullopt);

    const std::filesystem::path& rootURL() const { return root_; }
    const std::filesystem::path& home() const { return home_; }

    // --- The SKILL.md format ---------------------------------------------

    static SkillDocument parseSkillDocument(std::string_view text);

    // Reads the folder's SKILL.md; read failures pass through unchanged, and a
    // front-matter block that is not a mapping with text keys is refused.
    DiscoveredSkill readSkillMetadata(const std::filesystem::path& skillFolder,
                                      const std::string& sourceClient) const;

    static std::string normalizedDescription(const std::optional<std::string>& description,
                                             std::string_view body, std::string_view sourceClient);
    // The slug that names library folders and installation records.
    static std::string normalizedSkillName(std::string_view text);
    static std::string renderNormalizedSkillDocument(const SkillDocument& document, const std::string& name,
                                                     const std::string& description);
    // Letters, marks, numbers, "-" and "_" kept, anything else "-".
    static std::string safeFileName(std::string_view text);

private:
    std::filesystem::path root_;
    std::filesystem::path home_;
};

} // namespace velmo
