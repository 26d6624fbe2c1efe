// A generator of the tests with the path escaping of a Unix makefile for blanks
// (a backslash before each): for the tests that show the base's callers reach
// the virtual slot, and for those that run make on what the base writes (the
// spec's files are named in its rules, and the checkout's path may hold a blank).
#ifndef BLANKESCAPING_H
#define BLANKESCAPING_H

#include "zstring.h"

template <typename Generator> class BlankEscaping : public Generator
{
public:
    using Generator::escapeFilePath;
    ZString escapeFilePath(const ZString &path) const override
    {
        ZString escaped = path;
        escaped.replace(ZChar(' '), ZString(ZLatin1String("\\ ")));
        return escaped;
    }
};

#endif // BLANKESCAPING_H
