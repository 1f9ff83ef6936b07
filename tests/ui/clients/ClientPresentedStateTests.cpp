/*
 * Checks how the facts about one client turn into a presented state, a row button and the groups
 * of the inspector. Each table starts from the same healthy set of facts, changes a few fields per
 * row, passes the result to a static function and compares what comes back. Many rows set facts
 * that would match more than one rule, so the tables fix which rule wins as well as the words.
 * State and button are worked out separately from the same facts, and their orders of precedence
 * differ.
 */
#include "ui/clients/ClientPresentedState.h"

#include "ui/clients/ClientInspectorContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using Action = ClientRowAction::Kind;

// A managed, installed Claude Desktop with a file, imported, nothing pending.
ClientFacts claudeDesktop() {
    // The installed flag is not set here, so this baseline leans on its default being true; rows
    // about an absent client switch it off. The changed, pending and restart flags likewise stay
    // at their defaults, which have to mean that nothing is waiting.
    ClientFacts facts;
    facts.name = "Claude Desktop";
    facts.managed = true;
    facts.hasConfig = true;
    facts.imported = true;
    facts.hasServers = true;
    facts.canRestart = true;
    // Several expected details end with this sentence, so its text has to pass through the code
    // unchanged.
    facts.reloadInstruction = "Fully quit Claude Desktop (not only close its window), then reopen it.";
    return facts;
}

// Applies one change to a fresh baseline and returns it by value. Rows therefore share nothing,
// and a row states only the fields in which it differs from a client that is up to date.
template <class Change>
ClientFacts claudeDesktopWith(Change change) {
    ClientFacts facts = claudeDesktop();
    change(facts);
    return facts;
}

// The first matching state gives the label. Row 1 is changed outside and waiting for a restart as
// well, yet reads "Not found" with both flags false. State 2 has two rows, with and without a
// drift summary, because the summary replaces the general label.
TEST(ClientPresentedState, TheElevenStatesInTheirOrder) {
    // Taken from the baseline so the expected details follow its wording. States 3 and 4 put it
    // after the notice that the setup is not loaded; states 8, 9 and 10 put it after what a Sync
    // writes.
    const std::string reload = claudeDesktop().reloadInstruction;
    const struct {
        const char* name;
        ClientFacts facts;
        std::string label;
        std::string detail;
        // States 8 and 9 share tone and detail and differ in the label alone, so pending changes
        // by themselves do not turn a client into a warning.
        ClientTone tone;
        // In these rows attention goes with the warning tone: it is true for states 2, 3 and 4 and
        // false for the rest.
        bool needsAttention;
        // Kept apart from the label. A client changed outside that also waits for a restart is
        // labelled for the outside change, yet this flag stays true, so the wait is not lost.
        bool needsRestart;
    } rows[] = {
        {"1 not installed, even when changed and waiting for a restart",
         claudeDesktopWith([](ClientFacts& f) { f.installed = false; f.changedOutside = true; f.inRestartSet = true; }),
         "Not found", "Install this client to manage it from Velmo.", ClientTone::offline, false, false},
        {"2 changed outside with a drift summary",
         claudeDesktopWith([](ClientFacts& f) { f.changedOutside = true; f.driftSummary = "1 server added outside Velmo"; }),
         "1 server added outside Velmo", "The config file changed outside Velmo. Review the new diff before syncing.",
         ClientTone::warning, true, false},
        {"2 changed outside without a summary, also waiting for a restart",
         claudeDesktopWith([](ClientFacts& f) { f.changedOutside = true; f.inRestartSet = true; }),
         "Changed outside Velmo", "The config file changed outside Velmo. Review the new diff before syncing.",
         ClientTone::warning, true, true},
        {"3 waiting for a restart the application can do",
         claudeDesktopWith([](ClientFacts& f) { f.inRestartSet = true; }), "Synced · restart to load changes",
         "The new setup is written but not loaded yet. " + reload, ClientTone::warning, true, true},
        {"4 waiting for a new session",
         claudeDesktopWith([](ClientFacts& f) { f.inRestartSet = true; f.canRestart = false; }),
         "Synced · a new session loads the changes", "The new setup is written but not loaded yet. " + reload,
         ClientTone::warning, true, true},
        {"5 not managed, with a file", claudeDesktopWith([](ClientFacts& f) { f.managed = false; }), "Detected",
         "Detected only. Sync support for this client is coming soon.", ClientTone::offline, false, false},
        {"6 not managed, without a file",
         claudeDesktopWith([](ClientFacts& f) { f.managed = false; f.hasConfig = false; }), "Detected",
         "Detected client, but no config file was found yet.", ClientTone::offline, false, false},
        {"7 a file not imported", claudeDesktopWith([](ClientFacts& f) { f.imported = false; }), "Not connected",
         "Connect imports this config into Velmo. Nothing is written yet.", ClientTone::offline, false, false},
        {"8 imported with changes pending", claudeDesktopWith([](ClientFacts& f) { f.pending = true; }),
         "Changes ready to sync", "Sync writes the latest setup here; " + reload, ClientTone::healthy, false, false},
        {"9 imported and up to date", claudeDesktop(), "Up to date", "Sync writes the latest setup here; " + reload,
         ClientTone::healthy, false, false},
        {"10 no file, with servers in the workspace",
         claudeDesktopWith([](ClientFacts& f) { f.hasConfig = false; f.imported = false; }), "Ready to set up",
         "Claude Desktop has no MCP configuration yet. Sync writes a new one; " + reload, ClientTone::offline, false,
         false},
        {"11 no file, not imported, no servers",
         claudeDesktopWith([](ClientFacts& f) { f.hasConfig = false; f.imported = false; f.hasServers = false; }),
         "No configuration yet",
         "Claude Desktop is installed but has no MCP configuration. Add a server to Velmo, then Sync to create one.",
         ClientTone::offline, false, false},
    };
    // The five fields are checked with expectations that do not stop, so a wrong label does not
    // hide a wrong tone or flag in the same row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ClientPresentedState state = ClientPresentedState::of(row.facts);
        EXPECT_EQ(state.label, row.label);
        EXPECT_EQ(state.detail, row.detail);
        EXPECT_EQ(state.tone, row.tone);
        EXPECT_EQ(state.needsAttention, row.needsAttention);
        EXPECT_EQ(state.needsRestart, row.needsRestart);
    }
}

// What the sync record says the file holds and whether it is stale decide
// over an earlier restart: a mode switch or a new key after a sync asks for a
// Sync, an eject or a restore never reads as synced.
TEST(ClientPresentedState, TheFileAsTheRecordsDescribeItDecides) {
    using RecordedFile = ClientFacts::RecordedFile;
    const std::string reload = claudeDesktop().reloadInstruction;
    const struct {
        const char* name;
        ClientFacts facts;
        std::string label;
        bool needsRestart;
        // True in the first row alone: synced, loaded and nothing pending. An original or a
        // restore point does not count as in sync, even after the client has loaded it.
        bool inSync;
        Action action;
        // Tells apart two rows with the same Sync button. After an eject that is loaded the button
        // stays quiet, while after a loaded restore point it is prominent.
        bool prominent;
    } rows[] = {
        {"synced and loaded", claudeDesktopWith([](ClientFacts& f) { f.recordedFile = RecordedFile::synced; }),
         "Up to date", false, true, Action::sync, false},
        {"synced, then switched to the other mode before the restart",
         claudeDesktopWith([](ClientFacts& f) {
             // For a synced file the pending change outranks the restart. Although the client is
             // in the restart set, the row reports no restart needed and offers a prominent Sync,
             // since restarting now would load a setup that is already stale.
             f.recordedFile = RecordedFile::synced;
             f.inRestartSet = true;
             f.pending = true;
         }),
         "Changes ready to sync", false, false, Action::sync, true},
        {"ejected, waiting for the restart",
         claudeDesktopWith([](ClientFacts& f) { f.recordedFile = RecordedFile::original; f.inRestartSet = true; }),
         "Original restored · restart to load it", true, false, Action::restart, true},
        {"ejected while other changes wait",
         claudeDesktopWith([](ClientFacts& f) {
             // The same two flags as for the synced file, with the opposite result: once the
             // original is back, the restart comes first and the pending changes do not show in
             // label or button.
             f.recordedFile = RecordedFile::original;
             f.inRestartSet = true;
             f.pending = true;
         }),
         "Original restored · restart to load it", true, false, Action::restart, true},
        {"ejected and restarted", claudeDesktopWith([](ClientFacts& f) { f.recordedFile = RecordedFile::original; }),
         "Original config restored", false, false, Action::sync, false},
        {"ejected, a client that loads on a new session",
         claudeDesktopWith([](ClientFacts& f) {
             // A client the application cannot restart gets no Restart button. It still needs the
             // reload, so the restart flag stays true beside a plain Sync, and the label speaks of
             // a new session.
             f.recordedFile = RecordedFile::original;
             f.inRestartSet = true;
             f.canRestart = false;
         }),
         "Original restored · a new session loads it", true, false, Action::sync, false},
        {"a restore point put back, waiting for the restart",
         claudeDesktopWith([](ClientFacts& f) { f.recordedFile = RecordedFile::restorePoint; f.inRestartSet = true; }),
         "Restored · restart to load it", true, false, Action::restart, true},
        {"a restore point put back and loaded",
         claudeDesktopWith([](ClientFacts& f) { f.recordedFile = RecordedFile::restorePoint; }),
         "Restored from a restore point", false, false, Action::sync, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ClientPresentedState state = ClientPresentedState::of(row.facts);
        EXPECT_EQ(state.label, row.label);
        EXPECT_EQ(state.needsRestart, row.needsRestart);
        EXPECT_EQ(state.inSync, row.inSync);
        // Worked out from the facts again, not from the state above, so checking both in one row
        // keeps label and button from telling different stories.
        const ClientRowAction action = ClientRowAction::of(row.facts);
        EXPECT_EQ(action.kind, row.action);
        EXPECT_EQ(action.prominent, row.prominent);
    }
}

// This order is not the one of the states. A client changed outside and waiting for a restart is
// labelled for the change but offers Restart, and a file not yet imported offers Connect even
// while a restart waits.
TEST(ClientRowAction, TheRulesAToFInTheirOwnOrder) {
    const struct {
        const char* name;
        ClientFacts facts;
        Action kind;
        bool prominent;
        // Filled for two kinds only: Restart says what it will do, and the button for a workspace
        // without servers repeats the detail of the eleventh state. For the other kinds it must be
        // empty.
        std::string tooltip;
    } rows[] = {
        {"a not installed", claudeDesktopWith([](ClientFacts& f) { f.installed = false; }), Action::none, false, ""},
        {"b not managed (a name differing only in case)",
         claudeDesktopWith([](ClientFacts& f) { f.name = "claude desktop"; f.managed = false; }), Action::none, false, ""},
        {"c a file not imported, even when waiting for a restart",
         claudeDesktopWith([](ClientFacts& f) { f.imported = false; f.inRestartSet = true; }), Action::connect, true, ""},
        {"d no file, not imported, no servers",
         claudeDesktopWith([](ClientFacts& f) { f.hasConfig = false; f.imported = false; f.hasServers = false; }),
         Action::noServersYet, false,
         "Claude Desktop is installed but has no MCP configuration. Add a server to Velmo, then Sync to create one."},
        {"e waiting for a restart the application can do",
         claudeDesktopWith([](ClientFacts& f) { f.inRestartSet = true; }), Action::restart, true,
         "Quit Claude Desktop gracefully and reopen it so it loads the new MCP setup"},
        {"f waiting for a new session: a plain Sync",
         claudeDesktopWith([](ClientFacts& f) { f.name = "Claude Code"; f.inRestartSet = true; f.canRestart = false; }),
         Action::sync, false, ""},
        {"f changed outside and waiting for a restart: still Restart first",
         claudeDesktopWith([](ClientFacts& f) { f.changedOutside = true; f.inRestartSet = true; }), Action::restart,
         true, "Quit Claude Desktop gracefully and reopen it so it loads the new MCP setup"},
        {"f changed outside", claudeDesktopWith([](ClientFacts& f) { f.changedOutside = true; }), Action::sync, true, ""},
        {"f pending", claudeDesktopWith([](ClientFacts& f) { f.pending = true; }), Action::sync, true, ""},
        {"f up to date", claudeDesktop(), Action::sync, false, ""},
        {"f no file yet, pending",
         claudeDesktopWith([](ClientFacts& f) { f.hasConfig = false; f.imported = false; f.pending = true; }),
         Action::sync, true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Compares the whole value, so a stray tooltip or a wrong prominence fails the row just as
        // a wrong kind does.
        EXPECT_EQ(ClientRowAction::of(row.facts), (ClientRowAction{row.kind, row.prominent, row.tooltip}));
    }
}

TEST(ClientInspectorContent, ActionsGroupsAndBackupSummary) {
    using Content = ClientInspectorContent::SummaryActions;
    const struct {
        const char* name;
        ClientFacts facts;
        // None for a client that is absent or not managed, Connect while a file waits for its
        // import, and the full strip otherwise, which includes a managed client without a file.
        Content actions;
        // Follows the presence of a file in each row: a client that is only detected still shows
        // the group, while a managed one without a file does not.
        bool configuration;
        // Hidden when the client is not managed or its file still waits for Connect. It stays
        // visible for a managed client that is not installed and has no file.
        bool routing;
    } rows[] = {
        {"not installed, no file: routing still shown",
         claudeDesktopWith([](ClientFacts& f) { f.installed = false; f.hasConfig = false; }), Content::none, false, true},
        {"detected only", claudeDesktopWith([](ClientFacts& f) { f.managed = false; }), Content::none, true, false},
        {"a file not imported", claudeDesktopWith([](ClientFacts& f) { f.imported = false; }), Content::connect, true,
         false},
        {"no file yet", claudeDesktopWith([](ClientFacts& f) { f.hasConfig = false; f.imported = false; }),
         Content::strip, false, true},
        {"imported", claudeDesktop(), Content::strip, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ClientInspectorContent::summaryActions(row.facts), row.actions);
        EXPECT_EQ(ClientInspectorContent::showsConfigurationGroup(row.facts), row.configuration);
        EXPECT_EQ(ClientInspectorContent::showsRoutingGroup(row.facts), row.routing);
    }
    // Zero has its own words, one takes the singular, and larger counts take the plural.
    EXPECT_EQ(ClientInspectorContent::backupSummary(0), "None yet");
    EXPECT_EQ(ClientInspectorContent::backupSummary(1), "1 backup");
    EXPECT_EQ(ClientInspectorContent::backupSummary(12), "12 backups");
    // The argument is the mode in use now, and the content describes the other one: a routed
    // client is offered Direct Mode, and a direct client gets "routed" as its target.
    EXPECT_EQ(ClientInspectorContent::routing(true).buttonTitle, "Switch to Direct Mode");
    EXPECT_EQ(ClientInspectorContent::routing(false).targetMode, "routed");
}

} // namespace
} // namespace velmo
