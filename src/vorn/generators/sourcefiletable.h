// A fixed hash table of the dependency scanner: byte keys to records.
//
// The table has BucketCount buckets and never grows or rehashes. Insertion puts a
// node at the head of its bucket without looking for the key, so a lookup finds the
// latest insertion of a key. Each node keeps a private copy of its key and may own
// its record (deleted with the table); a node may also hold no record at all, which
// a lookup reports as found but null.
#ifndef SOURCEFILETABLE_H
#define SOURCEFILETABLE_H

#include "zglobal.h"

struct SourceFileRecord;

class SourceFileTable
{
public:
    enum { BucketCount = 3037 };

    SourceFileTable();
    ~SourceFileTable();
    Z_DISABLE_COPY(SourceFileTable)

    // The record of the newest node with exactly these key bytes, null when there is
    // none. *found, when given, tells a node holding no record from a missing key.
    SourceFileRecord *lookup(const char *key, int size, bool *found = nullptr) const;
    void insert(const char *key, int size, SourceFileRecord *record, bool ownsRecord);
    // The same with the key's hash already worked out (hash of the same bytes).
    SourceFileRecord *lookup(const char *key, int size, zuint32 keyHash, bool *found) const;
    void insert(
        const char *key, int size, zuint32 keyHash, SourceFileRecord *record, bool ownsRecord);

    // The hash of the key bytes; given the hash of bytes before them as start,
    // the hash of the whole (so a common prefix is hashed once).
    static zuint32 hash(const char *key, int size, zuint32 start = 0);

private:
    struct Node
    {
        Node *next;
        SourceFileRecord *record;
        int keySize;
        bool ownsRecord;
        char key[1]; // keySize bytes and a terminating zero
    };

    Node **buckets;
};

#endif // SOURCEFILETABLE_H
