/*
 * Feeds the command bar from plain fields and logs what the bar asks for, so that a test can
 * compare rows and calls without a real store. A test fills the fields, hands the object over and
 * then reads the results or the call list. The free functions below build the clients, servers,
 * prompts and secrets that go into those fields, each with an identifier made from a small number.
 * A test can therefore write out the full identifier text it expects in a row.
 */
#pragma once

// The command bar's store for its tests: values set by the test (the
// setters the bar calls change them too, as the store's would), and every
// setter and operation the bar calls, in order, as a line of text.
#include "platform/Text.h"
#include "ui/shell/CommandBarStoreActions.h"
#include "ui/shell/CommandBarStoreValues.h"
#include "workspace/RawValueEnum.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace velmo::testing {

// Implements both the reading and the acting interface, so one object can be passed for the two,
// as in BottomCommandBar{store, store}. A change made through a setter is then visible to the next
// read.
class RecordingCommandBarStore final : public CommandBarStoreValues, public CommandBarStoreActions {
public:
    // The fields are public and returned by value through the getters below. A test may change
    // them between two builds, and a result already built from the copies stays as it was.
    AppSection page = AppSection::overview;
    std::string search;
    std::vector<AgentClient> clientRows;
    std::vector<MCPServer> serverRows;
    std::vector<ManagedPrompt> promptRows;
    std::vector<ManagedSecret> secretRows;
    std::vector<std::string> serverSecrets;
    std::vector<std::string> projectSecrets;
    std::set<std::string> keyring; // names held, compared ignoring case
    std::size_t warnings = 0;
    bool issues = false;

    // "selection=API Keys", "beginEditingSecret(OPENAI_API_KEY)", ...
    std::vector<std::string> calls;

    AppSection selection() const override { return page; }
    std::string searchText() const override { return search; }
    std::vector<AgentClient> clients() const override { return clientRows; }
    std::vector<MCPServer> servers() const override { return serverRows; }
    std::vector<ManagedPrompt> prompts() const override { return promptRows; }
    std::vector<ManagedSecret> managedSecrets() const override { return secretRows; }
    std::vector<std::string> serverSecretNames() const override { return serverSecrets; }
    std::vector<std::string> projectSecretNames() const override { return projectSecrets; }
    // Compares name by name, because the set itself orders by exact characters: a lookup of
    // "GEMINI_API_KEY" would miss a held "gemini_api_key". A linear scan is enough for the few
    // names a test holds.
    bool keychainContains(std::string_view name) const override {
        for (const std::string& held : keyring)
            if (Text::equalsIgnoringCase(held, name)) return true;
        return false;
    }
    std::size_t discoveryWarningCount() const override { return warnings; }
    bool hasWorkspaceIssues() const override { return issues; }

    // Changes the page as well as logging, so a later selection() answers with the new section.
    // The log uses the section's raw value, not its enumerator name: secrets is written as "API
    // Keys".
    void setSelection(AppSection section) override {
        page = section;
        record("selection=" + std::string(rawValue(section)));
    }
    void setSearchText(std::string text) override {
        search = text;
        record("searchText=" + text);
    }
    // The four selected identifiers are logged only. No field holds them, so a test checks them
    // through the call list.
    void setSelectedServerID(UUID id) override { record("selectedServerID=" + id.text()); }
    void setSelectedSecretID(UUID id) override { record("selectedSecretID=" + id.text()); }
    void setSelectedClientID(UUID id) override { record("selectedClientID=" + id.text()); }
    void setSelectedPromptID(UUID id) override { record("selectedPromptID=" + id.text()); }
    void setShowAddServer(bool shown) override { record(std::string("showAddServer=") + (shown ? "true" : "false")); }
    void setPendingSupportRequest(SupportRequestCategory category) override {
        // Indexed by the enumerator's number, so the order must follow SupportRequestCategory. A
        // new category needs its word here too, or the index runs past the end of the array.
        const char* names[] = {"problem", "feature", "feedback"};
        record(std::string("pendingSupportRequest=") + names[static_cast<int>(category)]);
    }
    void beginEditingSecret(const ManagedSecret& secret) override {
        // Logs the environment name, not the display name, so an expected line reads like the key
        // it concerns.
        record("beginEditingSecret(" + secret.environmentName + ")");
    }
    void beginResolvingMissingSecret(const std::string& name) override {
        record("beginResolvingMissingSecret(" + name + ")");
    }
    void beginAddingSecret(std::optional<std::string> name) override {
        // An absent name is logged as "none". A key really called "none" would give the same line,
        // so tests should not use that name.
        record("beginAddingSecret(" + name.value_or("none") + ")");
    }
    void beginUsingPrompt(const ManagedPrompt& prompt) override { record("beginUsingPrompt(" + prompt.name + ")"); }
    void beginEditingPrompt(const ManagedPrompt& prompt) override { record("beginEditingPrompt(" + prompt.name + ")"); }
    void beginNewPrompt() override { record("beginNewPrompt()"); }
    void openIssuesFeed() override { record("openIssuesFeed()"); }
    void refreshDiscovery() override { record("refreshDiscovery()"); }
    void runSecurityAudit(bool announce, bool force) override {
        // Both flags are written with their names, since two bare booleans in a log line would be
        // easy to swap unnoticed.
        record(std::string("runSecurityAudit(announce=") + (announce ? "true" : "false") +
               ", force=" + (force ? "true" : "false") + ")");
    }
    void syncCodexClient() override { record("syncCodexClient()"); }
    void syncClaudeClient() override { record("syncClaudeClient()"); }
    void syncClient(std::string_view name) override { record("syncClient(" + std::string(name) + ")"); }
    void syncSkillsToClients() override { record("syncSkillsToClients()"); }

private:
    // The only place that appends to the log, which keeps the lines in call order.
    void record(std::string call) { calls.push_back(std::move(call)); }
};

// Fixed identifiers, so that expected texts can name them:
// id(0xA1) is 00000000-0000-0000-0000-0000000000A1.
inline UUID id(unsigned number) {
    // The text is 36 characters and a terminator, which fits in 40. A 32-bit number has at most
    // eight hexadecimal digits, so the padding to twelve fixes the length.
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012X", number);
    // Dereferenced without a check because the format above yields a well-formed identifier for
    // such a number.
    return *UUID::parse(text);
}

// The scope is fixed to "User", which lets a test find a client by the query "user" whatever its
// name is.
inline AgentClient client(unsigned number, std::string name, ClientConnectionState state, ClientSyncState syncState,
                          std::string symbol = "sparkles") {
    AgentClient row(id(number));
    row.name = std::move(name);
    row.symbol = std::move(symbol);
    row.scope = "User";
    row.state = state;
    row.syncState = syncState;
    return row;
}

// Category and transport are fixed; together they make the subtitle "Developer · stdio" that the
// row tests expect.
inline MCPServer server(unsigned number, std::string name, HealthState health = HealthState::unchecked) {
    MCPServer row(id(number));
    row.name = std::move(name);
    row.category = "Developer";
    row.transport = "stdio";
    row.health = health;
    return row;
}

// Takes the remaining fields from the caller but overwrites id and name, so values set for those
// two in the argument are lost. One set of fields can thus serve several prompts.
inline ManagedPrompt prompt(unsigned number, std::string name, ManagedPromptFields fields = {}) {
    fields.id = id(number);
    fields.name = std::move(name);
    return ManagedPrompt(std::move(fields));
}

// The environment name is what the keyring is asked for; the display name is what a row shows as
// its title.
inline ManagedSecret secret(unsigned number, std::string displayName, std::string environmentName,
                            SecretProvider provider = SecretProvider::openAI) {
    ManagedSecretFields fields;
    fields.id = id(number);
    fields.displayName = std::move(displayName);
    fields.environmentName = std::move(environmentName);
    fields.provider = provider;
    return ManagedSecret(std::move(fields));
}

} // namespace velmo::testing
