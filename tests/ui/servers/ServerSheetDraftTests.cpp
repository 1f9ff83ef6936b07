/*
 * Plays user input into a server draft through its setters, then reads back the fields, the
 * messages and the result of save(). The text given to setCommand may be a plain command, a claude
 * install line or JSON; a recognised paste is taken apart to fill the fields, while its
 * environment and transport wait behind them for save(). That adopted install applies while the
 * shown text still matches it, so the order of setter calls decides each result. A draft built
 * from an existing row saves fewer of those parts.
 */
#include "ui/servers/ServerSheetDraft.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Passes a fixed home folder and search path, so neither is taken from the machine running the
// tests. With no existing names given, a name clash cannot arise.
ServerDraftValidation validate(const ServerSheetDraft& draft, const std::vector<std::string>& existing = {}) {
    return draft.validation(existing, "/home/test", "/usr/bin:/bin");
}

TEST(ServerSheetDraft, AFreshAddShowsNoMessagesAndCannotBeSaved) {
    const ServerSheetDraft draft;
    EXPECT_FALSE(draft.showsValidation());
    // Errors are computed even while showsValidation() is false: an untouched draft is already
    // invalid, it just does not say so yet.
    EXPECT_EQ(validate(draft).errors, (std::vector<std::string>{"Name is required.", "Command or URL is required."}));
    EXPECT_FALSE(draft.recognitionMessage());
    EXPECT_FALSE(draft.showsWorkingDirectory());
}

TEST(ServerSheetDraft, AnInstallLineLeavesItsCommandAndFillsTheEmptyName) {
    ServerSheetDraft draft;
    // Ahead of the double dash stand the -e pair and the name “files”; what follows it becomes the
    // command, with the quotes around the path kept because that path contains a blank.
    draft.setCommand("claude mcp add -e API_TOKEN=abcdefghijk files -- npx -y @acme/files \"/tmp/my dir\"");
    EXPECT_EQ(draft.command(), "npx -y @acme/files \"/tmp/my dir\"");
    EXPECT_EQ(draft.name(), "files");
    EXPECT_EQ(draft.recognitionMessage(), "Read the claude install command for “files” and filled in the fields above.");
    // This message does not strip the value: save() below still carries API_TOKEN in its
    // environment.
    EXPECT_EQ(draft.credentialMessages(),
              (std::vector<std::string>{"“API_TOKEN” carries a credential. Add it in API Keys so it is not stored in "
                                        "the workspace file."}));
    const auto save = draft.save();
    EXPECT_EQ(save.command, "npx -y @acme/files \"/tmp/my dir\"");
    EXPECT_EQ(save.environment.at("API_TOKEN"), "abcdefghijk");
    EXPECT_EQ(save.transport, "stdio");

    // Another command typed over it: the install stops applying, and comes
    // back when its command is shown again.
    draft.setCommand("uvx other");
    EXPECT_EQ(draft.command(), "uvx other");
    EXPECT_FALSE(draft.recognitionMessage());
    EXPECT_TRUE(draft.credentialMessages().empty());
    EXPECT_TRUE(draft.save().environment.empty());
    EXPECT_FALSE(draft.save().transport);
    // The two trailing blanks do not stop the text from matching the adopted command, so the
    // environment returns with it.
    draft.setCommand("npx -y @acme/files \"/tmp/my dir\"  ");
    EXPECT_TRUE(draft.recognitionMessage());
    EXPECT_EQ(draft.save().environment.size(), 1u);
}

TEST(ServerSheetDraft, ANameTheUserTypedIsNeverReplacedByAPaste) {
    ServerSheetDraft draft;
    draft.setName("Mine");
    draft.setCommand("claude mcp add files -- npx files");
    EXPECT_EQ(draft.name(), "Mine");
    EXPECT_EQ(draft.command(), "npx files");
}

TEST(ServerSheetDraft, JSONPastedIntoTheCommandFieldIsReadAsJSON) {
    ServerSheetDraft draft;
    const std::string snippet = R"({"mcpServers":{"b":{"command":"x"},"a":{"url":"https://h/mcp"}}})";
    draft.setCommand(snippet);
    EXPECT_EQ(draft.inputMode(), ServerInputMode::json);
    EXPECT_EQ(draft.command(), "");
    EXPECT_EQ(draft.json(), snippet);
    // “b” stands first in the text, yet “a” is adopted and “b” is left to the additional servers
    // message, so the choice does not follow the order of the paste.
    EXPECT_EQ(draft.name(), "a");
    EXPECT_EQ(draft.trimmedCommand(), "https://h/mcp");
    EXPECT_EQ(draft.recognitionMessage(), "Read the configuration for “a” and filled in the fields above.");
    EXPECT_EQ(draft.additionalServersMessage(), "That paste also describes b. Add each one separately.");
    EXPECT_EQ(draft.save().transport, "http");

    // The mode switch keeps both texts and the adopted server.
    draft.setInputMode(ServerInputMode::command);
    EXPECT_EQ(draft.json(), snippet);
    EXPECT_FALSE(draft.activeInstall()) << "the command field does not show its URL";
    draft.setInputMode(ServerInputMode::json);
    EXPECT_TRUE(draft.activeInstall());

    // Unrecognised JSON drops the adopted server; nothing can be saved.
    draft.setJSON("{not json");
    EXPECT_FALSE(draft.activeInstall());
    EXPECT_EQ(draft.trimmedCommand(), "");
    // The name error is missing because the name “a”, filled in by the earlier paste, outlives the
    // dropped server.
    EXPECT_EQ(validate(draft).errors, (std::vector<std::string>{"Command or URL is required."}));
}

TEST(ServerSheetDraft, APastedWorkingDirectoryShowsItsField) {
    ServerSheetDraft draft;
    // A bare server object has no name to offer, which is why the recognition message below speaks
    // of “the pasted configuration”.
    draft.setCommand(R"({"command":"node","args":["index.js"],"cwd":"/srv/tool"})");
    EXPECT_EQ(draft.workingDirectory(), "/srv/tool");
    EXPECT_TRUE(draft.showsWorkingDirectory());
    draft.setWorkingDirectory("");
    EXPECT_FALSE(draft.showsWorkingDirectory());
    EXPECT_EQ(draft.recognitionMessage(), "Read the pasted configuration and filled in the fields above.");
}

TEST(ServerSheetDraft, AnEditStartsFromTheRowAndSavesOnlyItsFields) {
    const UUID id = UUID::generate();
    ServerSheetDraft draft(ServerSheetDraft::EditedServer{id, "Docs", "npx docs", "Inherited"});
    EXPECT_TRUE(draft.isEditing());
    EXPECT_EQ(draft.name(), "Docs");
    EXPECT_EQ(draft.command(), "npx docs");
    EXPECT_EQ(draft.workingDirectory(), "");
    // An edit shows this field even while it is empty, whereas an add hides it once it is cleared.
    EXPECT_TRUE(draft.showsWorkingDirectory());
    EXPECT_TRUE(validate(draft, {"GitHub"}).errors.empty()) << "its own name is not among the others";
    // Names clash regardless of case: “docs” blocks “Docs”, and the message uses the draft's
    // spelling.
    EXPECT_EQ(validate(draft, {"docs"}).errors, (std::vector<std::string>{"A server named “Docs” already exists."}));

    draft.setCommand("claude mcp add -t sse docs https://docs.example/sse");
    const auto save = draft.save();
    EXPECT_EQ(save.editedID, id);
    EXPECT_EQ(save.command, "https://docs.example/sse");
    EXPECT_FALSE(save.transport) << "an edit passes no transport, environment or headers";
    EXPECT_TRUE(save.environment.empty());
}

} // namespace
} // namespace velmo
