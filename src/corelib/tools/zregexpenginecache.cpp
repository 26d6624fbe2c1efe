/*
 * Parks engines in entries reached two ways: a hash index finds one by key, and a doubly linked
 * list orders them by when they were parked. Taking an engine removes its entry, so parking it
 * again puts it at the recent end. Every removal passes through unlink, which keeps list, index
 * and total in step.
 */
#include "zregexpenginecache_p.h"

#include "zregexpengine_p.h"

namespace {

// The key as the cache keeps it: a pattern over the caller's units (fromRawData)
// is copied into an own block, since a parked engine outlives the object that
// parked it. Ordinary strings are shared as they are.
ZRegExpEngineKey ownedKey(const ZRegExpEngineKey &key)
{
    ZRegExpEngineKey owned = key;
    if (owned.pattern.isRawData())
        owned.pattern.detach();
    return owned;
}

} // namespace

uint zHash(const ZRegExpEngineKey &key, uint seed)
{
    uint patternHash = 0;
    const ZChar *unit = key.pattern.unicode();
    for (int i = 0; i < key.pattern.size(); ++i)
        patternHash = 31 * patternHash + unit[i].unicode();
    const uint parts[3] = { patternHash, uint(key.patternSyntax), uint(key.cs) };
    uint h = seed;
    for (uint x : parts)
        h ^= x + 0x9e3779b9u + (h << 6) + (h >> 2);
    return h;
}

ZRegExpEngineCache::ZRegExpEngineCache() : mostRecent(nullptr), leastRecent(nullptr), total(0) { }

ZRegExpEngineCache::~ZRegExpEngineCache()
{
    while (leastRecent)
        removeEngine(leastRecent);
}

// Frees nothing, so the caller still has to delete the entry. A missing neighbour means the entry
// was at that end of the list, whose end pointer then moves.
void ZRegExpEngineCache::unlink(Entry *entry)
{
    if (entry->moreRecent)
        entry->moreRecent->lessRecent = entry->lessRecent;
    else
        mostRecent = entry->lessRecent;
    if (entry->lessRecent)
        entry->lessRecent->moreRecent = entry->moreRecent;
    else
        leastRecent = entry->moreRecent;
    total -= entry->cost;
    index.remove(entry->key);
}

void ZRegExpEngineCache::removeEngine(Entry *entry)
{
    unlink(entry);
    delete entry->engine;
    delete entry;
}

ZRegExpEngine *ZRegExpEngineCache::takeEngine(const ZRegExpEngineKey &key)
{
    Entry *entry = index.value(key, nullptr);
    if (!entry)
        return nullptr;
    unlink(entry);
    ZRegExpEngine *engine = entry->engine;
    delete entry;
    return engine;
}

// Takes ownership of the engine whatever the result: false means it is already deleted, so the
// caller must not touch it again.
bool ZRegExpEngineCache::insertEngine(const ZRegExpEngineKey &key, ZRegExpEngine *engine, int cost)
{
    if (Entry *existing = index.value(key, nullptr))
        removeEngine(existing);
    if (cost > maxCost) {
        delete engine;
        return false;
    }
    // With total 90 and cost 20, entries go until total is at most 80.
    while (leastRecent && total > maxCost - cost)
        removeEngine(leastRecent);

    Entry *entry = new Entry;
    Z_CHECK_PTR(entry);
    entry->key = ownedKey(key);
    entry->engine = engine;
    entry->cost = cost;
    entry->moreRecent = nullptr;
    entry->lessRecent = mostRecent;
    if (mostRecent)
        mostRecent->moreRecent = entry;
    else
        leastRecent = entry;
    mostRecent = entry;
    // Uses the entry's own key, because the caller's pattern units may not outlive this call.
    index.insert(entry->key, entry);
    total += cost;
    return true;
}
