/*
 * Gives each skill library test its own home directory, with the paths of the library and of three
 * client skill folders beneath it. The path helpers only compute, so a folder exists once a test
 * or the service has created it. service() builds a new SkillSyncService over the same root and
 * home on each call, so repeated calls in a test work on what earlier ones left on disk.
 */
#pragma once

// A temporary home with an empty workspace, for the skill library tests.

#include "libraries/SkillSyncService.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace velmo::testing {

class SkillLibraryTest : public ::testing::Test {
protected:
    std::filesystem::path home() const { return home_.path(); }
    std::filesystem::path root() const { return home() / ".corvane"; }
    std::filesystem::path library() const { return root() / "skills"; }
    std::filesystem::path claudeSkills() const { return home() / ".claude/skills"; }
    std::filesystem::path codexSkills() const { return home() / ".agents/skills"; }
    std::filesystem::path devinSkills() const { return home() / ".codeium/windsurf/skills"; }

    SkillSyncService service() const { return SkillSyncService(root(), home()); }

    // A skill folder whose SKILL.md names it and describes it.
    static std::filesystem::path writeSkill(const std::filesystem::path& folder, const std::string& name,
                                            const std::string& description = "Does things.",
                                            const std::map<std::string, std::string>& otherFiles = {}) {
        // Name and description go into the YAML unquoted, so they must be plain text; a
        // description containing ": " would break the block.
        writeFile(folder / "SKILL.md", "---\nname: " + name + "\ndescription: " + description + "\n---\n# " + name + "\n");
        for (const auto& [relative, bytes] : otherFiles) writeFile(folder / relative, bytes);
        return folder;
    }

private:
    // GoogleTest constructs a new fixture object for each test, so no test sees another's files.
    TemporaryDirectory home_;
};

} // namespace velmo::testing
