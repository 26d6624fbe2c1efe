#include "zdir.h"

namespace {

const ushort Slash = '/';
const ushort Dot = '.';

// Output built from its end towards its start, never longer than the input.
class ReverseBuffer
{
public:
    explicit ReverseBuffer(int capacity)
        : m_text(capacity, Zu::Uninitialized), m_units(m_text.data()), m_start(capacity)
    {
    }
    bool isEmpty() const { return m_start == m_text.size(); }
    int size() const { return m_text.size() - m_start; }
    bool startsWithSlash() const { return !isEmpty() && m_units[m_start].unicode() == Slash; }
    void prepend(ZChar unit)
    {
        Z_ASSERT(m_start > 0);
        m_units[--m_start] = unit;
    }
    void dropFirst() { ++m_start; }
    ZString text() const { return ZString(m_units + m_start, size()); }

private:
    ZString m_text;
    ZChar *m_units;
    int m_start;
};

} // namespace

ZString zNormalizePathSegments(const ZString &path, bool *ok)
{
    const int length = path.size();
    if (length == 0) {
        if (ok)
            *ok = true;
        return path;
    }
    const ZChar *units = path.constData();
    const int prefix = (length > 0 && units[0].unicode() == Slash) ? 1 : 0;
    // Positions below are counted after the prefix.
    const ZChar *text = units + prefix;
    auto at = [text](int i) { return text[i].unicode(); };
    ReverseBuffer out(length);
    int up = 0;
    int i = length - prefix - 1;

    // A trailing separator survives; cleanPath drops it afterwards.
    if (i > 0 && at(i) == Slash) {
        out.prepend(ZChar(Slash));
        --i;
    }
    while (i >= 0) {
        if (at(i) == Slash) {
            --i;
            continue;
        }
        const bool segmentStart = i == 0 || at(i - 1) == Slash;
        if (at(i) == Dot && segmentStart) {
            --i;
            continue;
        }
        if (at(i) == Dot && i >= 1 && at(i - 1) == Dot && (i == 1 || at(i - 2) == Slash)) {
            ++up;
            i -= 2;
            continue;
        }
        // A name segment, kept unless it cancels a pending "..".
        if (up == 0 && !out.isEmpty() && !out.startsWithSlash())
            out.prepend(ZChar(Slash));
        while (i >= 0 && at(i) != Slash) {
            if (up == 0)
                out.prepend(text[i]);
            --i;
        }
        --i;
        if (up > 0)
            --up;
    }
    if (ok)
        *ok = prefix == 0 || up == 0;
    for (; up > 0; --up) {
        if (!out.isEmpty() && !out.startsWithSlash())
            out.prepend(ZChar(Slash));
        out.prepend(ZChar(Dot));
        out.prepend(ZChar(Dot));
    }
    if (prefix) {
        if (out.startsWithSlash())
            out.dropFirst();
        out.prepend(ZChar(Slash));
    } else if (out.isEmpty() || out.startsWithSlash()) {
        out.prepend(ZChar(Dot));
    }
    if (out.size() == length)
        return path;
    return out.text();
}

ZString ZDir::cleanPath(const ZString &path)
{
    if (path.isEmpty())
        return path;
    ZString name = zNormalizePathSegments(path);
    if (name.size() > 1 && name.at(name.size() - 1).unicode() == Slash)
        name.resize(name.size() - 1);
    return name;
}
