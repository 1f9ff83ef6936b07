#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// A 128-bit identifier. Written upper-case ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
// read in either case.
class UUID {
public:
    static UUID generate();
    static std::optional<UUID> parse(std::string_view text);

    std::string text() const;
    auto operator<=>(const UUID&) const = default;

private:
    std::array<unsigned char, 16> bytes_{};
};

} // namespace velmo
