#pragma once

namespace velmo {

// Starts the windowed application and runs its event loop until the main
// window closes; returns the process's exit status.
int runWindowedApplication(int& argc, char** argv);

} // namespace velmo
