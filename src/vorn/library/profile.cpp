/*
 * Builds a parsed file's record with its canonical directory, and reads words and names out of its
 * token stream as slices that share the stream's storage. Both readers turn the token pointer into
 * an offset from the stream's start before moving it on.
 */
#include "profile.h"

#include "protokenreader.h"
#include "vornvfs.h"

ProFile::ProFile(int id, const ZString &fileName, VornVfs *fileLayer)
    : m_refCount(1), m_fileName(fileName), m_id(id), m_ok(true), m_hostBuild(false)
{
    if (fileName.startsWith(ZChar('(')))
        return;
    // The directory part before the last "/"; a name without one stands for itself.
    const int slash = fileName.lastIndexOf(ZChar('/'));
    const ZString directory = slash < 0 ? fileName : fileName.left(slash);
    m_directory
        = fileLayer ? fileLayer->canonicalPath(directory) : VornVfs::systemCanonicalPath(directory);
}

ProFile::~ProFile() { }

ProString ProFile::readString(const ushort *&tokPtr) const
{
    const int length = ProTokenReader::textLength(tokPtr);
    const int offset = int(ProTokenReader::textUnits(tokPtr) - this->tokPtr());
    ProTokenReader::skipText(tokPtr);
    return ProString(m_proitems, offset, length, m_id);
}

ProKey ProFile::readKey(const ushort *&tokPtr) const
{
    // The hash comes first in the stream, so it has to be read before the length.
    const uint hash = ProTokenReader::read32(tokPtr);
    const int length = ProTokenReader::textLength(tokPtr);
    const int offset = int(ProTokenReader::textUnits(tokPtr) - this->tokPtr());
    ProTokenReader::skipText(tokPtr);
    return ProKey(m_proitems, offset, length, hash);
}
