#include "workspace/SkillDetail.h"

#include "platform/Text.h"
#include "workspace/UnicodeText.h"

namespace velmo {

SkillDetail::InstructionsPreview SkillDetail::instructionsPreview() const
{
    auto text = Text::trimmed(body);
    if (text.empty())
        text = Text::trimmed(summary);
    auto prefix = UnicodeText::graphemePrefix(text, instructionsPreviewLimit);
    return {std::move(prefix.text), prefix.isTruncated};
}

} // namespace velmo
