// IoUtils: the file and shell helpers of the language, shared by the evaluator, the
// built-in functions, the option code and the generators: the kind of a path, path
// parts and resolution, quoting one argument for a Unix shell or for the Windows
// command interpreter, copying a modification time, reading a link, running a
// command and reading what it prints.
//
// Paths are text with "/" as the only separator; paths handed to the system are
// narrowed to Latin-1. The functions keep no state of their own.
#ifndef IOUTILS_H
#define IOUTILS_H

#include "vornlimits.h"
#include "zbytearray.h"
#include "zstring.h"
#include "zstringref.h"

struct stat;

namespace IoUtils {

enum FileType { FileTypeNone = 0, FileTypeRegular = 1, FileTypeDirectory = 2 };

// The path must be empty or absolute (a fatal check); links are followed.
FileType fileType(const ZString &fileName);
// True only when the system says that nothing of that name exists (links are
// followed): a name below a folder that may not be searched may still name a
// file, which a failed look-up alone cannot tell from a missing one. A relative
// name is taken against the working directory.
bool isMissing(const ZString &fileName);
bool isRelativePath(const ZString &fileName);
inline bool isAbsolutePath(const ZString &fileName)
{
    return !isRelativePath(fileName);
}
// Up to and including the last "/" (empty without one) and the part after it; both
// refer into fileName.
ZStringRef pathName(const ZString &fileName);
ZStringRef fileName(const ZString &fileName);
// Whether the path is the folder itself or lies below it: the folder's text followed
// by the end of the path or a separator ("/src/app" holds "/src/app/x" but not
// "/src/app2"). Plain text, case-sensitive; "/" and "\\" both end a name, so that
// paths in a Windows target's separators are asked the same way. An empty folder
// holds nothing.
bool isAtOrBelow(const ZString &path, const ZString &folder);
// The cleaned path of fileName taken relative to baseDir; null for an empty name.
ZString resolvePath(const ZString &baseDir, const ZString &fileName);
ZString shellQuoteUnix(const ZString &arg);
ZString shellQuoteWin(const ZString &arg);
// Gives targetFileName the modification time of referenceFileName; on failure the
// reason goes to errorString.
bool touchFile(
    const ZString &targetFileName, const ZString &referenceFileName, ZString *errorString);
bool readLinkTarget(const ZString &symlinkPath, ZString *target);

enum ReadFileResult { ReadFileOk, ReadFileMissing, ReadFileRefused, ReadFileFailed };
// Reads the whole file into bytes, when it is a regular file of at most maxSize
// bytes: a pipe or a device is refused without a wait ("not a regular file"), and
// so is a larger file ("more than N bytes"); a directory fails as it does for any
// file opened for reading. errorText gets the reason of any failure, the system's
// for the others. status (may be null) receives what the open file's examination
// told, for a file that opened.
ReadFileResult readRegularFile(const ZString &fileName, int maxSize, ZByteArray *bytes,
    ZString *errorText, struct ::stat *status = nullptr);
// The commands below run through the system shell (ZShellCommand) and end with the
// program when a signal ends it. What this
// program wrote to its own standard output and error goes out first, ahead of
// what the command writes there. A command that ran moves the file stamps
// (ZFileInfo::noteCreation): it may have made or changed files.
//
// Runs the command line (Latin-1) with the program's standard output: the wait
// status, or -1 when no shell could be started.
int runCommand(const ZByteArray &command);
// Runs the command line (Latin-1) and answers every byte it prints on its standard
// output, read to the end, for the caller to decode at once; a command that prints
// more than maxOutput bytes is ended, and tooLarge (may be null) set. exitStatus
// (may be null) receives the command's exit code, or -1 when it did not end
// normally or did not start; the output is empty then too.
ZByteArray commandOutput(const ZByteArray &command, int *exitStatus = nullptr,
    int maxOutput = VornLimits::MaxValueSize, bool *tooLarge = nullptr);

} // namespace IoUtils

#endif // IOUTILS_H
