// A non-owning view {size, pointer} of UTF-16 code units.
//
// The view never copies or frees its units; the owner keeps them alive and unchanged
// while the view is used. A view of a null string is null (and empty).
#ifndef ZSTRINGVIEW_H
#define ZSTRINGVIEW_H

#include "zchar.h"
#include "zglobal.h"

class ZString;

class ZStringView
{
public:
    constexpr ZStringView() noexcept : m_size(0), m_data(nullptr) { }
    // A length of 0 or more, and units unless the length is 0 (fatal checks).
    constexpr ZStringView(const ZChar *str, int len) noexcept
        : m_size((Z_ASSERT(len >= 0), Z_ASSERT(str || !len), len)), m_data(str)
    { }
    ZStringView(const char16_t *units, int size) noexcept
        : m_size(size), m_data(reinterpret_cast<const ZChar *>(units))
    { }
    // Defined in zstring.h, which includes this header.
    inline ZStringView(const ZString &string) noexcept;

    constexpr int size() const noexcept { return m_size; }
    constexpr const ZChar *data() const noexcept { return m_data; }
    const ushort *utf16() const noexcept { return reinterpret_cast<const ushort *>(m_data); }
    constexpr bool isNull() const noexcept { return !m_data; }
    constexpr bool isEmpty() const noexcept { return !m_size; }
    constexpr ZChar at(int i) const noexcept { return m_data[i]; }
    constexpr ZChar operator[](int i) const noexcept { return m_data[i]; }

    constexpr const ZChar *begin() const noexcept { return m_data; }
    constexpr const ZChar *end() const noexcept { return m_data + m_size; }

    // A string holding a copy of the units (null for a null view).
    inline ZString toString() const;

private:
    int m_size;
    const ZChar *m_data;
};

#endif // ZSTRINGVIEW_H
