#pragma once

#include <functional>

namespace velmo::testing {

// The application, the router and every launcher are separate processes
// that update the same workspace documents. These run one update in
// several forked processes that all start at once.
constexpr int processCount = 4;
constexpr int updatesPerProcess = 15;

// Runs `update(process, round)` in `processCount` forked processes, each
// `updatesPerProcess` times; true when every process finished every update.
bool updateFromManyProcesses(const std::function<void(int process, int round)>& update);

} // namespace velmo::testing
