// A hash table of the dependency scanner: byte keys to records.
//
// The table starts small (a project's scanner makes two, most of them for a few
// dozen files) and doubles its buckets when it holds more nodes than buckets;
// nothing is ever removed. Insertion puts a node at the head of its bucket
// without looking for the key, and growing keeps the order of the nodes of one
// key, so a lookup finds the latest insertion of a key. Each node keeps a private copy of its key
// and may own its record (deleted with the table); a node may also hold no record at all, which a
// lookup reports as found but null.
#ifndef SOURCEFILETABLE_H
#define SOURCEFILETABLE_H

#include "zglobal.h"

struct SourceFileRecord;

class SourceFileTable
{
public:
    enum { InitialBucketCount = 64 };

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

    int bucketCount() const { return 1 << bucketBits; }

private:
    struct Node
    {
        Node *next;
        SourceFileRecord *record;
        zuint32 keyHash;
        int keySize;
        bool ownsRecord;
        char key[1]; // keySize bytes and a terminating zero
    };

    // The bucket of a hash: its top bits once mixed, since the low bits of the
    // key hash follow the last bytes alone (".h", ".cpp").
    int bucketOf(zuint32 keyHash) const
    {
        return int((keyHash * 0x9e3779b1u) >> (32 - bucketBits));
    }
    void grow();

    Node **buckets;
    int bucketBits;
    int nodeCount;
};

#endif // SOURCEFILETABLE_H
