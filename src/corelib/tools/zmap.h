// ZMap<Key, T>: the implicitly shared, copy-on-write ordered map of the core library,
// a red-black tree iterated in ascending order of Key's less-than.
//
// Invariants: a default map points at the static shared null record and owns
// nothing until its first change. Two keys are equal when neither is less than the
// other. The record's header node is end(): its left child is the root, its right
// child is always null and its parent word is 0; climbing the parents from any node
// ends there. mostLeftNode is begin() (the header itself when the map is empty).
#ifndef ZMAP_H
#define ZMAP_H

#include "zglobal.h"
#include "zlist.h"
#include "ztypeinfo.h"

#include <initializer_list>
#include <iterator>
#include <new>
#include <utility>

// One tree node without its key and value: the parent's address with the colour
// in bit 0 (0 red, 1 black), and the two children.
struct ZMapNodeBase
{
    zuintptr p;
    ZMapNodeBase *left;
    ZMapNodeBase *right;

    enum Color { Red = 0, Black = 1 };
    // parent() strips two low bits although the colour uses one, so nodes and the header must sit
    // at addresses divisible by four.
    enum { Mask = 3 };

    const ZMapNodeBase *nextNode() const;
    ZMapNodeBase *nextNode()
    {
        return const_cast<ZMapNodeBase *>(static_cast<const ZMapNodeBase *>(this)->nextNode());
    }
    const ZMapNodeBase *previousNode() const;
    ZMapNodeBase *previousNode()
    {
        return const_cast<ZMapNodeBase *>(static_cast<const ZMapNodeBase *>(this)->previousNode());
    }

    Color color() const noexcept { return Color(p & Black); }
    void setColor(Color c) noexcept
    {
        if (c == Black)
            p |= Black;
        else
            p &= ~zuintptr(Black);
    }
    ZMapNodeBase *parent() const noexcept
    {
        return reinterpret_cast<ZMapNodeBase *>(p & ~zuintptr(Mask));
    }
    // Keeps the colour, so relinking a node during a rotation does not recolour it.
    void setParent(ZMapNodeBase *parent) noexcept { p = (p & zuintptr(Mask)) | zuintptr(parent); }
};

// The untyped tree: node allocation, red-black insertion and deletion, freeing.
struct ZMapDataBase
{
    ZRefCount ref;
    // Number of nodes, with equal keys counted separately.
    int size;
    ZMapNodeBase header;
    // Kept up to date by insertion and deletion, so that begin() need not descend the tree.
    ZMapNodeBase *mostLeftNode;

    void rotateLeft(ZMapNodeBase *x);
    void rotateRight(ZMapNodeBase *x);
    void rebalance(ZMapNodeBase *x);
    // Unlinks, repairs the colours and frees the node; its key and value must be
    // destroyed already. alignment is that of the typed node.
    void freeNodeAndRebalance(ZMapNodeBase *z, int alignment = 0);
    void recalcMostLeftNode();

    // A zero-filled node of `size` bytes; linked under parent (as its left or
    // right child, then rebalanced) when parent is given.
    ZMapNodeBase *createNode(int size, int alignment, ZMapNodeBase *parent, bool left);
    void freeTree(ZMapNodeBase *root, int alignment);

    static const ZMapDataBase shared_null;

    static ZMapDataBase *createData();
    static void freeData(ZMapDataBase *d);
};

template <class Key, class T> struct ZMapData;

// Adds the key and value behind the links. The casts from the base are meant for real nodes; the
// header has no key or value to read.
template <class Key, class T> struct ZMapNode : public ZMapNodeBase
{
    Key key;
    T value;

    ZMapNode *leftNode() const { return static_cast<ZMapNode *>(left); }
    ZMapNode *rightNode() const { return static_cast<ZMapNode *>(right); }
    const ZMapNode *nextNode() const
    {
        return static_cast<const ZMapNode *>(ZMapNodeBase::nextNode());
    }
    const ZMapNode *previousNode() const
    {
        return static_cast<const ZMapNode *>(ZMapNodeBase::previousNode());
    }
    ZMapNode *nextNode() { return static_cast<ZMapNode *>(ZMapNodeBase::nextNode()); }
    ZMapNode *previousNode() { return static_cast<ZMapNode *>(ZMapNodeBase::previousNode()); }

    // Copies this subtree into d with the same shape and colours, so no rebalancing is needed. The
    // caller must attach the returned node to the header and then recompute mostLeftNode.
    ZMapNode *copy(ZMapData<Key, T> *d) const;
    // Runs the destructors only. The links stay readable because the memory is released later, by
    // freeTree().
    void destroySubTree()
    {
        key.~Key();
        value.~T();
        if (left)
            leftNode()->destroySubTree();
        if (right)
            rightNode()->destroySubTree();
    }
    // The first node whose key is not less than k, or null.
    ZMapNode *lowerBound(const Key &k)
    {
        // Going left after a match keeps looking for an earlier one, so among equal keys the first
        // is found. With keys 10, 20, 20, 30, a search for 20 gives the first 20, one for 25 gives
        // 30 and one for 31 gives null.
        ZMapNode *n = this;
        ZMapNode *candidate = nullptr;
        while (n) {
            if (!(n->key < k)) {
                candidate = n;
                n = n->leftNode();
            } else {
                n = n->rightNode();
            }
        }
        return candidate;
    }
    // The first node whose key is greater than k, or null.
    ZMapNode *upperBound(const Key &k)
    {
        // Differs from lowerBound() in passing over equal keys: with keys 10, 20, 20, 30, a search
        // for 20 gives 30 and one for 30 gives null.
        ZMapNode *n = this;
        ZMapNode *candidate = nullptr;
        while (n) {
            if (k < n->key) {
                candidate = n;
                n = n->leftNode();
            } else {
                n = n->rightNode();
            }
        }
        return candidate;
    }

    // Nodes are never constructed as a whole: createNode() takes zeroed memory and constructs the
    // key and the value in place.
    ZMapNode() = delete;
};

// Typed view of the record. It must not gain data members, because create() casts a plain
// ZMapDataBase and freeData() deletes it as one.
template <class Key, class T> struct ZMapData : public ZMapDataBase
{
    typedef ZMapNode<Key, T> Node;

    Node *root() const { return static_cast<Node *>(header.left); }
    // The header seen as a node, for comparing and stepping only; its key and value do not exist.
    const Node *end() const { return reinterpret_cast<const Node *>(&header); }
    Node *end() { return reinterpret_cast<Node *>(&header); }
    const Node *begin() const { return root() ? static_cast<const Node *>(mostLeftNode) : end(); }
    Node *begin() { return root() ? static_cast<Node *>(mostLeftNode) : end(); }

    static ZMapData *create() { return static_cast<ZMapData *>(createData()); }

    // The lower bound is not less than k, so one more comparison the other way settles equality.
    // Among equal keys this returns the first; null means absent.
    Node *findNode(const Key &k) const
    {
        if (Node *r = root()) {
            Node *lb = r->lowerBound(k);
            if (lb && !(k < lb->key))
                return lb;
        }
        return nullptr;
    }

    // Without a parent the node stays unlinked, as copy() needs. With one, it is linked and
    // rebalanced before its key exists, which works because rebalancing looks at links and colours
    // only.
    Node *createNode(const Key &k, const T &v, Node *parent = nullptr, bool left = false)
    {
        Node *n = static_cast<Node *>(
            ZMapDataBase::createNode(int(sizeof(Node)), int(alignof(Node)), parent, left));
        new (&n->key) Key(k);
        new (&n->value) T(v);
        return n;
    }
    // Destroys the contents first, since the untyped code frees the memory without knowing their
    // types.
    void deleteNode(Node *z)
    {
        z->key.~Key();
        z->value.~T();
        freeNodeAndRebalance(z, int(alignof(Node)));
    }
    // Two passes over the tree: one for the destructors, which need the types, and one for the
    // memory. Called when the last reference is gone.
    void destroy()
    {
        if (root()) {
            root()->destroySubTree();
            freeTree(header.left, int(alignof(Node)));
        }
        freeData(this);
    }
};

template <class Key, class T> ZMapNode<Key, T> *ZMapNode<Key, T>::copy(ZMapData<Key, T> *d) const
{
    ZMapNode *n = d->createNode(key, value);
    // createNode() without a parent leaves the node red, so the colour has to be carried over.
    n->setColor(color());
    if (left) {
        n->left = leftNode()->copy(d);
        n->left->setParent(n);
    }
    if (right) {
        n->right = rightNode()->copy(d);
        // Keeps the child's colour, which its own copy() call has already set.
        n->right->setParent(n);
    }
    return n;
}

// The map is a single pointer to a counted record. Members that change nodes detach first and look
// up the node afterwards, because a node found earlier would belong to the shared record; erase()
// receives such a node from outside and has to find its counterpart.
template <class Key, class T> class ZMap
{
    typedef ZMapNode<Key, T> Node;
    typedef ZMapData<Key, T> Data;

    Data *d;

public:
    class const_iterator;

    // A bare node pointer that holds no reference to the record. After the map detaches, an older
    // iterator still points into the previous record. Stepping does no range check.
    class iterator
    {
        friend class const_iterator;
        friend class ZMap<Key, T>;
        Node *i;

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef T *pointer;
        typedef T &reference;

        iterator() noexcept : i(nullptr) { }
        explicit iterator(Node *node) noexcept : i(node) { }
        const Key &key() const { return i->key; }
        T &value() const { return i->value; }
        T &operator*() const { return i->value; }
        T *operator->() const { return &i->value; }
        bool operator==(const iterator &o) const noexcept { return i == o.i; }
        bool operator!=(const iterator &o) const noexcept { return i != o.i; }
        iterator &operator++()
        {
            i = i->nextNode();
            return *this;
        }
        iterator operator++(int)
        {
            iterator r = *this;
            i = i->nextNode();
            return r;
        }
        iterator &operator--()
        {
            i = i->previousNode();
            return *this;
        }
        iterator operator--(int)
        {
            iterator r = *this;
            i = i->previousNode();
            return r;
        }
    };

    // Converts implicitly from iterator but not back, so read-only code can take either.
    class const_iterator
    {
        friend class ZMap<Key, T>;
        const Node *i;

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef const T *pointer;
        typedef const T &reference;

        const_iterator() noexcept : i(nullptr) { }
        explicit const_iterator(const Node *node) noexcept : i(node) { }
        const_iterator(const iterator &o) noexcept : i(o.i) { }
        const Key &key() const { return i->key; }
        const T &value() const { return i->value; }
        const T &operator*() const { return i->value; }
        const T *operator->() const { return &i->value; }
        bool operator==(const const_iterator &o) const noexcept { return i == o.i; }
        bool operator!=(const const_iterator &o) const noexcept { return i != o.i; }
        const_iterator &operator++()
        {
            i = i->nextNode();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator r = *this;
            i = i->nextNode();
            return r;
        }
        const_iterator &operator--()
        {
            i = i->previousNode();
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator r = *this;
            i = i->previousNode();
            return r;
        }
    };

    typedef Key key_type;
    typedef T mapped_type;
    typedef zptrdiff difference_type;
    typedef int size_type;

    ZMap() noexcept : d(static_cast<Data *>(const_cast<ZMapDataBase *>(&ZMapDataBase::shared_null)))
    { }
    // Later pairs replace the values of earlier ones with an equal key, since insert() is used.
    ZMap(std::initializer_list<std::pair<Key, T>> list) : ZMap()
    {
        for (const auto &entry : list)
            insert(entry.first, entry.second);
    }
    ZMap(const ZMap &other);
    ZMap(ZMap &&other) noexcept : d(other.d)
    {
        // Leaves the source a valid empty map and keeps the reference count unchanged.
        other.d = static_cast<Data *>(const_cast<ZMapDataBase *>(&ZMapDataBase::shared_null));
    }
    ~ZMap()
    {
        if (!d->ref.deref())
            d->destroy();
    }

    ZMap &operator=(const ZMap &other)
    {
        if (d != other.d) {
            // Takes the new reference before the old one is dropped; the old record is released
            // when the temporary goes out of scope.
            ZMap copy(other);
            swap(copy);
        }
        return *this;
    }
    ZMap &operator=(ZMap &&other) noexcept
    {
        // Going through a temporary releases this map's old record here instead of handing it to
        // other, which ends up empty. Moving a map onto itself leaves it as it was.
        ZMap moved(std::move(other));
        swap(moved);
        return *this;
    }
    void swap(ZMap &other) noexcept { std::swap(d, other.d); }

    bool operator==(const ZMap &other) const;
    bool operator!=(const ZMap &other) const { return !(*this == other); }

    int size() const noexcept { return d->size; }
    int count() const noexcept { return d->size; }
    bool isEmpty() const noexcept { return d->size == 0; }
    bool empty() const noexcept { return d->size == 0; }

    void detach()
    {
        if (d->ref.isShared())
            detach_helper();
    }
    bool isDetached() const noexcept { return !d->ref.isShared(); }
    bool isSharedWith(const ZMap &other) const noexcept { return d == other.d; }
    // Only drops this map's reference, so other maps sharing the record keep their entries.
    void clear() { *this = ZMap(); }

    // The record, for code that inspects the tree (tests, debugging).
    const ZMapDataBase *data_ptr() const noexcept { return d; }

    int remove(const Key &key);
    T take(const Key &key);
    bool contains(const Key &key) const { return d->findNode(key) != nullptr; }
    const Key key(const T &value, const Key &defaultKey = Key()) const;
    const T value(const Key &key, const T &defaultValue = T()) const;
    T &operator[](const Key &key);
    const T operator[](const Key &key) const { return value(key); }

    ZList<Key> uniqueKeys() const;
    ZList<Key> keys() const;
    ZList<T> values() const;
    ZList<T> values(const Key &key) const;
    int count(const Key &key) const;

    const Key &firstKey() const
    {
        Z_ASSERT(!isEmpty());
        return constBegin().key();
    }
    const Key &lastKey() const
    {
        Z_ASSERT(!isEmpty());
        // Stepping back from the header reaches the rightmost node. The const iterators are used
        // so that reading does not detach.
        return (--constEnd()).key();
    }
    T &first()
    {
        Z_ASSERT(!isEmpty());
        return *begin();
    }
    const T &first() const
    {
        Z_ASSERT(!isEmpty());
        return *constBegin();
    }
    T &last()
    {
        Z_ASSERT(!isEmpty());
        return *(--end());
    }
    const T &last() const
    {
        Z_ASSERT(!isEmpty());
        return *(--constEnd());
    }

    // Both begin() and end() detach, so the pair belongs to one record whichever is called first.
    // On a map that is not const, even a read-only loop copies shared data; constBegin() and
    // constEnd() avoid that.
    iterator begin()
    {
        detach();
        return iterator(d->begin());
    }
    iterator end()
    {
        detach();
        return iterator(d->end());
    }
    const_iterator begin() const { return const_iterator(d->begin()); }
    const_iterator end() const { return const_iterator(d->end()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }

    // The const_cast does not bypass sharing: the other overload detaches before it changes
    // anything.
    iterator erase(const_iterator it) { return erase(iterator(const_cast<Node *>(it.i))); }
    iterator erase(iterator it);

    // Detaches even when the key turns out to be absent, since the result allows writing;
    // constFind() does not.
    iterator find(const Key &key);
    const_iterator find(const Key &key) const { return constFind(key); }
    const_iterator constFind(const Key &key) const
    {
        Node *n = d->findNode(key);
        return const_iterator(n ? n : d->end());
    }
    iterator lowerBound(const Key &key);
    const_iterator lowerBound(const Key &key) const;
    iterator upperBound(const Key &key);
    const_iterator upperBound(const Key &key) const;

    iterator insert(const Key &key, const T &value);
    iterator insertMulti(const Key &key, const T &value);
    ZMap &unite(const ZMap &other);

private:
    void detach_helper();
    // Climbs from the node to the top and compares it with this record's header, so an iterator of
    // another map, or of a record this map has left, is recognised. end() itself passes.
    bool isValidIterator(const const_iterator &ci) const
    {
        const ZMapNodeBase *n = ci.i;
        while (n->parent())
            n = n->parent();
        return n == &d->header;
    }
};

// A map can be moved in memory as plain bytes: it is one pointer, and the tree's links end at the
// header inside the record, not at the map object.
template <class Key, class T> struct ZTypeInfo<ZMap<Key, T>>
{
    enum { isRelocatable = true, isPointer = false };
};

template <class Key, class T> ZMap<Key, T>::ZMap(const ZMap &other)
{
    if (other.d->ref.isSharable()) {
        d = other.d;
        d->ref.ref();
        return;
    }
    // A record that may not be shared is copied in full right away.
    d = Data::create();
    if (other.d->header.left) {
        d->header.left = static_cast<Node *>(other.d->header.left)->copy(d);
        d->header.left->setParent(&d->header);
        // copy() leaves mostLeftNode at the header, so begin() would be wrong without this.
        d->recalcMostLeftNode();
    }
}

// Builds the complete copy while the old record is still referenced, and only then lets go of it.
// If the other owners have gone in the meantime, this map is the last one and destroys the old
// record.
template <class Key, class T> void ZMap<Key, T>::detach_helper()
{
    Data *x = Data::create();
    if (d->header.left) {
        x->header.left = static_cast<Node *>(d->header.left)->copy(x);
        x->header.left->setParent(&x->header);
    }
    if (!d->ref.deref())
        d->destroy();
    d = x;
    d->recalcMostLeftNode();
}

template <class Key, class T>
const T ZMap<Key, T>::value(const Key &key, const T &defaultValue) const
{
    // Among equal keys the first one counts, which is the one insertMulti() added last.
    Node *n = d->findNode(key);
    return n ? n->value : defaultValue;
}

template <class Key, class T>
const Key ZMap<Key, T>::key(const T &value, const Key &defaultKey) const
{
    // A linear search in key order, so the lowest key with this value wins. T needs operator==
    // only if this is used.
    for (const_iterator it = begin(); it != end(); ++it) {
        if (it.value() == value)
            return it.key();
    }
    return defaultKey;
}

// Adds a default-constructed value for a missing key, so the map may grow on a mere read; the
// const overload and value() do not insert.
template <class Key, class T> T &ZMap<Key, T>::operator[](const Key &key)
{
    detach();
    Node *n = d->findNode(key);
    if (!n)
        return *insert(key, T());
    return n->value;
}

template <class Key, class T> int ZMap<Key, T>::count(const Key &key) const
{
    // Starts at the first equal key and steps while the key does not exceed it. The test for end()
    // precedes the key comparison because the header has no key.
    Node *first = d->root() ? d->root()->lowerBound(key) : nullptr;
    int n = 0;
    for (const Node *node = first; node && node != d->end() && !(key < node->key);
         node = node->nextNode())
        ++n;
    return n;
}

template <class Key, class T>
typename ZMap<Key, T>::iterator ZMap<Key, T>::insert(const Key &key, const T &value)
{
    detach();
    Node *n = d->root();
    // In an empty map the header stays the parent and left stays true, which makes the new node
    // the root.
    Node *parent = d->end();
    Node *candidate = nullptr;
    bool left = true;
    while (n) {
        parent = n;
        // The last node where the search went left is the lower bound. With 20 as root and
        // children 10 and 30, inserting 15 goes left at 20, the candidate, and right at 10; as 15
        // is less than 20 there is no match, and 15 becomes 10's right child.
        if (!(n->key < key)) {
            candidate = n;
            left = true;
            n = n->leftNode();
        } else {
            left = false;
            n = n->rightNode();
        }
    }
    // An equal key exists: its value is replaced and the stored key stays. With several equal keys
    // only the first is changed.
    if (candidate && !(key < candidate->key)) {
        candidate->value = value;
        return iterator(candidate);
    }
    return iterator(d->createNode(key, value, parent, left));
}

template <class Key, class T>
typename ZMap<Key, T>::iterator ZMap<Key, T>::insertMulti(const Key &key, const T &value)
{
    detach();
    Node *parent = d->end();
    Node *n = d->root();
    bool left = true;
    while (n) {
        // Equal keys go left, so the new entry comes before those already there: adding 1 and then
        // 2 under the same key iterates as 2, 1.
        left = !(n->key < key);
        parent = n;
        n = left ? n->leftNode() : n->rightNode();
    }
    return iterator(d->createNode(key, value, parent, left));
}

// Removes every entry with an equal key, searching anew after each deletion, and returns how many
// there were; 0 if none.
template <class Key, class T> int ZMap<Key, T>::remove(const Key &key)
{
    detach();
    int n = 0;
    while (Node *node = d->findNode(key)) {
        d->deleteNode(node);
        ++n;
    }
    return n;
}

template <class Key, class T> T ZMap<Key, T>::take(const Key &key)
{
    detach();
    Node *node = d->findNode(key);
    if (!node)
        return T();
    // The value can be moved out because the node belongs to this map alone after detach(). Other
    // entries with an equal key remain.
    T t = std::move(node->value);
    d->deleteNode(node);
    return t;
}

// Returns the iterator after the removed entry, valid in the map's current record. Passing end()
// changes nothing.
template <class Key, class T> typename ZMap<Key, T>::iterator ZMap<Key, T>::erase(iterator it)
{
    if (it == iterator(d->end()))
        return it;
    Z_ASSERT_X(isValidIterator(const_iterator(it)), "ZMap::erase",
        "The specified iterator argument 'it' is invalid");

    if (d->ref.isShared()) {
        // Find the same node in the copy: the same number of steps past the lowest
        // node with an equal key.
        const_iterator first = constBegin();
        const_iterator walker = const_iterator(it);
        // Counts the equal keys before the entry. Position is needed because the key alone does
        // not tell duplicates apart.
        int steps = 0;
        while (walker != first) {
            --walker;
            if (walker.key() < it.key())
                break;
            ++steps;
        }
        // Copied because find() gives up this map's reference to the record that holds the
        // original.
        const Key key = it.key();
        it = find(key); // detaches
        Z_ASSERT_X(it != iterator(d->end()), "ZMap::erase",
            "Unable to locate same key in erase after detach.");
        // find() lands on the first equal key. For the second of three entries with key 5, steps
        // is 1 and one step forward reaches its copy.
        while (steps-- > 0)
            ++it;
    }

    Node *n = it.i;
    // Must step on before the node is freed. The successor survives the deletion at the same
    // address.
    ++it;
    d->deleteNode(n);
    return it;
}

template <class Key, class T> typename ZMap<Key, T>::iterator ZMap<Key, T>::find(const Key &key)
{
    detach();
    Node *n = d->findNode(key);
    return iterator(n ? n : d->end());
}

// For a key above all others the tree search gives null, which becomes end(). Together with
// upperBound() it brackets the entries with an equal key; the two are the same when there is none.
template <class Key, class T>
typename ZMap<Key, T>::iterator ZMap<Key, T>::lowerBound(const Key &key)
{
    detach();
    Node *n = d->root() ? d->root()->lowerBound(key) : nullptr;
    return iterator(n ? n : d->end());
}

template <class Key, class T>
typename ZMap<Key, T>::const_iterator ZMap<Key, T>::lowerBound(const Key &key) const
{
    Node *n = d->root() ? d->root()->lowerBound(key) : nullptr;
    return const_iterator(n ? n : d->end());
}

template <class Key, class T>
typename ZMap<Key, T>::iterator ZMap<Key, T>::upperBound(const Key &key)
{
    detach();
    Node *n = d->root() ? d->root()->upperBound(key) : nullptr;
    return iterator(n ? n : d->end());
}

template <class Key, class T>
typename ZMap<Key, T>::const_iterator ZMap<Key, T>::upperBound(const Key &key) const
{
    Node *n = d->root() ? d->root()->upperBound(key) : nullptr;
    return const_iterator(n ? n : d->end());
}

template <class Key, class T> ZList<Key> ZMap<Key, T>::uniqueKeys() const
{
    ZList<Key> result;
    // An upper limit; duplicates make the result shorter.
    result.reserve(size());
    const_iterator it = begin();
    while (it != end()) {
        // Refers to the key inside the node and stays valid while the iterator moves on, since
        // nothing is changed here.
        const Key &current = it.key();
        result.append(current);
        do {
            ++it;
        } while (it != end() && !(current < it.key()));
    }
    return result;
}

// Repeats a key once for each of its entries, so the positions match those of values().
template <class Key, class T> ZList<Key> ZMap<Key, T>::keys() const
{
    ZList<Key> result;
    result.reserve(size());
    for (const_iterator it = begin(); it != end(); ++it)
        result.append(it.key());
    return result;
}

template <class Key, class T> ZList<T> ZMap<Key, T>::values() const
{
    ZList<T> result;
    result.reserve(size());
    for (const_iterator it = begin(); it != end(); ++it)
        result.append(it.value());
    return result;
}

template <class Key, class T> ZList<T> ZMap<Key, T>::values(const Key &key) const
{
    ZList<T> result;
    // The values come in iteration order, for entries added by insertMulti() the latest first.
    for (const_iterator it = lowerBound(key); it != end() && !(key < it.key()); ++it)
        result.append(it.value());
    return result;
}

template <class Key, class T> ZMap<Key, T> &ZMap<Key, T>::unite(const ZMap &other)
{
    // Walking a separate copy keeps the loop finite when a map is united with itself.
    ZMap copy(other);
    // Goes backwards because insertMulti() puts each entry before its equals. If other holds a, b
    // under one key, b is inserted first and then a, so they stay in that order, ahead of this
    // map's own entries.
    for (const_iterator it = copy.end(); it != copy.begin();) {
        --it;
        insertMulti(it.key(), it.value());
    }
    return *this;
}

template <class Key, class T> bool ZMap<Key, T>::operator==(const ZMap &other) const
{
    // Equal sizes also allow the loop below to test only it1 against the end.
    if (size() != other.size())
        return false;
    if (d == other.d)
        return true;
    const_iterator it1 = begin();
    const_iterator it2 = other.begin();
    for (; it1 != end(); ++it1, ++it2) {
        // Keys are compared by less-than in both directions, values by ==. Entries are matched by
        // position, so the same duplicates in a different order make the maps unequal.
        if (!(it1.value() == it2.value()) || it1.key() < it2.key() || it2.key() < it1.key())
            return false;
    }
    return true;
}

#endif // ZMAP_H
