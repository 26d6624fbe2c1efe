// ReplacementCacheKey: the key under which a generator remembers one expansion of
// an extra-compiler template: the template, its inputs and outputs (each list
// sorted and joined, so their order does not matter), the working directory at
// the time and the quoting mode.
//
// The hash covers the template, the lists and the quoting, not the directory; it
// is computed on first need and kept in the key (0 means not computed yet).
#ifndef REPLACEMENTCACHEKEY_H
#define REPLACEMENTCACHEKEY_H

#include "zhashfunctions.h"
#include "zstring.h"
#include "zstringlist.h"

class ReplacementCacheKey
{
public:
    ReplacementCacheKey(
        const ZString &text, const ZStringList &inputs, const ZStringList &outputs, int quoting);

    uint hashValue() const;
    bool operator==(const ReplacementCacheKey &other) const;

private:
    mutable uint hash;
    ZString text;
    ZString inputs;
    ZString outputs;
    ZString directory;
    int quoting;
};

inline uint zHash(const ReplacementCacheKey &key, uint seed = 0)
{
    return key.hashValue() ^ seed;
}

#endif // REPLACEMENTCACHEKEY_H
