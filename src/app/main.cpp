// velmo: the worker modes first, decided before anything of Qt exists, so
// "--launch-mcp" and "--router" never open a display; everything else
// starts the windowed application.
#include "app/WindowedApplication.h"
#include "router/WorkerModeSwitch.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    if (auto status = velmo::runWorkerMode(arguments)) return *status;
    return velmo::runWindowedApplication(argc, argv);
}
