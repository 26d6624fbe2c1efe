// Waiting for a process that a test started, or that a command under test left
// behind, to end. Used by the tests of both layers: it knows nothing of either.
#ifndef PROCESSWAIT_H
#define PROCESSWAIT_H

#include <errno.h>
#include <signal.h>
#include <sys/types.h>
#include <time.h>

#include <fstream>
#include <string>

// Whether the process has ended: gone, or a zombie left for whoever adopted it
// (a container's first process may be slow to reap); waits up to 10 seconds.
inline bool processEnds(pid_t pid)
{
    for (int tries = 0; tries < 1000; ++tries) {
        if (kill(pid, 0) != 0 && errno == ESRCH)
            return true;
        std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
        std::string stat;
        std::getline(file, stat);
        const size_t state = stat.rfind(") ");
        if (state != std::string::npos && stat.compare(state + 2, 1, "Z") == 0)
            return true;
        const timespec pause = { 0, 10 * 1000 * 1000 };
        nanosleep(&pause, nullptr);
    }
    return false;
}

#endif // PROCESSWAIT_H
