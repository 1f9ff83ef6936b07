#pragma once

#include "discovery/ParsedInstallCommand.h"
#include "discovery/ServerDraftValidator.h"
#include "discovery/ServerPasteResolution.h"
#include "platform/UUID.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The fields of the add and edit sheet while one presentation lasts, and
// how they react to what the user types or pastes: a recognised install
// command or JSON snippet fills the fields the user left empty and is
// remembered as the adopted install, whose environment, headers and
// transport go with an add while the command field still shows its line.
class ServerSheetDraft {
public:
    // The server an edit starts from, as its row shows it.
    struct EditedServer {
        UUID id;
        std::string name;
        std::string command;
        std::string workingDirectory; // "Inherited" stands for none
    };

    // What the save button hands to the store.
    struct Save {
        std::optional<UUID> editedID; // none: an add
        std::string name;
        std::string command;
        std::string workingDirectory;
        std::map<std::string, std::string> environment;
        std::map<std::string, std::string> headers;
        std::optional<std::string> transport;
    };

    // An add, or an edit prefilled from the server.
    explicit ServerSheetDraft(std::optional<EditedServer> editing = std::nullopt);

    bool isEditing() const { return editedID_.has_value(); }
    const std::optional<UUID>& editedID() const { return editedID_; }

    const std::string& name() const { return name_; }
    const std::string& command() const { return command_; }
    const std::string& json() const { return json_; }
    const std::string& workingDirectory() const { return workingDirectory_; }
    ServerInputMode inputMode() const { return inputMode_; }
    const std::vector<std::string>& additionalPastedServers() const { return additional_; }

    void setName(std::string name) { name_ = std::move(name); }
    void setWorkingDirectory(std::string directory) { workingDirectory_ = std::move(directory); }
    // The segmented control: the other mode's text and the adopted install stay.
    void setInputMode(ServerInputMode mode) { inputMode_ = mode; }
    // Each change of the command or JSON text is read for an install.
    void setCommand(std::string text);
    void setJSON(std::string text);

    // The adopted install while it applies: in JSON mode always, in command
    // mode while the command field shows its command or URL.
    std::optional<ParsedInstallCommand> activeInstall() const;
    // The command or URL that would be saved.
    std::string trimmedCommand() const;

    ServerDraftValidation validation(const std::vector<std::string>& existingNames, const std::filesystem::path& home,
                                     const std::optional<std::string>& searchPath) const;
    // Messages show once a name or a command has been typed.
    bool showsValidation() const;
    // The field shows in an edit always, in an add once it holds something.
    bool showsWorkingDirectory() const;

    // The recognition note's lines, empty while no install applies.
    std::optional<std::string> recognitionMessage() const;
    std::optional<std::string> additionalServersMessage() const;
    std::vector<std::string> credentialMessages() const;

    Save save() const;

private:
    void adopt(std::string_view text);

    std::optional<UUID> editedID_;
    std::string name_;
    std::string command_;
    std::string json_;
    std::string workingDirectory_;
    ServerInputMode inputMode_ = ServerInputMode::command;
    std::optional<ParsedInstallCommand> adopted_;
    std::vector<std::string> additional_;
};

} // namespace velmo
