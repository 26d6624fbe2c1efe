// ZUtf8: the UTF-8 codec between ZString's UTF-16 units and bytes. No state, no tables.
//
// Encoding writes one to three bytes a unit, four for a valid surrogate pair and
// "?" for a lone surrogate. Decoding skips a byte-order mark at the very start and
// writes one U+FFFD for each lead position whose sequence is invalid or cut short;
// decoding then resumes at the byte after that lead byte.
#ifndef ZUTF8_H
#define ZUTF8_H

#include "zchar.h"
#include "zglobal.h"

class ZByteArray;
class ZString;

struct ZUtf8
{
    static ZByteArray fromUtf16(const ZChar *units, int size);
    static ZString toString(const char *bytes, int size);
    // Decodes into out, which has room for size units; returns the end of what was written.
    static ZChar *decodeToBuffer(ZChar *out, const char *bytes, int size);

    // Results of decodeSequence besides the length of a good sequence.
    enum { InvalidSequence = -1, EndOfInput = -2 };
    // Decodes the sequence that starts with lead, whose byte in points just past.
    // On success writes one or two units, advances out and in past the sequence
    // and returns its length (1 to 4); on failure writes nothing, moves nothing
    // and returns InvalidSequence or EndOfInput (cut short by end).
    static int decodeSequence(uchar lead, ZChar *&out, const uchar *&in, const uchar *end);
};

#endif // ZUTF8_H
