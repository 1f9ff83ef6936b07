#pragma once

#include <optional>
#include <string>

namespace velmo {

// The desktop's clipboard.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Replaces the clipboard's contents with the text; false when the
    // clipboard did not take it.
    virtual bool writeText(const std::string& text) = 0;
    // The clipboard's plain text; none when it holds no text.
    virtual std::optional<std::string> readText() const = 0;
};

} // namespace velmo
