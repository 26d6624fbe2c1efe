// StandardOutput: the program's standard output as the run writes its texts
// there (the usage and version texts, property values, "-E" dumps, the progress
// of a recursion, the notes of files that cache() creates). The first write that
// fails is kept with the system's reason, and finish() tells the driver, so that a
// full disk or a closed pipe fails the run instead of ending it with success.
//
// The state is process-wide, like the stream. A build file written to standard
// output ("-o -") goes through its own save file, which reports its own failure;
// finish() does not count that one again.
#ifndef STANDARDOUTPUT_H
#define STANDARDOUTPUT_H

#include "vornprintfformat.h"
#include "zstring.h"

#include <stdarg.h>
#include <stddef.h>

class StandardOutput
{
public:
    static void write(const char *bytes, size_t size);
    static void write(const ZString &text);
    static void print(const char *format, ...) VORN_PRINTF_FORMAT(1, 2);
    static void vprint(const char *format, va_list args);

    // Ends the run's writing: what the stream still holds is flushed and a
    // duplicate of its descriptor is closed, which reports an error the system
    // kept back (a network file system's). False when that or any write above
    // failed; reason then receives the system's text of the first failure.
    static bool finish(ZString *reason);

    StandardOutput() = delete;
};

#endif // STANDARDOUTPUT_H
