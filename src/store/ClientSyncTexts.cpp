/*
 * Builds the notices, titles and details that report a client's import, sync and restore. The
 * family chooses the wording and the client name is filled in, shortened to "Codex" by spokenName
 * where a sentence calls for it. Sentences that tell the user how to load the change get their
 * ending from reloadInstruction through withReloadHint, and syncedNotice hands over to
 * appliedNotice when something was written.
 */
#include "store/ClientSyncTexts.h"

#include "platform/PlatformTerms.h"
#include "platform/Text.h"

#include <algorithm>

namespace velmo::ClientSyncTexts {
namespace {

constexpr std::string_view dot = " \u00B7 ";

using Text::joined;

// Codex's sentences say "Codex"; its records and titles say "OpenAI Codex".
std::string spokenName(ClientFamily family, std::string_view clientName)
{
    return family == ClientFamily::codex ? std::string("Codex") : std::string(clientName);
}

// The name must be one that reloadInstruction knows, so Codex goes in as "OpenAI Codex", not in
// its spoken form.
std::string withReloadHint(std::string sentence, std::string_view clientName)
{
    return sentence + " " + reloadInstruction(clientName);
}

} // namespace

// Matches full display names exactly; any other spelling, "Codex" included, falls through to the
// general sentence at the end.
std::string reloadInstruction(std::string_view clientName)
{
    if (clientName == "OpenAI Codex")
        return "Start a new Codex session, or fully quit and reopen the Codex app.";
    if (clientName == "Claude Desktop")
        return "Fully quit Claude Desktop (not only close its window), then reopen it.";
    if (clientName == "Claude Code")
        return "Start a new Claude Code session, then run /mcp to confirm the servers.";
    if (clientName == "Cursor")
        return "Open Cursor Settings \u2192 MCP and refresh, or restart Cursor.";
    if (clientName == "Visual Studio Code")
        return "VS Code picks up mcp.json changes automatically; restart the server from the Extensions view if needed.";
    if (clientName == "Devin Desktop" || clientName == "Windsurf")
        return "Refresh MCP from Devin Desktop's plugin panel, or restart Devin Desktop.";
    return "Restart or reload the client after changing its configuration.";
}

// Takes the names by value because it sorts them, so the text does not depend on the caller's
// order: {"b", "a"} gives " Skipped a, b: their ...". The leading space lets it follow another
// notice, and no names add nothing.
std::string orphanedLauncherNote(std::vector<std::string> names)
{
    if (names.empty())
        return {};
    std::sort(names.begin(), names.end());
    const auto list = joined(names, ", ");
    if (names.size() == 1)
        return " Skipped " + list +
               ": its Velmo definition is missing, so remove it from the client or re-import the server.";
    return " Skipped " + list +
           ": their Velmo definitions are missing, so remove them from the client or re-import the servers.";
}

// Conflicts take the place of the imported count in the sentence instead of joining it. Codex's
// sentence leaves conflicts out, and Claude Desktop's is the one that lists the names; Cursor with
// 3 imported and none in conflict gives "Imported 3 Cursor servers."
std::string importNotice(ClientFamily family, std::string_view clientName, std::int64_t importedCount,
                         const std::vector<std::string>& conflictServerNames)
{
    const auto count = std::to_string(importedCount);
    const auto client = std::string(clientName);
    const auto conflicts = std::to_string(conflictServerNames.size());
    switch (family) {
    case ClientFamily::codex:
        return "Imported " + count + " Codex servers into the canonical workspace.";
    case ClientFamily::claudeDesktop:
        if (!conflictServerNames.empty())
            return "Imported Claude Desktop with " + conflicts + " conflict(s): " + joined(conflictServerNames, ", ") +
                   ". Existing canonical definitions were kept.";
        return "Imported " + count + " Claude Desktop servers.";
    case ClientFamily::claudeCode:
        if (!conflictServerNames.empty())
            return "Imported Claude Code with " + conflicts + " conflict(s); canonical definitions were kept.";
        return "Imported " + count + " Claude Code user-scoped servers.";
    case ClientFamily::generic:
        if (!conflictServerNames.empty())
            return "Imported " + client + " with " + conflicts + " conflict(s); canonical definitions were kept.";
        return "Imported " + count + " " + client + " servers.";
    }
    // Each family returns above; this line gives the function a result for a value outside the
    // enumeration, as do the same lines in the functions below.
    return {};
}

std::string importTitle(ClientFamily family, std::string_view clientName)
{
    return spokenName(family, clientName) + " configuration imported";
}

std::string importDetail(ClientFamily family, std::int64_t importedCount, std::size_t conflictCount)
{
    const auto servers = std::to_string(importedCount) + " servers" + std::string(dot);
    // Codex's detail tells where the keys went and leaves conflictCount unused; the other families
    // show the number, even when it is 0.
    if (family == ClientFamily::codex)
        return servers + PlatformTerms::localize("API keys moved to Keychain where detected");
    return servers + std::to_string(conflictCount) + " conflicts";
}

std::string appliedNotice(ClientFamily family, std::string_view clientName)
{
    switch (family) {
    case ClientFamily::codex:
        return "Codex is synced. A restore point was created first.";
    case ClientFamily::claudeDesktop:
        // This text is written out here and does not come from reloadInstruction, so a change to
        // the Claude Desktop instruction has to be made in both places.
        return "Claude Desktop is synced. Fully quit and reopen Claude Desktop to load it.";
    case ClientFamily::claudeCode:
        return withReloadHint("Claude Code is synced and verified.", "Claude Code");
    case ClientFamily::generic:
        return withReloadHint(std::string(clientName) + " is synced.", clientName);
    }
    return {};
}

std::string appliedDetail(ClientFamily family, std::int64_t serverCount)
{
    const auto servers = std::to_string(serverCount) + " canonical servers" + std::string(dot);
    switch (family) {
    case ClientFamily::claudeDesktop:
        return servers + "restart required";
    case ClientFamily::claudeCode:
        return servers + "verified";
    case ClientFamily::codex:
    case ClientFamily::generic:
        return servers + "restore point available";
    }
    return {};
}

// When nothing was written there is nothing to reload, so these sentences carry no hint. Claude
// Code says "verified" in either case.
std::string syncedNotice(ClientFamily family, std::string_view clientName, bool written)
{
    if (written)
        return appliedNotice(family, clientName);
    if (family == ClientFamily::claudeCode)
        return "Claude Code is already up to date and verified.";
    return spokenName(family, clientName) + " is already up to date.";
}

std::string syncedTitle(std::string_view clientName, bool written)
{
    // Uses the full client name, so Codex's title reads "OpenAI Codex synced" while its notice
    // says "Codex".
    return std::string(clientName) + (written ? " synced" : " checked");
}

std::string syncedDetail(ClientFamily family, std::int64_t serverCount)
{
    const auto servers = std::to_string(serverCount) + " canonical servers";
    return family == ClientFamily::claudeCode ? servers + std::string(dot) + "verified" : servers;
}

std::string changedOutsideNotice(ClientFamily family, std::string_view clientName)
{
    return spokenName(family, clientName) + " changed outside Velmo. Review the diff before applying.";
}

std::string needsAttentionNotice(ClientFamily family, std::string_view clientName)
{
    return spokenName(family, clientName) + " needs attention before syncing.";
}

// Expects at least one name. One name is referred to as "it" and several as "them": Cursor with A
// and B gives "Cursor may not receive A, B. Allow Cursor for them ...".
std::string disallowedSecretsRefusal(std::string_view clientName, const std::vector<std::string>& names)
{
    const auto client = std::string(clientName);
    const bool one = names.size() == 1;
    return client + " may not receive " + joined(names, ", ") + ". Allow " + client + " for " +
           (one ? "it" : "them") + " on the API Keys page, or detach " + (one ? "it" : "them") +
           " from the servers, before applying.";
}

std::string restoreNotice(ClientFamily family, std::string_view clientName, std::string_view file, bool unwired)
{
    // The family decides the hint for Codex, so the right instruction is found even if clientName
    // is not the exact "OpenAI Codex".
    const auto hintName = family == ClientFamily::codex ? std::string_view("OpenAI Codex") : clientName;
    if (unwired)
        return withReloadHint(std::string(clientName) + " was unwired by restoring " + std::string(file) + ".",
                              hintName);
    return withReloadHint("Restored " + std::string(file) + " to " + spokenName(family, clientName) + ".", hintName);
}

std::string restoreTitle(ClientFamily family, std::string_view clientName, bool unwired)
{
    // The unwired title keeps the full client name, while the restored one uses the spoken form:
    // "OpenAI Codex unwired", but "Codex configuration restored".
    if (unwired)
        return std::string(clientName) + " unwired";
    return spokenName(family, clientName) + " configuration restored";
}

std::string notRestoredSentence(const std::vector<std::string>& failures)
{
    // A reason is a sentence of its own and usually brings its full stop:
    // the list drops each one before its semicolon and ends with one.
    std::vector<std::string> reasons;
    for (const auto& failure : failures)
        reasons.push_back(failure.ends_with('.') ? failure.substr(0, failure.size() - 1) : failure);
    std::string list = joined(reasons, "; ");
    // Puts back the stop dropped from the last reason, unless the list still ends in a mark of its
    // own: {"A.", "B."} becomes "A; B." and {"A.", "B!"} becomes "A; B!". The test for empty comes
    // first because back() is undefined on an empty string.
    if (list.empty() || std::string_view(".!?").find(list.back()) == std::string_view::npos)
        list += '.';
    return "Not restored: " + list + " Do not uninstall yet.";
}

} // namespace velmo::ClientSyncTexts
