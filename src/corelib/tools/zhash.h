// ZHash<Key, T>: the implicitly shared, copy-on-write hash table of the core library,
// with separate chaining over a prime number of buckets.
//
// Invariants: a default table points at the static shared null record and owns
// nothing until its first change. The hash seed is always 0 and the bucket counts
// are fixed primes, so the same sequence of operations always gives the same
// iteration order: buckets in index order, each chain in link order. The record
// itself is the end marker of every chain (its first word, like a node's next, is
// null). Equal keys of insertMulti stay adjacent, the newest first.
#ifndef ZHASH_H
#define ZHASH_H

#include "zglobal.h"
#include "zhashfunctions.h"
#include "zlist.h"
#include "ztypeinfo.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

// The untyped table: bucket array, growth and shrinking, node allocation and the
// walk from one node to the next in iteration order.
struct ZHashData
{
    // The untyped head of a node. ZHashNode begins with the same two members in the same order,
    // which lets the table code cast between the two.
    struct Node
    {
        Node *next;
        // The full hash, kept so that rehashing and copying need not hash the key again.
        uint h;
    };

    // Must stay the first member and null: the record is cast to Node * to end the chains, and a
    // null next is how the walks recognise it.
    Node *fakeNext;
    Node **buckets;
    ZRefCount ref;
    int size;
    int nodeSize;
    // The exponent set by the last capacity request; hasShrunk() does not go below it.
    short userNumBits;
    // The exponent behind numBuckets: 4 stands for 17 buckets, 5 for 37, 6 for 67.
    short numBits;
    int numBuckets;
    // Copied along with the nodes, because their stored hashes were made with it.
    uint seed;
    // When 0, copying the table makes a separate copy at once.
    uint sharable : 1;
    // Set for nodes aligned to more than 8 bytes. It selects the allocator, and freeNode() must
    // see the same value as allocateNode() did.
    uint strictAlignment : 1;
    uint reserved : 30;

    enum { MinNumBits = 4 };

    // Gives raw memory; the caller constructs the node in it.
    void *allocateNode(int nodeAlign);
    // Releases memory only; the node's destructor must have run before.
    void freeNode(void *node);
    // A copy of this table with ref 1; nodes are copied chain by chain in order.
    ZHashData *detachHelper(void (*duplicateNode)(Node *, void *), void (*deleteNode)(Node *),
        int nodeSize, int nodeAlign);
    // Destroys every node (deleteNode, then freeNode), the bucket array and the record.
    void freeNodes(void (*deleteNode)(Node *));
    // A negative hint is a wanted capacity, remembered in userNumBits; otherwise the hint is the
    // exponent itself. For -100, exponent 6 gives 67 buckets, which is too few, so 7 with 131 is
    // taken. Nodes are relinked and not moved in memory: node pointers survive, links into the
    // bucket array do not.
    void rehash(int hint);

    // The growth step before an insertion that adds a node.
    bool willGrow()
    {
        // Grows at one node per bucket: the 18th node in 17 buckets brings 37. A table without
        // buckets also passes this test, 0 against 0, and gets its first 17. True tells the caller
        // to look up its link again.
        if (size < numBuckets)
            return false;
        rehash(numBits + 1);
        return true;
    }
    // The shrinking step after a removal.
    void hasShrunk()
    {
        // Shrinks at an eighth of the buckets, by two exponents: with 67 buckets the limit is 8
        // nodes, and the table goes down to 17. The gap to the growth limit keeps alternating
        // insertions and removals from rehashing each time.
        if (size <= (numBuckets >> 3) && numBits > userNumBits)
            rehash(std::max(int(numBits) - 2, int(userNumBits)));
    }

    // Gives the end marker when no bucket holds a node, so begin() equals end() on an empty table.
    Node *firstNode();
    // The step to the next node in iteration order: inline while the chain goes on,
    // out of line (nextNode) at a chain's end, where the bucket scan starts.
    static Node *stepNode(Node *node)
    {
        // A null next means that node is itself the end marker; a null next->next means that the
        // chain ends here. Both go to nextNode(), which asserts on the first.
        Node *next = node->next;
        if (Z_LIKELY(next && next->next))
            return next;
        return nextNode(node);
    }
    static Node *nextNode(Node *node);
    // Chains link forward only, so this walks to the end marker to find the record and then
    // forward again from a chain's head. It accepts the end marker but not the first node, for
    // which it asserts.
    static Node *previousNode(Node *node);

    // Const, though tables hold it through a const_cast, so code that writes must detach first.
    static const ZHashData shared_null;
};

// The value type of a table used as a set. All its objects are equal, so comparing two sets comes
// down to their keys.
struct ZHashDummyValue
{
    bool operator==(const ZHashDummyValue &) const noexcept { return true; }
};

// next and h must stay first, matching ZHashData::Node. h and key are const because the node's
// place in the table depends on them.
template <class Key, class T> struct ZHashNode
{
    ZHashNode *next;
    const uint h;
    const Key key;
    T value;

    ZHashNode(const Key &key0, const T &value0, uint hash, ZHashNode *n)
        : next(n), h(hash), key(key0), value(value0)
    { }
    // The hashes are compared first, so the key's own comparison runs only when they match.
    bool same_key(uint h0, const Key &key0) const { return h0 == h && key0 == key; }
};

// The node of a set: no value.
template <class Key> struct ZHashNode<Key, ZHashDummyValue>
{
    // The empty value overlays the link, so a set node pays no space for it and node->value still
    // compiles. insert() does not assign it.
    union
    {
        ZHashNode *next;
        ZHashDummyValue value;
    };
    const uint h;
    const Key key;

    ZHashNode(const Key &key0, const ZHashDummyValue &, uint hash, ZHashNode *n)
        : next(n), h(hash), key(key0)
    { }
    bool same_key(uint h0, const Key &key0) const { return h0 == h && key0 == key; }
};

template <class Key, class T> class ZHash
{
    typedef ZHashNode<Key, T> Node;

    // One pointer with two readings: the record, and the typed end marker that links are compared
    // with. Changing d changes e as well.
    union
    {
        ZHashData *d;
        ZHashNode<Key, T> *e;
    };

    // Only a real node may be read through the result; the end marker has no key or value.
    static Node *concrete(ZHashData::Node *node) { return reinterpret_cast<Node *>(node); }

public:
    class const_iterator;

    // A bare node pointer. It survives growth, though the order around it may change, but after a
    // detach from a shared table it still points into the old one.
    class iterator
    {
        friend class const_iterator;
        friend class ZHash<Key, T>;
        ZHashData::Node *i;

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef T *pointer;
        typedef T &reference;

        // Points at nothing, not even an end marker, so it must be assigned before it is moved or
        // read.
        iterator() noexcept : i(nullptr) { }
        explicit iterator(void *node) noexcept : i(static_cast<ZHashData::Node *>(node)) { }

        const Key &key() const { return concrete(i)->key; }
        T &value() const { return concrete(i)->value; }
        T &operator*() const { return concrete(i)->value; }
        T *operator->() const { return &concrete(i)->value; }
        bool operator==(const iterator &o) const noexcept { return i == o.i; }
        bool operator!=(const iterator &o) const noexcept { return i != o.i; }
        iterator &operator++()
        {
            i = ZHashData::stepNode(i);
            return *this;
        }
        iterator operator++(int)
        {
            iterator r = *this;
            i = ZHashData::stepNode(i);
            return r;
        }
        iterator &operator--()
        {
            i = ZHashData::previousNode(i);
            return *this;
        }
        iterator operator--(int)
        {
            iterator r = *this;
            i = ZHashData::previousNode(i);
            return r;
        }
    };

    class const_iterator
    {
        friend class iterator;
        friend class ZHash<Key, T>;
        ZHashData::Node *i;

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef const T *pointer;
        typedef const T &reference;

        const_iterator() noexcept : i(nullptr) { }
        explicit const_iterator(void *node) noexcept : i(static_cast<ZHashData::Node *>(node)) { }
        const_iterator(const iterator &o) noexcept : i(o.i) { }

        const Key &key() const { return concrete(i)->key; }
        const T &value() const { return concrete(i)->value; }
        const T &operator*() const { return concrete(i)->value; }
        const T *operator->() const { return &concrete(i)->value; }
        bool operator==(const const_iterator &o) const noexcept { return i == o.i; }
        bool operator!=(const const_iterator &o) const noexcept { return i != o.i; }
        const_iterator &operator++()
        {
            i = ZHashData::stepNode(i);
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator r = *this;
            i = ZHashData::stepNode(i);
            return r;
        }
        const_iterator &operator--()
        {
            i = ZHashData::previousNode(i);
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator r = *this;
            i = ZHashData::previousNode(i);
            return r;
        }
    };

    typedef Key key_type;
    typedef T mapped_type;
    typedef T value_type;
    typedef zptrdiff difference_type;
    typedef int size_type;

    ZHash() noexcept : d(const_cast<ZHashData *>(&ZHashData::shared_null)) { }
    ZHash(std::initializer_list<std::pair<Key, T>> list) : ZHash()
    {
        // Entries go in by insert(), so for a repeated key the last value wins.
        reserve(int(list.size()));
        for (const auto &entry : list)
            insert(entry.first, entry.second);
    }
    ZHash(const ZHash &other) : d(other.d)
    {
        // The reference is taken first, so for an unsharable record detach() finds it shared,
        // copies it and gives that reference back.
        d->ref.ref();
        if (!d->sharable)
            detach();
    }
    ZHash(ZHash &&other) noexcept : d(other.d)
    {
        other.d = const_cast<ZHashData *>(&ZHashData::shared_null);
    }
    ~ZHash()
    {
        if (!d->ref.deref())
            freeData(d);
    }

    ZHash &operator=(const ZHash &other)
    {
        if (d != other.d) {
            // Takes hold of other's record before the old one is let go; the old one leaves with
            // the copy.
            ZHash copy(other);
            swap(copy);
        }
        return *this;
    }
    ZHash &operator=(ZHash &&other) noexcept
    {
        // The old content is released here and not left in other. Moving a table onto itself keeps
        // its content.
        ZHash moved(std::move(other));
        swap(moved);
        return *this;
    }
    void swap(ZHash &other) noexcept { std::swap(d, other.d); }

    bool operator==(const ZHash &other) const;
    bool operator!=(const ZHash &other) const { return !(*this == other); }

    int size() const noexcept { return d->size; }
    int count() const noexcept { return d->size; }
    bool isEmpty() const noexcept { return d->size == 0; }
    bool empty() const noexcept { return d->size == 0; }
    int capacity() const noexcept { return d->numBuckets; }
    void reserve(int size);
    // Drops an earlier capacity request, then settles on the smallest exponent from 4 up whose
    // bucket count is at least half the size: 100 nodes get 67 buckets.
    void squeeze() { reserve(1); }

    void detach()
    {
        // Changing methods call this before they look up a link, since one found earlier would
        // lead into the old table.
        if (d->ref.isShared())
            detach_helper();
    }
    bool isDetached() const noexcept { return !d->ref.isShared(); }
    bool isSharedWith(const ZHash &other) const noexcept { return d == other.d; }
    void setSharable(bool sharable)
    {
        // Detaching first keeps the flag from changing other tables' record; the test below keeps
        // it off the static one.
        if (!sharable)
            detach();
        if (d != &ZHashData::shared_null)
            d->sharable = sharable;
    }
    // Lets go of this table's reference only, so copies keep their content; a reserved capacity is
    // lost.
    void clear() { *this = ZHash(); }

    // The record, for code that inspects the table's shape (tests, debugging).
    const ZHashData *data_ptr() const noexcept { return d; }

    int remove(const Key &key);
    T take(const Key &key);
    bool contains(const Key &key) const { return *findNode(key) != e; }
    const Key key(const T &value) const;
    const Key key(const T &value, const Key &defaultKey) const;
    const T value(const Key &key) const;
    const T value(const Key &key, const T &defaultValue) const;
    T &operator[](const Key &key);
    const T operator[](const Key &key) const { return value(key); }

    ZList<Key> uniqueKeys() const;
    ZList<Key> keys() const;
    ZList<Key> keys(const T &value) const;
    ZList<T> values() const;
    ZList<T> values(const Key &key) const;
    int count(const Key &key) const;

    iterator begin()
    {
        // Looping through the non-const begin() and end() copies a shared table; the const forms
        // do not.
        detach();
        return iterator(d->firstNode());
    }
    iterator end()
    {
        detach();
        return iterator(e);
    }
    const_iterator begin() const { return const_iterator(d->firstNode()); }
    const_iterator end() const noexcept { return const_iterator(e); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const noexcept { return end(); }

    iterator erase(const_iterator it) { return erase(iterator(it.i)); }
    iterator erase(iterator it);

    iterator find(const Key &key);
    const_iterator find(const Key &key) const { return constFind(key); }
    const_iterator constFind(const Key &key) const { return const_iterator(*findNode(key)); }

    iterator insert(const Key &key, const T &value);
    iterator insertMulti(const Key &key, const T &value);
    ZHash &unite(const ZHash &other);

private:
    void detach_helper();
    void freeData(ZHashData *x) { x->freeNodes(deleteNode2); }
    // Neither unlinks the node nor lowers size: the caller reads next beforehand, then mends the
    // link and the count.
    void deleteNode(Node *node)
    {
        deleteNode2(reinterpret_cast<ZHashData::Node *>(node));
        d->freeNode(node);
    }
    static void deleteNode2(ZHashData::Node *node) { concrete(node)->~Node(); }
    static void duplicateNode(ZHashData::Node *original, void *newNode)
    {
        Node *source = concrete(original);
        // The null link is provisional; detachHelper() sets it as it builds the chain.
        new (newNode) Node(source->key, source->value, source->h, nullptr);
    }

    Node **findNode(const Key &key, uint h) const;
    Node **findNode(const Key &key, uint *hp = nullptr) const;
    Node *createNode(uint h, const Key &key, const T &value, Node **nextNode)
    {
        // The node goes in front of what the link points at: the end marker for a new key, or the
        // newest equal node for insertMulti(). Detaching and growing must be done by then.
        Node *node = new (d->allocateNode(int(alignof(Node)))) Node(key, value, h, *nextNode);
        *nextNode = node;
        ++d->size;
        return node;
    }
    bool isValidIterator(const iterator &it) const noexcept
    {
        // A chain ends on the record of the table that owns it, so an iterator of another table or
        // of an old copy ends elsewhere.
        ZHashData::Node *node = it.i;
        while (node->next)
            node = node->next;
        return static_cast<void *>(node) == static_cast<void *>(d);
    }
};

template <class Key, class T> struct ZTypeInfo<ZHash<Key, T>>
{
    // A table is one pointer and its record does not point back at it, so its bytes can be moved
    // without a constructor call.
    enum { isRelocatable = true, isPointer = false };
};

template <class Key, class T> void ZHash<Key, T>::detach_helper()
{
    ZHashData *x
        = d->detachHelper(duplicateNode, deleteNode2, int(sizeof(Node)), int(alignof(Node)));
    // The other owners may have gone while the copy was made; this reference is then the last and
    // frees the old record. d must still name it here, so it is replaced afterwards.
    if (!d->ref.deref())
        freeData(d);
    d = x;
}

template <class Key, class T> void ZHash<Key, T>::reserve(int size)
{
    detach();
    // The minus marks a capacity. A size of 0 is raised to 1, because 0 has no sign and would be
    // read as an exponent.
    d->rehash(-std::max(size, 1));
}

// Returns the link to the first matching node or, without a match, the link that holds the end
// marker. With the link in hand a caller can insert or unlink without walking the chain again,
// until a rehash or detach makes it stale.
template <class Key, class T>
inline typename ZHash<Key, T>::Node **ZHash<Key, T>::findNode(const Key &key, uint h) const
{
    Node **node;
    if (d->numBuckets) {
        node = reinterpret_cast<Node **>(&d->buckets[h % uint(d->numBuckets)]);
        Z_ASSERT(*node == e || (*node)->next);
        while (*node != e && !(*node)->same_key(h, key))
            node = &(*node)->next;
    } else {
        // No buckets: the link is the table's own record pointer, which reads as e.
        node = const_cast<Node **>(reinterpret_cast<Node *const *>(&e));
    }
    return node;
}

template <class Key, class T>
inline typename ZHash<Key, T>::Node **ZHash<Key, T>::findNode(const Key &key, uint *hp) const
{
    uint h = 0;
    // Without buckets nothing can match and the hash is skipped, unless the caller wants it for
    // the node it may add.
    if (d->numBuckets || hp) {
        h = zHash(key, d->seed);
        if (hp)
            *hp = h;
    }
    return findNode(key, h);
}

template <class Key, class T>
typename ZHash<Key, T>::iterator ZHash<Key, T>::insert(const Key &key, const T &value)
{
    detach();
    uint h;
    Node **node = findNode(key, &h);
    if (*node == e) {
        // Growth waits until the key proves new, so replacing a value never rehashes. It makes the
        // link stale, hence the second lookup with the hash already known.
        if (d->willGrow())
            node = findNode(key, h);
        return iterator(createNode(h, key, value, node));
    }
    // With several nodes for the key only the newest, which is found first, gets the value.
    if (!std::is_same<T, ZHashDummyValue>::value)
        (*node)->value = value;
    return iterator(*node);
}

template <class Key, class T>
typename ZHash<Key, T>::iterator ZHash<Key, T>::insertMulti(const Key &key, const T &value)
{
    detach();
    // A node is added in any case, so growing before the lookup saves looking twice.
    d->willGrow();
    uint h;
    Node **nextNode = findNode(key, &h);
    return iterator(createNode(h, key, value, nextNode));
}

// A missing key is inserted with a default value, so reading through this form can enlarge the
// table; the const form does not insert.
template <class Key, class T> T &ZHash<Key, T>::operator[](const Key &key)
{
    detach();
    uint h;
    Node **node = findNode(key, &h);
    if (*node == e) {
        if (d->willGrow())
            node = findNode(key, h);
        return createNode(h, key, T(), node)->value;
    }
    return (*node)->value;
}

template <class Key, class T> int ZHash<Key, T>::remove(const Key &key)
{
    // Returning early spares an empty shared table the detach.
    if (isEmpty())
        return 0;
    detach();
    const int oldSize = d->size;
    Node **node = findNode(key);
    if (*node != e) {
        bool deleteNext = true;
        do {
            Node *next = (*node)->next;
            // Decided before the node is destroyed, and from the stored keys: the argument may
            // itself be a reference to the key being deleted.
            deleteNext = next != e && next->key == (*node)->key;
            deleteNode(*node);
            *node = next;
            --d->size;
        } while (deleteNext);
        // Done once after the run, because a rehash inside the loop would make the link stale.
        d->hasShrunk();
    }
    return oldSize - d->size;
}

template <class Key, class T> T ZHash<Key, T>::take(const Key &key)
{
    if (isEmpty())
        return T();
    detach();
    Node **node = findNode(key);
    if (*node == e)
        return T();
    // Takes the newest value only; older nodes with the same key stay in the table.
    T t = std::move((*node)->value);
    Node *next = (*node)->next;
    deleteNode(*node);
    *node = next;
    --d->size;
    d->hasShrunk();
    return t;
}

template <class Key, class T> const T ZHash<Key, T>::value(const Key &key) const
{
    // A non-empty table has buckets: hash and walk directly.
    if (d->size == 0)
        return T();
    Node *node = *findNode(key, zHash(key, d->seed));
    // A missing key and a stored default value look the same here; contains() tells them apart.
    return node == e ? T() : node->value;
}

template <class Key, class T>
const T ZHash<Key, T>::value(const Key &key, const T &defaultValue) const
{
    if (d->size == 0)
        return defaultValue;
    Node *node = *findNode(key, zHash(key, d->seed));
    return node == e ? defaultValue : node->value;
}

template <class Key, class T> const Key ZHash<Key, T>::key(const T &value) const
{
    return key(value, Key());
}

template <class Key, class T>
const Key ZHash<Key, T>::key(const T &value, const Key &defaultKey) const
{
    // Values are not indexed, so this scans the table and returns the first match in iteration
    // order.
    for (const_iterator it = begin(); it != end(); ++it) {
        if (it.value() == value)
            return it.key();
    }
    return defaultKey;
}

template <class Key, class T> ZList<Key> ZHash<Key, T>::uniqueKeys() const
{
    ZList<Key> result;
    result.reserve(size());
    const_iterator it = begin();
    while (it != end()) {
        // Equal keys are adjacent, so skipping the rest of each run is enough to list a key once.
        const Key &current = it.key();
        result.append(current);
        do {
            ++it;
        } while (it != end() && it.key() == current);
    }
    return result;
}

template <class Key, class T> ZList<Key> ZHash<Key, T>::keys() const
{
    ZList<Key> result;
    result.reserve(size());
    for (const_iterator it = begin(); it != end(); ++it)
        result.append(it.key());
    return result;
}

template <class Key, class T> ZList<Key> ZHash<Key, T>::keys(const T &value) const
{
    ZList<Key> result;
    for (const_iterator it = begin(); it != end(); ++it) {
        if (it.value() == value)
            result.append(it.key());
    }
    return result;
}

template <class Key, class T> ZList<T> ZHash<Key, T>::values() const
{
    ZList<T> result;
    result.reserve(size());
    for (const_iterator it = begin(); it != end(); ++it)
        result.append(it.value());
    return result;
}

template <class Key, class T> ZList<T> ZHash<Key, T>::values(const Key &key) const
{
    ZList<T> result;
    Node *node = *findNode(key);
    // The first different key ends the run, so the values come newest first.
    while (node != e && node->key == key) {
        result.append(node->value);
        node = node->next;
    }
    return result;
}

template <class Key, class T> int ZHash<Key, T>::count(const Key &key) const
{
    int n = 0;
    Node *node = *findNode(key);
    while (node != e && node->key == key) {
        ++n;
        node = node->next;
    }
    return n;
}

template <class Key, class T> typename ZHash<Key, T>::iterator ZHash<Key, T>::find(const Key &key)
{
    // Detaches even if the key is then not found, since the iterator allows writing.
    detach();
    return iterator(*findNode(key));
}

template <class Key, class T> typename ZHash<Key, T>::iterator ZHash<Key, T>::erase(iterator it)
{
    Z_ASSERT_X(
        isValidIterator(it), "ZHash::erase", "The specified iterator argument 'it' is invalid");
    if (it == iterator(e))
        return it;

    if (d->ref.isShared()) {
        // Find the same node in the copy: same bucket, same distance from its head.
        const int bucket = int(it.i->h % uint(d->numBuckets));
        iterator walker(d->buckets[bucket]);
        int steps = 0;
        while (walker != it) {
            ++steps;
            ++walker;
        }
        detach();
        // The copy has the same buckets and chain order, so the counted distance leads to the same
        // entry.
        it = iterator(d->buckets[bucket]);
        while (steps-- > 0)
            ++it;
    }

    iterator next = it;
    // Must be found while the node still exists, as the step reads its link and hash.
    ++next;
    Node *node = concrete(it.i);
    Node **link = reinterpret_cast<Node **>(&d->buckets[node->h % uint(d->numBuckets)]);
    while (*link != node)
        link = &(*link)->next;
    *link = node->next;
    deleteNode(node);
    // The table is not shrunk here: a rehash would change the order, and a loop that erases as it
    // goes could then miss nodes or meet them twice.
    --d->size;
    return next;
}

template <class Key, class T> ZHash<Key, T> &ZHash<Key, T>::unite(const ZHash &other)
{
    if (d == &ZHashData::shared_null) {
        *this = other;
        return *this;
    }
    // Holds other's record unchanged during the insertions, even when a table is united with
    // itself.
    ZHash copy(other);
    // Goes backward because insertMulti() puts the newest first: values 3, 2 of one key go in as
    // 2, then 3, and read 3, 2 again.
    for (const_iterator it = copy.end(); it != copy.begin();) {
        --it;
        insertMulti(it.key(), it.value());
    }
    return *this;
}

template <class Key, class T> bool ZHash<Key, T>::operator==(const ZHash &other) const
{
    if (size() != other.size())
        return false;
    if (d == other.d)
        return true;
    // Runs of equal keys must hold the same values, in any order.
    const_iterator it = begin();
    while (it != end()) {
        const Key &current = it.key();
        ZList<T> mine;
        do {
            mine.append(it.value());
            ++it;
        } while (it != end() && it.key() == current);
        // As the total sizes are equal, matching every run of this table leaves no room for an
        // extra key in the other.
        const ZList<T> theirs = other.values(current);
        // The sizes must be compared first: this form of is_permutation takes the second range to
        // be as long as the first.
        if (mine.size() != theirs.size()
            || !std::is_permutation(mine.begin(), mine.end(), theirs.begin()))
            return false;
    }
    return true;
}

#endif // ZHASH_H
