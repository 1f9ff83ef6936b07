#pragma once

#include "secrets/ProjectEnvironmentService.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::SecretAttachmentContent {

// The attach-to-server sheet's button: a key, a server to choose and a
// variable name that is valid once trimmed and upper-cased.
bool canAttachToServer(bool hasSecret, bool hasServers, std::string_view environmentName);

// The resolver's choice: the picked name, else the first ready key's.
std::string chosenKeychainName(std::string_view picked, const std::vector<std::string>& readyNames);
// "OpenAI API · OPENAI_API_KEY".
std::string readyKeyLabel(std::string_view displayName, std::string_view environmentName);

// The env file name as typed names one plain file of the project folder
// (blank means ".env"): never a path, "..", or a name with a line break.
bool isPlainEnvFileName(std::string_view typed);

// What the project preview is asked for: the trimmed folder, the variable
// trimmed and upper-cased, the env file as typed. None while the folder is
// blank, the variable is not valid or the env file name is refused.
struct PreviewRequest {
    std::string projectPath;
    std::string environmentName;
    std::string envFileName;

    bool operator==(const PreviewRequest&) const = default;
};
std::optional<PreviewRequest> previewRequest(std::string_view projectPath, std::string_view environmentName,
                                             std::string_view envFileName);

// The attach-to-project sheet's button: a key and everything the preview
// needs.
bool canAttachToProject(bool hasSecret, std::string_view projectPath, std::string_view environmentName,
                        std::string_view envFileName);

// The three lines of the preview panel.
struct PreviewLines {
    std::string envFile;     // "Create .env" / "Update .env.local"
    std::string managedKeys; // "ANTHROPIC_API_KEY, OPENAI_API_KEY"
    std::string gitSafety;   // "Add .env to .gitignore" / "Already ignored"

    bool operator==(const PreviewLines&) const = default;
};
PreviewLines previewLines(const ProjectEnvironmentPreview& preview, std::string_view envFileName);

// "web · .env.local" for a saved project, "New Project" otherwise.
std::string savedProjectLabel(const std::optional<std::string>& name, std::string_view envFileName);

} // namespace velmo::SecretAttachmentContent
