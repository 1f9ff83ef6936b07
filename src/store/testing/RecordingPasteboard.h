#pragma once

#include "store/Pasteboard.h"

#include <optional>
#include <string>
#include <vector>

namespace velmo {

// Keeps what was written; takes nothing while `accepts` is false. Reads
// back `text`: the last text taken, or what a test put there.
class RecordingPasteboard final : public Pasteboard {
public:
    bool writeText(const std::string& text) override
    {
        if (!accepts)
            return false;
        written.push_back(text);
        this->text = text;
        return true;
    }
    std::optional<std::string> readText() const override { return text; }

    bool accepts = true;
    std::vector<std::string> written;
    std::optional<std::string> text;
};

} // namespace velmo
