// The registry of the per-project cache slots: a list linked through the slots
// themselves, so that it needs no storage of its own and stays valid however the
// slots and the registry are ordered at the end of the program.
#include "runcaches.h"

namespace {

// Constant-initialized: never constructed or destroyed after a slot.
ProjectCacheSlot *firstEnrolled = nullptr;
ProjectCacheSlot *lastEnrolled = nullptr;

} // namespace

ProjectCacheSlot::~ProjectCacheSlot()
{
    if (!enrolled)
        return;
    ProjectCacheSlot *previous = nullptr;
    for (ProjectCacheSlot *slot = firstEnrolled; slot; previous = slot, slot = slot->next) {
        if (slot != this)
            continue;
        (previous ? previous->next : firstEnrolled) = next;
        if (lastEnrolled == this)
            lastEnrolled = previous;
        return;
    }
}

void ProjectCacheSlot::enrol()
{
    enrolled = true;
    next = nullptr;
    (lastEnrolled ? lastEnrolled->next : firstEnrolled) = this;
    lastEnrolled = this;
}

void clearCaches()
{
    // Taken off the registry first: a cache's destructor may use another slot,
    // which then enrols afresh.
    ProjectCacheSlot *slot = firstEnrolled;
    firstEnrolled = nullptr;
    lastEnrolled = nullptr;
    while (slot) {
        ProjectCacheSlot *const following = slot->next;
        slot->enrolled = false;
        slot->next = nullptr;
        slot->destroyCache();
        slot = following;
    }
}
