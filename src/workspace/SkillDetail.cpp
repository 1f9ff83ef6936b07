/*
 * Builds the inspector's preview text from a skill's instructions.
 */
#include "workspace/SkillDetail.h"

#include "platform/Text.h"

namespace velmo {

SkillDetail::InstructionsPreview SkillDetail::instructionsPreview() const
{
    auto text = Text::trimmed(body);
    if (text.empty())
        text = Text::trimmed(summary);
    // Counts grapheme clusters, not bytes, so an accented letter stays whole.
    auto prefix = Text::graphemePrefix(text, instructionsPreviewLimit);
    return {std::move(prefix.text), prefix.isTruncated};
}

} // namespace velmo
