// VornFeatureSearch: the feature directories an evaluator searches, in order, and
// the results of every lookup made with them, shared by counting between an
// evaluator, the evaluators started from it and the separate evaluators it creates.
// Dropping it makes the next lookup build anew.
//
// Created with no reference; every holder calls ref() and, when done, deref(),
// which deletes the object with the last reference. A cache value that is null
// marks a lookup not yet made; an empty, non-null value a feature not found. The
// lookups hold while the run makes no name ending in ".prf" and alters no path
// (ZStampedHash): a feature file that the run writes or a command makes is found
// by the next lookup after it, wherever it lies below a root, and the names of
// other kinds that the run makes (build files, folders) leave the lookups as
// they are.
#ifndef VORNFEATURESEARCH_H
#define VORNFEATURESEARCH_H

#include "zhash.h"
#include "zstampedhash.h"
#include "zstring.h"
#include "zstringlist.h"

// A feature lookup: the feature file name (with ".prf") and the file that asks
// for it when that file has the same name (else empty).
struct VornFeatureKey
{
    VornFeatureKey(const ZString &name, const ZString &current) : name(name), current(current) { }

    ZString name;
    ZString current;
};

inline bool operator==(const VornFeatureKey &a, const VornFeatureKey &b)
{
    return a.name == b.name && a.current == b.current;
}

inline uint zHash(const VornFeatureKey &key, uint seed = 0)
{
    return zHash(key.name, seed) ^ (zHash(key.current, seed) * 31u);
}

class VornFeatureSearch
{
public:
    VornFeatureSearch() : m_refCount(0) { }

    void ref() { ++m_refCount; }
    void deref()
    {
        if (!--m_refCount)
            delete this;
    }

    // Each ends with "/". A root need not exist: one that the run makes is
    // searched from then on.
    ZStringList roots;
    ZStampedHash<VornFeatureKey, ZString> lookupCache;

private:
    Z_DISABLE_COPY(VornFeatureSearch)

    int m_refCount;
};

#endif // VORNFEATURESEARCH_H
