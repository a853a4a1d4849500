// A process number no process has: that of a child that has ended and been waited for. The tests of
// the clean-up of killed saves name their leftovers by it.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

inline long EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<long>(child);
}
