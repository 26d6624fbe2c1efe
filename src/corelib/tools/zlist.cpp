// The slot machinery of ZList: block allocation, growth and the placement of the
// used run inside its block.
#include "zlist.h"

#include <stdlib.h>
#include <string.h>

namespace {

const size_t slotSize = sizeof(void *);

// Allocation failures, and sizes the growth arithmetic could not represent (-1),
// are reported as out of memory naming this file.
ZListData::Data *allocateBlock(int bytes)
{
    void *block = bytes < 0 ? nullptr : malloc(size_t(bytes));
    Z_CHECK_PTR(block);
    return static_cast<ZListData::Data *>(block);
}

ZListData::Data *reallocateBlock(ZListData::Data *old, int bytes)
{
    void *block = bytes < 0 ? nullptr : ::realloc(old, size_t(bytes));
    Z_CHECK_PTR(block);
    return static_cast<ZListData::Data *>(block);
}

void moveSlots(void **to, void **from, int count)
{
    if (count > 0)
        memmove(to, from, size_t(count) * slotSize);
}

} // namespace

// With alloc at 0 there is no free slot to write into, so the first element added has to obtain a
// block of its own.
const ZListData::Data ZListData::shared_null = { { -1 }, 0, 0, 0, { nullptr } };

// On return d is the new block, whose slots hold no elements yet although begin and end already
// span size + c. The old block's count is untouched, so the caller drops its reference after
// copying.
ZListData::Data *ZListData::detachGrow(int *i, int c)
{
    Data *old = d;
    const int oldSize = old->end - old->begin;
    // Computed wide: a count past the int range asks for an impossible block.
    const zint64 wanted = zint64(oldSize) + c;
    const CalculateGrowingBlockSizeResult block
        = zCalculateGrowingBlockSize(size_t(wanted), slotSize, DataHeaderSize);
    Data *t = allocateBlock(block.size);
    const int newSize = int(wanted);
    const int alloc = block.elementCount;

    int first;
    if (*i < 0) {
        *i = 0;
        // Centres the run: alloc 13 and newSize 5 begin at slot 4, with four free slots on each
        // side.
        first = (alloc - newSize) >> 1;
    } else if (*i > oldSize) {
        *i = oldSize;
        // ZList::append() passes INT_MAX to land here: the run starts at slot 0 and all the free
        // room lies behind it.
        first = 0;
    } else {
        // Room goes to the side the gap is nearer to.
        first = *i < (oldSize >> 1) ? (alloc - newSize) >> 1 : 0;
    }

    t->ref.atomic = 1;
    t->alloc = alloc;
    t->begin = first;
    t->end = first + newSize;
    d = t;
    return old;
}

// begin and end are taken over unchanged, so a list with elements needs alloc to be at least
// old->end. Free room in front is kept as well.
ZListData::Data *ZListData::detach(int alloc)
{
    Data *old = d;
    Data *t = allocateBlock(zCalculateBlockSize(size_t(alloc), slotSize, DataHeaderSize));
    t->ref.atomic = 1;
    t->alloc = alloc;
    if (alloc) {
        t->begin = old->begin;
        t->end = old->end;
    } else {
        t->begin = 0;
        t->end = 0;
    }
    d = t;
    return old;
}

// Slots keep their indexes, so alloc must not fall below end. The block may move, which leaves
// slot pointers taken earlier dangling.
void ZListData::realloc(int alloc)
{
    Z_ASSERT(!d->ref.isShared());
    d = reallocateBlock(d, zCalculateBlockSize(size_t(alloc), slotSize, DataHeaderSize));
    d->alloc = alloc;
    if (!alloc)
        d->begin = d->end = 0;
}

void ZListData::reallocGrow(int growth)
{
    Z_ASSERT(!d->ref.isShared());
    const CalculateGrowingBlockSizeResult block
        = zCalculateGrowingBlockSize(size_t(zint64(d->alloc) + growth), slotSize, DataHeaderSize);
    d = reallocateBlock(d, block.size);
    d->alloc = block.elementCount;
}

void ZListData::dispose(Data *block)
{
    Z_ASSERT(!block->ref.isShared());
    free(block);
}

void **ZListData::append(int n)
{
    Z_ASSERT(!d->ref.isShared());
    int e = d->end;
    if (e + n > d->alloc) {
        const int b = d->begin;
        // With alloc 12, begin 9, end 12 and n 1, 8 >= 8 holds: three slots move to the front, end
        // becomes 4 and slot 3 is returned.
        if (b - n >= 2 * d->alloc / 3) {
            // Most of the block is free room at the front: slide the run down
            // instead of growing.
            e -= b;
            moveSlots(d->array, d->array + b, e);
            d->begin = 0;
        } else {
            reallocGrow(n);
        }
    }
    d->end = e + n;
    return d->array + e;
}

void **ZListData::append()
{
    return append(1);
}

void **ZListData::append(const ZListData &other)
{
    return append(other.d->end - other.d->begin);
}

void **ZListData::prepend()
{
    Z_ASSERT(!d->ref.isShared());
    if (d->begin == 0) {
        // With alloc 12 and end 3 there is no growth: begin becomes 12 - 6 = 6, end becomes 9 and
        // slot 5 is returned.
        if (d->end >= d->alloc / 3)
            reallocGrow(1);
        // A short run keeps room after it too; a long one moves to the very end.
        if (d->end < d->alloc / 3)
            d->begin = d->alloc - 2 * d->end;
        else
            d->begin = d->alloc - d->end;
        moveSlots(d->array + d->begin, d->array, d->end);
        d->end += d->begin;
    }
    return d->array + --d->begin;
}

void **ZListData::insert(int i)
{
    Z_ASSERT(!d->ref.isShared());
    if (i <= 0)
        return prepend();
    const int size = d->end - d->begin;
    if (i >= size)
        return append(1);

    // With room at both ends the shorter side moves: for size 10 and i 3, three slots shift left
    // rather than seven right.
    bool leftward = false;
    if (d->begin == 0) {
        if (d->end == d->alloc)
            reallocGrow(1);
    } else {
        leftward = d->end == d->alloc || i < size - i;
    }

    if (leftward) {
        --d->begin;
        moveSlots(d->array + d->begin, d->array + d->begin + 1, i);
    } else {
        moveSlots(d->array + d->begin + i + 1, d->array + d->begin + i, size - i);
        ++d->end;
    }
    return d->array + d->begin + i;
}

// The caller has already destroyed the element; the shift overwrites its word or leaves it outside
// the run.
void ZListData::remove(int i)
{
    Z_ASSERT(!d->ref.isShared());
    const int size = d->end - d->begin;
    if (i < size - i) {
        moveSlots(d->array + d->begin + 1, d->array + d->begin, i);
        ++d->begin;
    } else {
        moveSlots(d->array + d->begin + i, d->array + d->begin + i + 1, size - i - 1);
        --d->end;
    }
}

void ZListData::remove(int i, int n)
{
    Z_ASSERT(!d->ref.isShared());
    const int size = d->end - d->begin;
    // For size 10, i 1 and n 4 the middle is 3, nearer the front, so one slot moves up by 4 and
    // begin follows it.
    const int middle = i + n / 2;
    if (middle < size - middle) {
        moveSlots(d->array + d->begin + n, d->array + d->begin, i);
        d->begin += n;
    } else {
        moveSlots(d->array + d->begin + i, d->array + d->begin + i + n, size - i - n);
        d->end -= n;
    }
}

// Rotates the slots between the two places: moving 1 to 3 in A B C D gives A C D B.
void ZListData::move(int from, int to)
{
    Z_ASSERT(!d->ref.isShared());
    if (from == to)
        return;
    void **first = d->array + d->begin;
    void *moved = first[from];
    if (from < to)
        moveSlots(first + from, first + from + 1, to - from);
    else
        moveSlots(first + to + 1, first + to, from - to);
    first[to] = moved;
}
