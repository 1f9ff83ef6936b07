#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace velmo {

// One pass over a whole client file (already normalised, comments and
// trailing commas blanked) that checks it is strict JSON and finds one
// member of its root object, without building the document: client files
// reach megabytes of project history while the member is a few lines.
// It accepts what nlohmann::json::parse accepts (a leading UTF-8 byte order
// mark included), except that a NUL byte does not end the text as it does
// for nlohmann; callers that need the reason for a rejection ask nlohmann.
struct TopLevelMemberScan {
    struct Member {
        std::size_t keyStart;   // the key's opening quote
        std::size_t valueStart; // the value's first byte
        std::size_t valueEnd;   // just past the value's last byte
    };

    bool isValidJSON = false;
    bool rootIsObject = false;
    std::size_t rootOpen = 0;  // the root's braces, when it is an object
    std::size_t rootClose = 0;
    // The first member of that name, in document order.
    std::optional<Member> firstMember;
    // Whether the last member of that name holds an object: a parser keeps
    // the last of duplicate keys.
    bool lastMemberIsObject = false;

    // Keys are compared with their escapes resolved.
    static TopLevelMemberScan of(std::string_view normalizedBytes, std::string_view memberName);
};

} // namespace velmo
