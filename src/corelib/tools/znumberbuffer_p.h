// ZNumberBuffer: the scratch arrays of the number conversions (digit texts, C texts
// of a parse, printf output). Small texts stay inside the object; longer ones move
// to the heap. The buffer owns its storage and cannot be copied.
#ifndef ZNUMBERBUFFER_P_H
#define ZNUMBERBUFFER_P_H

#include "zglobal.h"

#include <stdlib.h>
#include <string.h>

// A scratch array with Prealloc elements inside the object that moves to the heap
// (capacity doubling) when more are needed. Elements are plain values: nothing is
// constructed or destroyed, and growing keeps the contents.
template <typename T, int Prealloc> class ZNumberBuffer
{
public:
    ZNumberBuffer() noexcept : m_data(m_inline), m_size(0), m_capacity(Prealloc) { }
    explicit ZNumberBuffer(int size) : ZNumberBuffer() { resize(size); }
    ~ZNumberBuffer()
    {
        if (m_data != m_inline)
            free(m_data);
    }
    Z_DISABLE_COPY(ZNumberBuffer)

    T *data() noexcept { return m_data; }
    const T *data() const noexcept { return m_data; }
    int size() const noexcept { return m_size; }
    bool isEmpty() const noexcept { return m_size == 0; }
    T &operator[](int i) noexcept { return m_data[i]; }
    const T &operator[](int i) const noexcept { return m_data[i]; }
    T last() const noexcept { return m_data[m_size - 1]; }

    void reserve(int capacity)
    {
        if (capacity <= m_capacity)
            return;
        int grown = m_capacity;
        while (grown < capacity)
            grown *= 2;
        T *heap = static_cast<T *>(malloc(size_t(grown) * sizeof(T)));
        Z_CHECK_PTR(heap);
        memcpy(heap, m_data, size_t(m_size) * sizeof(T));
        if (m_data != m_inline)
            free(m_data);
        m_data = heap;
        m_capacity = grown;
    }
    void resize(int size)
    {
        reserve(size);
        m_size = size;
    }
    void append(T value)
    {
        reserve(m_size + 1);
        m_data[m_size++] = value;
    }
    void insert(int position, const T *values, int count)
    {
        reserve(m_size + count);
        memmove(
            m_data + position + count, m_data + position, size_t(m_size - position) * sizeof(T));
        memcpy(m_data + position, values, size_t(count) * sizeof(T));
        m_size += count;
    }
    void insert(int position, T value) { insert(position, &value, 1); }
    void prepend(T value) { insert(0, &value, 1); }
    void fill(int position, T value, int count)
    {
        reserve(m_size + count);
        memmove(
            m_data + position + count, m_data + position, size_t(m_size - position) * sizeof(T));
        for (int i = 0; i < count; ++i)
            m_data[position + i] = value;
        m_size += count;
    }

private:
    T *m_data;
    int m_size;
    int m_capacity;
    T m_inline[Prealloc];
};

#endif // ZNUMBERBUFFER_P_H
