/*
** The kill tests fork a child that works round after round and kill it at
** random moments. How far a child gets in a given time depends on the
** machine and on its load: on a busy machine a fixed spread of moments can
** end every child before its first round is done, and on a fast one after
** all the interesting steps. So a test first lets one child run until it has
** made progress, and spreads its kill moments over a multiple of that time.
*/
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

namespace killtest {

/* Polls progress() every two milliseconds while the child pid runs, for at
** most limit. Answers the time until it first answered true, or a negative
** time when it never did (the child stopped, or the limit passed). The
** child is left running either way. */
std::chrono::microseconds TimeUntil(pid_t pid, const std::function<bool()>& progress,
                                    std::chrono::milliseconds limit);

/* Kills the child and reaps it; true when it died of the kill (a child that
** stopped by itself has failed its work). */
bool KillChild(pid_t pid);

} // namespace killtest
