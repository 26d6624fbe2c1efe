// ZStringList: a ZList of ZString with the text operations applied to lists of
// strings: joining, sorting, membership, filtering by pattern and removal of
// duplicates.
//
// It adds no data to ZList<ZString>: copies share the list block, the slots hold
// the strings' one-pointer handles, and a default list allocates nothing.
#ifndef ZSTRINGLIST_H
#define ZSTRINGLIST_H

#include "zlist.h"
#include "zstring.h"

#include <initializer_list>

class ZRegExp;

class ZStringList : public ZList<ZString>
{
public:
    ZStringList() noexcept { }
    explicit ZStringList(const ZString &s) { append(s); }
    ZStringList(const ZList<ZString> &other) : ZList<ZString>(other) { }
    ZStringList(ZList<ZString> &&other) noexcept
        : ZList<ZString>(static_cast<ZList<ZString> &&>(other))
    { }
    ZStringList(std::initializer_list<ZString> args) : ZList<ZString>(args) { }

    // The strings with sep between them. An empty list, or a total length of 0, gives
    // the null string; the result is allocated once at its exact size.
    ZString join(const ZString &sep) const;
    // As above, but any non-empty list gives a non-null (possibly empty) string.
    ZString join(ZLatin1String sep) const;
    ZString join(ZChar sep) const;

    // Unstable sort: code-unit order, or case-folded order for Zu::CaseInsensitive.
    void sort(Zu::CaseSensitivity cs = Zu::CaseSensitive);
    bool contains(const ZString &str, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool contains(ZLatin1String str, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    // Keeps the first of every run of equal strings (case-sensitive) in order of
    // appearance; returns the number removed.
    int removeDuplicates();
    // The elements in which rx finds a match anywhere, in order and shared with this
    // list; rx keeps its own captures.
    ZStringList filter(const ZRegExp &rx) const;

    ZStringList &operator<<(const ZString &s)
    {
        append(s);
        return *this;
    }
    ZStringList &operator<<(const ZList<ZString> &other)
    {
        append(other);
        return *this;
    }
    ZStringList &operator+=(const ZString &s)
    {
        append(s);
        return *this;
    }
    ZStringList &operator+=(const ZList<ZString> &other)
    {
        append(other);
        return *this;
    }

private:
    ZString joinUnits(const ZChar *sep, int sepLength) const;
};

#endif // ZSTRINGLIST_H
