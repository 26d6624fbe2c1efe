// The tests' conversions between the core library's strings and the standard
// library's, for expectations and messages: texts and paths cross as Latin-1,
// as they do to the system.
#ifndef STDTEXT_H
#define STDTEXT_H

#include "zbytearray.h"
#include "zstring.h"

#include <string>

inline std::string toStd(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

inline ZString fromStd(const std::string &text)
{
    return ZString::fromLatin1(text.c_str(), int(text.size()));
}

#endif // STDTEXT_H
