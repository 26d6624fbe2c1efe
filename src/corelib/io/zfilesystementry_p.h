// ZFileSystemEntry: one path as text and as the bytes handed to system calls,
// with the positions that split it into directory part, file name, base name and
// suffix. Pure text handling on "/" and "."; the file system is never touched.
//
// Each form is made from the other on first demand and kept; the split positions
// are found once and kept (both inside const operations). Copies share both
// strings. Text and bytes convert one character to one byte.
#ifndef ZFILESYSTEMENTRY_P_H
#define ZFILESYSTEMENTRY_P_H

#include "zbytearray.h"
#include "zglobal.h"
#include "zstring.h"

class ZFileSystemEntry
{
public:
    // Markers of the constructors: text already in internal form, and bytes.
    struct FromInternalPath
    { };
    struct FromNativePath
    { };

    ZFileSystemEntry();
    explicit ZFileSystemEntry(const ZString &filePath);
    ZFileSystemEntry(const ZString &filePath, FromInternalPath);
    ZFileSystemEntry(const ZByteArray &nativeFilePath, FromNativePath);

    void clear();

    ZString filePath() const;
    ZByteArray nativeFilePath() const;
    bool isEmpty() const { return m_filePath.isEmpty() && m_nativeFilePath.isEmpty(); }

    ZString fileName() const;
    ZString path() const;
    ZString baseName() const;
    ZString completeBaseName() const;
    ZString suffix() const;

    bool isRelative() const;
    bool isAbsolute() const;
    bool isRoot() const;
    // No "." or ".." segment and no empty segment between two "/".
    bool isClean() const;

private:
    enum { NotLookedFor = -2 };

    void makeFilePath() const;
    void makeNativeFilePath() const;
    // The position of the last "/" (-1 when there is none).
    int lastSeparator() const;
    // Fills the three positions (the dots relative to max(0, separator)).
    void fileNameDots(int *separator, int *firstDot, int *lastDotOffset) const;

    mutable ZString m_filePath;
    mutable ZByteArray m_nativeFilePath;
    // The positions are kept when they fit the 16-bit fields (texts up to 32767
    // characters); longer texts have them found again on every call.
    mutable zint16 m_lastSeparator;
    mutable zint16 m_firstDotInFileName;
    mutable zint16 m_lastDotInFileName;
};

#endif // ZFILESYSTEMENTRY_P_H
