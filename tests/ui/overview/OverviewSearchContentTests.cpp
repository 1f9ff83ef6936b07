/*
 * Checks the search of the Overview from the typed text to the finished rows. The helpers build
 * one item of each kind with just the fields a row shows or a search reads. The content function
 * trims the query, matches it without regard to case and appends the matches kind by kind:
 * servers, clients, secrets, prompts, events. One test covers the limits and the order, the other
 * the text of the rows and the blank query.
 */
#include "ui/overview/OverviewSearchContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = OverviewSearchContent;

MCPServer server(std::string name) {
    MCPServer row;
    row.name = std::move(name);
    row.category = "Source Control";
    row.transport = "stdio";
    return row;
}

// The state words are set on purpose: \"Changes detected\" holds a c, which the search for \"c\"
// must not match.
AgentClient client(std::string name) {
    AgentClient row;
    row.name = std::move(name);
    row.symbol = "terminal";
    row.state = ClientConnectionState::wired;
    row.syncState = ClientSyncState::drifted;
    return row;
}

// The display name differs from the environment name, so a row shows which of the two its title
// and its detail use.
ManagedSecret secret(std::string name, SecretProvider provider = SecretProvider::custom) {
    ManagedSecretFields fields;
    fields.displayName = name + " key";
    fields.environmentName = name;
    fields.provider = provider;
    return ManagedSecret(fields);
}

ManagedPrompt prompt(std::string name, std::string body, std::vector<std::string> tags) {
    ManagedPromptFields fields;
    fields.name = std::move(name);
    fields.body = std::move(body);
    fields.tags = std::move(tags);
    return ManagedPrompt(fields);
}

ActivityEvent event(std::string title, std::string detail) {
    ActivityEvent row;
    row.title = std::move(title);
    row.detail = std::move(detail);
    row.symbol = "checkmark.circle";
    return row;
}

// Item must be named at the call, since it can't be deduced from the arguments. The index goes to
// make in rising order, so the numbers in the names also show whether the search keeps the input
// order.
template <class Item, class Make>
std::vector<Item> many(int count, Make make) {
    std::vector<Item> items;
    for (int index = 0; index < count; ++index) items.push_back(make(index));
    return items;
}

TEST(OverviewSearchContent, KeepsAtMostFourOfEachKindAndThreeEventsInGroupOrder) {
    // The kinds with more matches than their limit show the cut: 6 servers, 5 clients and 10
    // secrets give 4 each, and 5 matching events give 3. With both prompts that makes 17 rows.
    const auto servers = many<MCPServer>(6, [](int i) { return server("git " + std::to_string(i)); });
    auto clients = many<AgentClient>(5, [](int i) { return client("Git client " + std::to_string(i)); });
    clients.push_back(client("Cursor"));
    const auto secrets = many<ManagedSecret>(10, [](int i) { return secret("GIT_" + std::to_string(i)); });
    const auto prompts = many<ManagedPrompt>(2, [](int i) { return prompt("git " + std::to_string(i), "", {}); });
    auto events = many<ActivityEvent>(4, [](int i) { return event("Synced git " + std::to_string(i), ""); });
    // This event has the word in its detail only and comes after four other matches, so the limit
    // of three leaves it out.
    events.push_back(event("Imported", "from git"));
    events.push_back(event("Nothing", "here"));
    const auto rows = Content::rows("  git \n", {servers, clients, secrets, prompts, events});
    std::vector<std::string> titles;
    for (const auto& row : rows) titles.push_back(row.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"git 0", "git 1", "git 2", "git 3", "Git client 0", "Git client 1",
                                                "Git client 2", "Git client 3", "GIT_0 key", "GIT_1 key",
                                                "GIT_2 key", "GIT_3 key", "git 0", "git 1", "Synced git 0",
                                                "Synced git 1", "Synced git 2"}));
    // Titles alone can't tell a server \"git 0\" from a prompt \"git 0\"; the destination shows
    // which section a row opens.
    EXPECT_EQ(rows.front().destination, AppSection::servers);
    EXPECT_EQ(rows.back().destination, AppSection::activity);
}

TEST(OverviewSearchContent, RowsNameTheItemAndWhereItLives) {
    const std::vector<MCPServer> servers{server("GitHub")};
    const std::vector<AgentClient> clients{client("Claude Code"), client("Wired")};
    const std::vector<ManagedSecret> secrets{secret("MY_TOKEN")};
    const std::vector<ManagedPrompt> prompts{prompt("Review", "Check {goal} in {file} for {goal}", {"code", "git", "x"}),
                                             prompt("Plain", "Do {it}", {})};
    const std::vector<ActivityEvent> events{event("Cursor synced", "2 servers")};
    // A single letter reaches different fields: the server matches through its category, \"Source
    // Control\", and the secret through its provider, \"Custom\", as neither has a c in its name.
    const auto rows = Content::rows("c", {servers, clients, secrets, prompts, events});
    // The checks below index up to rows[5], so a wrong count must end the test here.
    ASSERT_EQ(rows.size(), 6u) << "a client matches by its name only, never its state words";
    EXPECT_EQ(rows[0], (Content::SearchRow{"GitHub", "Source Control \u00B7 stdio", "server.rack",
                                            Content::RowTint::accentBright, AppSection::servers}));
    EXPECT_EQ(rows[1], (Content::SearchRow{"Claude Code", "Wired \u00B7 Changes detected", "terminal",
                                            Content::RowTint::healthy, AppSection::clients}));
    EXPECT_EQ(rows[2], (Content::SearchRow{"MY_TOKEN key", "Custom \u00B7 MY_TOKEN", "key.fill",
                                            Content::RowTint::warning, AppSection::secrets}));
    // {goal} appears twice in the body but counts once, giving 2 variables, and only the first two
    // of the three tags are listed.
    EXPECT_EQ(rows[3].detail, "Global \u00B7 2 variables \u00B7 code, git");
    EXPECT_EQ(rows[4].detail, "Global \u00B7 1 variables \u00B7 ");
    EXPECT_EQ(rows[5].destination, AppSection::activity);
    // A query of white space alone gives no rows, where an empty text would otherwise match
    // everything.
    EXPECT_TRUE(Content::rows(" \n\t", {servers, clients, secrets, prompts, events}).empty());
    EXPECT_FALSE(Content::isSearching(" \n"));
    EXPECT_TRUE(Content::isSearching(" a "));
}

} // namespace
} // namespace velmo
