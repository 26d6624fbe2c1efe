// Short forms for the fixed texts the language and the generators compare with and
// write: a Latin-1 C string as a string, and a variable's name (or a set's member)
// as a key.
#ifndef LATIN1TEXT_H
#define LATIN1TEXT_H

#include "prostring.h"
#include "zstring.h"

inline ZString latin1(const char *text)
{
    return ZString::fromLatin1(text);
}

inline ProKey key(const char *name)
{
    return ProKey(name);
}

// The key of a member of a named set of variables: "target" and ".path" give
// "target.path".
inline ProKey key(const ProString &stem, const char *suffix)
{
    return ProKey(stem.toZString() + ZLatin1String(suffix));
}

inline ProKey key(const ZString &stem, const char *suffix)
{
    return ProKey(stem + ZLatin1String(suffix));
}

#endif // LATIN1TEXT_H
