/*
 * Decides whether a parsed file can be used again and releases the cache's references. noteRead()
 * pairs a file version with the current file-system stamp; isCurrent() compares that stamp with
 * the present one and asks the file layer for the version only when the changes in between might
 * concern the file.
 */
#include "profilecache.h"

#include "profile.h"
#include "vornvfs.h"

ProFileCache::~ProFileCache()
{
    for (ZHash<int, ProFile *>::iterator it = parsed_files.begin(); it != parsed_files.end(); ++it)
        if (it.value())
            it.value()->deref();
}

void ProFileCache::discardFile(int id)
{
    // Removed even when the table has no entry, so no old reading is left to judge a later one.
    readings.remove(id);
    ZHash<int, ProFile *>::iterator it = parsed_files.find(id);
    if (it == parsed_files.end())
        return;
    if (it.value())
        it.value()->deref();
    parsed_files.erase(it);
}

void ProFileCache::noteRead(int id, const ZFileVersion &version)
{
    Reading &reading = readings[id];
    reading.version = version;
    reading.checked = ZFileSystemStamp::current();
}

bool ProFileCache::isCurrent(int id, VornVfs *fileLayer)
{
    const auto found = readings.find(id);
    if (found == readings.end())
        return true;
    Reading &reading = found.value();
    const ZFileSystemStamp now = ZFileSystemStamp::current();
    if (reading.checked == now)
        return true;
    const ZFileVersion &version = reading.version;
    // A file the run rewrote itself is read again, whatever its version says.
    if (!version.isNull() && reading.checked.rewroteFile(version.deviceId(), version.inodeNumber()))
        return false;
    const bool untouched = version.isNull()
        ? (version.isDanglingLink() ? !reading.checked.mayHaveMadeAny()
                                    : !reading.checked.mayHaveMade(fileLayer->fileNameForId(id)))
        : !reading.checked.mayHaveAltered()
            && !reading.checked.mayHaveRewritten(version.deviceId(), version.inodeNumber());
    if (!untouched && version != fileLayer->fileVersion(id))
        return false;
    // Moved forward so that further calls under the same stamp return early.
    reading.checked = now;
    return true;
}
