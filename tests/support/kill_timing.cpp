/*
** Timing the kill tests' children (kill_timing.h).
*/
#include "tests/support/kill_timing.h"

#include <signal.h>
#include <sys/wait.h>

#include <thread>

namespace killtest {

// Measures how long a forked child needs to make progress, then kills and reaps such children.
// Progress is tested before the child's state, so work finished just before an exit still counts.
std::chrono::microseconds TimeUntil(pid_t pid, const std::function<bool()>& progress,
                                    std::chrono::milliseconds limit)
{
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    while (clock::now() - start < limit) {
        if (progress())
            return std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - start);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            /* Reaped here, so the caller's kill finds nothing: say so. */
            return std::chrono::microseconds(-1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::chrono::microseconds(-1);
}

bool KillChild(pid_t pid)
{
    kill(pid, SIGKILL);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // A child that exited before the signal is still reaped above, but it has an exit status, so
    // the answer is false.
    return WIFSIGNALED(status);
}

} // namespace killtest
