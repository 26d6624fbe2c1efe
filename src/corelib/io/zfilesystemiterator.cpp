/*
 * The constructor opens the directory, and each advance call reads one entry and joins its name to
 * the stored path, so callers get paths and not bare names; the destructor closes the stream.
 */
#include "zfilesystemiterator_p.h"

#include <errno.h>

ZFileSystemIterator::ZFileSystemIterator(const ZFileSystemEntry &entry)
    : m_nativePath(entry.nativeFilePath()), m_dir(nullptr), m_dirEntry(nullptr), m_lastError(0)
{
    m_dir = opendir(m_nativePath.constData());
    if (!m_dir) {
        m_lastError = errno;
        return;
    }
    // Names are appended straight to this path; "/" already ends in a slash and stays as it is.
    if (!m_nativePath.endsWith('/'))
        m_nativePath.append('/');
}

ZFileSystemIterator::~ZFileSystemIterator()
{
    if (m_dir)
        closedir(m_dir);
}

bool ZFileSystemIterator::advance(ZFileSystemEntry &fileEntry, ZFileSystemMetaData &metaData)
{
    if (!m_dir)
        return false;
    // readdir reports an error only through errno, so clear it first.
    errno = 0;
    m_dirEntry = readdir(m_dir);
    if (!m_dirEntry) {
        m_lastError = errno;
        return false;
    }
    fileEntry
        = ZFileSystemEntry(m_nativePath + m_dirEntry->d_name, ZFileSystemEntry::FromNativePath());
    metaData.fillFromDirEnt(*m_dirEntry);
    return true;
}
