// ProTokenReader: reads the parts of a token stream that the parser wrote with
// ProTokenWriter (the layout is in protoken.h): 32-bit values (hashes, block and
// expression lengths), texts (a length unit, then the units) and hashed names (the
// hash, then a text).
//
// It reads where it is pointed, with no bounds test: a stream is read only after
// the parser has completed it, and every length in it fits what follows. The
// functions that take a pointer by reference move it past what they read; the
// others only look. Positions always point after the token code.
#ifndef PROTOKENREADER_H
#define PROTOKENREADER_H

#include "zchar.h"
#include "zglobal.h"
#include "zstring.h"

class ProTokenReader
{
public:
    // A 32-bit value, the low half first.
    static uint value32(const ushort *at) { return uint(at[0]) | (uint(at[1]) << 16); }
    static uint read32(const ushort *&tokPtr)
    {
        const uint value = value32(tokPtr);
        tokPtr += 2;
        return value;
    }

    // A block or a loop's expression: a 32-bit length, then that many units.
    static void skipBlock(const ushort *&tokPtr)
    {
        const uint length = read32(tokPtr);
        tokPtr += length;
    }

    // A text: its length, its units and the position after it.
    static int textLength(const ushort *text) { return text[0]; }
    static const ushort *textUnits(const ushort *text) { return text + 1; }
    static const ZChar *textChars(const ushort *text)
    {
        return reinterpret_cast<const ZChar *>(text + 1);
    }
    static const ushort *textEnd(const ushort *text) { return text + 1 + text[0]; }
    static void skipText(const ushort *&tokPtr) { tokPtr = textEnd(tokPtr); }
    // The text as a string of its own (a copy, for messages).
    static ZString textString(const ushort *text);

    // A hashed name: its stored hash, its text and the position after it.
    static uint nameHash(const ushort *name) { return value32(name); }
    static const ushort *nameText(const ushort *name) { return name + 2; }
    static const ushort *nameEnd(const ushort *name) { return textEnd(name + 2); }
    static void skipName(const ushort *&tokPtr) { tokPtr = nameEnd(tokPtr); }

    ProTokenReader() = delete;
};

#endif // PROTOKENREADER_H
