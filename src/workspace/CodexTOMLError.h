#pragma once

#include "platform/UserFacingError.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

// A Codex configuration text that toml++ refuses. The sentence names the
// text and carries toml++'s own description and position, so the user can
// find the line; nothing is written when it is thrown.
class CodexTOMLError : public UserFacingError {
public:
    CodexTOMLError(std::string_view what, std::string_view description, std::uint32_t line, std::uint32_t column);

    const std::string& description() const { return description_; }
    std::uint32_t line() const { return line_; }
    std::uint32_t column() const { return column_; }

private:
    std::string description_;
    std::uint32_t line_;
    std::uint32_t column_;
};

} // namespace velmo
