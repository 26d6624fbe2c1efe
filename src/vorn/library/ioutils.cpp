/*
 * Asks the system about paths, splits and resolves path text, quotes arguments, and reads files or
 * command output. Splitting and resolving work on text alone, while the functions that reach the
 * file system narrow names to Latin-1 and turn a failed call into a result code, a bool or an
 * error text. Quoting goes by the bit tables: a trigger table decides whether an argument needs
 * quotes, and the Windows form uses a second table for carets. Both command functions empty the
 * stdio buffers before they hand the line to ZShellCommand.
 */
#include "ioutils.h"

#include "zdir.h"
#include "zshellcommand.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Bit tables of the 7-bit character codes, four 32-bit words each.
const uint unixQuoteTrigger[4] = {
    0xffffffffu, // 00 to 1F
    0xd80007dfu, // blank ! " # $ & ' ( ) * ; < > ?
    0x38000000u, // [ \ ]
    0x78000001u // ` { | } ~
};
const uint winQuoteTrigger[4] = {
    0xffffffffu, // 00 to 1F
    0x78001345u, // blank " & ( ) , ; < = >
    0x40000000u, // ^
    0x10000000u // |
};
const uint winCaretEscape[4] = {
    0x00000000u,
    0x50000340u, // & ( ) < >
    0x40000000u, // ^
    0x10000000u // |
};

// A code picks its word by c >> 5 and its bit by the low five bits: '&' is 38, so word 1, bit 6.
// The test against 128 must come first, because it keeps the index within the four words.
bool inTable(const uint *table, ushort c)
{
    return c < 128 && (table[c >> 5] & (1u << (c & 31)));
}

bool hasCharIn(const ZString &arg, const uint *table)
{
    for (const ZChar c : arg)
        if (inTable(table, c.unicode()))
            return true;
    return false;
}

ZString systemErrorText(int error)
{
    return ZString::fromLatin1(strerror(error));
}

ZString tooLargeText(int maxSize)
{
    return ZString::fromLatin1("more than %1 bytes").arg(maxSize);
}

} // namespace

namespace IoUtils {

FileType fileType(const ZString &fileName)
{
    Z_ASSERT(fileName.isEmpty() || isAbsolutePath(fileName));
    if (fileName.isEmpty())
        return FileTypeNone;
    struct stat st;
    if (stat(fileName.toLatin1().constData(), &st) != 0)
        return FileTypeNone;
    if (S_ISREG(st.st_mode))
        return FileTypeRegular;
    if (S_ISDIR(st.st_mode))
        return FileTypeDirectory;
    return FileTypeNone;
}

bool isMissing(const ZString &fileName)
{
    struct stat st;
    // errno counts only after stat() has failed, so the order of the tests matters; a failure such
    // as EACCES gives false.
    return stat(fileName.toLatin1().constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool isRelativePath(const ZString &fileName)
{
    return !fileName.startsWith(ZChar('/'));
}

ZStringRef pathName(const ZString &fileName)
{
    return ZStringRef(&fileName, 0, fileName.lastIndexOf(ZChar('/')) + 1);
}

ZStringRef fileName(const ZString &fileName)
{
    const int start = fileName.lastIndexOf(ZChar('/')) + 1;
    return ZStringRef(&fileName, start, fileName.size() - start);
}

bool isAtOrBelow(const ZString &path, const ZString &folder)
{
    if (folder.isEmpty() || !path.startsWith(folder))
        return false;
    const auto isSeparator = [](ZChar c) { return c == ZChar('/') || c == ZChar('\\'); };
    // The startsWith test above makes at(folder.size()) valid once the sizes differ. A folder that
    // ends in a separator itself, such as "/", needs no further one: it holds "/src".
    return path.size() == folder.size() || isSeparator(folder.at(folder.size() - 1))
        || isSeparator(path.at(folder.size()));
}

ZString resolvePath(const ZString &baseDir, const ZString &fileName)
{
    if (fileName.isEmpty())
        return ZString();
    if (isAbsolutePath(fileName))
        return ZDir::cleanPath(fileName);
    return ZDir::cleanPath(ZDir::cleanPath(baseDir) + ZChar('/') + fileName);
}

ZString shellQuoteUnix(const ZString &arg)
{
    if (arg.isEmpty())
        return ZString::fromLatin1("''");
    if (!hasCharIn(arg, unixQuoteTrigger))
        return arg;
    ZString quoted(ZChar('\''));
    for (const ZChar c : arg) {
        // Nothing can be escaped within single quotes, so the quote ends the stretch, adds an
        // escaped quote and starts a new stretch: it's becomes 'it'\''s'.
        if (c.unicode() == '\'')
            quoted.append(ZLatin1String("'\\''"));
        else
            quoted.append(c);
    }
    quoted.append(ZChar('\''));
    return quoted;
}

ZString shellQuoteWin(const ZString &arg)
{
    if (arg.isEmpty())
        return ZString::fromLatin1("\"\"");
    if (!hasCharIn(arg, winQuoteTrigger))
        return arg;
    // Every run of backslashes before a double quote is doubled and the quote gets
    // one more backslash; a run of backslashes at the very end is doubled.
    ZString escaped;
    int backslashes = 0;
    for (const ZChar c : arg) {
        if (c.unicode() == '\\') {
            ++backslashes;
            continue;
        }
        // Two backslashes before a quote become five, which the usual Windows argument parsing
        // reads as two backslashes and a literal quote; before other characters the run stays as
        // it was.
        const int copies = c.unicode() == '"' ? 2 * backslashes + 1 : backslashes;
        for (int i = 0; i < copies; ++i)
            escaped.append(ZChar('\\'));
        backslashes = 0;
        escaped.append(c);
    }
    for (int i = 0; i < 2 * backslashes; ++i)
        escaped.append(ZChar('\\'));

    // Outside the quoted stretches cmd's special characters need a caret.
    ZString result(ZChar('"'));
    // cmd knows no backslash escape, so a double quote flips its quoted state even after a
    // backslash. The argument a"b & c becomes "a\"b ^& c^": the inner quote ends cmd's quoted
    // stretch, so & needs a caret.
    bool inQuotes = true;
    for (const ZChar c : escaped) {
        if (c.unicode() == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && inTable(winCaretEscape, c.unicode()))
            result.append(ZChar('^'));
        result.append(c);
    }
    // After an odd number of inner quotes, the caret keeps the closing quote from opening a new
    // stretch for cmd that would take in what follows.
    if (!inQuotes)
        result.append(ZChar('^'));
    result.append(ZChar('"'));
    return result;
}

bool touchFile(
    const ZString &targetFileName, const ZString &referenceFileName, ZString *errorString)
{
    struct stat st;
    if (stat(referenceFileName.toLatin1().constData(), &st) != 0) {
        *errorString = ZString::fromLatin1("Cannot stat() reference file ") + referenceFileName
            + ZString::fromLatin1(": ") + systemErrorText(errno) + ZChar('.');
        return false;
    }
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is; only the modification time in times[1] is set.
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = st.st_mtim;
    if (utimensat(AT_FDCWD, targetFileName.toLatin1().constData(), times, 0) != 0) {
        *errorString = ZString::fromLatin1("Cannot touch ") + targetFileName
            + ZString::fromLatin1(": ") + systemErrorText(errno) + ZChar('.');
        return false;
    }
    return true;
}

bool readLinkTarget(const ZString &symlinkPath, ZString *target)
{
    char buffer[4096];
    // readlink() adds no terminating zero, so the end of the text has to come from the returned
    // length.
    const ssize_t length = readlink(symlinkPath.toLatin1().constData(), buffer, sizeof buffer);
    if (length < 1)
        return false;
    *target = ZString::fromLatin1(buffer, int(strnlen(buffer, size_t(length))));
    return true;
}

ReadFileResult readRegularFile(const ZString &fileName, int maxSize, ZByteArray *bytes,
    ZString *errorText, struct stat *examined)
{
    bytes->clear();
    // Opened without waiting: a pipe would wait for a writer here, and is then
    // refused as anything else that is not a regular file.
    const ZByteArray native = fileName.toLatin1();
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Saved at once, since building the message may change errno before the test below.
        const int error = errno;
        *errorText = systemErrorText(error);
        return error == ENOENT || error == ENOTDIR ? ReadFileMissing : ReadFileFailed;
    }
    struct stat status;
    ReadFileResult result = ReadFileOk;
    // The open descriptor is examined, not the name, so the checks hold for the very file that is
    // read even if the name is replaced meanwhile.
    const bool statusKnown = fstat(fd, &status) == 0;
    if (statusKnown && examined)
        *examined = status;
    if (!statusKnown) {
        *errorText = systemErrorText(errno);
        result = ReadFileFailed;
    } else if (S_ISDIR(status.st_mode)) {
        // As a file opened for reading says, and no more than that failure.
        *errorText = ZString::fromLatin1("file to open is a directory");
        result = ReadFileFailed;
    } else if (!S_ISREG(status.st_mode)) {
        *errorText = ZString::fromLatin1("not a regular file");
        result = ReadFileRefused;
    } else if (status.st_size > maxSize) {
        *errorText = tooLargeText(maxSize);
        result = ReadFileRefused;
    } else {
        // The size is a hint: a file that grows while it is read is read to its
        // end, within the bound.
        bytes->reserve(int(status.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                *errorText = systemErrorText(errno);
                result = ReadFileFailed;
                break;
            }
            if (got == 0)
                break;
            // Compared by subtraction, which cannot overflow because bytes never grows past
            // maxSize: with maxSize 100 and 90 held, 10 more still fit and 11 are refused.
            if (got > maxSize - bytes->size()) {
                *errorText = tooLargeText(maxSize);
                result = ReadFileRefused;
                break;
            }
            bytes->append(buffer, int(got));
        }
    }
    ::close(fd);
    if (result != ReadFileOk)
        bytes->clear();
    return result;
}

int runCommand(const ZByteArray &command)
{
    fflush(stdout);
    fflush(stderr);
    return ZShellCommand::run(command);
}

ZByteArray commandOutput(const ZByteArray &command, int *exitStatus, int maxOutput, bool *tooLarge)
{
    // Set first, so that a failed start or an end by a signal leaves -1 behind.
    if (exitStatus)
        *exitStatus = -1;
    fflush(stdout);
    fflush(stderr);
    ZByteArray output;
    const int status = ZShellCommand::capture(command, maxOutput, &output, tooLarge);
    if (status == -1)
        return ZByteArray();
    if (exitStatus && WIFEXITED(status))
        *exitStatus = WEXITSTATUS(status);
    return output;
}

} // namespace IoUtils
