/*
 * Derives the wording, counts, rows and button rules of a preview sheet from one set of facts held
 * by value. Each method computes its answer afresh from those facts and changes nothing, so they
 * can be called in any order. Two flags steer most of them: codex picks the texts and rows for
 * that client, and isSecurityFix switches from updating servers to removing readable credentials.
 * The shared counts, credentialCount and addedCount, feed both the metrics and the change rows,
 * which keeps their numbers in agreement.
 */
#include "ui/clients/DeploymentPreviewContent.h"

#include "platform/PlatformTerms.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace velmo {
namespace {

// clientLabel uses the full name, in titles and buttons; the short one goes into the running
// sentence about remote keys.
constexpr std::string_view codexName = "OpenAI Codex";
constexpr std::string_view codexShortName = "Codex";

// Zero is drawn quietly; one or more asks for notice.
PreviewTone countTone(std::int64_t count) { return count > 0 ? PreviewTone::warning : PreviewTone::secondaryText; }

// "keyring keys" in this platform's words; it sits under its number, so it
// never opens a sentence.
std::string keyringKeysLabel() {
    std::string label = PlatformTerms::localize("Keychain keys");
    // std::tolower is defined only for unsigned char values and EOF, so a plain char that could be
    // negative is cast first.
    label[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(label[0])));
    return label;
}

} // namespace

// Only appends an s, so the noun must form its plural that way and stand at the end. Zero takes
// the plural: "Use 0 protected credentials".
std::string countedTitle(std::string_view verb, std::int64_t count, std::string_view noun) {
    return std::string(verb) + " " + std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// Keeps the order of the findings and any repeated names, since credentialCount takes the size of
// this list as the number of credentials removed.
std::vector<std::string> plaintextCredentialNames(const std::vector<SecurityAuditFinding>& findings,
                                                  std::string_view clientName) {
    std::vector<std::string> names;
    for (const SecurityAuditFinding& finding : findings)
        if (finding.clientName == clientName && finding.autoFixSupported) names.push_back(finding.secretName);
    return names;
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string joined;
    // The separator depends on whether anything has been joined so far, so no comma leads or
    // trails: a and b give "a, b".
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

std::string_view toneName(PreviewTone tone) {
    switch (tone) {
    case PreviewTone::healthy: return "healthy";
    case PreviewTone::warning: return "warning";
    case PreviewTone::accent: return "accent";
    case PreviewTone::primaryText: return "primaryText";
    case PreviewTone::secondaryText: return "secondaryText";
    }
    // Reached only by a value outside the enumeration.
    return "primaryText";
}

std::string DeploymentPreviewContent::clientLabel() const {
    return facts_.codex ? std::string(codexName) : facts_.clientName;
}

// A fix counts findings, duplicates included. Otherwise names are merged in a set, so one that is
// in both lists counts once: keychain A, B and external B, C make 3.
std::size_t DeploymentPreviewContent::credentialCount() const {
    if (facts_.isSecurityFix) return facts_.plaintextCredentialNames.size();
    std::set<std::string> names(facts_.keychainSecretNames.begin(), facts_.keychainSecretNames.end());
    names.insert(facts_.externalEnvironmentSecretNames.begin(), facts_.externalEnvironmentSecretNames.end());
    return names.size();
}

std::int64_t DeploymentPreviewContent::addedCount() const {
    // The size is cast to signed before subtracting; otherwise the difference would be unsigned
    // and a negative one would become huge, past the clamp's reach. Five deployed and two
    // overwritten give 3; one deployed and two overwritten give 0.
    return std::max<std::int64_t>(
        0, facts_.deployedServerCount - static_cast<std::int64_t>(facts_.overwrittenServerNames.size()));
}

// One missing or disallowed key is enough to block applying. closingControl looks at changed
// alone, so the sheet can offer the apply control while this is false.
bool DeploymentPreviewContent::canApply() const {
    return facts_.changed && !facts_.busy && facts_.missingKeychainSecretNames.empty() &&
           facts_.disallowedKeychainSecretNames.empty();
}

std::string DeploymentPreviewContent::title() const {
    return (facts_.isSecurityFix ? "Secure " : "Update ") + clientLabel();
}

// Only the sentence that names macOS Keychain goes through PlatformTerms; the others name nothing
// that differs by platform.
std::string DeploymentPreviewContent::subtitle() const {
    if (facts_.codex)
        return facts_.isSecurityFix ? "Remove readable credentials from the Codex configuration while keeping managed "
                                      "MCP servers available."
                                    : "Confirm the managed MCP server update. Other Codex settings remain unchanged.";
    return facts_.isSecurityFix ? PlatformTerms::localize("Remove readable credentials from the client configuration "
                                                          "while keeping the MCP servers working through macOS Keychain.")
                                : "Confirm the MCP server update. Settings outside the managed server section remain "
                                  "unchanged.";
}

std::string DeploymentPreviewContent::tileSymbol() const {
    return facts_.isSecurityFix ? "lock.shield.fill" : "arrow.triangle.2.circlepath";
}

PreviewTone DeploymentPreviewContent::tileTone() const {
    return facts_.isSecurityFix ? PreviewTone::healthy : PreviewTone::accent;
}

// The labels under the numbers are fixed and never follow them: a value of 1
// still reads "servers updated".
std::vector<PreviewMetric> DeploymentPreviewContent::impact() const {
    // The credential metric comes first for both kinds of client. The removed metric appears only
    // above zero, so Codex gets three or four metrics and a JSON client four or five.
    const auto credentials = static_cast<std::int64_t>(credentialCount());
    const PreviewMetric credentialMetric =
        facts_.isSecurityFix ? PreviewMetric{credentials, "credentials removed", PreviewTone::healthy}
                             : PreviewMetric{credentials, facts_.codex ? "protected keys" : keyringKeysLabel(),
                                             PreviewTone::primaryText};
    const auto removed = static_cast<std::int64_t>(facts_.removedServerNames.size());
    std::vector<PreviewMetric> metrics{credentialMetric};
    if (facts_.codex) {
        // Each external name is one manual step. Outside a security fix the same names also count
        // in the credential metric, so the metrics may overlap and shouldn't be summed.
        const auto manualSteps = static_cast<std::int64_t>(facts_.externalEnvironmentSecretNames.size());
        metrics.push_back({facts_.serverCount, "servers configured", PreviewTone::primaryText});
        if (removed > 0) metrics.push_back({removed, "servers removed", PreviewTone::warning});
        metrics.push_back({manualSteps, "manual steps", countTone(manualSteps)});
        return metrics;
    }
    const auto updated = static_cast<std::int64_t>(facts_.overwrittenServerNames.size());
    const auto skipped = static_cast<std::int64_t>(facts_.skippedServerNames.size());
    // Added and updated are split by the overwritten names: 5 deployed with 2 overwritten reads 3
    // added, 2 updated. Both are shown even at zero, unlike removed.
    metrics.push_back({addedCount(), "servers added", PreviewTone::primaryText});
    metrics.push_back({updated, "servers updated", PreviewTone::primaryText});
    if (removed > 0) metrics.push_back({removed, "servers removed", PreviewTone::warning});
    metrics.push_back({skipped, "servers skipped", countTone(skipped)});
    return metrics;
}

// The entries the sync drops: the other routing mode's, or a disabled server's.
std::optional<PreviewSummaryRow> DeploymentPreviewContent::removalRow() const {
    const auto removed = static_cast<std::int64_t>(facts_.removedServerNames.size());
    // No value means no row, so changeRows can call this without checking the count itself.
    if (removed == 0) return std::nullopt;
    return PreviewSummaryRow{"xmark.circle.fill", PreviewTone::warning, countedTitle("Remove", removed, "MCP server"),
                             joinedNames(facts_.removedServerNames)};
}

std::string DeploymentPreviewContent::securityExplanation() const {
    return PlatformTerms::sentence(
        "The current config stores credentials as readable text. {} may continue working without this fix, but those "
        "keys remain easier to copy, share, or leak. Velmo has copied supported values to Keychain. Applying removes "
        "the plaintext copies from this config.",
        {facts_.codex ? "Codex" : "Your tools"});
}

// Doesn't check for zero: changeRows calls it only when credentialCount is positive, otherwise the
// title would speak of 0 credentials.
PreviewSummaryRow DeploymentPreviewContent::credentialsRow() const {
    const auto count = static_cast<std::int64_t>(credentialCount());
    return {"key.fill", PreviewTone::healthy,
            facts_.isSecurityFix ? countedTitle("Remove", count, "plaintext credential")
                                 : countedTitle("Use", count, "protected credential"),
            facts_.codex ? "Secret values stay out of the written Codex configuration."
                         : "Secret values stay out of the written client configuration."};
}

std::vector<PreviewSummaryRow> DeploymentPreviewContent::changeRows() const {
    std::vector<PreviewSummaryRow> rows;
    if (facts_.codex) {
        // Added whatever the server count, so the Codex list is never empty and needs no fallback
        // row.
        rows.push_back({"server.rack", PreviewTone::accent, countedTitle("Configure", facts_.serverCount, "MCP server"),
                        "Only managed MCP server entries in the Codex TOML file are updated."});
        if (auto removal = removalRow()) rows.push_back(std::move(*removal));
        if (credentialCount() > 0) rows.push_back(credentialsRow());
        return rows;
    }
    // The remaining rows are each conditional, in the order added, updated, removed, credentials;
    // a count of zero leaves its row out.
    if (const auto added = addedCount(); added > 0)
        rows.push_back({"plus.circle.fill", PreviewTone::healthy, countedTitle("Add", added, "MCP server"),
                        "New managed servers will become available in " + facts_.clientName + "."});
    if (const auto updated = static_cast<std::int64_t>(facts_.overwrittenServerNames.size()); updated > 0)
        rows.push_back({"arrow.triangle.2.circlepath.circle.fill", PreviewTone::accent,
                        countedTitle("Update", updated, "existing server"), joinedNames(facts_.overwrittenServerNames)});
    if (auto removal = removalRow()) rows.push_back(std::move(*removal));
    if (credentialCount() > 0) rows.push_back(credentialsRow());
    // Depends on the rows above, not on facts_.changed. Skipped servers don't prevent it either,
    // as they are listed by attentionRows.
    if (rows.empty())
        rows.push_back({"checkmark.circle.fill", PreviewTone::healthy, "No managed server changes",
                        "The client already matches the Velmo workspace."});
    return rows;
}

std::vector<PreviewSummaryRow> DeploymentPreviewContent::attentionRows() const {
    std::vector<PreviewSummaryRow> rows;
    // Skipped servers are reported for JSON clients only, matching impact, which has no skipped
    // metric for Codex.
    if (!facts_.codex && !facts_.skippedServerNames.empty())
        rows.push_back({"forward.end.fill", PreviewTone::warning, "Skipped servers will not be changed",
                        joinedNames(facts_.skippedServerNames)});
    const auto& remote = facts_.externalEnvironmentSecretNames;
    // The plural is formed by hand because the noun stands mid-sentence, where countedTitle can't
    // put its s: "1 remote key not in Velmo yet", "2 remote keys not in Velmo yet".
    if (!remote.empty())
        rows.push_back({"key.fill", PreviewTone::warning,
                        std::to_string(remote.size()) + " remote " + (remote.size() == 1 ? "key" : "keys") +
                            " not in Velmo yet",
                        PlatformTerms::sentence("Add {} as Velmo API keys and the worker delivers them from "
                                                "Keychain when {} connects. No shell or environment setup.",
                                                {joinedNames(remote), facts_.codex ? codexShortName : facts_.clientName})});
    return rows;
}

std::vector<PreviewSummaryRow> DeploymentPreviewContent::safetyRows() const {
    const std::string subject = facts_.codex ? "Codex" : "the client";
    std::vector<PreviewSummaryRow> rows;
    // The first row names what is replaced: the managed sections for Codex, or the one top-level
    // section given in the facts for a JSON client.
    rows.push_back(facts_.codex
                       ? PreviewSummaryRow{"checkmark.shield.fill", PreviewTone::healthy,
                                           "Unrelated Codex settings stay unchanged",
                                           "Velmo replaces only the managed MCP server sections."}
                       : PreviewSummaryRow{"checkmark.shield.fill", PreviewTone::healthy,
                                           "Unrelated settings stay unchanged",
                                           "Only the top-level " + facts_.configurationSectionName +
                                               " section is replaced."});
    // A new file has no earlier version, so its rows promise neither a restore point nor a
    // rollback, only that the result is checked. An existing file gets both promises.
    if (facts_.newFile) {
        rows.push_back({"doc.badge.plus", PreviewTone::primaryText, "A new configuration file will be created",
                        std::string("No existing ") + (facts_.codex ? "Codex" : "client") +
                            " file will be overwritten."});
        rows.push_back({"checkmark.seal.fill", PreviewTone::healthy, "The result is verified after writing",
                        "Velmo confirms that " + subject + " can read the generated configuration."});
    } else {
        rows.push_back({"clock.arrow.circlepath", PreviewTone::primaryText,
                        "A private restore point will be created first",
                        "You can restore the previous configuration if needed."});
        rows.push_back({"checkmark.seal.fill", PreviewTone::healthy, "The result is verified after writing",
                        "If verification fails, Velmo restores the previous file automatically."});
    }
    return rows;
}

std::string DeploymentPreviewContent::keyAccessText() const {
    // Uses the short name here, while the tooltip and the apply button go through clientLabel and
    // show the full one.
    return (facts_.codex ? std::string("Codex") : facts_.clientName) + " access is required before securing";
}

std::string DeploymentPreviewContent::allowTitle() const { return facts_.codex ? "Allow for Codex" : "Allow Access"; }

std::string DeploymentPreviewContent::allowTooltip() const {
    return PlatformTerms::sentence("Allow this Keychain item to be used by {}", {clientLabel()});
}

// For a security fix this gives the same words as title(), so a change to one should be matched in
// the other.
std::string DeploymentPreviewContent::applyTitle() const {
    return facts_.isSecurityFix ? "Secure " + clientLabel() : "Apply Changes";
}

// For a JSON client the section name comes from the facts, as in safetyRows, so both texts name
// the same section.
std::string DeploymentPreviewContent::technicalSubtitle() const {
    return facts_.codex ? "Optional review of the managed MCP sections"
                        : "Optional review of only the " + facts_.configurationSectionName + " section";
}

} // namespace velmo
