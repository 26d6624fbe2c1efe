// ProTokenWriter: the checked output buffer of the parser. Every write goes
// through a bounds test, and a buffer that is too small grows (keeping what was
// written), so no input can make the parser write past its storage.
//
// Positions are indices, never pointers, so they stay valid across growth. The
// writer owns its storage until take() hands the written units out as a ZString.
#ifndef PROTOKENWRITER_H
#define PROTOKENWRITER_H

#include "zglobal.h"
#include "zstring.h"

class ProTokenWriter
{
public:
    ProTokenWriter() : m_units(nullptr), m_pos(0), m_capacity(0) { }

    // Empties the buffer and makes room for capacity units at once.
    void reset(int capacity);

    int pos() const { return m_pos; }
    const ushort *units() const { return m_units; }
    ushort at(int index) const
    {
        Z_ASSERT(uint(index) < uint(m_pos));
        return m_units[index];
    }

    void put(ushort unit)
    {
        if (Z_UNLIKELY(m_pos >= m_capacity))
            grow(1);
        m_units[m_pos++] = unit;
    }
    // A 32-bit value as two units, the low half first.
    void put32(uint value)
    {
        put(ushort(value & 0xffff));
        put(ushort(value >> 16));
    }
    void putUnits(const ZChar *units, int count);
    void putUnits(const ushort *units, int count);

    // Overwrites units already written.
    void set(int index, ushort unit)
    {
        Z_ASSERT(uint(index) < uint(m_pos));
        m_units[index] = unit;
    }
    void set32(int index, uint value)
    {
        set(index, ushort(value & 0xffff));
        set(index + 1, ushort(value >> 16));
    }
    // Forgets everything from index on.
    void truncate(int index)
    {
        Z_ASSERT(uint(index) <= uint(m_pos));
        m_pos = index;
    }

    // The written units as a string (with the 0 unit after them); the writer is
    // empty afterwards. squeeze drops the unused capacity.
    ZString take(bool squeeze);

private:
    void grow(int needed);

    ZString m_storage;
    ushort *m_units;
    int m_pos;
    int m_capacity;
};

#endif // PROTOKENWRITER_H
