#pragma once

#include "secrets/SecurityAuditService.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The colours of the preview sheets, by their theme names.
enum class PreviewTone { healthy, warning, accent, primaryText, secondaryText };

// What one preview sheet needs to know, from a JSON client's preview or
// Codex's (whose client is always "OpenAI Codex"), the security-fix mark
// and the busy flag. `changed` and `newFile` are read from the whole texts,
// which never leave the store.
struct PreviewFacts {
    bool codex = false;
    std::string clientName;
    bool changed = false;
    bool newFile = false;
    bool isSecurityFix = false;
    bool busy = false;
    std::int64_t deployedServerCount = 0;
    std::int64_t serverCount = 0; // Codex
    std::vector<std::string> overwrittenServerNames;
    std::vector<std::string> skippedServerNames;
    std::vector<std::string> removedServerNames; // JSON clients and Codex
    std::vector<std::string> keychainSecretNames;
    std::vector<std::string> externalEnvironmentSecretNames;
    std::vector<std::string> missingKeychainSecretNames;
    std::vector<std::string> disallowedKeychainSecretNames;
    // A security fix's list: the audit's plaintext findings in this client's
    // file that the fix moves out of it, one per finding.
    std::vector<std::string> plaintextCredentialNames;
    std::string configurationSectionName;
};

struct PreviewMetric {
    std::int64_t value;
    std::string label;
    PreviewTone tone;
    bool operator==(const PreviewMetric&) const = default;
};

struct PreviewSummaryRow {
    std::string symbol;
    PreviewTone tone;
    std::string title;
    std::string detail;
    bool operator==(const PreviewSummaryRow&) const = default;
};

// The plaintext credentials a security fix of clientName's file removes: the
// audit's findings there that the fix supports, one name per finding.
std::vector<std::string> plaintextCredentialNames(const std::vector<SecurityAuditFinding>& findings,
                                                  std::string_view clientName);

// The texts, counts and rules of a deployment preview sheet, for the JSON
// clients and Codex alike (their differences are in the functions).
class DeploymentPreviewContent {
public:
    enum class ClosingControl { close, apply };

    explicit DeploymentPreviewContent(PreviewFacts facts) : facts_(std::move(facts)) {}

    const PreviewFacts& facts() const { return facts_; }

    // The credentials the sheet counts: the plaintext ones a security fix
    // removes, else the protected ones the entries use.
    std::size_t credentialCount() const;
    std::int64_t addedCount() const;
    bool canApply() const;

    std::string title() const;
    std::string subtitle() const;
    std::string tileSymbol() const;
    PreviewTone tileTone() const;
    std::vector<PreviewMetric> impact() const;
    std::string securityExplanation() const;
    std::vector<PreviewSummaryRow> changeRows() const;
    // The "Needs attention" rows; empty when the section is absent.
    std::vector<PreviewSummaryRow> attentionRows() const;
    bool showsRemoteKeyButtons() const { return !facts_.externalEnvironmentSecretNames.empty(); }
    std::vector<PreviewSummaryRow> safetyRows() const;
    // The key-access row's sentence, its button and the button's tooltip.
    std::string keyAccessText() const;
    std::string allowTitle() const;
    std::string allowTooltip() const;

    bool showsCancel() const { return facts_.changed; }
    ClosingControl closingControl() const { return facts_.changed ? ClosingControl::apply : ClosingControl::close; }
    std::string applyTitle() const;
    bool showsKeyAccessHint() const { return !facts_.disallowedKeychainSecretNames.empty(); }

    std::string technicalSubtitle() const;

private:
    std::string clientLabel() const; // the client as the sheet's texts name it
    PreviewSummaryRow credentialsRow() const;
    std::optional<PreviewSummaryRow> removalRow() const;

    PreviewFacts facts_;
};

// "Add 2 MCP servers", "Update 1 existing server": the noun gets an s
// unless the count is exactly 1.
std::string countedTitle(std::string_view verb, std::int64_t count, std::string_view noun);
std::string joinedNames(const std::vector<std::string>& names);
std::string_view toneName(PreviewTone tone);

} // namespace velmo
