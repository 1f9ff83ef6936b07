/*
 * Forks the children, holds them at a pipe until the last one exists, lets them run their updates
 * together and folds their exit statuses into one result.
 */
#include "ManyProcesses.h"

#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace velmo::testing {

bool updateFromManyProcesses(const std::function<void(int process, int round)>& update) {
    // No byte is written: read returns 0 once the last copy of the write end closes, so each child
    // has to close its inherited copy.
    int start[2];
    if (::pipe(start) != 0) return false;
    std::vector<pid_t> children;
    for (int process = 0; process < processCount; ++process) {
        const pid_t child = ::fork();
        if (child < 0) return false;
        if (child == 0) {
            ::close(start[1]);
            char ignored;
            // Blocks until the parent closes its end: every child goes at once.
            int status = ::read(start[0], &ignored, 1) == 0 ? 0 : 2;
            try {
                for (int round = 0; round < updatesPerProcess; ++round) update(process, round);
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    bool allDone = true;
    for (const pid_t child : children) {
        int status = 0;
        // waitpid stands first in the && chain, so the remaining children are still reaped after
        // one has failed.
        allDone = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && allDone;
    }
    return allDone;
}

} // namespace velmo::testing
