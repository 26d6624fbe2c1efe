// The listing side of ZDir: the cached listing of the directory's own settings,
// listings with other settings, their ordering by the sort flags, and name filters
// from a filter text.
#include "zdir.h"

#include "zdir_p.h"
#include "zdiriterator.h"
#include "zfileinfo.h"
#include "zstringref.h"
#include "zvector.h"

#include <algorithm>

namespace {

// One entry while sorting, with the keys the sort flags need, each computed once.
struct SortItem
{
    ZFileInfo info;
    ZString nameKey;
    ZString suffixKey;
    zint64 number = 0; // size, or the modification time's wall-clock milliseconds
    bool hasTime = false;
    bool isDir = false;
};

class SortItemLess
{
public:
    explicit SortItemLess(ZDir::SortFlags flags) : m_flags(flags) { }

    bool operator()(const SortItem &a, const SortItem &b) const
    {
        if ((m_flags & ZDir::DirsFirst) && a.isDir != b.isDir)
            return a.isDir;
        if ((m_flags & ZDir::DirsLast) && a.isDir != b.isDir)
            return !a.isDir;

        zint64 r = 0;
        switch (m_flags & (ZDir::SortByMask | ZDir::Type)) {
        case ZDir::Time:
            if (a.hasTime && b.hasTime)
                r = b.number - a.number;
            break;
        case ZDir::Size:
            r = b.number - a.number;
            break;
        case ZDir::Type:
            r = compareKeys(a.suffixKey, b.suffixKey);
            break;
        default:
            break;
        }
        if (r == 0)
            r = compareKeys(a.nameKey, b.nameKey);
        return (m_flags & ZDir::Reversed) ? r > 0 : r < 0;
    }

private:
    int compareKeys(const ZString &a, const ZString &b) const
    {
        if (m_flags & ZDir::LocaleAware)
            return a.localeAwareCompare(b);
        return a.compare(b);
    }

    ZDir::SortFlags m_flags;
};

ZString caseKey(const ZString &text, ZDir::SortFlags flags)
{
    return (flags & ZDir::IgnoreCase) ? text.toLower() : text;
}

void fillKeys(SortItem &item, ZDir::SortFlags flags)
{
    item.nameKey = caseKey(item.info.fileName(), flags);
    if (flags & (ZDir::DirsFirst | ZDir::DirsLast))
        item.isDir = item.info.isDir();
    switch (flags & (ZDir::SortByMask | ZDir::Type)) {
    case ZDir::Time: {
        // Compared as wall-clock times, the local times taken as if they were UTC.
        ZDateTime modified = item.info.lastModified();
        item.hasTime = modified.isValid();
        if (item.hasTime) {
            modified.setTimeSpec(Zu::UTC);
            item.number = modified.toMSecsSinceEpoch();
        }
        break;
    }
    case ZDir::Size:
        item.number = item.info.size();
        break;
    case ZDir::Type:
        item.suffixKey = caseKey(item.info.suffix(), flags);
        break;
    default:
        break;
    }
}

// Orders the infos by the sort flags into names and (when given) infos.
void sortFileList(ZDir::SortFlags sort, const ZList<ZFileInfo> &infos, ZStringList *names,
    ZList<ZFileInfo> *sortedInfos)
{
    const int n = infos.size();
    if (n == 0)
        return;
    if (n == 1 || (sort & ZDir::SortByMask) == ZDir::Unsorted) {
        for (int i = 0; i < n; ++i)
            names->append(infos.at(i).fileName());
        if (sortedInfos)
            *sortedInfos = infos;
        return;
    }

    SortItem *items = new SortItem[n];
    for (int i = 0; i < n; ++i) {
        items[i].info = infos.at(i);
        fillKeys(items[i], sort);
    }
    // A merge sort, because the comparison is not a strict weak order when a time
    // is missing (it then falls back to names for that pair only): an inconsistent
    // order leaves such items in some order, while the introsort of std::sort may
    // run past the array's ends.
    std::stable_sort(items, items + n, SortItemLess(sort));
    for (int i = 0; i < n; ++i) {
        names->append(items[i].info.fileName());
        if (sortedInfos)
            sortedInfos->append(items[i].info);
    }
    delete[] items;
}

ZList<ZFileInfo> walk(ZDirIterator &it)
{
    ZList<ZFileInfo> infos;
    while (it.hasNext()) {
        it.next();
        infos.append(it.fileInfo());
    }
    return infos;
}

} // namespace

void ZDir::loadListing() const
{
    if (d->listsLoaded)
        return;
    ZDirIterator it(*this);
    const ZList<ZFileInfo> infos = walk(it);
    d->files.clear();
    d->fileInfos.clear();
    sortFileList(d->sort, infos, &d->files, &d->fileInfos);
    d->listsLoaded = true;
}

ZStringList ZDir::entryList(const ZStringList &nameFilters, Filters filters, SortFlags sort) const
{
    if (filters == NoFilter)
        filters = d->filters;
    if (sort == NoSort)
        sort = d->sort;
    if (filters == d->filters && sort == d->sort && nameFilters == d->nameFilters) {
        loadListing();
        return d->files;
    }
    ZDirIterator it(path(), nameFilters, filters);
    const ZList<ZFileInfo> infos = walk(it);
    ZStringList names;
    sortFileList(sort, infos, &names, nullptr);
    return names;
}

ZStringList ZDir::entryList(Filters filters, SortFlags sort) const
{
    return entryList(d->nameFilters, filters, sort);
}

int ZDir::count() const
{
    loadListing();
    return d->files.size();
}

ZString ZDir::operator[](int i) const
{
    loadListing();
    return d->files.at(i);
}

ZStringList ZDir::nameFiltersFromString(const ZString &nameFilter)
{
    ZChar separator(ushort(';'));
    if (nameFilter.indexOf(separator) < 0 && nameFilter.indexOf(ZChar(ushort(' '))) >= 0)
        separator = ZChar(ushort(' '));
    const ZVector<ZStringRef> parts = nameFilter.splitRef(separator);
    ZStringList result;
    for (int i = 0; i < parts.size(); ++i)
        result.append(parts.at(i).trimmed().toString());
    return result;
}
