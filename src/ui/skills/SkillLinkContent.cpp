/*
 * Judges a typed link and combines that verdict with the state of the store's last install.
 * verdict() comes first; its result feeds the indicator, the message line and the install button's
 * condition. A running install takes precedence over the verdict in the first two.
 */
#include "ui/skills/SkillLinkContent.h"

#include "libraries/GitHubSkillInstallerError.h"
#include "libraries/GitHubSkillReference.h"
#include "platform/Text.h"

namespace velmo::SkillLinkContent {

LinkVerdict verdict(std::string_view text) {
    const std::string trimmed = Text::trimmed(text);
    // Tested before parsing so that blank input gives the empty verdict instead of the parser's
    // error.
    if (trimmed.empty()) return {};
    try {
        return {LinkVerdict::Kind::valid, GitHubSkillReference::parse(trimmed).readyMessage()};
    } catch (const GitHubSkillInstallerError& error) {
        return {LinkVerdict::Kind::invalid, error.what()};
    }
}

Indicator indicator(const SkillURLInstallStatus& status, const LinkVerdict& verdict) {
    if (status.kind() == SkillURLInstallStatus::Kind::installing) return Indicator::loader;
    switch (verdict.kind) {
    case LinkVerdict::Kind::empty:
        return Indicator::none;
    case LinkVerdict::Kind::valid:
        return Indicator::valid;
    case LinkVerdict::Kind::invalid:
        return Indicator::invalid;
    }
    return Indicator::none;
}

std::optional<MessageLine> messageLine(const SkillURLInstallStatus& status, const LinkVerdict& verdict) {
    // Success and failure also hide the verdict, so a newly typed link gets its own message only
    // once the status is idle again. The indicator differs here: it yields to the status only
    // during an install.
    switch (status.kind()) {
    case SkillURLInstallStatus::Kind::success:
        return MessageLine{status.message(), "checkmark.circle.fill", Tone::healthy};
    case SkillURLInstallStatus::Kind::failure:
        return MessageLine{status.message(), "exclamationmark.triangle.fill", Tone::warning};
    case SkillURLInstallStatus::Kind::installing:
        return MessageLine{"Inspecting the repository and downloading the skill folder...", "arrow.down.circle",
                           Tone::secondary};
    case SkillURLInstallStatus::Kind::idle:
        break;
    }
    switch (verdict.kind) {
    case LinkVerdict::Kind::empty:
        return std::nullopt;
    case LinkVerdict::Kind::valid:
        return MessageLine{verdict.message, "checkmark.circle.fill", Tone::healthy};
    case LinkVerdict::Kind::invalid:
        return MessageLine{verdict.message, "exclamationmark.circle.fill", Tone::warning};
    }
    return std::nullopt;
}

bool canInstall(const LinkVerdict& verdict, bool busy) { return !busy && verdict.kind == LinkVerdict::Kind::valid; }

} // namespace velmo::SkillLinkContent
