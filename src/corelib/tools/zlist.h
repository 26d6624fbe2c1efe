// ZList<T>: the implicitly shared, copy-on-write sequence of the core library, over
// one array of pointer-sized slots with free room kept at both ends.
//
// Invariants: a default list points at the static shared null block and allocates
// nothing until its first change; a block with two or more owners is never written
// (every change detaches first). Relocatable types no larger than a pointer live in
// the slots themselves, every other type in a heap cell owned by its slot. Slots are
// always moved as plain words, so element values are never copied when slots move.
#ifndef ZLIST_H
#define ZLIST_H

#include "zarraydata.h"
#include "zglobal.h"
#include "ztypeinfo.h"

#include <initializer_list>
#include <iterator>
#include <limits.h>
#include <new>
#include <string.h>
#include <type_traits>
#include <utility>

// The untyped slot machinery. Every operation works on the block pointer `d` of its
// owner and may replace it; the typed layer constructs and destroys the elements.
struct ZListData
{
    // The header and the slots share one allocation. begin and end are slot indexes with 0 <=
    // begin <= end <= alloc; the slots outside that run hold no elements.
    struct Data
    {
        ZRefCount ref;
        int alloc;
        int begin;
        int end;
        // Declared with one slot but indexed up to alloc; DataHeaderSize takes that one slot off
        // again so that block sizes count it once.
        void *array[1];
    };
    enum { DataHeaderSize = sizeof(Data) - sizeof(void *) };

    Data *d;

    static const Data shared_null;

    // New block for size + c slots with the gap of c slots at *i (clamped to the
    // list); returns the old block for the caller to copy from and release.
    Data *detachGrow(int *i, int c);
    // New block of exactly alloc slots with the old begin and end; returns the old.
    Data *detach(int alloc);
    void realloc(int alloc);
    static void dispose(Data *block);

    // The append, prepend and insert calls return raw slots that the run already counts, so the
    // caller has to construct elements there before anything reads or destroys the run.
    void **append(int n);
    void **append();
    void **append(const ZListData &other);
    void **prepend();
    void **insert(int i);
    // The remove calls close the gap by moving words and run no destructor; the typed layer
    // destroys the elements beforehand.
    void remove(int i);
    void remove(int i, int n);
    void move(int from, int to);

    int size() const noexcept { return d->end - d->begin; }
    bool isEmpty() const noexcept { return d->end == d->begin; }
    void **at(int i) const noexcept { return d->array + d->begin + i; }
    void **begin() const noexcept { return d->array + d->begin; }
    void **end() const noexcept { return d->array + d->end; }

private:
    void reallocGrow(int growth);
};

template <typename T> class ZList
{
    // Inline storage: the element's bytes sit in the slot itself.
    enum { isInline = ZTypeInfo<T>::isRelocatable && sizeof(T) <= sizeof(void *) };

    // A typed view of one slot. It is exactly one pointer wide, so stepping a Node pointer steps
    // through the slots of the block.
    struct Node
    {
        void *v;
        T &t()
        {
            // For inline elements v is not a pointer at all: the element's bytes begin at the
            // address of the node itself.
            if (isInline)
                return *reinterpret_cast<T *>(this);
            return *static_cast<T *>(v);
        }
    };

    // p holds nothing but its own d, so both members name the same pointer: when a ZListData call
    // replaces p.d, the list's d has changed with it.
    union
    {
        ZListData p;
        ZListData::Data *d;
    };

public:
    class const_iterator;

    // A bare slot pointer with no link to its list. It goes stale when the block is replaced, and
    // it points at another element once slots have shifted under it.
    class iterator
    {
    public:
        typedef std::random_access_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef T *pointer;
        typedef T &reference;

        Node *i;

        iterator() noexcept : i(nullptr) { }
        explicit iterator(Node *n) noexcept : i(n) { }
        T &operator*() const { return i->t(); }
        T *operator->() const { return &i->t(); }
        T &operator[](difference_type j) const { return i[j].t(); }
        bool operator==(const iterator &o) const noexcept { return i == o.i; }
        bool operator!=(const iterator &o) const noexcept { return i != o.i; }
        bool operator<(const iterator &o) const noexcept { return i < o.i; }
        bool operator<=(const iterator &o) const noexcept { return i <= o.i; }
        bool operator>(const iterator &o) const noexcept { return i > o.i; }
        bool operator>=(const iterator &o) const noexcept { return i >= o.i; }
        iterator &operator++() noexcept
        {
            ++i;
            return *this;
        }
        iterator operator++(int) noexcept
        {
            Node *n = i;
            ++i;
            return iterator(n);
        }
        iterator &operator--() noexcept
        {
            --i;
            return *this;
        }
        iterator operator--(int) noexcept
        {
            Node *n = i;
            --i;
            return iterator(n);
        }
        iterator &operator+=(difference_type j) noexcept
        {
            i += j;
            return *this;
        }
        iterator &operator-=(difference_type j) noexcept
        {
            i -= j;
            return *this;
        }
        iterator operator+(difference_type j) const noexcept { return iterator(i + j); }
        iterator operator-(difference_type j) const noexcept { return iterator(i - j); }
        friend iterator operator+(difference_type j, iterator k) noexcept { return k + j; }
        difference_type operator-(iterator o) const noexcept { return i - o.i; }
    };

    // Holds the same Node pointer as iterator; the constness lies in the const T that its
    // accessors return.
    class const_iterator
    {
    public:
        typedef std::random_access_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef const T *pointer;
        typedef const T &reference;

        Node *i;

        const_iterator() noexcept : i(nullptr) { }
        explicit const_iterator(Node *n) noexcept : i(n) { }
        // The conversion goes one way: a const_iterator does not turn back into an iterator, which
        // could otherwise write to a block that was never detached.
        const_iterator(const iterator &o) noexcept : i(o.i) { }
        const T &operator*() const { return i->t(); }
        const T *operator->() const { return &i->t(); }
        const T &operator[](difference_type j) const { return i[j].t(); }
        bool operator==(const const_iterator &o) const noexcept { return i == o.i; }
        bool operator!=(const const_iterator &o) const noexcept { return i != o.i; }
        bool operator<(const const_iterator &o) const noexcept { return i < o.i; }
        bool operator<=(const const_iterator &o) const noexcept { return i <= o.i; }
        bool operator>(const const_iterator &o) const noexcept { return i > o.i; }
        bool operator>=(const const_iterator &o) const noexcept { return i >= o.i; }
        const_iterator &operator++() noexcept
        {
            ++i;
            return *this;
        }
        const_iterator operator++(int) noexcept
        {
            Node *n = i;
            ++i;
            return const_iterator(n);
        }
        const_iterator &operator--() noexcept
        {
            --i;
            return *this;
        }
        const_iterator operator--(int) noexcept
        {
            Node *n = i;
            --i;
            return const_iterator(n);
        }
        const_iterator &operator+=(difference_type j) noexcept
        {
            i += j;
            return *this;
        }
        const_iterator &operator-=(difference_type j) noexcept
        {
            i -= j;
            return *this;
        }
        const_iterator operator+(difference_type j) const noexcept { return const_iterator(i + j); }
        const_iterator operator-(difference_type j) const noexcept { return const_iterator(i - j); }
        friend const_iterator operator+(difference_type j, const_iterator k) noexcept
        {
            return k + j;
        }
        difference_type operator-(const_iterator o) const noexcept { return i - o.i; }
    };

    typedef T value_type;
    typedef T &reference;
    typedef const T &const_reference;
    typedef T *pointer;
    typedef const T *const_pointer;
    typedef zptrdiff difference_type;
    typedef int size_type;
    typedef std::reverse_iterator<iterator> reverse_iterator;
    typedef std::reverse_iterator<const_iterator> const_reverse_iterator;

    // The cast drops the const of a static object, so code that writes through d has to make sure
    // first that d is no longer this block.
    ZList() noexcept : d(const_cast<ZListData::Data *>(&ZListData::shared_null)) { }
    ZList(const ZList &other);
    // The reference passes over with the pointer, so no count changes, and the source is left as a
    // valid empty list.
    ZList(ZList &&other) noexcept : d(other.d)
    {
        other.d = const_cast<ZListData::Data *>(&ZListData::shared_null);
    }
    ZList(std::initializer_list<T> args);
    template <typename InputIterator> ZList(InputIterator first, InputIterator last);
    ~ZList() { release(); }

    ZList &operator=(const ZList &other);
    ZList &operator=(ZList &&other) noexcept
    {
        // The old block ends up in moved and is released when it goes out of scope. Moving a list
        // onto itself keeps its content, since moved hands the block straight back.
        ZList moved(std::move(other));
        swap(moved);
        return *this;
    }
    // Exchanges the pointers alone, so iterators and references stay with the block they were
    // taken from.
    void swap(ZList &other) noexcept { std::swap(d, other.d); }

    bool operator==(const ZList &other) const;
    bool operator!=(const ZList &other) const { return !(*this == other); }

    int size() const noexcept { return p.size(); }
    int count() const noexcept { return p.size(); }
    int length() const noexcept { return p.size(); }
    bool isEmpty() const noexcept { return p.isEmpty(); }
    bool empty() const noexcept { return p.isEmpty(); }

    // Keeping the capacity also keeps begin and end, so an index means the same before and after.
    // Iterators and references taken earlier still refer to the old block.
    void detach()
    {
        if (d->ref.isShared())
            detach_helper(d->alloc);
    }
    bool isDetached() const noexcept { return !d->ref.isShared(); }
    // Compares identity, not content. Two default lists are also shared by this test, as both
    // point at the null block.
    bool isSharedWith(const ZList &other) const noexcept { return d == other.d; }
    // The block itself, for code that inspects the placement (tests, debugging).
    const ZListData::Data *data_ptr() const noexcept { return d; }
    void setSharable(bool sharable);
    void reserve(int alloc);
    // Gives up the block together with its capacity; other owners of the block keep their
    // elements.
    void clear() { *this = ZList(); }

    const T &at(int i) const;
    const T &operator[](int i) const;
    T &operator[](int i);
    T value(int i) const;
    T value(int i, const T &defaultValue) const;

    void append(const T &t);
    void append(const ZList &other);
    void prepend(const T &t);
    void insert(int i, const T &t);
    iterator insert(iterator before, const T &t);
    void replace(int i, const T &t);
    void removeAt(int i);
    int removeAll(const T &t);
    bool removeOne(const T &t);
    T takeAt(int i);
    T takeFirst();
    T takeLast();
    void move(int from, int to);
    void swap(int i, int j);

    int indexOf(const T &t, int from = 0) const;
    int lastIndexOf(const T &t, int from = -1) const;
    bool contains(const T &t) const { return indexOf(t) != -1; }
    int count(const T &t) const;

    // The non-const form goes through begin() and so detaches; the const form below reads through
    // at() and leaves the block shared.
    T &first()
    {
        Z_ASSERT(!isEmpty());
        return *begin();
    }
    const T &first() const
    {
        Z_ASSERT(!isEmpty());
        return at(0);
    }
    T &last()
    {
        Z_ASSERT(!isEmpty());
        return *(--end());
    }
    const T &last() const
    {
        Z_ASSERT(!isEmpty());
        return at(count() - 1);
    }
    void removeFirst()
    {
        Z_ASSERT(!isEmpty());
        erase(begin());
    }
    void removeLast()
    {
        Z_ASSERT(!isEmpty());
        erase(--end());
    }
    // The emptiness test comes first because first() asserts on an empty list. Being const, this
    // picks the const first() and copies nothing.
    bool startsWith(const T &t) const { return !isEmpty() && first() == t; }
    bool endsWith(const T &t) const { return !isEmpty() && last() == t; }

    ZList mid(int pos, int len = -1) const;

    // In a loop over begin() and end() the first call detaches and the second finds the block
    // unshared, so both point into the same block. Mixing in a const_iterator taken before the
    // detach would compare two different blocks.
    iterator begin()
    {
        detach();
        return iterator(reinterpret_cast<Node *>(p.begin()));
    }
    iterator end()
    {
        detach();
        return iterator(reinterpret_cast<Node *>(p.end()));
    }
    // Does not detach, so walking a const list costs no copy and leaves the block shared.
    const_iterator begin() const noexcept
    {
        return const_iterator(reinterpret_cast<Node *>(p.begin()));
    }
    const_iterator end() const noexcept
    {
        return const_iterator(reinterpret_cast<Node *>(p.end()));
    }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    const_iterator constBegin() const noexcept { return begin(); }
    const_iterator constEnd() const noexcept { return end(); }
    // The non-const reverse iterators detach too, through end() and begin().
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

    iterator erase(iterator it);
    iterator erase(iterator afirst, iterator alast);

    // Standard-library spellings.
    void push_back(const T &t) { append(t); }
    void push_front(const T &t) { prepend(t); }
    void pop_front() { removeFirst(); }
    void pop_back() { removeLast(); }
    T &front() { return first(); }
    const T &front() const { return first(); }
    T &back() { return last(); }
    const T &back() const { return last(); }

    ZList &operator+=(const ZList &other)
    {
        append(other);
        return *this;
    }
    ZList &operator+=(const T &t)
    {
        append(t);
        return *this;
    }
    ZList &operator<<(const T &t)
    {
        append(t);
        return *this;
    }
    ZList &operator<<(const ZList &other)
    {
        append(other);
        return *this;
    }
    // result starts as a copy of this list and takes the change, so neither operand is altered. If
    // this list still is the null block, result simply becomes a copy of other.
    ZList operator+(const ZList &other) const
    {
        ZList result = *this;
        result += other;
        return result;
    }

private:
    Node *detach_helper_grow(int i, int c);
    void detach_helper(int alloc);
    void release();
    void dealloc(ZListData::Data *block);
    // A position test against the current block. The end position passes, which insert() needs for
    // appending; erase(it) leaves it to the range check in removeAt() to reject that position.
    bool isValidIterator(const iterator &it) const noexcept
    {
        Node *first = reinterpret_cast<Node *>(p.begin());
        Node *last = reinterpret_cast<Node *>(p.end());
        return !(it.i < first) && !(last < it.i);
    }

    // The slot must hold no live element: nothing is destroyed or freed here, so constructing over
    // one would leak it.
    static void node_construct(Node *n, const T &t)
    {
        if (isInline)
            new (n) T(t);
        else
            n->v = new T(t);
    }
    // Moves an inline element made in a scratch node into its slot. The element's
    // bytes are copied as bytes (it is relocatable): read as the node's pointer
    // they could be taken from before the element was written.
    static void node_move(void **slot, Node *scratch) { memcpy(slot, scratch, sizeof(Node)); }
    // Leaves the slot's word as it was. The caller must then take the slot out of the run or fill
    // it again, or dealloc() would destroy the element a second time.
    static void node_destruct(Node *n)
    {
        if (isInline)
            reinterpret_cast<T *>(n)->~T();
        else
            delete static_cast<T *>(n->v);
    }
    // Fills the raw slots from 'from' up to 'to', reading src in step. An element outside the
    // slots gets a new heap cell here, so two blocks never own the same cell.
    static void node_copy(Node *from, Node *to, Node *src)
    {
        // Slots of trivially copyable inline values are copied as plain words.
        if (isInline && std::is_trivially_copyable<T>::value) {
            if (from != to)
                memcpy(static_cast<void *>(from), static_cast<const void *>(src),
                    size_t(to - from) * sizeof(Node));
            return;
        }
        for (; from != to; ++from, ++src)
            node_construct(from, src->t());
    }
    // Destroys from the last element back to the first; an empty range does nothing.
    static void node_destruct(Node *from, Node *to)
    {
        while (from != to)
            node_destruct(--to);
    }
    // Does no range check, so callers test i themselves. An index equal to size() gives the end
    // position, which erase() uses for its result.
    Node *nodeAt(int i) const noexcept { return reinterpret_cast<Node *>(p.at(i)); }
};

// A list is one pointer to a block that does not point back, so its bytes can be moved freely.
// This lets a ZList of ZLists keep the inner lists in its slots.
template <typename T> struct ZTypeInfo<ZList<T>>
{
    enum { isRelocatable = true, isPointer = false };
};

// Copying a sharable list just counts one more owner; the elements are copied later, by whichever
// owner changes its list first.
template <typename T> ZList<T>::ZList(const ZList &other) : d(other.d)
{
    if (d->ref.isSharable()) {
        d->ref.ref();
        return;
    }
    // An unsharable block is copied at once, at its own capacity.
    p.detach(d->alloc);
    // The initializer took other's pointer without counting it, so the old block that detach()
    // returned needs no release here.
    node_copy(reinterpret_cast<Node *>(p.begin()), reinterpret_cast<Node *>(p.end()),
        reinterpret_cast<Node *>(other.p.begin()));
}

template <typename T> ZList<T>::ZList(std::initializer_list<T> args) : ZList()
{
    // One allocation up front lets the appends below run without growing. An empty list of
    // arguments reserves 0 and stays on the null block.
    reserve(int(args.size()));
    for (const T &t : args)
        append(t);
}

// The range is walked once and its length is not measured, so single-pass iterators work; the
// price is that the block grows along the way.
template <typename T>
template <typename InputIterator>
ZList<T>::ZList(InputIterator first, InputIterator last) : ZList()
{
    for (; first != last; ++first)
        append(*first);
}

template <typename T> ZList<T> &ZList<T>::operator=(const ZList &other)
{
    if (d != other.d) {
        // The new reference is taken before the old one is dropped: after the swap, copy carries
        // the old block and releases it on leaving the scope.
        ZList copy(other);
        swap(copy);
    }
    return *this;
}

// deref() returns false when the last owner has gone, and then the elements and the block go too.
template <typename T> void ZList<T>::release()
{
    if (!d->ref.deref())
        dealloc(d);
}

// Takes the block as an argument because the detach helpers call it for the old block after d has
// moved on to the new one.
template <typename T> void ZList<T>::dealloc(ZListData::Data *block)
{
    node_destruct(reinterpret_cast<Node *>(block->array + block->begin),
        reinterpret_cast<Node *>(block->array + block->end));
    ZListData::dispose(block);
}

// Opens a gap of c raw slots at i in a private copy: A B C D with i 1 and c 1 becomes A _ B C D.
// It returns the gap's first slot, which the caller must construct at once.
template <typename T> typename ZList<T>::Node *ZList<T>::detach_helper_grow(int i, int c)
{
    // Read before detachGrow(), since afterwards p.begin() points into the new, still empty block.
    Node *old = reinterpret_cast<Node *>(p.begin());
    ZListData::Data *x = p.detachGrow(&i, c);
    // detachGrow() has clamped i by now, so INT_MAX has become the old size and the second copy
    // has nothing to do.
    node_copy(reinterpret_cast<Node *>(p.begin()), reinterpret_cast<Node *>(p.begin() + i), old);
    node_copy(
        reinterpret_cast<Node *>(p.begin() + i + c), reinterpret_cast<Node *>(p.end()), old + i);
    // The other owners may have let go in the meantime; whoever drops the last reference frees the
    // block.
    if (!x->ref.deref())
        dealloc(x);
    return reinterpret_cast<Node *>(p.begin() + i);
}

// The copy sits at the same begin and end as before, so alloc must not be less than the current
// end.
template <typename T> void ZList<T>::detach_helper(int alloc)
{
    Node *old = reinterpret_cast<Node *>(p.begin());
    ZListData::Data *x = p.detach(alloc);
    node_copy(reinterpret_cast<Node *>(p.begin()), reinterpret_cast<Node *>(p.end()), old);
    if (!x->ref.deref())
        dealloc(x);
}

template <typename T> void ZList<T>::setSharable(bool sharable)
{
    if (sharable == d->ref.isSharable())
        return;
    // Detaching first ensures that no other list still owns the block when it is marked
    // unsharable. Copies made from then on are deep, as the copy constructor shows.
    if (!sharable)
        detach();
    // The null block serves all default lists, so its count is not touched.
    if (d != &ZListData::shared_null)
        d->ref.setSharable(sharable);
}

// Grows to exactly alloc slots and never shrinks. alloc counts the free slots in front of the run
// too, so after prepends less than alloc - size() may be left for appending.
template <typename T> void ZList<T>::reserve(int alloc)
{
    if (d->alloc >= alloc)
        return;
    if (d->ref.isShared())
        detach_helper(alloc);
    else
        p.realloc(alloc);
}

// A reference to an inline element points into the slot and goes stale when slots move. A
// reference to a heap element points at its cell and survives such moves until the element is
// removed.
template <typename T> const T &ZList<T>::at(int i) const
{
    Z_ASSERT_X(i >= 0 && i < p.size(), "ZList<T>::at", "index out of range");
    return nodeAt(i)->t();
}

template <typename T> const T &ZList<T>::operator[](int i) const
{
    Z_ASSERT_X(i >= 0 && i < p.size(), "ZList<T>::operator[]", "index out of range");
    return nodeAt(i)->t();
}

// Detaches even if the caller just reads, so on a shared list this copies all elements; at()
// avoids that.
template <typename T> T &ZList<T>::operator[](int i)
{
    Z_ASSERT_X(i >= 0 && i < p.size(), "ZList<T>::operator[]", "index out of range");
    detach();
    return nodeAt(i)->t();
}

// An index outside the list is allowed here and gives a default-constructed T, where at() would
// assert.
template <typename T> T ZList<T>::value(int i) const
{
    if (i < 0 || i >= p.size())
        return T();
    return nodeAt(i)->t();
}

template <typename T> T ZList<T>::value(int i, const T &defaultValue) const
{
    if (i < 0 || i >= p.size())
        return defaultValue;
    return nodeAt(i)->t();
}

template <typename T> void ZList<T>::append(const T &t)
{
    if (Z_LIKELY(!d->ref.isShared() && d->end < d->alloc)) {
        // Room after the run: the slot is taken where it lies, as the slot layer would.
        if (isInline) {
            // No slot moves on this path, so t may be an element of this very list without a
            // scratch copy.
            node_construct(reinterpret_cast<Node *>(d->array + d->end), t);
        } else {
            d->array[d->end] = new T(t);
        }
        ++d->end;
        return;
    }
    if (d->ref.isShared()) {
        // INT_MAX is clamped to the size, which puts the gap at the end and the spare room behind
        // it for later appends.
        node_construct(detach_helper_grow(INT_MAX, 1), t);
        return;
    }
    if (isInline) {
        // t may live in this list: copy it before the block can move.
        Node copy = { nullptr };
        node_construct(&copy, t);
        // The scratch node has no destructor, so the element is not destroyed twice: its bytes now
        // live in the slot, and the slot owns them.
        node_move(p.append(), &copy);
        return;
    }
    // A heap element keeps its address when the slots move, so t stays readable here even if it
    // belongs to this list.
    node_construct(reinterpret_cast<Node *>(p.append()), t);
}

template <typename T> void ZList<T>::append(const ZList &other)
{
    // Returning early keeps a shared block shared when there is nothing to add.
    if (other.isEmpty())
        return;
    if (d == &ZListData::shared_null) {
        *this = other;
        return;
    }
    // Appending A B to itself: n is 2, the gap opens at index 2, and the copy reads indexes 0 and
    // 1 of the grown block, giving A B A B.
    const int n = other.size();
    Node *first = d->ref.isShared() ? detach_helper_grow(INT_MAX, n)
                                    : reinterpret_cast<Node *>(p.append(other.p));
    // Read the source after growing: other may be this very list.
    node_copy(first, reinterpret_cast<Node *>(p.end()), reinterpret_cast<Node *>(other.p.begin()));
}

template <typename T> void ZList<T>::prepend(const T &t)
{
    if (d->ref.isShared()) {
        node_construct(detach_helper_grow(0, 1), t);
        return;
    }
    if (isInline) {
        // p.prepend() may reallocate the block or slide the run, and t could be one of the slots
        // concerned, so the value is taken first.
        Node copy = { nullptr };
        node_construct(&copy, t);
        node_move(p.prepend(), &copy);
        return;
    }
    node_construct(reinterpret_cast<Node *>(p.prepend()), t);
}

// An index outside the list is clamped on both paths: below 0 it prepends, above size() it
// appends.
template <typename T> void ZList<T>::insert(int i, const T &t)
{
    if (d->ref.isShared()) {
        node_construct(detach_helper_grow(i, 1), t);
        return;
    }
    if (isInline) {
        // Opening the gap shifts slots, so a t inside this list could change under the reference;
        // the copy is made before that.
        Node copy = { nullptr };
        node_construct(&copy, t);
        node_move(p.insert(i), &copy);
        return;
    }
    node_construct(reinterpret_cast<Node *>(p.insert(i)), t);
}

template <typename T> typename ZList<T>::iterator ZList<T>::insert(iterator before, const T &t)
{
    Z_ASSERT_X(isValidIterator(before), "ZList::insert",
        "The specified iterator argument 'before' is invalid");
    // The position is kept as an index because insert() may replace the block and leave 'before'
    // dangling.
    const int i = int(before.i - reinterpret_cast<Node *>(p.begin()));
    insert(i, t);
    return iterator(nodeAt(i));
}

template <typename T> void ZList<T>::replace(int i, const T &t)
{
    Z_ASSERT_X(i >= 0 && i < p.size(), "ZList<T>::replace", "index out of range");
    // The detach comes before the assignment, so other owners keep the old value.
    detach();
    nodeAt(i)->t() = t;
}

template <typename T> void ZList<T>::removeAt(int i)
{
    Z_ASSERT_X(i >= 0 && i < p.size(), "ZList<T>::removeAt", "index out of range");
    detach();
    // The element is destroyed while its slot can still be found; p.remove() then closes the gap
    // over the dead word.
    node_destruct(nodeAt(i));
    p.remove(i);
}

template <typename T> int ZList<T>::removeAll(const T &t)
{
    // The search runs before the detach, so a list without a match stays shared and no element is
    // copied.
    int index = indexOf(t);
    if (index == -1)
        return 0;
    // t may be an element of this list.
    const T value = t;
    detach();
    // The index found in the shared block still holds after the detach, where a node pointer would
    // not.
    Node *i = nodeAt(index);
    Node *e = reinterpret_cast<Node *>(p.end());
    Node *n = i;
    node_destruct(i);
    // i reads and n writes: removing 5 from 5 7 5 9 puts 7 in the first slot and 9 in the second,
    // and e - n = 2 is the number removed. Kept elements move as words, without constructor calls.
    while (++i != e) {
        if (i->t() == value)
            node_destruct(i);
        else
            *n++ = *i;
    }
    const int removed = int(e - n);
    // Shortens the run at its end; the capacity stays for later appends.
    d->end -= removed;
    return removed;
}

// Removes the first match alone, and leaves the block shared if there is none.
template <typename T> bool ZList<T>::removeOne(const T &t)
{
    const int index = indexOf(t);
    if (index == -1)
        return false;
    removeAt(index);
    return true;
}

template <typename T> T ZList<T>::takeAt(int i)
{
    Z_ASSERT_X(i >= 0 && i < p.size(), "ZList<T>::take", "index out of range");
    detach();
    Node *n = nodeAt(i);
    // Moving out empties the element, so the detach above must come first or the other owners
    // would lose their value. The moved-from element still needs its destructor.
    T t = std::move(n->t());
    node_destruct(n);
    p.remove(i);
    return t;
}

template <typename T> T ZList<T>::takeFirst()
{
    // first() detaches here, so the move takes the value from a private copy; removeFirst() then
    // destroys what is left of the element.
    T t = std::move(first());
    removeFirst();
    return t;
}

template <typename T> T ZList<T>::takeLast()
{
    // As in takeFirst(), the non-const last() has detached before the value is moved out.
    T t = std::move(last());
    removeLast();
    return t;
}

template <typename T> void ZList<T>::move(int from, int to)
{
    Z_ASSERT_X(from >= 0 && from < p.size() && to >= 0 && to < p.size(), "ZList<T>::move",
        "index out of range");
    // Moves the slot words of a private block, so no element is constructed or assigned.
    detach();
    p.move(from, to);
}

template <typename T> void ZList<T>::swap(int i, int j)
{
    Z_ASSERT_X(
        i >= 0 && i < p.size() && j >= 0 && j < p.size(), "ZList<T>::swap", "index out of range");
    detach();
    // Exchanges two slot words, which works for both kinds of storage; inline bytes and heap
    // pointers alike travel whole.
    std::swap(*p.at(i), *p.at(j));
}

template <typename T> int ZList<T>::indexOf(const T &t, int from) const
{
    // A negative from counts back from the end: in a list of 5, -2 starts at index 3 and -9 at 0.
    // A start at or past the end finds nothing.
    if (from < 0)
        from = from + p.size() > 0 ? from + p.size() : 0;
    for (int i = from; i < p.size(); ++i) {
        if (nodeAt(i)->t() == t)
            return i;
    }
    return -1;
}

template <typename T> int ZList<T>::lastIndexOf(const T &t, int from) const
{
    // In a list of 5, -1 starts at index 4, while -9 becomes -4 and skips the loop, giving -1. An
    // empty list ends the same way.
    if (from < 0)
        from += p.size();
    else if (from >= p.size())
        from = p.size() - 1;
    for (int i = from; i >= 0; --i) {
        if (nodeAt(i)->t() == t)
            return i;
    }
    return -1;
}

template <typename T> int ZList<T>::count(const T &t) const
{
    int n = 0;
    for (int i = 0; i < p.size(); ++i) {
        if (nodeAt(i)->t() == t)
            ++n;
    }
    return n;
}

template <typename T> bool ZList<T>::operator==(const ZList &other) const
{
    // One shared block counts as equal without comparing elements, even where an element does not
    // equal itself, as a floating-point NaN.
    if (d == other.d)
        return true;
    if (p.size() != other.p.size())
        return false;
    for (int i = 0; i < p.size(); ++i) {
        if (!(nodeAt(i)->t() == other.nodeAt(i)->t()))
            return false;
    }
    return true;
}

template <typename T> ZList<T> ZList<T>::mid(int pos, int len) const
{
    switch (zMidRange(size(), &pos, &len)) {
    case ZMidResult::Null:
    case ZMidResult::Empty:
        return ZList();
    case ZMidResult::Full:
        // The whole list is asked for, so the result is an ordinary copy and can share this block.
        return *this;
    case ZMidResult::Subset:
        break;
    }
    ZList result;
    // The default result pointed at the static null block, so the old block returned here needs no
    // release.
    result.p.detach(len);
    // detach() carried over the null block's empty run. The new one has to be set before
    // node_copy(), which takes its bounds from p.begin() and p.end().
    result.d->begin = 0;
    result.d->end = len;
    node_copy(reinterpret_cast<Node *>(result.p.begin()), reinterpret_cast<Node *>(result.p.end()),
        nodeAt(pos));
    return result;
}

template <typename T> typename ZList<T>::iterator ZList<T>::erase(iterator it)
{
    Z_ASSERT_X(
        isValidIterator(it), "ZList::erase", "The specified iterator argument 'it' is invalid");
    // The slot goes by its index, which holds across the detach removeAt() makes.
    const int index = int(it.i - reinterpret_cast<Node *>(p.begin()));
    removeAt(index);
    // This is now the element that followed the erased one, or the end position if the last was
    // erased.
    return iterator(nodeAt(index));
}

// Erases afirst up to but not including alast; afirst must not come after alast. An empty range
// removes nothing.
template <typename T> typename ZList<T>::iterator ZList<T>::erase(iterator afirst, iterator alast)
{
    Z_ASSERT_X(isValidIterator(afirst), "ZList::erase",
        "The specified iterator argument 'afirst' is invalid");
    Z_ASSERT_X(isValidIterator(alast), "ZList::erase",
        "The specified iterator argument 'alast' is invalid");
    if (d->ref.isShared()) {
        // Both offsets are measured in the shared block before begin() replaces it, then applied
        // to the private copy.
        const zptrdiff offsetFirst = afirst.i - reinterpret_cast<Node *>(p.begin());
        const zptrdiff offsetLast = alast.i - reinterpret_cast<Node *>(p.begin());
        afirst = begin(); // detaches
        alast = afirst;
        afirst += offsetFirst;
        alast += offsetLast;
    }
    for (Node *n = afirst.i; n < alast.i; ++n)
        node_destruct(n);
    const int index = int(afirst.i - reinterpret_cast<Node *>(p.begin()));
    // For A B C D E with offsets 1 and 3, B and C are already destroyed; A's slot moves up by two,
    // and index 1 is now D, the iterator returned.
    p.remove(index, int(alast.i - afirst.i));
    return iterator(nodeAt(index));
}

#endif // ZLIST_H
