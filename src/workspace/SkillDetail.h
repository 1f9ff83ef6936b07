#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmo {

// One front-matter field of a SKILL.md document; identified by name.
struct SkillMetadataField {
    std::string name{};
    std::string value{};

    bool operator==(const SkillMetadataField&) const = default;
};

// Whether a client's skill folder holds a library skill, and whether that
// copy matches the library. Identified by clientName.
struct SkillClientDeployment {
    std::string clientName{};
    bool isSynced = false;
    bool isPresent = false;

    bool operator==(const SkillClientDeployment&) const = default;
};

// The detail view of one library skill.
struct SkillDetail {
    std::string name{};
    std::string summary{};
    std::vector<SkillMetadataField> metadata{};
    std::string markdown{};  // the whole SKILL.md
    std::string body{};      // the instructions after the front matter
    std::string directoryPath{};  // for display
    std::filesystem::path directoryURL{};
    // Relative paths of the folder's non-hidden files, ascending, at most 24.
    std::vector<std::string> fileNames{};
    std::int64_t totalFileCount = 0;  // also when more than 24
    std::vector<SkillClientDeployment> deployment{};

    // How many characters (grapheme clusters) the inspector shows at most.
    static constexpr std::size_t instructionsPreviewLimit = 4000;

    struct InstructionsPreview {
        std::string text;
        bool isTruncated = false;

        bool operator==(const InstructionsPreview&) const = default;
    };

    // The trimmed body, or the trimmed summary when the body is blank, cut to
    // the first 4000 characters without a marker.
    InstructionsPreview instructionsPreview() const;

    bool operator==(const SkillDetail&) const = default;
};

} // namespace velmo
