// The one path by which the type registry and the variant send warnings and fatal
// messages. Each call carries the context of its call site (source, line, function)
// so that the messages can go through the message output with that context.
#ifndef ZKERNELMESSAGE_P_H
#define ZKERNELMESSAGE_P_H

#include "zglobal.h"

// One warning line on standard error, formatted printf-style.
void zKernelWarning(const char *file, int line, const char *function, const char *format, ...)
    __attribute__((format(printf, 4, 5)));

// One fatal line on standard error, then the process ends (abort).
Z_NORETURN void zKernelFatal(const char *file, int line, const char *function, const char *format,
                             ...) __attribute__((format(printf, 4, 5)));

#endif // ZKERNELMESSAGE_P_H
