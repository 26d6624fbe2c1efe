// The tool's own messages on standard error: debug output by level, warnings by
// kind (filtered through Option::warningMask and Option::debugLevel), the warning
// a project gives once in the run, and the report of a directory not entered.
// What a project file says (message(), warning(), error()) and what the parser
// reports go through EvalHandler instead.
#ifndef MESSAGES_H
#define MESSAGES_H

#include "vornprintfformat.h"

class ZString;

// Warning kinds: the bits of Option::warningMask and the kind given to warnMessage.
enum VornWarningKind {
    WarnNone = 0,
    WarnParser = 1,
    WarnLogic = 2,
    WarnDeprecated = 4,
    WarnAll = 0xff
};

// "DEBUG <level>: " and the text on standard error when the debug level reaches it.
void debugMessage(int level, const char *format, ...) VORN_PRINTF_FORMAT(2, 3);
// "WARNING: " and the text on standard error when the kind is in the warning mask.
void warnMessage(int kind, const char *format, ...) VORN_PRINTF_FORMAT(2, 3);
// "WARNING: PROJECT: " and the text, as warnMessage says it, once in the run for
// each project file and text: the build passes and walks that set one project up
// again say nothing new.
void warnProjectOnce(int kind, const ZString &projectFile, const char *format, ...)
    VORN_PRINTF_FORMAT(3, 4);

// A directory that the working directory could not be changed to, told right
// after the failed change, whose error number it reads: "Cannot find directory:
// NAME" when there is none of that name, else "Cannot enter directory: NAME:
// REASON" (one that may not be searched, say).
void reportDirectoryNotEntered(const ZString &directory);

#endif // MESSAGES_H
