#include "profile.h"

#include "protokenreader.h"

#include <limits.h>
#include <stdlib.h>

namespace {

// The canonical form of a path (links, "." and ".." resolved), empty when the
// path does not exist. Paths cross to the system as Latin-1.
ZString canonicalPath(const ZString &path)
{
    if (path.isEmpty())
        return ZString();
    const ZByteArray name = path.toLatin1();
    char resolved[PATH_MAX];
    if (!realpath(name.constData(), resolved))
        return ZString();
    return ZString::fromLatin1(resolved);
}

} // namespace

ProFile::ProFile(int id, const ZString &fileName)
    : m_refCount(1), m_fileName(fileName), m_id(id), m_ok(true), m_hostBuild(false)
{
    if (fileName.startsWith(ZChar('(')))
        return;
    // The directory part before the last "/"; a name without one stands for itself.
    const int slash = fileName.lastIndexOf(ZChar('/'));
    m_directory = canonicalPath(slash < 0 ? fileName : fileName.left(slash));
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
    const uint hash = ProTokenReader::read32(tokPtr);
    const int length = ProTokenReader::textLength(tokPtr);
    const int offset = int(ProTokenReader::textUnits(tokPtr) - this->tokPtr());
    ProTokenReader::skipText(tokPtr);
    return ProKey(m_proitems, offset, length, hash);
}
