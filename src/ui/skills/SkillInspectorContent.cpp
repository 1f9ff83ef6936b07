/*
 * Chooses the words, tones and rows for the skill inspectors from plain values, without keeping
 * any state.
 */
#include "ui/skills/SkillInspectorContent.h"

namespace velmo::SkillInspectorContent {

StateWord deploymentState(const SkillClientDeployment& deployment) {
    // The order matters: a synced copy is settled first, so isPresent only separates a differing
    // copy from none at all.
    if (deployment.isSynced) return {"Synced", Tone::healthy};
    if (deployment.isPresent) return {"Out of date", Tone::warning};
    return {"Not synced", Tone::secondary};
}

StateWord compatibilityBadge(SkillCompatibilityMode mode) {
    switch (mode) {
    case SkillCompatibilityMode::native:
        return {"Native", Tone::healthy};
    case SkillCompatibilityMode::converted:
        return {"Converted", Tone::warning};
    case SkillCompatibilityMode::promptOnly:
        return {"Prompt-only", Tone::secondary};
    case SkillCompatibilityMode::unsupported:
        return {"Unsupported", Tone::offline};
    }
    // A value outside the enumerators gets the same badge as an unsupported mode.
    return {"Unsupported", Tone::offline};
}

std::vector<InspectorRow> fileRows(const std::vector<std::string>& fileNames, std::int64_t totalFileCount) {
    std::vector<InspectorRow> rows;
    for (const std::string& path : fileNames) rows.push_back({"File", path, true});
    // Signed arithmetic lets a total below the listed count go negative and add no row. With 10
    // files and 4 listed, more is 6 and the row reads "6 more files"; with 5 it reads "1 more
    // file".
    const std::int64_t more = totalFileCount - static_cast<std::int64_t>(fileNames.size());
    if (more >= 1) rows.push_back({"More", std::to_string(more) + " more " + (more == 1 ? "file" : "files"), false});
    return rows;
}

bool isUnknownInstallationDate(Dates::TimePoint installedAt) { return installedAt <= Dates::TimePoint{}; }

std::string installSource(const std::optional<std::string>& installURL) {
    return installURL ? *installURL : std::string("Bundled catalog");
}

} // namespace velmo::SkillInspectorContent
