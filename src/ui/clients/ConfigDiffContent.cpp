/*
 * Chooses one of four presentations for a pair of texts and prepares the matching content and
 * wording. The tests in of run in a fixed order: both empty, equal, too many lines, and only then
 * the line diff. Redaction comes after the first two, so those outcomes return without rows or
 * texts.
 */
#include "ui/clients/ConfigDiffContent.h"

#include "adapters/ConfigurationPreviewRedactor.h"
#include "platform/ICUText.h"

namespace velmo {
namespace {

// Identical bytes skip normalization. If either text can't be composed, the two count as
// different.
bool canonicallyEqual(std::string_view left, std::string_view right) {
    if (left == right) return true;
    const auto composedLeft = ICUText::normalized(ICUText::utf16(left), ICUText::NormalForm::composed);
    const auto composedRight = ICUText::normalized(ICUText::utf16(right), ICUText::NormalForm::composed);
    return composedLeft && composedRight && *composedLeft == *composedRight;
}

} // namespace

ConfigDiffContent ConfigDiffContent::of(std::string_view current, std::string_view proposed) {
    ConfigDiffContent content;
    // Has to precede the equality test, which two empty texts would also pass and so be reported
    // as noChanges.
    if (current.empty() && proposed.empty()) return content;
    if (canonicallyEqual(current, proposed)) {
        content.presentation = Presentation::noChanges;
        return content;
    }
    std::string redactedCurrent = ConfigurationPreviewRedactor::redact(current);
    std::string redactedProposed = ConfigurationPreviewRedactor::redact(proposed);
    // The limit itself is still diffed: 1000 by 400 lines is precise, 1000 by 401 is large.
    if (ConfigDiff::lineCount(current) * ConfigDiff::lineCount(proposed) > maximumLineProduct) {
        content.presentation = Presentation::large;
        content.current = std::move(redactedCurrent);
        content.proposed = std::move(redactedProposed);
        return content;
    }
    content.presentation = Presentation::precise;
    content.items = ConfigDiff::collapsed(ConfigDiff::unified(redactedCurrent, redactedProposed), contextLines);
    return content;
}

std::string ConfigDiffContent::message(Presentation presentation) {
    switch (presentation) {
    case Presentation::noChanges: return "No differences. The client already matches the canonical configuration.";
    case Presentation::empty: return "This client has no configuration file yet. The full proposed file will be created.";
    // These two show rows or panes instead of a message.
    case Presentation::precise:
    case Presentation::large: return {};
    }
    return {};
}

std::string ConfigDiffContent::gapTitle(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " unchanged line" : " unchanged lines");
}

std::string ConfigDiffContent::paneText(const std::string& text) {
    return text.empty() ? "Configuration file does not exist yet" : text;
}

} // namespace velmo
