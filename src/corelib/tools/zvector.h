// ZVector<T>: the implicitly shared, copy-on-write contiguous array of the core
// library, on the shared array header of strings and byte arrays.
//
// Invariants: an empty vector points at the static sharedNull header; a vector
// never owns a block of zero capacity. A block with two or more owners is never
// written (changes detach first). Relocatable element types move between blocks
// by memory copy; copying a shared block copies each element.
#ifndef ZVECTOR_H
#define ZVECTOR_H

#include "zarraydata.h"
#include "zglobal.h"
#include "zlist.h"
#include "ztypeinfo.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <string.h>
#include <type_traits>
#include <utility>

// Stores elements in a reference-counted block behind the single pointer d, so copying a vector
// normally just adds an owner. Calls that write first make sure the block has one owner and enough
// room, mostly through reallocData, which builds or resizes the block and drops the old one.
// Non-const access such as begin(), data() or operator[] detaches too, so it can copy the whole
// block and invalidate earlier iterators, whereas the const versions never do. Internal code uses
// d_begin() where it needs a position without detaching, and turns iterators into offsets before
// the block can change.
template <typename T> class ZVector
{
    typedef ZArrayData Data;

    enum { isRelocatable = ZTypeInfo<T>::isRelocatable };
    // The block must be aligned for both its header and its elements, so the stricter of the two
    // counts. Allocation and deallocation have to pass the same value.
    static constexpr size_t alignment()
    {
        return alignof(T) > alignof(ZArrayData) ? alignof(T) : alignof(ZArrayData);
    }

    Data *d;

public:
    typedef T value_type;
    typedef T *iterator;
    typedef const T *const_iterator;
    typedef T &reference;
    typedef const T &const_reference;
    typedef T *pointer;
    typedef const T *const_pointer;
    typedef zptrdiff difference_type;
    typedef int size_type;
    typedef std::reverse_iterator<iterator> reverse_iterator;
    typedef std::reverse_iterator<const_iterator> const_reverse_iterator;

    ZVector() noexcept : d(Data::sharedNull()) { }
    explicit ZVector(int size);
    ZVector(int size, const T &t);
    ZVector(std::initializer_list<T> args);
    ZVector(const ZVector &other);
    // Takes over the reference without touching the count; other is left as a valid empty vector.
    ZVector(ZVector &&other) noexcept : d(other.d) { other.d = Data::sharedNull(); }
    ~ZVector()
    {
        if (!d->ref.deref())
            freeData(d);
    }

    ZVector &operator=(const ZVector &other)
    {
        if (d != other.d) {
            // The copy is made before anything is given up, and the old block is released when
            // copy goes out of scope holding it.
            ZVector copy(other);
            swap(copy);
        }
        return *this;
    }
    ZVector &operator=(ZVector &&other) noexcept
    {
        // On self-move, moved takes the block, this vector becomes empty for a moment, and the
        // swap hands the block back. Otherwise the old block is released when moved is destroyed
        // at the end of the call.
        ZVector moved(std::move(other));
        swap(moved);
        return *this;
    }
    void swap(ZVector &other) noexcept { std::swap(d, other.d); }

    bool operator==(const ZVector &other) const;
    bool operator!=(const ZVector &other) const { return !(*this == other); }

    int size() const noexcept { return d->size; }
    int count() const noexcept { return d->size; }
    int length() const noexcept { return d->size; }
    bool isEmpty() const noexcept { return d->size == 0; }
    bool empty() const noexcept { return d->size == 0; }
    int capacity() const noexcept { return int(d->alloc); }

    void resize(int size);
    void reserve(int size);
    void squeeze();
    void detach();
    bool isDetached() const noexcept { return !d->ref.isShared(); }
    bool isSharedWith(const ZVector &other) const noexcept { return d == other.d; }
    // Gives up the block together with its capacity, while resize(0) keeps the capacity. Other
    // owners of the block keep their elements.
    void clear() { *this = ZVector(); }

    // The header, for code that inspects the block (tests, debugging).
    const Data *data_ptr() const noexcept { return d; }

    T *data()
    {
        detach();
        return elements(d);
    }
    const T *data() const noexcept { return elements(d); }
    const T *constData() const noexcept { return elements(d); }

    const T &at(int i) const
    {
        Z_ASSERT_X(i >= 0 && i < d->size, "ZVector<T>::at", "index out of range");
        return elements(d)[i];
    }
    // Detaches even if the caller just reads, so a loop over a shared non-const vector copies the
    // block at its first access. at() and constData() avoid that.
    T &operator[](int i)
    {
        Z_ASSERT_X(i >= 0 && i < d->size, "ZVector<T>::operator[]", "index out of range");
        return data()[i];
    }
    const T &operator[](int i) const
    {
        Z_ASSERT_X(i >= 0 && i < d->size, "ZVector<T>::operator[]", "index out of range");
        return elements(d)[i];
    }
    T value(int i) const { return value(i, T()); }
    T value(int i, const T &defaultValue) const
    {
        return i < 0 || i >= d->size ? defaultValue : elements(d)[i];
    }

    void append(const T &t);
    void append(const ZVector &other);
    // begin() detaches first, so a shared vector is copied once here, and insert may then
    // reallocate again to gain room.
    void prepend(const T &t) { insert(begin(), 1, t); }
    void insert(int i, const T &t) { insert(i, 1, t); }
    void insert(int i, int n, const T &t);
    iterator insert(iterator before, int n, const T &t);
    iterator insert(iterator before, const T &t) { return insert(before, 1, t); }
    void replace(int i, const T &t)
    {
        Z_ASSERT_X(i >= 0 && i < d->size, "ZVector<T>::replace", "index out of range");
        // The argument may refer to an element of this vector, which data() can move away from by
        // detaching; the copy keeps the value independent of that.
        const T copy(t);
        data()[i] = copy;
    }
    void remove(int i) { remove(i, 1); }
    void remove(int i, int n);
    void removeAt(int i) { remove(i, 1); }
    void removeFirst()
    {
        Z_ASSERT(!isEmpty());
        erase(d_begin(), d_begin() + 1);
    }
    void removeLast();
    int removeAll(const T &t);
    bool removeOne(const T &t);
    T takeAt(int i)
    {
        // The non-const operator[] detaches, so the value is moved out of a private block and
        // other owners do not see a moved-from element. remove then closes the gap.
        T t = std::move((*this)[i]);
        remove(i);
        return t;
    }
    T takeFirst()
    {
        Z_ASSERT(!isEmpty());
        T t = std::move(first());
        removeFirst();
        return t;
    }
    T takeLast()
    {
        Z_ASSERT(!isEmpty());
        T t = std::move(last());
        removeLast();
        return t;
    }
    ZVector &fill(const T &t, int size = -1);

    iterator erase(iterator abegin, iterator aend);
    iterator erase(iterator pos) { return erase(pos, pos + 1); }

    int indexOf(const T &t, int from = 0) const;
    int lastIndexOf(const T &t, int from = -1) const;
    bool contains(const T &t) const { return indexOf(t) != -1; }
    int count(const T &t) const { return int(std::count(constBegin(), constEnd(), t)); }

    T &first()
    {
        Z_ASSERT(!isEmpty());
        return *begin();
    }
    const T &first() const
    {
        Z_ASSERT(!isEmpty());
        return *begin();
    }
    const T &constFirst() const { return first(); }
    T &last()
    {
        Z_ASSERT(!isEmpty());
        return *(end() - 1);
    }
    const T &last() const
    {
        Z_ASSERT(!isEmpty());
        return *(end() - 1);
    }
    const T &constLast() const { return last(); }
    bool startsWith(const T &t) const { return !isEmpty() && first() == t; }
    bool endsWith(const T &t) const { return !isEmpty() && last() == t; }

    ZVector mid(int pos, int len = -1) const;

    iterator begin()
    {
        detach();
        return elements(d);
    }
    iterator end()
    {
        detach();
        return elements(d) + d->size;
    }
    const_iterator begin() const noexcept { return elements(d); }
    const_iterator end() const noexcept { return elements(d) + d->size; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    const_iterator constBegin() const noexcept { return begin(); }
    const_iterator constEnd() const noexcept { return end(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

    void push_back(const T &t) { append(t); }
    void push_front(const T &t) { prepend(t); }
    void pop_back() { removeLast(); }
    void pop_front() { removeFirst(); }
    T &front() { return first(); }
    const T &front() const { return first(); }
    T &back() { return last(); }
    const T &back() const { return last(); }

    ZVector &operator+=(const ZVector &other)
    {
        append(other);
        return *this;
    }
    ZVector &operator+=(const T &t)
    {
        append(t);
        return *this;
    }
    ZVector &operator<<(const T &t)
    {
        append(t);
        return *this;
    }
    ZVector &operator<<(const ZVector &other)
    {
        append(other);
        return *this;
    }
    ZVector operator+(const ZVector &other) const
    {
        ZVector result = *this;
        result += other;
        return result;
    }

    ZList<T> toList() const
    {
        ZList<T> result;
        // Reserving first lets the loop append without growing the list step by step.
        result.reserve(size());
        for (const T &t : *this)
            result.append(t);
        return result;
    }
    static ZVector fromList(const ZList<T> &list)
    {
        ZVector result;
        result.reserve(list.size());
        for (const T &t : list)
            result.append(t);
        return result;
    }

    // The one resizing primitive: the block ends up with asize elements and room
    // for at least aalloc (aalloc 0 gives the shared null).
    void reallocData(
        int asize, int aalloc, ZArrayData::AllocationOptions options = ZArrayData::Default);

private:
    // Casts away const because the header stores no typed pointer; callers that write through the
    // result must have made sure the block is not shared.
    static T *elements(const Data *x) noexcept
    {
        return static_cast<T *>(const_cast<void *>(x->data()));
    }
    // Gives a writable iterator without detaching. It suits insert and erase, which read it as an
    // offset and do the detaching themselves, so that one reallocation can serve both purposes.
    iterator d_begin() const noexcept { return elements(d); }
    // An own, singly owned, sharable block of relocatable elements without extra
    // alignment padding: realloc() gives the same layout as a fresh block.
    bool canResizeInPlace() const noexcept
    {
        return isRelocatable && d->ref.load() == 1 && d->isMutable()
            && alignment() == Z_ALIGNOF(ZArrayData) && d->offset == int(sizeof(Data));
    }
    // Compares positions only, and accepts the end position. An iterator taken before a detach or
    // a reallocation points into another block and is not valid here.
    bool isValidIterator(const_iterator i) const noexcept
    {
        return !(i < constBegin()) && !(constEnd() < i);
    }
    // T() value-initialises, so numbers and pointers start as zero. from must not lie past to,
    // since the loop stops only when they meet.
    static void defaultConstruct(T *from, T *to)
    {
        for (; from != to; ++from)
            new (from) T();
    }
    // Constructs into raw memory, so dst must hold no live elements and must not overlap the
    // source. Trivially copyable types go as one memory copy, which an empty range skips.
    static void copyConstruct(const T *srcFrom, const T *srcTo, T *dst)
    {
        if (std::is_trivially_copyable<T>::value) {
            if (srcFrom != srcTo)
                memcpy(static_cast<void *>(dst), static_cast<const void *>(srcFrom),
                    size_t(srcTo - srcFrom) * sizeof(T));
            return;
        }
        for (; srcFrom != srcTo; ++srcFrom, ++dst)
            new (dst) T(*srcFrom);
    }
    static void destruct(T *from, T *to)
    {
        for (; from != to; ++from)
            from->~T();
    }
    // Call this only after the last reference is dropped and while all x->size elements are still
    // alive. If they have already been moved out, the block alone must be deallocated, as
    // reallocData does.
    static void freeData(Data *x)
    {
        destruct(elements(x), elements(x) + x->size);
        Data::deallocate(x, sizeof(T), alignment());
    }
};

// A vector consists of one pointer to a block outside itself, so its bytes can be moved to another
// address. A ZVector of ZVectors therefore relocates its inner vectors by memory copy, without
// touching their reference counts.
template <typename T> struct ZTypeInfo<ZVector<T>>
{
    enum { isRelocatable = true, isPointer = false };
};

template <typename T> ZVector<T>::ZVector(int size)
{
    // Zero and negative sizes share the static empty header, so no block is allocated.
    if (size <= 0) {
        d = Data::sharedNull();
        return;
    }
    d = Data::allocate(sizeof(T), alignment(), size_t(size));
    Z_CHECK_PTR(d);
    d->size = size;
    defaultConstruct(elements(d), elements(d) + size);
}

template <typename T> ZVector<T>::ZVector(int size, const T &t)
{
    if (size <= 0) {
        d = Data::sharedNull();
        return;
    }
    d = Data::allocate(sizeof(T), alignment(), size_t(size));
    Z_CHECK_PTR(d);
    d->size = size;
    std::uninitialized_fill(elements(d), elements(d) + size, t);
}

template <typename T> ZVector<T>::ZVector(std::initializer_list<T> args)
{
    if (args.size() == 0) {
        d = Data::sharedNull();
        return;
    }
    d = Data::allocate(sizeof(T), alignment(), args.size());
    Z_CHECK_PTR(d);
    copyConstruct(args.begin(), args.end(), elements(d));
    d->size = int(args.size());
}

template <typename T> ZVector<T>::ZVector(const ZVector &other)
{
    // The usual case costs one count increment, whatever the size. The elements are copied later,
    // when one of the owners first writes.
    if (other.d->ref.isSharable()) {
        d = other.d;
        d->ref.ref();
        return;
    }
    // Unsharable data is copied at once.
    if (other.d->capacityReserved) {
        d = Data::allocate(sizeof(T), alignment(), other.d->alloc);
        Z_CHECK_PTR(d);
        d->capacityReserved = 1;
    } else {
        d = Data::allocate(sizeof(T), alignment(), size_t(other.d->size));
        Z_CHECK_PTR(d);
    }
    // Without capacity there is no room for elements, and the header must not have its size
    // written.
    if (d->alloc) {
        copyConstruct(other.constBegin(), other.constEnd(), elements(d));
        d->size = other.d->size;
    }
}

// Takes one of four ways: the static empty header for aalloc 0, a change of size within a block of
// the same capacity, a realloc of the block, or a new block filled from the old one. The elements
// kept are the first min(asize, d->size); further ones up to asize are value-initialised. Needs 0
// <= asize <= aalloc.
template <typename T>
void ZVector<T>::reallocData(int asize, int aalloc, ZArrayData::AllocationOptions options)
{
    Z_ASSERT(asize >= 0 && asize <= aalloc);
    Data *x = d;
    // Read once, so that the choice between copying and moving stays the same for the whole call
    // even if another owner lets go meanwhile.
    const bool isShared = d->ref.isShared();
    bool movedOut = false;

    if (aalloc == 0) {
        x = Data::sharedNull();
    } else if (!isShared && aalloc == int(d->alloc)) {
        // Resize in place.
        if (asize <= d->size)
            destruct(elements(d) + asize, elements(d) + d->size);
        else
            defaultConstruct(elements(d) + d->size, elements(d) + asize);
        d->size = asize;
    } else if (!(options & ZArrayData::Unsharable) && canResizeInPlace()) {
        // The allocator may grow or shrink the block where it lies; the header keeps
        // its offset and the block size is the one allocate() would choose.
        if (asize < d->size)
            destruct(elements(d) + asize, elements(d) + d->size);
        // d->size still holds the old count here, although the surplus elements are already
        // destroyed. Going from 5 elements to 3 keeps 3 and constructs none; going from 3 to 5
        // keeps 3 and constructs 2.
        const int kept = std::min(asize, d->size);
        // Must be read before the call below, after which the old header may no longer exist.
        const uint reserved = d->capacityReserved;
        x = Data::reallocate(d, sizeof(T), size_t(aalloc), options);
        Z_CHECK_PTR(x);
        x->capacityReserved = reserved;
        defaultConstruct(elements(x) + kept, elements(x) + asize);
        x->size = asize;
        // Makes the x != d test at the end fail, because realloc has already dealt with the old
        // block and its reference must not be dropped again.
        d = x;
    } else {
        x = Data::allocate(sizeof(T), alignment(), size_t(aalloc), options);
        Z_CHECK_PTR(x);
        Z_ASSERT(!x->ref.isStatic());
        if (!(x->ref.isSharable() || (options & ZArrayData::Unsharable)))
            zAssertFailure("x->ref.isSharable() || options.testFlag(ZArrayData::Unsharable)",
                __FILE__, __LINE__);
        x->size = asize;

        const int kept = std::min(asize, d->size);
        T *source = elements(d);
        T *target = elements(x);
        // Other owners still use the source, so its elements may only be copied. A sole owner can
        // move them instead and leave the old block empty.
        if (isShared) {
            copyConstruct(source, source + kept, target);
        } else {
            if (isRelocatable) {
                if (kept)
                    memcpy(static_cast<void *>(target), static_cast<const void *>(source),
                        size_t(kept) * sizeof(T));
            } else {
                std::uninitialized_move(source, source + kept, target);
                destruct(source, source + kept);
            }
            destruct(source + kept, source + d->size);
            // Each element of the old block has now been moved away or destroyed, so the last step
            // must free the memory without running destructors again.
            movedOut = true;
        }
        defaultConstruct(target + kept, target + asize);
        x->capacityReserved = d->capacityReserved;
    }

    if (x != d) {
        // A count that reaches zero means this was the last owner. If the elements were copied, or
        // aalloc was 0, they are still alive in the old block, and freeData has to destroy them.
        if (!d->ref.deref()) {
            if (movedOut)
                Data::deallocate(d, sizeof(T), alignment());
            else
                freeData(d);
        }
        d = x;
    }

    Z_ASSERT(d->data());
    Z_ASSERT(uint(d->size) <= d->alloc);
    Z_ASSERT(d != Data::unsharableEmpty());
    Z_ASSERT(aalloc ? d != Data::sharedNull() : d == Data::sharedNull());
    Z_ASSERT(d->alloc >= uint(aalloc));
    Z_ASSERT(d->size == asize);
}

// Keeps size and capacity: a shared block with 3 elements and room for 8 becomes a private one
// with the same figures. A block that already has one owner is left alone.
template <typename T> void ZVector<T>::detach()
{
    // A block without capacity has no elements to write: nothing to make private.
    if (!d->alloc)
        return;
    if (!isDetached())
        reallocData(d->size, int(d->alloc));
    Z_ASSERT(isDetached());
}

template <typename T> void ZVector<T>::resize(int size)
{
    // Even without a change of size the caller can count on a private block afterwards; fill()
    // relies on this.
    if (size == d->size) {
        detach();
        return;
    }
    // Growing past the capacity asks for spare room through Grow. All other changes keep the
    // present capacity, so shrinking frees no memory.
    if (size > int(d->alloc))
        reallocData(size, size, ZArrayData::Grow);
    else
        reallocData(size, int(d->alloc));
}

template <typename T> void ZVector<T>::reserve(int size)
{
    // Asks for exactly size without Grow, and never shrinks the block.
    if (size > int(d->alloc))
        reallocData(d->size, size);
    // The flag lives in the header that all owners see, so it is written only when this vector is
    // the sole owner. reallocData carries it over to later blocks.
    if (isDetached() && d != Data::unsharableEmpty())
        d->capacityReserved = 1;
}

template <typename T> void ZVector<T>::squeeze()
{
    // An empty vector passes 0 for both values and so ends on the static empty header. A shared
    // vector with spare room gets its own smaller copy, and the other owners keep the larger
    // block.
    if (d->size < int(d->alloc))
        reallocData(d->size, d->size);
    if (d->alloc && isDetached())
        d->capacityReserved = 0;
}

template <typename T> void ZVector<T>::append(const T &t)
{
    Data *x = d;
    const int size = x->size;
    // The quick way: a sole owner with a free slot constructs the element straight in place.
    // Nothing is reallocated, so t stays valid even if it is an element of this vector.
    if (Z_LIKELY(!x->ref.isShared() && uint(size) < x->alloc)) {
        new (elements(x) + size) T(t);
        x->size = size + 1;
        return;
    }
    const bool isTooSmall = uint(d->size + 1) > d->alloc;
    if (!isDetached() || isTooSmall) {
        T copy(t); // t may be an element of this vector
        // Sharing alone needs just a private block of the same capacity; only a full block asks
        // for more room.
        reallocData(d->size, isTooSmall ? d->size + 1 : int(d->alloc),
            isTooSmall ? ZArrayData::Grow : ZArrayData::Default);
        new (elements(d) + d->size) T(std::move(copy));
    } else {
        new (elements(d) + d->size) T(t);
    }
    ++d->size;
}

template <typename T> void ZVector<T>::append(const ZVector &other)
{
    // An empty vector without a block can simply share the data of other, and no element is
    // copied.
    if (d == Data::sharedNull()) {
        *this = other;
        return;
    }
    if (other.isEmpty())
        return;
    // The extra reference also keeps the source alive during reallocation. In v += v with 3
    // elements, source holds the old block, so v counts as shared, moves to a new block, and the 3
    // old elements are then copied in behind its own 3.
    const ZVector source(other); // other may be this vector
    const int newSize = d->size + source.d->size;
    const bool isTooSmall = newSize > int(d->alloc);
    if (!isDetached() || isTooSmall)
        reallocData(d->size, isTooSmall ? newSize : int(d->alloc),
            isTooSmall ? ZArrayData::Grow : ZArrayData::Default);
    copyConstruct(source.constBegin(), source.constEnd(), elements(d) + d->size);
    d->size = newSize;
}

template <typename T> void ZVector<T>::insert(int i, int n, const T &t)
{
    // i may equal the size, which inserts at the end.
    Z_ASSERT_X(i >= 0 && i <= d->size, "ZVector<T>::insert", "index out of range");
    insert(d_begin() + i, n, t);
}

template <typename T>
typename ZVector<T>::iterator ZVector<T>::insert(iterator before, int n, const T &t)
{
    Z_ASSERT_X(isValidIterator(before), "ZVector::insert",
        "The specified iterator argument 'before' is invalid");
    // Must be taken before reallocData, after which before may point into a block that is gone.
    const int offset = int(before - d_begin());
    if (n <= 0)
        return d_begin() + offset;

    const T copy(t); // t may be an element of this vector
    if (!isDetached() || d->size + n > int(d->alloc))
        reallocData(d->size, d->size + n, ZArrayData::Grow);

    T *position = elements(d) + offset;
    T *oldEnd = elements(d) + d->size;
    // The tail is shifted by its bytes, so the gap holds no live objects and the copies are
    // constructed there. Assigning to them instead would run on leftovers of the shifted elements.
    if (isRelocatable) {
        memmove(static_cast<void *>(position + n), static_cast<const void *>(position),
            size_t(oldEnd - position) * sizeof(T));
        for (T *i = position + n; i != position;)
            new (--i) T(copy);
    } else {
        const int tail = int(oldEnd - position);
        // Slots before oldEnd hold live elements and need assignment; those after it are raw and
        // need construction. With 5 elements and n = 2 at offset 1, the tail is 4: elements 3 and
        // 4 are constructed in slots 5 and 6, elements 1 and 2 are moved back to slots 3 and 4,
        // and slots 1 and 2 are assigned.
        if (tail >= n) {
            std::uninitialized_move(oldEnd - n, oldEnd, oldEnd);
            std::move_backward(position, oldEnd - n, oldEnd);
            std::fill(position, position + n, copy);
        } else {
            // The new values reach past the old end. With 5 elements and n = 3 at offset 4, the
            // tail is 1: slots 5 and 6 are constructed from copy, element 4 moves to slot 7, and
            // slot 4 is assigned.
            std::uninitialized_fill(oldEnd, position + n, copy);
            std::uninitialized_move(position, oldEnd, position + n);
            std::fill(position, oldEnd, copy);
        }
    }
    d->size += n;
    return elements(d) + offset;
}

template <typename T> void ZVector<T>::remove(int i, int n)
{
    Z_ASSERT_X(i >= 0 && n >= 0 && i + n <= d->size, "ZVector<T>::remove", "index out of range");
    erase(d_begin() + i, d_begin() + i + n);
}

template <typename T>
typename ZVector<T>::iterator ZVector<T>::erase(iterator abegin, iterator aend)
{
    Z_ASSERT_X(isValidIterator(abegin), "ZVector::erase",
        "The specified iterator argument 'abegin' is invalid");
    Z_ASSERT_X(isValidIterator(aend), "ZVector::erase",
        "The specified iterator argument 'aend' is invalid");
    const int itemsToErase = int(aend - abegin);
    // An empty range returns before any detach, so it leaves a shared block shared.
    if (!itemsToErase)
        return abegin;
    Z_ASSERT(abegin <= aend);

    // The offset survives the detach below, whereas abegin and aend would still point into the
    // block of the other owners.
    const int itemsUntouched = int(abegin - d_begin());
    if (d->alloc) {
        if (d->ref.isShared())
            reallocData(d->size, int(d->alloc));
        Z_ASSERT(isDetached());
        T *first = elements(d) + itemsUntouched;
        T *last = first + itemsToErase;
        T *end = elements(d) + d->size;
        // Relocatable elements are destroyed in the erased range and the tail bytes slide over
        // them. Other types are move-assigned downwards and the leftovers at the end destroyed:
        // erasing elements 1 and 2 of 6 moves 3, 4 and 5 to slots 1, 2 and 3, then destroys slots
        // 4 and 5.
        if (isRelocatable) {
            destruct(first, last);
            memmove(static_cast<void *>(first), static_cast<const void *>(last),
                size_t(end - last) * sizeof(T));
        } else {
            std::move(last, end, first);
            destruct(end - itemsToErase, end);
        }
        d->size -= itemsToErase;
    }
    return elements(d) + itemsUntouched;
}

template <typename T> void ZVector<T>::removeLast()
{
    Z_ASSERT(!isEmpty());
    Z_ASSERT(d->alloc);
    // Asking for one element fewer at once avoids copying the last element just to destroy it.
    if (d->ref.isShared()) {
        reallocData(d->size - 1, int(d->alloc));
        return;
    }
    --d->size;
    (elements(d) + d->size)->~T();
}

template <typename T> int ZVector<T>::removeAll(const T &t)
{
    // Searching through const iterators first means that a vector without a match is neither
    // detached nor copied.
    const const_iterator found = std::find(constBegin(), constEnd(), t);
    if (found == constEnd())
        return 0;
    const T value = t; // t may be an element of this vector
    // found belongs to the block before the detach; begin() may switch to a new one, so the
    // position is carried over as an offset.
    const int offset = int(found - constBegin());
    iterator first = begin() + offset;
    // Moves the elements to keep to the front and returns their new end; erase then drops the
    // rest. For 1, 2, 1, 3 with value 1, kept points at slot 2 and 2 elements are removed.
    iterator kept = std::remove(first, end(), value);
    const int removed = int(end() - kept);
    erase(kept, end());
    return removed;
}

template <typename T> bool ZVector<T>::removeOne(const T &t)
{
    const int i = indexOf(t);
    if (i < 0)
        return false;
    remove(i);
    return true;
}

template <typename T> ZVector<T> &ZVector<T>::fill(const T &t, int size)
{
    // resize may destroy or move the element that t refers to, so the value is saved first.
    const T copy(t);
    resize(size < 0 ? d->size : size);
    if (d->size)
        std::fill(begin(), end(), copy);
    return *this;
}

template <typename T> int ZVector<T>::indexOf(const T &t, int from) const
{
    // Negative positions count from the end and stop at the start: with 5 elements, -2 begins at
    // index 3 and -9 at index 0. A start at or past the size finds nothing.
    if (from < 0)
        from = std::max(from + d->size, 0);
    for (int i = from; i < d->size; ++i) {
        if (elements(d)[i] == t)
            return i;
    }
    return -1;
}

template <typename T> int ZVector<T>::lastIndexOf(const T &t, int from) const
{
    // With 5 elements, -1 begins at index 4, while -7 gives -2, so the loop does not run and the
    // result is -1. Starts past the end are pulled back to the last element.
    if (from < 0)
        from += d->size;
    else if (from >= d->size)
        from = d->size - 1;
    for (int i = from; i >= 0; --i) {
        if (elements(d)[i] == t)
            return i;
    }
    return -1;
}

template <typename T> bool ZVector<T>::operator==(const ZVector &other) const
{
    // Vectors on the same block are equal without comparing elements, even if an element such as a
    // NaN is not equal to itself.
    if (d == other.d)
        return true;
    if (d->size != other.d->size)
        return false;
    return std::equal(constBegin(), constEnd(), other.constBegin());
}

template <typename T> ZVector<T> ZVector<T>::mid(int pos, int len) const
{
    switch (zMidRange(d->size, &pos, &len)) {
    case ZMidResult::Null:
    case ZMidResult::Empty:
        return ZVector();
    // The whole range shares the block instead of copying it.
    case ZMidResult::Full:
        return *this;
    case ZMidResult::Subset:
        break;
    }
    ZVector result;
    // len must be at least 1 here: with 0 the result would stay on the static empty header, and
    // the size assignment below would write to it. The size is set only after the elements exist.
    result.reallocData(0, len);
    copyConstruct(constBegin() + pos, constBegin() + pos + len, elements(result.d));
    result.d->size = len;
    return result;
}

#endif // ZVECTOR_H
