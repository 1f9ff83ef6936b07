#pragma once

#include <stdexcept>
#include <string>

namespace velmo {

// Base of every error whose what() is the exact sentence the user sees.
// Services throw these; the store turns them into operation results.
class UserFacingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace velmo
