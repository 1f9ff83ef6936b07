#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace velmo::testing {

// Sets an environment variable for the life of the value, then puts back
// what was there.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* earlier = std::getenv(name)) earlier_ = earlier;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironmentVariable() {
        if (earlier_) ::setenv(name_, earlier_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> earlier_;
};

} // namespace velmo::testing
