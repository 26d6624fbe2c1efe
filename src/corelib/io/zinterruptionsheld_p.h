// ZInterruptionsHeld: holds back the signals that end a run
// (ZSaveFile::InterruptingSignals), and one more signal where asked, for the life
// of the object; the signal mask from before comes back at its end. What runs
// meanwhile is not cut short by the program's handlers: a rename into place, or
// the start of a command whose process group a handler must find recorded.
#ifndef ZINTERRUPTIONSHELD_P_H
#define ZINTERRUPTIONSHELD_P_H

#include "zsavefile.h"

#include <signal.h>

class ZInterruptionsHeld
{
public:
    // alsoHeld: a further signal to hold (SIGTTOU, say); 0 for none.
    explicit ZInterruptionsHeld(int alsoHeld = 0)
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signalNumber : ZSaveFile::InterruptingSignals)
            sigaddset(&held, signalNumber);
        if (alsoHeld != 0)
            sigaddset(&held, alsoHeld);
        sigprocmask(SIG_BLOCK, &held, &previous);
    }
    ~ZInterruptionsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
    ZInterruptionsHeld(const ZInterruptionsHeld &) = delete;
    ZInterruptionsHeld &operator=(const ZInterruptionsHeld &) = delete;

    // The mask from before, for a child process to take back.
    const sigset_t &original() const { return previous; }

private:
    sigset_t previous;
};

#endif // ZINTERRUPTIONSHELD_P_H
