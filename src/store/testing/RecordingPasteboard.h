#pragma once

#include "store/Pasteboard.h"

#include <string>
#include <vector>

namespace velmo {

// Keeps what was written; takes nothing while `accepts` is false.
class RecordingPasteboard final : public Pasteboard {
public:
    bool writeText(const std::string& text) override
    {
        if (!accepts)
            return false;
        written.push_back(text);
        return true;
    }

    bool accepts = true;
    std::vector<std::string> written;
};

} // namespace velmo
