// Substrings, prefix and suffix tests, comparison, trimming, simplification,
// padding and splitting of ZString. Results equal to the whole source share its
// block; proper parts are copied into new blocks of exactly their size.
#include "zstring.h"

namespace {

// A new string of the units [position, position + n) of s; n is at least 1.
ZString copyOf(const ZString &s, int position, int n)
{
    return ZString(s.constData() + position, n);
}

// The empty, not null, string.
ZString emptyString()
{
    return ZString(ZLatin1String("", 0));
}

} // namespace

// --- Substrings ---

ZString ZString::left(int n) const
{
    if (uint(n) >= uint(size()))
        return *this;
    if (n == 0)
        return emptyString();
    return copyOf(*this, 0, n);
}

ZString ZString::right(int n) const
{
    if (uint(n) >= uint(size()))
        return *this;
    if (n == 0)
        return emptyString();
    return copyOf(*this, size() - n, n);
}

ZString ZString::mid(int position, int n) const
{
    switch (zMidRange(size(), &position, &n)) {
    case ZMidResult::Null:
        return ZString();
    case ZMidResult::Empty:
        return emptyString();
    case ZMidResult::Full:
        return *this;
    case ZMidResult::Subset:
        break;
    }
    return copyOf(*this, position, n);
}

// --- Truncation ---

void ZString::truncate(int position)
{
    if (position >= size())
        return;
    resize(position < 0 ? 0 : position);
}

void ZString::chop(int n)
{
    if (n < 1)
        return;
    resize(size() - n);
}

// --- Padding ---

ZString ZString::leftJustified(int width, ZChar fill, bool truncate) const
{
    const int n = size();
    if (width > n) {
        ZString result(width, Zu::Uninitialized);
        ZChar *out = result.units();
        memcpy(out, constData(), size_t(n) * sizeof(ZChar));
        for (int i = n; i < width; ++i)
            out[i] = fill;
        return result;
    }
    return truncate ? left(width) : *this;
}

ZString ZString::rightJustified(int width, ZChar fill, bool truncate) const
{
    const int n = size();
    if (width > n) {
        ZString result(width, Zu::Uninitialized);
        ZChar *out = result.units();
        const int padding = width - n;
        for (int i = 0; i < padding; ++i)
            out[i] = fill;
        memcpy(out + padding, constData(), size_t(n) * sizeof(ZChar));
        return result;
    }
    return truncate ? left(width) : *this;
}
