// ZByteArrayMatcher: a reusable Boyer-Moore search for one byte pattern, and
// zFindByteArray, the one-off substring search behind ZByteArray::indexOf.
//
// A matcher built from a ZByteArray shares that array; one built from raw bytes
// only points at them, and the caller keeps them alive while the matcher is used.
#ifndef ZBYTEARRAYMATCHER_H
#define ZBYTEARRAYMATCHER_H

#include "zbytearray.h"
#include "zglobal.h"

class ZByteArrayMatcher
{
public:
    ZByteArrayMatcher();
    explicit ZByteArrayMatcher(const ZByteArray &pattern);
    ZByteArrayMatcher(const char *pattern, int length);
    ZByteArrayMatcher(const ZByteArrayMatcher &other);
    ZByteArrayMatcher &operator=(const ZByteArrayMatcher &other);

    void setPattern(const ZByteArray &pattern);
    // The pattern; a matcher over raw bytes returns a copy of them.
    ZByteArray pattern() const;

    // The first match at or after max(from, 0), or -1. An empty pattern matches at
    // from (clamped to 0) when that lies within the data.
    int indexIn(const ZByteArray &data, int from = 0) const;
    int indexIn(const char *data, int length, int from = 0) const;

private:
    ZByteArray m_pattern;
    uchar m_skipTable[256];
    const char *m_data;
    int m_length;
};

// The first occurrence of the needle in the haystack at or after from (negative:
// counted from the end), or -1; an empty needle gives from.
int zFindByteArray(
    const char *haystack, int haystackLength, int from, const char *needle, int needleLength);

#endif // ZBYTEARRAYMATCHER_H
