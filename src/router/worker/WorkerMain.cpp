// velmo-worker: the small executable client entries start. It links no
// windowing code, so it starts in milliseconds.
#include "router/WorkerModeSwitch.h"

#include <unistd.h>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    if (auto status = velmo::runWorkerMode(arguments)) return *status;
    static const char usage[] = "usage: velmo-worker --launch-mcp <server id> | --router\n";
    (void)!::write(STDERR_FILENO, usage, sizeof usage - 1);
    return 64;
}
