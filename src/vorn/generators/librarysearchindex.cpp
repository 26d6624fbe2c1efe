#include "generators/librarysearchindex.h"

#include "option.h"
#include "vornmetainfo.h"

#include "zfilesystemstamp.h"

#include <algorithm>

#include <string.h>

namespace {

// The name whose meta base shows a directory's part of every other plain name's.
const char sampleName[] = "vorn-library-index-sample";

// Whether the index can answer for the name: ASCII without separators, quotes,
// "$" or control characters, and neither "." nor "..". The path fixer and the
// file system treat such a last part as it is, whatever directory precedes it.
bool isPlainName(const ZString &name)
{
    if (name.isEmpty() || name == ZLatin1String(".") || name == ZLatin1String(".."))
        return false;
    const ZChar *units = name.constData();
    for (int i = 0; i < name.size(); ++i) {
        const ushort unit = units[i].unicode();
        if (unit < 0x20 || unit > 0x7e || unit == '/' || unit == '\\' || unit == '"' || unit == '\''
            || unit == '$')
            return false;
    }
    return true;
}

// The name's bytes in lower case. Every name folded here is ASCII (plain names,
// and listings of ASCII names only), where that is the ASCII lower case.
ZByteArray foldedName(const ZString &name)
{
    return name.toLatin1().toLower();
}

bool endsWithAny(const ZByteArray &name, const ZList<ZByteArray> &endings)
{
    for (const ZByteArray &ending : endings) {
        const int size = ending.size();
        if (name.size() >= size
            && memcmp(name.constData() + name.size() - size, ending.constData(), size_t(size)) == 0)
            return true;
    }
    return false;
}

} // namespace

LibrarySearchIndex::LibrarySearchIndex(
    MakefileGenerator *generator, const ZStringList &extensions, bool metaFiles)
    : m_generator(generator),
      m_extensions(extensions),
      m_metaFiles(metaFiles && !Option::prlExtension.isNull())
{
    // Every candidate of a meta place ends in the meta extension, every one of a
    // library place in "." and an extension: only such names are merged.
    if (m_metaFiles)
        m_metaEndings.append(foldedName(Option::prlExtension));
    for (const ZString &extension : extensions)
        m_libEndings.append(foldedName(ZChar('.') + extension));
    // An extension that is not plain could lead out of the directory.
    m_usable = !m_metaFiles || isPlainName(ZLatin1String("x") + Option::prlExtension);
    for (const ZString &extension : extensions)
        m_usable = m_usable && isPlainName(ZLatin1String("x.") + extension);
}

void LibrarySearchIndex::addDirectory(int rank, const ZString &metaPrefix, const ZString &libDir)
{
    Directory dir;
    dir.rank = rank;
    dir.metaPrefix = metaPrefix;
    dir.libDir = libDir;
    m_dirs.append(dir);
}

void LibrarySearchIndex::restartIfStale()
{
    const ZFileSystemStamp now = ZFileSystemStamp::current();
    if (now == m_stamp)
        return;
    m_stamp = now;
    for (Directory &dir : m_dirs) {
        dir.prepared = false;
        dir.metaListing = MakefileGenerator::ListedNames();
        dir.libListing = MakefileGenerator::ListedNames();
    }
    m_metaNames.clear();
    m_libNames.clear();
    m_searchAlways.clear();
    m_metaForDotless.clear();
    m_cutMetaFiles.clear();
    m_indexed = 0;
}

void LibrarySearchIndex::prepare(Directory &dir)
{
    dir.prepared = true;
    dir.searchAlways = false;
    dir.metaForDotless = false;
    // An empty directory text makes "/name": the root's.
    dir.libListing = MakefileGenerator::listedNames(
        dir.libDir.isEmpty() ? ZString(ZLatin1String("/")) : dir.libDir);
    if (dir.libListing.kind == MakefileGenerator::ListedNames::Unlisted)
        dir.searchAlways = true;
    if (!m_metaFiles || dir.searchAlways)
        return;

    ZString sample = metaSample();
    const ZString base = m_generator->libraryMetaBase(dir.metaPrefix + sample);
    if (!base.endsWith(sample)) {
        dir.searchAlways = true;
        return;
    }
    // The directory's part, with its "/", or nothing for the working directory.
    const ZString part = base.left(base.size() - sample.size());
    if (!part.isEmpty() && !part.endsWith(ZChar('/'))) {
        dir.searchAlways = true;
        return;
    }
    const ZString metaDir = part.isEmpty() ? ZString(ZLatin1String("."))
        : part.size() == 1                 ? part
                                           : part.left(part.size() - 1);
    dir.metaListing = MakefileGenerator::listedNames(metaDir);
    if (dir.metaListing.kind == MakefileGenerator::ListedNames::Unlisted) {
        dir.searchAlways = true;
        return;
    }
    // For a name without a ".", readLibraryPrl cuts the base at the last "." of
    // the directory's part: the same meta file for every such name.
    // Directories alike up to their last "." (build folders beside each other
    // behind "../..") share that file: it is asked once.
    const int dot = part.lastIndexOf(ZChar('.'));
    if (dot != -1) {
        const ZString cut = part.left(dot);
        const auto known = m_cutMetaFiles.constFind(cut);
        if (known != m_cutMetaFiles.constEnd()) {
            dir.metaForDotless = known.value();
        } else {
            dir.metaForDotless = !VornMetaInfo::findLibraryInfoFile(cut).isEmpty();
            m_cutMetaFiles.insert(cut, dir.metaForDotless);
        }
    }
}

ZString LibrarySearchIndex::metaSample()
{
    // The sample must not be the project directory's name, whose base is ".".
    ZString sample = ZString(ZLatin1String(sampleName));
    if (sample == m_generator->projectDirectoryName())
        sample += ZLatin1String("-2");
    return sample;
}

bool LibrarySearchIndex::mayHold(
    const MakefileGenerator::ListedNames &listing, const ZByteArray &folded)
{
    if (listing.kind != MakefileGenerator::ListedNames::Listed)
        return false;
    // A listed name without upper case letters is its own folded form.
    return listing.names.contains(folded) || listing.folded.contains(folded);
}

void LibrarySearchIndex::indexNames(int index)
{
    const Directory &dir = m_dirs.at(index);
    if (dir.searchAlways) {
        m_searchAlways.append(index);
        return;
    }
    if (dir.metaForDotless)
        m_metaForDotless.append(index);
    const MakefileGenerator::ListedNames *places[] = { &dir.metaListing, &dir.libListing };
    ZHash<ZByteArray, ZVector<int>> *tables[] = { &m_metaNames, &m_libNames };
    const ZList<ZByteArray> *endings[] = { &m_metaEndings, &m_libEndings };
    for (int place = 0; place < 2; ++place) {
        if (places[place]->kind != MakefileGenerator::ListedNames::Listed)
            continue;
        const ZHash<ZByteArray, uchar> &names = places[place]->names;
        for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
            // Shared with the listing's name when it has no upper case letters.
            const ZByteArray folded = it.key().toLower();
            if (!endsWithAny(folded, *endings[place]))
                continue;
            ZVector<int> &holders = (*tables[place])[folded];
            // Two names of one directory may fold alike.
            if (holders.isEmpty() || holders.last() != index)
                holders.append(index);
        }
    }
}

void LibrarySearchIndex::searchOrder(
    const ZString &metaName, const ZString &libName, ZVector<int> *ranks)
{
    if (candidates(metaName, libName, ranks))
        return;
    ranks->reserve(m_dirs.size());
    for (const Directory &dir : m_dirs)
        ranks->append(dir.rank);
    std::sort(ranks->begin(), ranks->end());
}

bool LibrarySearchIndex::candidates(
    const ZString &metaName, const ZString &libName, ZVector<int> *ranks)
{
    ranks->clear();
    const bool withMeta = m_metaFiles && !metaName.isNull();
    const bool withLib = !libName.isNull();
    if (!m_usable || (withLib && !isPlainName(libName))
        || (withMeta
            && (!isPlainName(metaName) || metaName == m_generator->projectDirectoryName())))
        return false;
    restartIfStale();

    // The names readLibraryPrl and the library files are looked for under.
    ZList<ZByteArray> metaKeys;
    bool dotless = false;
    if (withMeta) {
        const ZString &extension = Option::prlExtension;
        metaKeys.append(foldedName(metaName + extension));
        if (metaName.endsWith(extension))
            metaKeys.append(foldedName(metaName));
        const int dot = metaName.lastIndexOf(ZChar('.'));
        if (dot == -1) {
            dotless = true;
        } else {
            const ZString cut = metaName.left(dot);
            metaKeys.append(foldedName(cut + extension));
            if (cut.endsWith(extension))
                metaKeys.append(foldedName(cut));
        }
    }
    ZList<ZByteArray> libKeys;
    if (withLib) {
        for (const ZString &extension : m_extensions)
            libKeys.append(foldedName(libName + ZChar('.') + extension));
    }

    if (m_dirs.size() <= DirectLookupLimit) {
        for (Directory &dir : m_dirs) {
            if (!dir.prepared)
                prepare(dir);
            bool may = dir.searchAlways || (withMeta && dotless && dir.metaForDotless);
            for (int i = 0; !may && i < metaKeys.size(); ++i)
                may = mayHold(dir.metaListing, metaKeys.at(i));
            for (int i = 0; !may && i < libKeys.size(); ++i)
                may = mayHold(dir.libListing, libKeys.at(i));
            if (may)
                ranks->append(dir.rank);
        }
    } else {
        // Many directories: each is read once and merged.
        for (int index = m_indexed; index < m_dirs.size(); ++index) {
            Directory &dir = m_dirs[index];
            if (!dir.prepared)
                prepare(dir);
            indexNames(index);
        }
        m_indexed = m_dirs.size();
        ZVector<int> indexes = m_searchAlways;
        if (withMeta && dotless)
            indexes += m_metaForDotless;
        for (const ZByteArray &key : metaKeys)
            indexes += m_metaNames.value(key);
        for (const ZByteArray &key : libKeys)
            indexes += m_libNames.value(key);
        for (int index : indexes)
            ranks->append(m_dirs.at(index).rank);
    }
    std::sort(ranks->begin(), ranks->end());
    ranks->erase(std::unique(ranks->begin(), ranks->end()), ranks->end());
    return true;
}
