// The caches that hold what one project knows, each in a typed slot, and the
// registry that clears them between projects.
//
// A ProjectCache<T> owns its cache: it makes an empty T on first use and enrols
// itself with the registry then; clearCaches destroys every enrolled slot's cache
// and empties the registry, so that the next use makes a new one and enrols again.
// clearCaches is called between projects and clears only what one project knows:
// what the run knows of the file system lives for the whole run, tied to the
// run's own changes (ZFileSystemStamp), since the run takes the files it reads as
// they were when it first looked, bar its own writes and commands.
#ifndef RUNCACHES_H
#define RUNCACHES_H

#include <memory>

// Destroys the cache of every slot used since the last call, in the order the
// slots were first used, and empties the registry.
void clearCaches();

// What the registry holds of a slot: a link in its list and the way to destroy
// the slot's cache. A slot destroyed while enrolled leaves the registry first.
class ProjectCacheSlot
{
public:
    ProjectCacheSlot(const ProjectCacheSlot &) = delete;
    ProjectCacheSlot &operator=(const ProjectCacheSlot &) = delete;

protected:
    ProjectCacheSlot() = default;
    ~ProjectCacheSlot();

    // Puts the slot at the end of the registry; it must not be enrolled yet.
    void enrol();

private:
    friend void clearCaches();
    virtual void destroyCache() = 0;

    ProjectCacheSlot *next = nullptr;
    bool enrolled = false;
};

// The slot of one cache of type T (default-constructible): empty until first
// used and again after clearCaches.
template <typename T> class ProjectCache : private ProjectCacheSlot
{
public:
    ProjectCache() = default;

    // The cache, made empty on first use after a clear.
    T &get()
    {
        if (!cache) {
            cache = std::make_unique<T>();
            enrol();
        }
        return *cache;
    }
    // Whether the cache exists now (it is made by get, destroyed by clearCaches).
    bool isMade() const { return cache != nullptr; }

private:
    void destroyCache() override { cache.reset(); }

    std::unique_ptr<T> cache;
};

#endif // RUNCACHES_H
