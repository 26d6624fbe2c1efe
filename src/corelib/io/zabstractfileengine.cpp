/*
 * Chooses the engine behind a path, supplies the engine interface's default bodies and builds the
 * paths and information of directory entries. Handlers join a process-wide list in their
 * constructor and leave it in their destructor; two flags outside that list tell whether it exists
 * yet or is already gone, and must be checked before it is touched. Some defaults rest on other
 * virtual calls: readLine on read, atEnd on extension, entryList on fileName. An engine that
 * overrides those basic calls gets the dependent ones with them.
 */
#include "zabstractfileengine_p.h"

#include "zdiriterator.h"
#include "zfileinfo.h"
#include "zfilesystemengine_p.h"
#include "zfsfileengine_p.h"

#include "zlist.h"

namespace {

// The handler registry: created on first use, destroyed at program exit.
struct HandlerRegistry
{
    ZList<ZAbstractFileEngineHandler *> handlers;
    bool inUse = false;
};

// Kept outside the holder so that it can still be read after the holder has been destroyed.
bool registryShutDown = false;

struct RegistryHolder
{
    HandlerRegistry registry;
    // The destructor body runs before the members are destroyed, so the flag is already set when
    // the list goes away.
    ~RegistryHolder() { registryShutDown = true; }
};

HandlerRegistry &handlerRegistry()
{
    // Made on the first call, so a handler that is itself a static object elsewhere can register
    // whatever the initialization order of the source files.
    static RegistryHolder holder;
    return holder.registry;
}

// Whether the registry has been made: a query while it has not needs no list.
bool registryCreated = false;

HandlerRegistry &usedRegistry()
{
    registryCreated = true;
    return handlerRegistry();
}

} // namespace

ZAbstractFileEngineHandler::ZAbstractFileEngineHandler()
{
    HandlerRegistry &registry = usedRegistry();
    registry.handlers.append(this);
    registry.inUse = true;
}

ZAbstractFileEngineHandler::~ZAbstractFileEngineHandler()
{
    // A handler that outlives the registry must not reach for the destroyed list.
    if (registryShutDown || !registryCreated)
        return;
    HandlerRegistry &registry = handlerRegistry();
    registry.handlers.removeOne(this);
    // With the flag off, lookups return before they copy the list.
    if (registry.handlers.isEmpty())
        registry.inUse = false;
}

ZAbstractFileEngine *zCreateFileEngineFromHandlers(const ZString &fileName)
{
    // The order matters: handlerRegistry() would create the list if it were called before the
    // first test, and would return a destroyed one if called after shutdown.
    if (!registryCreated || registryShutDown || !handlerRegistry().inUse)
        return nullptr;
    // The loop walks its own copy, so a handler's create() may register another handler without
    // disturbing it; the new one is first asked at the next lookup.
    const ZList<ZAbstractFileEngineHandler *> handlers = handlerRegistry().handlers;
    for (int i = 0; i < handlers.size(); ++i) {
        if (ZAbstractFileEngine *engine = handlers.at(i)->create(fileName))
            return engine;
    }
    return nullptr;
}

ZAbstractFileEngine::ZAbstractFileEngine(ZAbstractFileEnginePrivate &dd) : d_ptr(&dd)
{
    // The record must come from new, since the destructor deletes it. Its virtual destructor lets
    // a derived engine's larger record be freed through the base pointer.
    d_ptr->z_ptr = this;
}

ZAbstractFileEngine::~ZAbstractFileEngine()
{
    delete d_ptr;
}

ZAbstractFileEngine *ZAbstractFileEngine::create(const ZString &fileName)
{
    ZFileSystemEntry entry(fileName);
    if (ZAbstractFileEngine *engine = ZFileSystemEngine::engineForEntry(entry))
        return engine;
    return new ZFSFileEngine(entry.filePath());
}

// The defaults from here on report failure through their return value alone. None calls setError,
// so error() and errorString() keep what they held before.
bool ZAbstractFileEngine::open(ZIODevice::OpenMode)
{
    return false;
}

bool ZAbstractFileEngine::close()
{
    return false;
}

bool ZAbstractFileEngine::flush()
{
    return false;
}

bool ZAbstractFileEngine::syncToDisk()
{
    return false;
}

zint64 ZAbstractFileEngine::size() const
{
    return 0;
}

zint64 ZAbstractFileEngine::pos() const
{
    return 0;
}

bool ZAbstractFileEngine::seek(zint64)
{
    return false;
}

bool ZAbstractFileEngine::isSequential() const
{
    return false;
}

bool ZAbstractFileEngine::remove()
{
    return false;
}

bool ZAbstractFileEngine::copy(const ZString &)
{
    return false;
}

bool ZAbstractFileEngine::rename(const ZString &)
{
    return false;
}

bool ZAbstractFileEngine::renameOverwrite(const ZString &)
{
    return false;
}

bool ZAbstractFileEngine::link(const ZString &)
{
    return false;
}

bool ZAbstractFileEngine::mkdir(const ZString &, bool) const
{
    return false;
}

bool ZAbstractFileEngine::rmdir(const ZString &, bool) const
{
    return false;
}

bool ZAbstractFileEngine::setSize(zint64)
{
    return false;
}

bool ZAbstractFileEngine::caseSensitive() const
{
    return false;
}

bool ZAbstractFileEngine::isRelativePath() const
{
    return false;
}

ZStringList ZAbstractFileEngine::entryList(
    ZDir::Filters filters, const ZStringList &filterNames) const
{
    ZStringList names;
    // The directory comes from the virtual fileName, whose default is a null string, so an engine
    // must override that for this walk to have its directory.
    ZDirIterator it(fileName(DefaultName), filterNames, filters);
    while (it.hasNext()) {
        // next() has to come first: it moves to the entry that fileName() then names.
        it.next();
        names.append(it.fileName());
    }
    return names;
}

ZAbstractFileEngine::FileFlags ZAbstractFileEngine::fileFlags(FileFlags) const
{
    return 0;
}

bool ZAbstractFileEngine::setPermissions(uint)
{
    return false;
}

ZByteArray ZAbstractFileEngine::id() const
{
    return ZByteArray();
}

ZString ZAbstractFileEngine::fileName(FileName) const
{
    return ZString();
}

uint ZAbstractFileEngine::ownerId(FileOwner) const
{
    return 0;
}

ZString ZAbstractFileEngine::owner(FileOwner) const
{
    return ZString();
}

bool ZAbstractFileEngine::setFileTime(const ZDateTime &, FileTime)
{
    return false;
}

ZDateTime ZAbstractFileEngine::fileTime(FileTime) const
{
    return ZDateTime();
}

void ZAbstractFileEngine::setFileName(const ZString &) { }

int ZAbstractFileEngine::handle() const
{
    return -1;
}

bool ZAbstractFileEngine::cloneTo(ZAbstractFileEngine *)
{
    return false;
}

ZAbstractFileEngineIterator *ZAbstractFileEngine::beginEntryList(ZDir::Filters, const ZStringList &)
{
    return nullptr;
}

ZAbstractFileEngineIterator *ZAbstractFileEngine::endEntryList()
{
    return nullptr;
}

zint64 ZAbstractFileEngine::read(char *, zint64)
{
    return -1;
}

zint64 ZAbstractFileEngine::readLine(char *data, zint64 maxlen)
{
    zint64 count = 0;
    while (count < maxlen) {
        char byte;
        // End of data and a read error look the same here: -1 if nothing was read, otherwise the
        // bytes so far. "ab\ncd" with room for 10 gives 3, then 2, then -1.
        if (read(&byte, 1) <= 0)
            return count == 0 ? -1 : count;
        data[count++] = byte;
        if (byte == '\n')
            return count;
    }
    // Reached when the buffer is full before a newline, or at once with 0 when maxlen is not
    // positive. With maxlen 2, "ab\n" gives 2 and then 1 for the newline alone.
    return count;
}

zint64 ZAbstractFileEngine::write(const char *, zint64)
{
    return -1;
}

bool ZAbstractFileEngine::extension(Extension, const void *, void *)
{
    return false;
}

bool ZAbstractFileEngine::supportsExtension(Extension) const
{
    return false;
}

bool ZAbstractFileEngine::atEnd() const
{
    // extension is not const, hence the cast; an engine must expect this query on a const object.
    // The default extension returns false, so atEnd is false unless it is overridden.
    return const_cast<ZAbstractFileEngine *>(this)->extension(AtEndExtension);
}

ZFileDevice::FileError ZAbstractFileEngine::error() const
{
    return d_ptr->fileError;
}

ZString ZAbstractFileEngine::errorString() const
{
    return d_ptr->errorString;
}

void ZAbstractFileEngine::setError(ZFileDevice::FileError error, const ZString &text)
{
    // Code and text are replaced together, so they describe the same failure.
    d_ptr->fileError = error;
    d_ptr->errorString = text;
}

ZAbstractFileEngineIterator::ZAbstractFileEngineIterator(
    ZDir::Filters filters, const ZStringList &nameFilters)
    : m_filters(filters), m_nameFilters(nameFilters), m_fileInfo(new ZFileInfo)
{ }

ZAbstractFileEngineIterator::~ZAbstractFileEngineIterator()
{
    delete m_fileInfo;
}

ZFileInfo ZAbstractFileEngineIterator::currentFileInfo() const
{
    const ZString path = currentFilePath();
    // Only the path is compared: a file that changes on disk while the iterator stays on its entry
    // does not cause a new setFile.
    if (m_fileInfo->filePath() != path)
        m_fileInfo->setFile(path);
    return *m_fileInfo;
}

ZVariant ZAbstractFileEngineIterator::entryInfo(EntryInfoType) const
{
    return ZVariant();
}

ZString ZAbstractFileEngineIterator::currentFilePath() const
{
    const ZString name = currentFileName();
    // The test is for null, not empty: null means there is no current entry, and joining it would
    // yield the bare directory path.
    if (name.isNull())
        return ZString();
    if (m_path.isEmpty())
        return name;
    // Works on a copy, so m_path keeps its form. "/tmp" and "a" give "/tmp/a", while "/" and "a"
    // give "/a" without a doubled slash.
    ZString filePath = m_path;
    if (!filePath.endsWith(ZChar(ushort('/'))))
        filePath += ZChar(ushort('/'));
    return filePath + name;
}
