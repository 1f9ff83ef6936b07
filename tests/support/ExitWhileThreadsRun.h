#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velmo::testing {

// Exits a forked process while threads it started still work: each round,
// `startThreads` runs in a new process, which lets them run a moment, calls
// `beforeExit` and then std::exit(0). How the first round whose process did
// not exit with 0 ended ("ended by signal 11"), or nothing when all did.
std::optional<std::string> firstUncleanExit(const std::function<void()>& startThreads,
                                            const std::function<void()>& beforeExit = {}, int rounds = 30);

} // namespace velmo::testing
