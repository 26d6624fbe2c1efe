#include "generators/sourcefilerecord.h"

#include <stdlib.h>

SourceFileChildren::~SourceFileChildren()
{
    free(items);
}

void SourceFileChildren::append(SourceFileRecord *record)
{
    if (used == capacity) {
        const int grown = capacity + GrowBy;
        // An array of object pointers, all of the size of an untyped one.
        void *moved = realloc(items, sizeof(void *) * size_t(grown));
        Z_CHECK_PTR(moved);
        items = static_cast<SourceFileRecord **>(moved);
        capacity = grown;
    }
    items[used++] = record;
}
