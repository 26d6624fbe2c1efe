/*
 * Keeps chains of separately allocated nodes in an array of buckets, placed by a 28-bit hash of
 * the key bytes. The short forms of lookup and insert work out the hash and pass on to the forms
 * that take one. The bucket count is stored as its exponent, bucketBits, which bucketOf() reads
 * too, so a change of it needs a new array with every node placed again, as grow() does.
 */
#include "generators/sourcefiletable.h"

#include "generators/sourcefilerecord.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

namespace {

// log2 of SourceFileTable::InitialBucketCount.
constexpr int initialBits()
{
    // For 64 this counts up to 6. InitialBucketCount must be a power of two, or the array
    // allocated and bucketCount() would differ.
    int bits = 0;
    while ((1 << bits) < SourceFileTable::InitialBucketCount)
        ++bits;
    return bits;
}

} // namespace

SourceFileTable::SourceFileTable()
    : buckets(static_cast<Node **>(calloc(InitialBucketCount, sizeof(void *)))), // node pointers
      bucketBits(initialBits()),
      nodeCount(0)
{
    Z_CHECK_PTR(buckets);
}

SourceFileTable::~SourceFileTable()
{
    const int count = bucketCount();
    for (int i = 0; i < count; ++i) {
        for (Node *node = buckets[i]; node;) {
            Node *next = node->next;
            if (node->ownsRecord)
                delete node->record;
            free(node);
            node = next;
        }
    }
    free(buckets);
}

void SourceFileTable::grow()
{
    const int oldCount = bucketCount();
    // Kept aside because bucketCount() and bucketOf() speak of the new array once bucketBits is
    // raised.
    Node **old = buckets;
    ++bucketBits;
    buckets = static_cast<Node **>(calloc(size_t(bucketCount()), sizeof(void *)));
    Z_CHECK_PTR(buckets);
    for (int i = 0; i < oldCount; ++i) {
        // The chain reversed, then each node put at the head of its new bucket:
        // the nodes of one key (all in this chain) keep their order, newest first.
        Node *reversed = nullptr;
        for (Node *node = old[i]; node;) {
            Node *next = node->next;
            node->next = reversed;
            reversed = node;
            node = next;
        }
        for (Node *node = reversed; node;) {
            Node *next = node->next;
            // The bucket is the top bits of the mixed hash, so one more bit splits old bucket 5
            // between new buckets 10 and 11.
            Node *&head = buckets[bucketOf(node->keyHash)];
            node->next = head;
            head = node;
            node = next;
        }
    }
    free(old);
}

zuint32 SourceFileTable::hash(const char *key, int size, zuint32 start)
{
    zuint32 h = start;
    for (int i = 0; i < size; ++i) {
        h = (h << 4) + static_cast<unsigned char>(key[i]);
        const zuint32 g = h & 0xf0000000u;
        // Bits 28 to 31 are folded into bits 5 to 8 and then cleared, so the next shift by four
        // loses nothing.
        if (g)
            h ^= g >> 23;
        h &= 0x0fffffffu;
    }
    return h;
}

SourceFileRecord *SourceFileTable::lookup(const char *key, int size, bool *found) const
{
    return lookup(key, size, hash(key, size), found);
}

SourceFileRecord *SourceFileTable::lookup(
    const char *key, int size, zuint32 keyHash, bool *found) const
{
    for (const Node *node = buckets[bucketOf(keyHash)]; node; node = node->next) {
        if (node->keyHash == keyHash && node->keySize == size
            && memcmp(node->key, key, size_t(size)) == 0) {
            if (found)
                *found = true;
            return node->record;
        }
    }
    if (found)
        *found = false;
    return nullptr;
}

void SourceFileTable::insert(const char *key, int size, SourceFileRecord *record, bool ownsRecord)
{
    insert(key, size, hash(key, size), record, ownsRecord);
}

void SourceFileTable::insert(
    const char *key, int size, zuint32 keyHash, SourceFileRecord *record, bool ownsRecord)
{
    Node *node = static_cast<Node *>(malloc(offsetof(Node, key) + size_t(size) + 1));
    Z_CHECK_PTR(node);
    memcpy(node->key, key, size_t(size));
    node->key[size] = '\0';
    node->keyHash = keyHash;
    node->keySize = size;
    node->record = record;
    node->ownsRecord = ownsRecord;
    Node *&head = buckets[bucketOf(keyHash)];
    node->next = head;
    head = node;
    // The 65th node doubles 64 buckets to 128. Growth stops at 30 bits, as 1 << 31 does not fit an
    // int.
    if (++nodeCount > bucketCount() && bucketBits < 30)
        grow();
}
