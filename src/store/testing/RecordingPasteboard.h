#pragma once

#include "store/Pasteboard.h"

#include <optional>
#include <string>
#include <vector>

namespace velmo {

// Keeps what was written; takes nothing while `accepts` is false. Reads
// back `contents`: the last text taken, or what a test put there.
class RecordingPasteboard final : public Pasteboard {
public:
    bool writeText(const std::string& text) override
    {
        if (!accepts)
            return false;
        written.push_back(text);
        contents = text;
        return true;
    }
    std::optional<std::string> readText() const override { return contents; }

    bool accepts = true;
    std::vector<std::string> written;
    std::optional<std::string> contents;
};

} // namespace velmo
