// ZSet<T>: the implicitly shared set of the core library, a ZHash whose nodes carry
// keys only; it has the table's sharing, growth and fixed iteration order.
#ifndef ZSET_H
#define ZSET_H

#include "zhash.h"

#include <initializer_list>

// Stores each element as a key of the hash and forwards lookup, growth and detaching to that
// table. The set algebra is built on top from insert(), remove(), erase() and contains(): the
// named forms and the compound operators change this set and return it, while the plain operators
// work on a copy.
template <class T> class ZSet
{
    typedef ZHash<T, ZHashDummyValue> Hash;

public:
    class const_iterator;

    // Elements are read-only even through this iterator, because a key changed in place would no
    // longer match the hash position it was stored under.
    class iterator
    {
        // const_iterator reads i when it is built from an iterator.
        friend class const_iterator;
        friend class ZSet<T>;
        typename Hash::iterator i;

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef const T *pointer;
        typedef const T &reference;

        iterator() { }
        iterator(typename Hash::iterator o) : i(o) { }
        const T &operator*() const { return i.key(); }
        const T *operator->() const { return &i.key(); }
        bool operator==(const iterator &o) const { return i == o.i; }
        bool operator!=(const iterator &o) const { return i != o.i; }
        iterator &operator++()
        {
            ++i;
            return *this;
        }
        iterator operator++(int)
        {
            iterator r = *this;
            ++i;
            return r;
        }
        iterator &operator--()
        {
            --i;
            return *this;
        }
    };

    class const_iterator
    {
        friend class ZSet<T>;
        typename Hash::const_iterator i;

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef const T *pointer;
        typedef const T &reference;

        const_iterator() { }
        const_iterator(typename Hash::const_iterator o) : i(o) { }
        // Not explicit, so an iterator can be passed wherever a const_iterator is expected.
        const_iterator(const iterator &o) : i(o.i) { }
        const T &operator*() const { return i.key(); }
        const T *operator->() const { return &i.key(); }
        bool operator==(const const_iterator &o) const { return i == o.i; }
        bool operator!=(const const_iterator &o) const { return i != o.i; }
        const_iterator &operator++()
        {
            ++i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator r = *this;
            ++i;
            return r;
        }
        const_iterator &operator--()
        {
            --i;
            return *this;
        }
    };

    typedef T key_type;
    typedef T value_type;
    typedef int size_type;

    ZSet() noexcept { }
    ZSet(std::initializer_list<T> list)
    {
        // Room is made up front to spare the inserts from growing the table step by step;
        // duplicates in the list make the reservation larger than the set.
        reserve(int(list.size()));
        for (const T &t : list)
            insert(t);
    }

    bool operator==(const ZSet &other) const { return table == other.table; }
    bool operator!=(const ZSet &other) const { return table != other.table; }
    void swap(ZSet &other) noexcept { table.swap(other.table); }

    int size() const noexcept { return table.size(); }
    int count() const noexcept { return table.size(); }
    bool isEmpty() const noexcept { return table.isEmpty(); }
    bool empty() const noexcept { return table.isEmpty(); }
    int capacity() const noexcept { return table.capacity(); }
    void reserve(int size) { table.reserve(size); }
    void squeeze() { table.squeeze(); }
    void detach() { table.detach(); }
    bool isDetached() const noexcept { return table.isDetached(); }
    void clear() { table.clear(); }
    const ZHashData *data_ptr() const noexcept { return table.data_ptr(); }

    // The hash reports how many entries went away; for a set this comes down to whether the value
    // was present.
    bool remove(const T &value) { return table.remove(value) != 0; }
    bool contains(const T &value) const { return table.contains(value); }
    // Subset test: true when each element of other is also in this set, hence true for an empty
    // other.
    bool contains(const ZSet &other) const
    {
        for (const_iterator it = other.begin(); it != other.end(); ++it) {
            if (!contains(*it))
                return false;
        }
        return true;
    }
    bool intersects(const ZSet &other) const
    {
        // Walking the smaller set keeps the lookups few: with 3 and 1000 elements at most 3 are
        // made, whichever set the call is on. Both lines must test the same condition, or on equal
        // sizes one set would be compared with itself.
        const ZSet &smaller = size() <= other.size() ? *this : other;
        const ZSet &larger = size() <= other.size() ? other : *this;
        for (const_iterator it = smaller.begin(); it != smaller.end(); ++it) {
            if (larger.contains(*it))
                return true;
        }
        return false;
    }

    // The dummy only fills the value slot that the hash's insert() asks for.
    iterator insert(const T &value) { return table.insert(value, ZHashDummyValue()); }
    iterator erase(const_iterator it) { return table.erase(it.i); }
    iterator erase(iterator it) { return table.erase(it.i); }
    iterator find(const T &value) { return table.find(value); }
    const_iterator find(const T &value) const { return table.find(value); }
    const_iterator constFind(const T &value) const { return table.constFind(value); }

    iterator begin() { return table.begin(); }
    iterator end() { return table.end(); }
    const_iterator begin() const { return table.begin(); }
    const_iterator end() const { return table.end(); }
    const_iterator cbegin() const { return table.begin(); }
    const_iterator cend() const { return table.end(); }
    const_iterator constBegin() const { return table.begin(); }
    const_iterator constEnd() const { return table.end(); }

    ZSet &unite(const ZSet &other)
    {
        for (const_iterator it = other.begin(); it != other.end(); ++it)
            insert(*it);
        return *this;
    }
    ZSet &intersect(const ZSet &other)
    {
        // Keeps the other set's elements available while this one is erased from, even when other
        // is this very set.
        const ZSet copy(other);
        // The step is taken in the body, since erasing invalidates the current position and
        // erase() returns the one to continue from. Intersecting {1, 2, 3} with {2, 3, 4} erases 1
        // and steps over 2 and 3.
        for (iterator it = begin(); it != end();) {
            if (copy.contains(*it))
                ++it;
            else
                it = erase(it);
        }
        return *this;
    }
    ZSet &subtract(const ZSet &other)
    {
        // Sets on the same table hold the same elements, so the result is empty. Without this
        // branch, subtracting a set from itself would remove nodes from the table being iterated.
        if (table.isSharedWith(other.table)) {
            clear();
            return *this;
        }
        // One removal is tried per element of other; those not in this set change nothing.
        for (const_iterator it = other.begin(); it != other.end(); ++it)
            remove(*it);
        return *this;
    }

    // The list follows the table's iteration order, not the order of insertion; toList() gives the
    // same result.
    ZList<T> values() const { return table.keys(); }
    ZList<T> toList() const { return table.keys(); }
    // Duplicates collapse, so the list 1, 2, 2 gives a set of two elements.
    static ZSet fromList(const ZList<T> &list)
    {
        ZSet result;
        result.reserve(list.size());
        for (const T &t : list)
            result.insert(t);
        return result;
    }

    ZSet &operator<<(const T &value)
    {
        insert(value);
        return *this;
    }
    ZSet &operator+=(const T &value)
    {
        insert(value);
        return *this;
    }
    ZSet &operator|=(const ZSet &other) { return unite(other); }
    ZSet &operator&=(const ZSet &other) { return intersect(other); }
    ZSet &operator-=(const ZSet &other) { return subtract(other); }
    // The change is made to a copy, which leaves both operands as they were.
    ZSet operator|(const ZSet &other) const
    {
        ZSet result = *this;
        return result.unite(other);
    }
    ZSet operator&(const ZSet &other) const
    {
        ZSet result = *this;
        return result.intersect(other);
    }
    ZSet operator-(const ZSet &other) const
    {
        ZSet result = *this;
        return result.subtract(other);
    }

private:
    Hash table;
};

template <class T> struct ZTypeInfo<ZSet<T>>
{
    // The hash is the only data member, so a set can be moved in memory wherever its hash can.
    enum { isRelocatable = true, isPointer = false };
};

#endif // ZSET_H
