#include "router/WorkerModeSwitch.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    if (auto status = velmo::runWorkerMode(arguments)) return *status;
    std::puts("Velmo: the windowed application is not built in this version.");
    return 0;
}
