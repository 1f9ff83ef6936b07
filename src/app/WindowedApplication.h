#pragma once

namespace velmo {

// Starts the windowed application and runs its event loop until the main
// window closes; returns the process's exit status.
int runWindowedApplication(int& argc, char** argv);

// What every Qt process of Velmo sets up before QML loads: the Basic style
// under our own controls, Inter as the text font and the symbol fonts.
void prepareQtApplication();

} // namespace velmo
