/*
 * Splits a path by position: the name functions ask lastSeparator or fileNameDots for indexes and
 * then cut the piece out of m_filePath. Those two make the text from the bytes if needed, search
 * it and store what they found, so a stored position implies that the text is already there.
 * Because const calls write these fields, one object must not be queried from several threads
 * without a lock.
 */
#include "zfilesystementry_p.h"

namespace {

const ushort Slash = '/';
const ushort Dot = '.';

// The last index in a text of 32767 characters is 32766, which still fits a signed 16-bit field.
bool fitsPosition(int length)
{
    return length <= 32767;
}

} // namespace

ZFileSystemEntry::ZFileSystemEntry()
    : m_lastSeparator(-1), m_firstDotInFileName(-1), m_lastDotInFileName(-1)
{ }

// Only the first two positions carry the not-looked-for marker. The last dot is read only once the
// first dot is known, so its 0 here is never used.
ZFileSystemEntry::ZFileSystemEntry(const ZString &filePath)
    : m_filePath(filePath),
      m_lastSeparator(NotLookedFor),
      m_firstDotInFileName(NotLookedFor),
      m_lastDotInFileName(0)
{ }

ZFileSystemEntry::ZFileSystemEntry(const ZString &filePath, FromInternalPath)
    : ZFileSystemEntry(filePath)
{ }

ZFileSystemEntry::ZFileSystemEntry(const ZByteArray &nativeFilePath, FromNativePath)
    : m_nativeFilePath(nativeFilePath),
      m_lastSeparator(NotLookedFor),
      m_firstDotInFileName(NotLookedFor),
      m_lastDotInFileName(0)
{ }

void ZFileSystemEntry::clear()
{
    *this = ZFileSystemEntry();
}

void ZFileSystemEntry::makeFilePath() const
{
    if (m_filePath.isEmpty() && !m_nativeFilePath.isEmpty())
        m_filePath = ZString::fromLocal8Bit(m_nativeFilePath);
}

void ZFileSystemEntry::makeNativeFilePath() const
{
    if (m_nativeFilePath.isEmpty() && !m_filePath.isEmpty())
        m_nativeFilePath = m_filePath.toLatin1();
}

ZString ZFileSystemEntry::filePath() const
{
    makeFilePath();
    return m_filePath;
}

ZByteArray ZFileSystemEntry::nativeFilePath() const
{
    makeNativeFilePath();
    return m_nativeFilePath;
}

int ZFileSystemEntry::lastSeparator() const
{
    if (m_lastSeparator != NotLookedFor)
        return m_lastSeparator;
    makeFilePath();
    const int separator = m_filePath.lastIndexOf(ZChar(Slash));
    if (fitsPosition(m_filePath.size()))
        m_lastSeparator = zint16(separator);
    return separator;
}

// The last dot is kept as an offset from the first. For "/a/b.tar.gz" the separator is 2, the
// first dot 2 (index 4 less 2) and the offset 4 (index 8 less 4); without a dot both dot values
// are -1.
void ZFileSystemEntry::fileNameDots(int *separator, int *firstDot, int *lastDotOffset) const
{
    if (m_firstDotInFileName != NotLookedFor) {
        *separator = m_lastSeparator;
        *firstDot = m_firstDotInFileName;
        *lastDotOffset = m_lastDotInFileName;
        return;
    }
    makeFilePath();
    const ZChar *units = m_filePath.constData();
    int sep = m_lastSeparator;
    const int stop = sep > 0 ? sep : 0;
    int first = -1;
    int last = -1;
    bool metSeparator = false;
    // Backwards from the end: the first "." met is the last dot, every further
    // one the first dot so far, and a "/" ends the file name.
    for (int i = m_filePath.size() - 1; i >= stop; --i) {
        const ushort unit = units[i].unicode();
        if (unit == Dot) {
            if (last == -1)
                last = i;
            first = i;
        } else if (unit == Slash) {
            sep = i;
            metSeparator = true;
            break;
        }
    }
    if (!metSeparator && sep == NotLookedFor)
        sep = -1;
    const int base = sep > 0 ? sep : 0;
    *separator = sep;
    *firstDot = first == -1 ? -1 : first - base;
    *lastDotOffset = first == -1 ? -1 : last - first;
    // The results are already handed out, so a long text loses only the caching.
    if (!fitsPosition(m_filePath.size()))
        return;
    m_lastSeparator = zint16(*separator);
    m_firstDotInFileName = zint16(*firstDot);
    m_lastDotInFileName = zint16(*lastDotOffset);
}

ZString ZFileSystemEntry::fileName() const
{
    const int separator = lastSeparator();
    return m_filePath.mid(separator + 1);
}

ZString ZFileSystemEntry::path() const
{
    const int separator = lastSeparator();
    if (separator == -1)
        return ZString(ZLatin1String("."));
    // For "/a" the general cut below would give an empty string instead of the root.
    if (separator == 0)
        return ZString(ZLatin1String("/"));
    return m_filePath.mid(0, separator);
}

ZString ZFileSystemEntry::baseName() const
{
    int separator, firstDot, lastDotOffset;
    fileNameDots(&separator, &firstDot, &lastDotOffset);
    const int nameStart = separator + 1;
    if (firstDot == -1)
        return m_filePath.mid(nameStart);
    // The dot counts from the separator, so the slash itself comes off the length: "/a/b.tar.gz"
    // gives 2 - 1 = 1 character, "b". A name such as ".profile" has an empty base name.
    return m_filePath.mid(nameStart, firstDot - (separator != -1 ? 1 : 0));
}

ZString ZFileSystemEntry::completeBaseName() const
{
    int separator, firstDot, lastDotOffset;
    fileNameDots(&separator, &firstDot, &lastDotOffset);
    const int nameStart = separator + 1;
    if (firstDot == -1)
        return m_filePath.mid(nameStart);
    return m_filePath.mid(nameStart, firstDot + lastDotOffset - (separator != -1 ? 1 : 0));
}

ZString ZFileSystemEntry::suffix() const
{
    int separator, firstDot, lastDotOffset;
    fileNameDots(&separator, &firstDot, &lastDotOffset);
    if (lastDotOffset == -1)
        return ZString();
    const int base = separator > 0 ? separator : 0;
    // For "/a/b.tar.gz" this is 2 + 2 + 4 + 1 = 9, just past the last dot, which gives "gz".
    return m_filePath.mid(base + firstDot + lastDotOffset + 1);
}

bool ZFileSystemEntry::isRelative() const
{
    return !isAbsolute();
}

bool ZFileSystemEntry::isAbsolute() const
{
    makeFilePath();
    return !m_filePath.isEmpty() && m_filePath.at(0).unicode() == Slash;
}

bool ZFileSystemEntry::isRoot() const
{
    makeFilePath();
    return m_filePath.size() == 1 && m_filePath.at(0).unicode() == Slash;
}

bool ZFileSystemEntry::isClean() const
{
    makeFilePath();
    const ZChar *units = m_filePath.constData();
    const int size = m_filePath.size();
    // Counts the dots a segment starts with: "..a" resets it at the a and passes, while "a/../b"
    // fails at the second slash with the count at 2.
    int dots = 0;
    bool dotsAllowed = true;
    bool slashAllowed = true;
    for (int i = 0; i < size; ++i) {
        const ushort unit = units[i].unicode();
        if (unit == Slash) {
            if (dots == 1 || dots == 2 || !slashAllowed)
                return false;
            dots = 0;
            dotsAllowed = true;
            slashAllowed = false;
        } else if (dotsAllowed) {
            slashAllowed = true;
            if (unit == Dot) {
                // A segment of three dots or more is an ordinary name.
                if (++dots > 2)
                    dotsAllowed = false;
            } else {
                dots = 0;
                dotsAllowed = false;
            }
        }
    }
    // The last segment has no slash after it to trigger the check, so "a/.." is caught here. Empty
    // text and "a/" count as clean.
    return dots != 1 && dots != 2;
}
