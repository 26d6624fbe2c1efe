/*
 * Decides whether a make reference inside a name is plain text because a file on disk bears it.
 * Found paths are cut into texts that hold a reference, and each reference is indexed by its
 * offset and the length of its text. A query first tries those placements, then looks on disk, and
 * a hit there is recorded so that later queries are answered from memory. Queries are const yet
 * fill these tables.
 */
#include "generators/foundfilenames.h"

#include "zdir.h"
#include "zfileinfo.h"

namespace {

bool isSeparator(ushort unit)
{
    return unit == '/' || unit == '\\';
}

} // namespace

void FoundFileNames::keep(const ZString &text) const
{
    if (texts.contains(text))
        return;
    bool referenced = false;
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        if (text.at(i).unicode() != '$')
            continue;
        const int length = MakeQuoting::referenceLength(text, i);
        if (length == 0)
            continue;
        referenced = true;
        // For "a$(B)c.cpp" the reference "$(B)" gets offset 1 and length 10. Another text of that
        // shape, such as "x$(B)c.cpp", shares the placement, and the set of texts tells them
        // apart.
        ZList<Placement> &places = placements[text.mid(i, length)];
        bool known = false;
        for (const Placement &place : places)
            known = known || (place.offset == i && place.length == size);
        if (!known)
            places.append(Placement { i, size });
        i += length - 1;
    }
    if (referenced)
        texts.insert(text);
}

void FoundFileNames::add(const ZString &path) const
{
    if (path.indexOf(ZChar('$')) == -1)
        return;
    keep(path);
    const int size = path.size();
    int start = 0;
    while (start < size) {
        int end = start;
        while (end < size && !isSeparator(path.at(end).unicode()))
            ++end;
        const ZString segment = path.mid(start, end - start);
        const int dollar = segment.lastIndexOf(ZChar('$'));
        if (dollar != -1) {
            keep(segment);
            const int dot = segment.lastIndexOf(ZChar('.'));
            // A last dot before the last "$" gives no stem, since the cut would drop that
            // reference.
            if (dot > dollar)
                keep(segment.left(dot));
        }
        start = end + 1;
    }
}

bool FoundFileNames::covers(const ZString &name, int index, int length) const
{
    if (placements.isEmpty())
        return false;
    const auto found = placements.constFind(name.mid(index, length));
    if (found == placements.constEnd())
        return false;
    for (const Placement &place : found.value()) {
        // Lays the kept text over the name: for "obj/a$(B)c.o" the reference is at 5, and the kept
        // stem "a$(B)c" has offset 1 and length 6, so units 4 to 9 are compared.
        const int start = index - place.offset;
        if (start >= 0 && start + place.length <= name.size()
            && texts.contains(name.mid(start, place.length)))
            return true;
    }
    return false;
}

bool FoundFileNames::isLiteral(const ZString &name, int index, int length) const
{
    return isLiteralIn(name, index, length, baseDirectory);
}

bool FoundFileNames::isLiteralIn(
    const ZString &name, int index, int length, const ZString &folder) const
{
    if (covers(name, index, length))
        return true;

    ZString path = name;
    path.replace(ZChar('\\'), ZChar('/'));
    if (ZDir::isRelativePath(path) && !folder.isEmpty())
        path = folder + ZChar('/') + path;
    // A name looked for before and found was recorded whole, and is covered.
    if (lookedFor.contains(path))
        return false;
    const bool exists = ZFileInfo(path).exists();
    lookedFor.insert(path);
    if (!exists)
        return false;
    // The name is recorded as it was asked about, not joined to the folder, because covers
    // compares with that spelling.
    add(name);
    return true;
}

bool FoundFileNames::holdsOnlyLiteralEnvironmentReferences(const ZString &name) const
{
    return holdsOnlyLiteralEnvironmentReferences(name, baseDirectory);
}

bool FoundFileNames::holdsOnlyLiteralEnvironmentReferences(
    const ZString &name, const ZString &folder) const
{
    bool referenced = false;
    const int size = name.size();
    for (int i = 0; i + 1 < size; ++i) {
        if (name.at(i).unicode() != '$')
            continue;
        const int length = MakeQuoting::referenceLength(name, i);
        if (length == 0)
            continue;
        // Other references ("${NAME}", "$$", "$@") are never expanded.
        if (name.at(i + 1).unicode() == '(') {
            if (!isLiteralIn(name, i, length, folder))
                return false;
            referenced = true;
        }
        i += length - 1;
    }
    // False for a name without any "$(...)", which leaves it to the usual expansion.
    return referenced;
}
