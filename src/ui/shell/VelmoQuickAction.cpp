/*
 * Holds the fixed texts of the quick actions. The builder of the action rows walks the table from
 * top to bottom, matches the query against a row's texts and copies them into the result, so the
 * order here decides between rows that tie on both priority and title.
 */
#include "ui/shell/VelmoQuickAction.h"

namespace velmo::VelmoQuickActions {

const std::array<Row, 12>& table() {
    using enum VelmoQuickAction;
    // Static storage keeps the returned reference and the views in it valid for the whole run. A
    // thirteenth row would not compile, but a missing one would: the array would end in a row with
    // empty texts and the enum's first case, addServer.
    static constexpr std::array<Row, 12> rows{{
        {addAPIKey, "Add API Key", "Store a provider credential in macOS Keychain", "key.fill", "Add", ""},
        {addPrompt, "Add Prompt", "Create a reusable prompt template", "text.bubble.fill", "Add", ""},
        {addServer, "Add MCP Server", "Register a managed local MCP server", "server.rack", "Add", ""},
        {refreshConfigs, "Refresh Local Configs", "Re-scan clients, servers, skills, and keys", "arrow.clockwise", "Run",
         ""},
        {runSecurityAudit, "Run Security Audit", "Scan client configs for plaintext credentials", "checkmark.shield",
         "Run", ""},
        {syncCodex, "Sync OpenAI Codex", "Preview/apply Velmo state to Codex", "chevron.left.forwardslash.chevron.right",
         "Sync", ""},
        {syncClaude, "Sync Claude Desktop", "Preview/apply Velmo state to Claude Desktop", "brain.head.profile", "Sync",
         ""},
        {syncSkills, "Sync Skills", "Deploy canonical skills to supported clients", "lightbulb.max.fill", "Sync", ""},
        {openIssues, "Show Workspace Issues", "Review unhealthy servers, client drift, and discovery warnings",
         "exclamationmark.triangle.fill", "Open", ""},
        {reportProblem, "Report a Problem", "Contact support about an issue or bug", "exclamationmark.bubble.fill",
         "Open", "support help contact bug issue broken problem"},
        {requestFeature, "Request a Feature", "Suggest an improvement for Velmo", "lightbulb.fill", "Open",
         "support help contact idea request feature suggestion"},
        {sendFeedback, "Send Feedback", "Share feedback with Velmo support", "envelope.fill", "Open",
         "support help contact feedback comment"},
    }};
    return rows;
}

} // namespace velmo::VelmoQuickActions
