/*
 * Forks one child per round, lets it exit with its threads still running, and turns the first bad
 * wait status into text for the caller.
 */
#include "ExitWhileThreadsRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace velmo::testing {

std::optional<std::string> firstUncleanExit(const std::function<void()>& startThreads,
                                            const std::function<void()>& beforeExit, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        const pid_t exiting = ::fork();
        if (exiting < 0) return "no process could be forked";
        if (exiting == 0) {
            startThreads();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (beforeExit) beforeExit();
            // Unlike _exit, this runs exit handlers and static destructors, which is where running
            // threads can collide with teardown.
            std::exit(0);
        }
        int status = 0;
        if (::waitpid(exiting, &status, 0) != exiting) return "the process could not be waited for";
        // Checked first, since WEXITSTATUS has a meaning only for a child that exited normally.
        if (WIFSIGNALED(status))
            return "round " + std::to_string(round) + " ended by signal " + std::to_string(WTERMSIG(status));
        if (WEXITSTATUS(status) != 0)
            return "round " + std::to_string(round) + " exited with " + std::to_string(WEXITSTATUS(status));
    }
    return std::nullopt;
}

} // namespace velmo::testing
