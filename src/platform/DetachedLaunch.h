#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Starting desktop programs that must outlive this process: each starts
// from an argument vector (never through a shell) in a session of its own,
// with its standard streams on /dev/null, default signal handling and no
// descriptor of ours. Unlike Subprocess, nothing here stops a program's
// process group: what the program starts in turn is left alone.
namespace velmo::DetachedLaunch {

// Starts the program (`arguments[0]`, a full path) and returns at once; it
// is reaped whenever it ends. False when it could not be started.
bool start(const std::vector<std::string>& arguments);

// Starts the program and waits up to `timeout` for it to end: its exit
// code, or none when it could not start, ended by a signal or ran too long
// (then it alone is killed).
std::optional<int> run(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout);

} // namespace velmo::DetachedLaunch
