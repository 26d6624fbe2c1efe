// The untyped hash table core: prime bucket counts, rehashing, copying and freeing
// of whole tables, and the walk over the nodes in iteration order.
#include "zhash.h"

#include <stdlib.h>

namespace {

// prime(n) = 2^n + primeDeltas[n]: for n from 2 to 26 the smallest prime above 2^n.
const uchar primeDeltas[] = { 0, 0, 1, 3, 1, 5, 3, 3, 1, 9, 7, 5, 3, 17, 27, 3, 1, 29, 3, 21, 7, 17,
    15, 9, 43, 35, 15, 0, 0, 0, 0, 0 };

int primeForNumBits(int numBits)
{
    return int((1u << numBits) + primeDeltas[numBits]);
}

// How many buckets ahead the iteration asks for the chain heads.
constexpr int prefetchDistance = 8;

// The exponent for a table that should hold `hint` entries without growing.
int countBits(int hint)
{
    int numBits = 0;
    for (int bits = hint; bits > 1; bits >>= 1)
        ++numBits;
    // 2^30 buckets is the most an int count holds.
    if (numBits >= 30)
        return 30;
    if (primeForNumBits(numBits) < hint)
        ++numBits;
    return numBits;
}

// The process-wide seed: all bits set until the first table is made, then 0 for
// good, so that every table hashes the same way on every run.
uint globalSeed = uint(-1);

} // namespace

const ZHashData ZHashData::shared_null = {
    nullptr,
    nullptr,
    { -1 },
    0,
    0,
    MinNumBits,
    0,
    0,
    0,
    1,
    0,
    0,
};

void *ZHashData::allocateNode(int nodeAlign)
{
    void *node = strictAlignment ? zMallocAligned(size_t(nodeSize), size_t(nodeAlign))
                                 : malloc(size_t(nodeSize));
    Z_CHECK_PTR(node);
    return node;
}

void ZHashData::freeNode(void *node)
{
    if (strictAlignment)
        zFreeAligned(node);
    else
        free(node);
}

ZHashData *ZHashData::detachHelper(
    void (*duplicateNode)(Node *, void *), void (*deleteNode)(Node *), int nodeSize, int nodeAlign)
{
    Z_UNUSED(deleteNode); // allocation failures end the process: nothing to unwind
    const bool fromNull = this == &shared_null;
    if (fromNull && globalSeed == uint(-1))
        globalSeed = 0;

    ZHashData *d = new ZHashData;
    d->fakeNext = nullptr;
    d->buckets = nullptr;
    d->ref.atomic = 1;
    d->size = size;
    d->nodeSize = nodeSize;
    d->userNumBits = userNumBits;
    d->numBits = numBits;
    d->numBuckets = numBuckets;
    d->seed = fromNull ? globalSeed : seed;
    d->sharable = 1;
    d->strictAlignment = nodeAlign > 8 ? 1 : 0;
    d->reserved = 0;

    if (numBuckets <= 0)
        return d;

    Node *oldEnd = reinterpret_cast<Node *>(this);
    Node *newEnd = reinterpret_cast<Node *>(d);
    d->buckets = new Node *[size_t(numBuckets)];
    for (int i = 0; i < numBuckets; ++i) {
        Node **link = &d->buckets[i];
        for (Node *old = buckets[i]; old != oldEnd; old = old->next) {
            Node *dup = static_cast<Node *>(d->allocateNode(nodeAlign));
            duplicateNode(old, dup);
            *link = dup;
            link = &dup->next;
        }
        *link = newEnd;
    }
    return d;
}

void ZHashData::freeNodes(void (*deleteNode)(Node *))
{
    Node *e = reinterpret_cast<Node *>(this);
    for (int i = 0; i < numBuckets; ++i) {
        Node *node = buckets[i];
        while (node != e) {
            Node *next = node->next;
            deleteNode(node);
            freeNode(node);
            node = next;
        }
    }
    delete[] buckets;
    delete this;
}

void ZHashData::rehash(int hint)
{
    if (hint < 0) {
        hint = std::max(countBits(-hint), int(MinNumBits));
        userNumBits = short(hint);
        while (primeForNumBits(hint) < (size >> 1))
            ++hint;
    } else if (hint < MinNumBits) {
        hint = MinNumBits;
    }
    if (numBits == hint)
        return;

    Node *e = reinterpret_cast<Node *>(this);
    Node **oldBuckets = buckets;
    const int oldNumBuckets = numBuckets;

    const int count = primeForNumBits(hint);
    buckets = new Node *[size_t(count)];
    for (int i = 0; i < count; ++i)
        buckets[i] = e;
    numBits = short(hint);
    numBuckets = count;

    // Runs of nodes with the same hash move together, keeping their order, to the
    // end of their new chain.
    for (int i = 0; i < oldNumBuckets; ++i) {
        Node *first = oldBuckets[i];
        while (first != e) {
            const uint h = first->h;
            Node *last = first;
            while (last->next != e && last->next->h == h)
                last = last->next;
            Node *afterLast = last->next;
            Node **link = &buckets[h % uint(numBuckets)];
            while (*link != e)
                link = &(*link)->next;
            last->next = e;
            *link = first;
            first = afterLast;
        }
    }
    delete[] oldBuckets;
}

ZHashData::Node *ZHashData::firstNode()
{
    Node *e = reinterpret_cast<Node *>(this);
    for (int i = 0; i < numBuckets; ++i) {
        if (buckets[i] != e)
            return buckets[i];
    }
    return e;
}

ZHashData::Node *ZHashData::nextNode(Node *node)
{
    Node *next = node->next;
    Z_ASSERT_X(next, "ZHash", "Iterating beyond end()");
    if (next->next)
        return next;

    // next is the end marker, that is the table's own record.
    ZHashData *d = reinterpret_cast<ZHashData *>(next);
    // The nodes lie wherever they were allocated, so each step waits for memory: the
    // heads of the buckets a few places ahead are fetched while this one is scanned.
    const int count = d->numBuckets;
    Node **buckets = d->buckets;
    for (int i = int(node->h % uint(count)) + 1; i < count; ++i) {
        if (i + prefetchDistance < count)
            __builtin_prefetch(buckets[i + prefetchDistance]);
        if (buckets[i] != next)
            return buckets[i];
    }
    return next;
}

ZHashData::Node *ZHashData::previousNode(Node *node)
{
    Node *e = node;
    while (e->next)
        e = e->next;
    ZHashData *d = reinterpret_cast<ZHashData *>(e);

    // Within the node's own chain the predecessor is the node linking to it; before
    // the chain's head, the last node of the nearest non-empty earlier chain.
    int bucket = node == e ? d->numBuckets - 1 : int(node->h % uint(d->numBuckets));
    Node *stop = node;
    for (; bucket >= 0; --bucket, stop = e) {
        Node *head = d->buckets[bucket];
        if (head == stop)
            continue;
        Node *previous = head;
        while (previous->next != stop)
            previous = previous->next;
        return previous;
    }
    Z_ASSERT_X(false, "ZHash", "Iterating backward beyond begin()");
    return e;
}
