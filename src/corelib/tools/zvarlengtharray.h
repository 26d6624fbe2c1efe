// ZVarLengthArray<T, Prealloc>: an array with room for Prealloc elements inside the
// object and heap storage beyond that, for short-lived buffers (the string code
// keeps 256 UTF-16 units inline).
//
// Invariants: nothing is shared; a copy copies the elements. The elements are
// inline exactly while the capacity is Prealloc; a full array doubles its room on
// append. Construction with a size leaves trivially constructible elements
// uninitialised (the callers fill them at once); other types are default-built.
#ifndef ZVARLENGTHARRAY_H
#define ZVARLENGTHARRAY_H

#include "zglobal.h"
#include "ztypeinfo.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <new>
#include <stdlib.h>
#include <string.h>
#include <type_traits>
#include <utility>

// Keeps a contiguous run of elements in raw storage inside the object and moves it to a malloc
// block once it outgrows that storage. After construction, each change of capacity goes through
// reallocate, which picks between inline and heap storage and carries the elements over. Such a
// change invalidates pointers, references and iterators to the elements. Since ptr can point into
// the object itself, a bytewise copy of the object would still refer to the storage of the old
// one.
template <class T, int Prealloc = 256> class ZVarLengthArray
{
    static_assert(Prealloc > 0, "ZVarLengthArray needs room for at least one inline element");

public:
    typedef T value_type;
    typedef T *iterator;
    typedef const T *const_iterator;
    typedef int size_type;

    ZVarLengthArray() noexcept : a(Prealloc), s(0), ptr(inlineBuffer()) { }
    explicit ZVarLengthArray(int size);
    ZVarLengthArray(std::initializer_list<T> args) : ZVarLengthArray()
    {
        append(args.begin(), int(args.size()));
    }
    // Delegating first gives append a valid empty array to work on, and lets the destructor run if
    // copying an element throws. Declaring this constructor suppresses the implicit move
    // constructor, so moving from an array copies it too.
    ZVarLengthArray(const ZVarLengthArray &other) : ZVarLengthArray()
    {
        append(other.constData(), other.size());
    }
    ~ZVarLengthArray()
    {
        destruct(ptr, ptr + s);
        if (ptr != inlineBuffer())
            free(ptr);
    }
    ZVarLengthArray &operator=(const ZVarLengthArray &other)
    {
        // Self-assignment must be skipped, because clear() would destroy the very elements that
        // append is to copy.
        if (this != &other) {
            clear();
            append(other.constData(), other.size());
        }
        return *this;
    }

    int size() const noexcept { return s; }
    int count() const noexcept { return s; }
    int length() const noexcept { return s; }
    bool isEmpty() const noexcept { return s == 0; }
    bool empty() const noexcept { return s == 0; }
    int capacity() const noexcept { return a; }
    bool isInline() const noexcept { return ptr == inlineBuffer(); }

    // Taking the larger of size and a keeps the storage when shrinking: with capacity 512,
    // resize(10) leaves 10 elements and room for 512. clear() therefore keeps a heap block as
    // well, while squeeze() gives it up. Added elements are value-initialised, so an int starts as
    // 0, unlike after construction with a size.
    void resize(int size) { reallocate(size, std::max(size, a)); }
    void reserve(int size)
    {
        if (size > a)
            reallocate(s, size);
    }
    void squeeze() { reallocate(s, s); }
    void clear() { resize(0); }

    T &operator[](int i)
    {
        Z_ASSERT(i >= 0 && i < s);
        return ptr[i];
    }
    const T &operator[](int i) const
    {
        Z_ASSERT(i >= 0 && i < s);
        return ptr[i];
    }
    const T &at(int i) const { return (*this)[i]; }
    T value(int i, const T &defaultValue = T()) const
    {
        return i < 0 || i >= s ? defaultValue : ptr[i];
    }
    T &first() { return (*this)[0]; }
    const T &first() const { return (*this)[0]; }
    T &last() { return (*this)[s - 1]; }
    const T &last() const { return (*this)[s - 1]; }

    void append(const T &t)
    {
        if (s == a) {
            const T copy(t); // t may be an element of this array
            reallocate(s, s << 1);
            new (ptr + s) T(std::move(copy));
        } else {
            new (ptr + s) T(t);
        }
        ++s;
    }
    void append(const T *buffer, int count);
    void push_back(const T &t) { append(t); }
    void removeLast()
    {
        Z_ASSERT(s > 0);
        // The capacity stays the same, so no element moves and reallocate just destroys the last
        // one.
        reallocate(s - 1, a);
    }
    void pop_back() { removeLast(); }
    ZVarLengthArray &operator<<(const T &t)
    {
        append(t);
        return *this;
    }
    ZVarLengthArray &operator+=(const T &t)
    {
        append(t);
        return *this;
    }

    bool contains(const T &t) const { return std::find(begin(), end(), t) != end(); }

    T *data() noexcept { return ptr; }
    const T *data() const noexcept { return ptr; }
    const T *constData() const noexcept { return ptr; }
    iterator begin() noexcept { return ptr; }
    iterator end() noexcept { return ptr + s; }
    const_iterator begin() const noexcept { return ptr; }
    const_iterator end() const noexcept { return ptr + s; }
    const_iterator cbegin() const noexcept { return ptr; }
    const_iterator cend() const noexcept { return ptr + s; }
    const_iterator constBegin() const noexcept { return ptr; }
    const_iterator constEnd() const noexcept { return ptr + s; }

private:
    enum { isRelocatable = ZTypeInfo<T>::isRelocatable };

    void reallocate(int size, int alloc);
    T *inlineBuffer() noexcept { return reinterpret_cast<T *>(&array); }
    const T *inlineBuffer() const noexcept { return reinterpret_cast<const T *>(&array); }
    static void destruct(T *from, T *to)
    {
        for (; from != to; ++from)
            from->~T();
    }
    static T *allocateHeap(int count)
    {
        T *block = static_cast<T *>(malloc(size_t(count) * sizeof(T)));
        Z_CHECK_PTR(block);
        return block;
    }

    int a; // capacity
    int s; // size
    T *ptr;
    // Raw bytes with the alignment of T; no element exists here until one is placed by new, a move
    // or a memory copy.
    typename std::aligned_storage<sizeof(T) * Prealloc, alignof(T)>::type array;
};

template <class T, int Prealloc>
ZVarLengthArray<T, Prealloc>::ZVarLengthArray(int size) : a(Prealloc), s(size), ptr(inlineBuffer())
{
    Z_ASSERT_X(
        s >= 0, "ZVarLengthArray::ZVarLengthArray()", "Size must be greater than or equal to 0.");
    // A size equal to Prealloc still fits inline, which keeps the link between capacity and
    // storage place intact.
    if (s > Prealloc) {
        ptr = allocateHeap(s);
        a = s;
    }
    if (!std::is_trivially_default_constructible<T>::value) {
        for (T *i = ptr; i != ptr + s; ++i)
            new (i) T();
    }
}

template <class T, int Prealloc>
void ZVarLengthArray<T, Prealloc>::append(const T *buffer, int count)
{
    Z_ASSERT(buffer || count == 0);
    if (count <= 0)
        return;
    const int newSize = s + count;
    // Growth at least doubles the current size. With 200 of 256 used, adding 100 gives newSize 300
    // and room for max(400, 300) = 400; with 10 used, adding 300 gives max(20, 310) = 310.
    if (newSize >= a)
        reallocate(s, std::max(s * 2, newSize));
    std::uninitialized_copy(buffer, buffer + count, ptr + s);
    s = newSize;
}

// Sets both size and capacity: carries over the first min(size, s) elements, destroys the surplus
// and value-initialises what is missing. An alloc of Prealloc or less selects the inline buffer.
template <class T, int Prealloc> void ZVarLengthArray<T, Prealloc>::reallocate(int size, int alloc)
{
    Z_ASSERT(size >= 0 && size <= alloc);
    T *oldPtr = ptr;
    const int oldSize = s;
    const int kept = std::min(size, oldSize);

    if (alloc != a) {
        T *newPtr = alloc > Prealloc ? allocateHeap(alloc) : inlineBuffer();
        // The pointers are equal when inline elements stay inline, for example squeeze() on a
        // half-filled inline array; nothing may be moved or destroyed then.
        if (newPtr != oldPtr) {
            // After a memory copy the bytes in the new place are the live objects, so the old ones
            // must not be destroyed. Other types are moved and their emptied sources destroyed.
            if (isRelocatable) {
                if (kept > 0)
                    memcpy(static_cast<void *>(newPtr), static_cast<const void *>(oldPtr),
                        size_t(kept) * sizeof(T));
            } else {
                std::uninitialized_move(oldPtr, oldPtr + kept, newPtr);
                destruct(oldPtr, oldPtr + kept);
            }
        }
        ptr = newPtr;
        a = alloc > Prealloc ? alloc : Prealloc;
    }
    s = kept;

    // The surplus still lies in the old storage, so it has to be destroyed before that block is
    // freed.
    destruct(oldPtr + kept, oldPtr + oldSize);
    if (oldPtr != inlineBuffer() && oldPtr != ptr)
        free(oldPtr);

    for (; s < size; ++s)
        new (ptr + s) T();
}

#endif // ZVARLENGTHARRAY_H
