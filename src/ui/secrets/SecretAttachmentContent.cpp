/*
 * Holds the rules and wording of the attach sheets and the missing-key resolver as functions of
 * their arguments alone. The two canAttach checks decide when a button is enabled; the project one
 * simply asks whether previewRequest yields a request, so button and preview cannot disagree.
 */
#include "ui/secrets/SecretAttachmentContent.h"

#include "platform/Text.h"
#include "store/SecretNames.h"

namespace velmo::SecretAttachmentContent {
namespace {

// Validates the normalized form, so the text as typed may differ from the name that is checked.
bool isValidVariable(std::string_view typed) {
    return SecretNames::isValidVariableName(SecretNames::normalized(typed));
}

} // namespace

bool canAttachToServer(bool hasSecret, bool hasServers, std::string_view environmentName) {
    return hasSecret && hasServers && isValidVariable(environmentName);
}

std::string chosenKeychainName(std::string_view picked, const std::vector<std::string>& readyNames) {
    // A pick is returned without looking it up in readyNames; the list only supplies the default.
    if (!picked.empty()) return std::string(picked);
    return readyNames.empty() ? std::string() : readyNames.front();
}

std::string readyKeyLabel(std::string_view displayName, std::string_view environmentName) {
    return std::string(displayName) + " · " + std::string(environmentName);
}

bool isPlainEnvFileName(std::string_view typed) {
    const std::string name = Text::trimmed(typed);
    if (name.empty()) return true;
    // These two contain no separator, so the character search below would let them through.
    if (name == "." || name == "..") return false;
    // The explicit length 5 keeps the closing NUL in the set of refused characters; without it the
    // view would end before the NUL.
    return name.find_first_of(std::string_view("/\\\r\n\0", 5)) == std::string::npos;
}

std::optional<PreviewRequest> previewRequest(std::string_view projectPath, std::string_view environmentName,
                                             std::string_view envFileName) {
    const std::string path = Text::trimmed(projectPath);
    if (path.empty() || !isValidVariable(environmentName) || !isPlainEnvFileName(envFileName)) return std::nullopt;
    return PreviewRequest{path, SecretNames::normalized(environmentName), std::string(envFileName)};
}

bool canAttachToProject(bool hasSecret, std::string_view projectPath, std::string_view environmentName,
                        std::string_view envFileName) {
    return hasSecret && previewRequest(projectPath, environmentName, envFileName).has_value();
}

PreviewLines previewLines(const ProjectEnvironmentPreview& preview, std::string_view envFileName) {
    const std::string file = Text::trimmed(envFileName).empty() ? ".env" : std::string(envFileName);
    std::string keys;
    // The separator goes before every name but the first: A and B give "A, B", and no names give
    // an empty line.
    for (const std::string& name : preview.managedNamesAfterSync) keys += (keys.empty() ? "" : ", ") + name;
    return {(preview.createsEnvFile ? "Create " : "Update ") + file, keys,
            preview.addsGitignoreEntry ? "Add " + file + " to .gitignore" : "Already ignored"};
}

std::string savedProjectLabel(const std::optional<std::string>& name, std::string_view envFileName) {
    return name ? *name + " · " + std::string(envFileName) : "New Project";
}

} // namespace velmo::SecretAttachmentContent
