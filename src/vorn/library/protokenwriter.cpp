/*
 * Writes through a raw pointer into the storage of a string. That pointer has to be fetched again
 * whenever the storage is replaced or resized, as reset() and grow() do. take() leaves the writer
 * with no capacity, so a later write grows it from nothing.
 */
#include "protokenwriter.h"

#include <string.h>

void ProTokenWriter::reset(int capacity)
{
    if (capacity < 16)
        capacity = 16;
    m_pos = 0;
    // Storage shared with another string is not reused, since writing through m_units would change
    // that string too.
    if (m_storage.isDetached() && m_storage.size() >= capacity) {
        m_units = reinterpret_cast<ushort *>(m_storage.data());
        m_capacity = m_storage.size();
        return;
    }
    m_storage = ZString(capacity, Zu::Uninitialized);
    m_units = reinterpret_cast<ushort *>(m_storage.data());
    m_capacity = capacity;
}

void ProTokenWriter::putUnits(const ZChar *units, int count)
{
    putUnits(reinterpret_cast<const ushort *>(units), count);
}

void ProTokenWriter::putUnits(const ushort *units, int count)
{
    if (count <= 0)
        return;
    if (Z_UNLIKELY(count > m_capacity - m_pos))
        grow(count);
    memcpy(m_units + m_pos, units, size_t(count) * sizeof(ushort));
    m_pos += count;
}

void ProTokenWriter::grow(int needed)
{
    // A stream that no longer fits the string's int size is a fatal report.
    const zint64 wanted = zint64(m_pos) + needed;
    // Doubling keeps repeated growth cheap; a large request wins over it: capacity 16 with 10
    // units written and 100 needed gives 174, not 32.
    zint64 capacity = zint64(m_capacity) * 2;
    if (capacity < wanted + 64)
        capacity = wanted + 64;
    if (capacity > 0x7ffffff0)
        capacity = 0x7ffffff0;
    Z_ASSERT_X(capacity >= wanted, "ProTokenWriter", "token stream too large");
    m_storage.resize(int(capacity));
    m_units = reinterpret_cast<ushort *>(m_storage.data());
    m_capacity = int(capacity);
}

ZString ProTokenWriter::take(bool squeeze)
{
    m_storage.resize(m_pos);
    if (squeeze)
        m_storage.squeeze();
    ZString result = m_storage;
    m_storage = ZString();
    m_units = nullptr;
    m_pos = 0;
    m_capacity = 0;
    return result;
}
