// ProStringList: the value of a project variable, a ZVector of ProString words with
// the list operations of the language (joining, removal, uniqueness, membership).
//
// Invariants: implicitly shared like every vector; an empty list is the shared
// empty vector. All comparisons look at the words' texts only.
#ifndef PROSTRINGLIST_H
#define PROSTRINGLIST_H

#include "prostring.h"
#include "zstringlist.h"
#include "zvector.h"

class ProStringList : public ZVector<ProString>
{
public:
    ProStringList() { }
    ProStringList(const ProString &value) { append(value); }
    explicit ProStringList(const ZStringList &list);
    ProStringList(std::initializer_list<ProString> values) : ZVector<ProString>(values) { }

    ZStringList toZStringList() const;

    ZString join(const ProString &sep) const { return join(sep.constData(), sep.size()); }
    ZString join(const ZString &sep) const { return join(sep.constData(), sep.size()); }
    ZString join(ZChar sep) const { return join(&sep, 1); }
    ZString join(const ZChar *sep, int sepLength) const;
    // The length of the joined text with a separator of sepLength units, in 64
    // bits: words that share one text can stand for more than one string holds.
    zint64 joinedSize(int sepLength) const;

    void removeAll(const ProString &value);
    void removeAll(const char *latin1);
    void removeEach(const ProStringList &values);
    void removeEmpty();
    void removeDuplicates();
    void insertUnique(const ProStringList &values);

    bool contains(const ProString &value, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool contains(const ZStringRef &value, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool contains(const ZString &value, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;
    bool contains(const char *latin1, Zu::CaseSensitivity cs = Zu::CaseSensitive) const;

private:
    bool containsUnits(const ZChar *units, int count, Zu::CaseSensitivity cs) const;
};

Z_DECLARE_RELOCATABLE_TYPE(ProStringList)

#endif // PROSTRINGLIST_H
