/*
 * Builds the by-hand instructions for one audit finding, chosen by where the credential sits.
 * Small helpers make the sentences that several cases share, and guide() joins them into one
 * reason and four steps. Only names and paths from the finding go into the text.
 */
#include "ui/settings/ManualFixGuideContent.h"

#include "platform/Text.h"

namespace velmo::ManualFixGuideContent {
namespace {

using Exposure = SecurityAuditFinding::Exposure;

constexpr std::string_view confirmStep = "Run the audit again to confirm the file is clean.";

// The caller's words carry both noun and verb, because the sentence runs on into "by hand": "edit
// is" gives "so this edit is by hand."
std::string noAdapterReason(const SecurityAuditFinding& finding, std::string_view what) {
    return "Velmo has no write adapter for " + finding.clientName + " yet, so this " + std::string(what) +
           " by hand.";
}

std::string openEntryStep(const SecurityAuditFinding& finding, std::string_view ending) {
    return "Open " + finding.configPath + " and find the \u201C" + finding.serverName + "\u201D " +
           std::string(ending);
}

std::string referenceStep(const SecurityAuditFinding& finding) {
    // ${VARIABLE} is shown literally, not filled in. The step after this one refers to the same
    // VARIABLE, so the two texts must keep the same word.
    return "Replace the literal " + finding.secretName + " value with a ${VARIABLE} reference.";
}

// Only the server's name decides; its command is not looked at.
std::string environmentHint(const SecurityAuditFinding& finding) {
    // The name is case-folded first, so the search word must stay in lower case; "Supabase-prod"
    // matches.
    if (Text::localizedCaseFolded(finding.serverName).find("supabase") != std::string::npos)
        return "for the Supabase MCP server that is SUPABASE_ACCESS_TOKEN";
    // Both hints start in lower case and have no full stop, since the caller puts them after a
    // colon and ends the sentence itself.
    return "its documentation names the environment variable it reads";
}

} // namespace

Guide guide(const SecurityAuditFinding& finding) {
    switch (finding.exposure) {
    case Exposure::environmentValue:
        return {noAdapterReason(finding, "edit is"),
                {openEntryStep(finding, "server entry."), referenceStep(finding),
                 "Provide VARIABLE from a secure source before " + finding.clientName + " launches.",
                 std::string(confirmStep)}};
    case Exposure::authorizationHeader:
        return {noAdapterReason(finding, "header moves"),
                {openEntryStep(finding, "server entry."), referenceStep(finding),
                 "Provide VARIABLE to " + finding.clientName +
                     " from a secure source (for example your shell profile reading from the system keyring).",
                 std::string(confirmStep)}};
    case Exposure::urlCredential:
        return {"Credentials embedded in a URL are part of the address itself, so no tool can relocate them safely.",
                {openEntryStep(finding, "server's URL."),
                 "Remove the login or token from the URL; check the server's documentation for a header or "
                 "environment alternative.",
                 "Rotate the credential with its provider; a URL-embedded value has likely reached logs or history.",
                 std::string(confirmStep)}};
    // Here secretName stands for the argument in front of the token, so the step removes two
    // entries from the list: that argument and the one after it.
    case Exposure::commandArgument:
        return {noAdapterReason(finding, "token moves"),
                {openEntryStep(finding, "server entry."),
                 "Delete " + finding.secretName + " and the token that follows it from the args list.",
                 "Add the token under the server's env section instead: " + environmentHint(finding) + ".",
                 std::string(confirmStep)}};
    }
    // Reached only when the exposure matches none of the cases above; the guide then has an empty
    // reason and four empty steps.
    return {};
}

} // namespace velmo::ManualFixGuideContent
