#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace velmo {

// What reading a store's file found.
template <typename Value>
struct StoredFileState {
    struct Loaded {
        Value value;
        std::int64_t skippedCount = 0;  // damaged elements stepped over
    };
    struct Failed {
        std::string message;  // the file exists but could not be read or decoded
    };
    struct Missing {};

    std::variant<Loaded, Failed, Missing> state;

    const Loaded* loaded() const { return std::get_if<Loaded>(&state); }
    const Failed* failed() const { return std::get_if<Failed>(&state); }
    bool missing() const { return std::holds_alternative<Missing>(state); }
};

} // namespace velmo
