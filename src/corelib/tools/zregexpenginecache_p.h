// The process-wide cache of compiled regular-expression engines that no ZRegExp
// uses any more, keyed by pattern text, pattern syntax and case sensitivity and
// limited to a total cost of 100, the least recently parked evicted first.
//
// The cache owns the engines parked in it; an engine is either attached to objects
// or parked here, never both, and at most one engine is parked per key. Parked
// keys own their pattern text: a pattern over the caller's units is copied.
#ifndef ZREGEXPENGINECACHE_P_H
#define ZREGEXPENGINECACHE_P_H

#include "zglobal.h"
#include "zhash.h"
#include "zstring.h"

class ZRegExpEngine;

struct ZRegExpEngineKey
{
    ZString pattern;
    int patternSyntax;
    int cs;

    bool operator==(const ZRegExpEngineKey &other) const
    {
        return pattern == other.pattern && patternSyntax == other.patternSyntax && cs == other.cs;
    }
};

uint zHash(const ZRegExpEngineKey &key, uint seed = 0);

class ZRegExpEngineCache
{
public:
    ZRegExpEngineCache();
    ~ZRegExpEngineCache();
    Z_DISABLE_COPY(ZRegExpEngineCache)

    ZRegExpEngine *takeEngine(const ZRegExpEngineKey &key);
    bool insertEngine(const ZRegExpEngineKey &key, ZRegExpEngine *engine, int cost);
    int totalCost() const { return total; }
    int count() const { return index.size(); }

    static constexpr int maxCost = 100;

private:
    struct Entry
    {
        ZRegExpEngineKey key;
        ZRegExpEngine *engine;
        int cost;
        Entry *moreRecent;
        Entry *lessRecent;
    };

    void unlink(Entry *entry);
    void removeEngine(Entry *entry);

    Entry *mostRecent;
    Entry *leastRecent;
    ZHash<ZRegExpEngineKey, Entry *> index;
    int total;
};

// The process's cache, created on first use; null once it has been destroyed at exit.
ZRegExpEngineCache *zRegExpEngineCacheInstance();

#endif // ZREGEXPENGINECACHE_P_H
