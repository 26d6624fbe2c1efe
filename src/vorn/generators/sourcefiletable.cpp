#include "generators/sourcefiletable.h"

#include "generators/sourcefilerecord.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

SourceFileTable::SourceFileTable()
    : buckets(static_cast<Node **>(calloc(BucketCount, sizeof(void *)))) // node pointers
{
    Z_CHECK_PTR(buckets);
}

SourceFileTable::~SourceFileTable()
{
    for (int i = 0; i < BucketCount; ++i) {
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

zuint32 SourceFileTable::hash(const char *key, int size, zuint32 start)
{
    zuint32 h = start;
    for (int i = 0; i < size; ++i) {
        h = (h << 4) + static_cast<unsigned char>(key[i]);
        const zuint32 g = h & 0xf0000000u;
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
    for (const Node *node = buckets[keyHash % BucketCount]; node; node = node->next) {
        if (node->keySize == size && memcmp(node->key, key, size_t(size)) == 0) {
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
    node->keySize = size;
    node->record = record;
    node->ownsRecord = ownsRecord;
    Node *&head = buckets[keyHash % BucketCount];
    node->next = head;
    head = node;
}
