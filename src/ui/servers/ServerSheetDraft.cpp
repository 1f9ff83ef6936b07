/*
 * Keeps the sheet's fields and reads every new command or JSON text for an install. Both text
 * setters end in adopt, which replaces the adopted install and the list of further servers
 * together and fills blank fields. The notes and the save ask activeInstall whether that install
 * still applies, and validation and save share trimmedCommand, so what is checked is what is
 * saved. An edit is loaded through the same path as typing.
 */
#include "ui/servers/ServerSheetDraft.h"

#include "platform/Text.h"

namespace velmo {
namespace {

// How an edit shows a server without a working directory of its own.
constexpr std::string_view inheritedDirectory = "Inherited";

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

} // namespace

ServerSheetDraft::ServerSheetDraft(std::optional<EditedServer> editing) {
    if (!editing) return;
    editedID_ = editing->id;
    name_ = editing->name;
    // The display word becomes an empty string here, so it can't be saved as if it were a path.
    workingDirectory_ = editing->workingDirectory == inheritedDirectory ? std::string() : editing->workingDirectory;
    // This comes last because it may adopt an install, which fills a blank name or directory: the
    // server's own values must already be in place to be kept.
    setCommand(editing->command);
}

void ServerSheetDraft::setCommand(std::string text) {
    command_ = std::move(text);
    adopt(command_);
}

void ServerSheetDraft::setJSON(std::string text) {
    json_ = std::move(text);
    adopt(json_);
}

void ServerSheetDraft::adopt(std::string_view text) {
    if (inputMode_ == ServerInputMode::command && Text::trimmed(text).starts_with('{')) {
        // A snippet pasted into the command field moves to the JSON editor
        // and is read there, as JSON.
        std::string snippet(text);
        command_.clear();
        // The mode must change before setJSON, which calls adopt again: in JSON mode the test
        // above fails, so the recursion ends after one level.
        inputMode_ = ServerInputMode::json;
        setJSON(std::move(snippet));
        return;
    }
    // Read against no earlier paste first: only a paste recognised in this
    // text rewrites the command field.
    const ServerPasteResolution fresh = ServerPasteResolution::resolve(text, inputMode_, ServerPasteResolution::none);
    const bool recognisedNow = fresh.install.has_value();
    // When this text yields no install by itself, the resolver also gets the earlier install and
    // its further servers, and its answer replaces both.
    const ServerPasteResolution resolution =
        recognisedNow ? fresh : ServerPasteResolution::resolve(text, inputMode_, {adopted_, additional_});
    adopted_ = resolution.install;
    additional_ = resolution.additionalServers;
    if (!adopted_) return;
    // activeInstall later compares the field with exactly this string, so a recognised paste
    // applies at once. Without recognisedNow, an install carried over from earlier would overwrite
    // what the user is typing. The text parameter may view command_ and must not be read after
    // this assignment.
    if (inputMode_ == ServerInputMode::command && recognisedNow) command_ = adopted_->commandOrURL();
    // Whitespace alone counts as blank here and for the name, while anything else the user entered
    // stays.
    if (Text::trimmed(workingDirectory_).empty()) workingDirectory_ = adopted_->workingDirectory;
    if (Text::trimmed(name_).empty() && !adopted_->name.empty()) name_ = adopted_->name;
}

std::optional<ParsedInstallCommand> ServerSheetDraft::activeInstall() const {
    if (!adopted_) return std::nullopt;
    if (inputMode_ == ServerInputMode::json) return adopted_;
    // With "npx tool" adopted, "npx tool " still matches after trimming, but "npx tool --verbose"
    // doesn't, and the install's environment, headers and transport then stay out of the save.
    if (Text::trimmed(command_) == adopted_->commandOrURL()) return adopted_;
    return std::nullopt;
}

std::string ServerSheetDraft::trimmedCommand() const {
    if (inputMode_ == ServerInputMode::command) return Text::trimmed(command_);
    // In JSON mode the raw snippet is never used as the command: until an install is adopted, the
    // command is empty.
    return adopted_ ? adopted_->commandOrURL() : std::string();
}

ServerDraftValidation ServerSheetDraft::validation(const std::vector<std::string>& existingNames,
                                                   const std::filesystem::path& home,
                                                   const std::optional<std::string>& searchPath) const {
    return ServerDraftValidator::validate(Text::trimmed(name_), trimmedCommand(), existingNames, home, searchPath);
}

bool ServerSheetDraft::showsValidation() const {
    return !Text::trimmed(name_).empty() || !trimmedCommand().empty();
}

bool ServerSheetDraft::showsWorkingDirectory() const { return isEditing() || !workingDirectory_.empty(); }

std::optional<std::string> ServerSheetDraft::recognitionMessage() const {
    const auto install = activeInstall();
    if (!install) return std::nullopt;
    const std::string kind = install->agent.empty() ? "configuration" : install->agent + " install command";
    if (!install->name.empty()) return "Read the " + kind + " for “" + install->name + "” and filled in the fields above.";
    return "Read the pasted " + kind + " and filled in the fields above.";
}

std::optional<std::string> ServerSheetDraft::additionalServersMessage() const {
    if (!activeInstall() || additional_.empty()) return std::nullopt;
    return "That paste also describes " + joined(additional_) + ". Add each one separately.";
}

std::vector<std::string> ServerSheetDraft::credentialMessages() const {
    std::vector<std::string> messages;
    if (const auto install = activeInstall()) {
        for (const std::string& name : install->inlineCredentialNames())
            messages.push_back("“" + name + "” carries a credential. Add it in API Keys so it is not stored in the "
                               "workspace file.");
    }
    return messages;
}

ServerSheetDraft::Save ServerSheetDraft::save() const {
    Save request{editedID_, Text::trimmed(name_), trimmedCommand(), Text::trimmed(workingDirectory_), {}, {}, {}};
    // An edit leaves environment, headers and transport empty, even when its command line was
    // recognised as an install.
    if (isEditing()) return request;
    if (const auto install = activeInstall()) {
        request.environment = install->environment;
        request.headers = install->headers;
        request.transport = install->transport;
    }
    return request;
}

} // namespace velmo
