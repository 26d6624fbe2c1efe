// Tests that need a process in which nothing has happened yet: a setting that is
// read once, a record made on first use, a registry that is still empty. A forked
// death-test child is a copy of the process as it is at that moment, so it is fresh
// only while no earlier test (of this run, or of an earlier round of
// --gtest_repeat) has touched that state.
//
// A test program that includes this header forks, at the start of main, a copy of
// itself that waits. A test whose body starts with VORN_FRESH_PROCESS_TEST() asks
// that copy for a worker that runs this one test alone, with the whole test
// framework, and records a failure when the worker's run fails (the worker's own
// report is printed above it). The rest of the body runs only in the worker.
#ifndef FRESHPROCESS_H
#define FRESHPROCESS_H

namespace freshprocess {

// Asks the test program's main to start the waiting copy (testmain.cpp).
void requestTemplate();
// Runs the current test in a worker and returns true; false in the worker itself.
bool delegateToWorker();

} // namespace freshprocess

namespace {
[[maybe_unused]] const bool freshProcessRequested = (freshprocess::requestTemplate(), true);
} // namespace

#define VORN_FRESH_PROCESS_TEST()                                                                  \
    do {                                                                                           \
        if (freshprocess::delegateToWorker())                                                      \
            return;                                                                                \
    } while (false)

#endif // FRESHPROCESS_H
