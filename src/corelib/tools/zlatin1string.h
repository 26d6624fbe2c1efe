// A non-owning view {size, pointer} of Latin-1 bytes: each byte stands for the
// code unit of the same value (0 to 255).
//
// The view never copies or frees its bytes; the owner keeps them alive while the
// view is used. A view made from a null pointer is null (and empty).
#ifndef ZLATIN1STRING_H
#define ZLATIN1STRING_H

#include "zbytearray.h"
#include "zglobal.h"

class ZLatin1String
{
public:
    constexpr ZLatin1String() noexcept : m_size(0), m_data(nullptr) { }
    constexpr explicit ZLatin1String(const char *text) noexcept
        : m_size(text ? int(__builtin_strlen(text)) : 0), m_data(text)
    { }
    constexpr ZLatin1String(const char *text, int size) noexcept : m_size(size), m_data(text) { }
    explicit ZLatin1String(const ZByteArray &bytes) noexcept
        : m_size(bytes.size()), m_data(bytes.constData())
    { }

    constexpr int size() const noexcept { return m_size; }
    constexpr const char *data() const noexcept { return m_data; }
    constexpr const char *latin1() const noexcept { return m_data; }
    constexpr bool isNull() const noexcept { return !m_data; }
    constexpr bool isEmpty() const noexcept { return !m_size; }
    constexpr char at(int i) const noexcept { return m_data[i]; }

    constexpr const char *begin() const noexcept { return m_data; }
    constexpr const char *end() const noexcept { return m_data + m_size; }

private:
    int m_size;
    const char *m_data;
};

#endif // ZLATIN1STRING_H
