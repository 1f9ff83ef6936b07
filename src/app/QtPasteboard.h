#pragma once

#include "store/Pasteboard.h"

namespace velmo {

// The desktop's clipboard, through Qt.
class QtPasteboard final : public Pasteboard {
public:
    bool writeText(const std::string& text) override;
    std::optional<std::string> readText() const override;
};

} // namespace velmo
