// The file, path, command and environment replace functions of the language, and
// the path and command helpers that the other families of built-ins share: every
// relative path a built-in opens and every command it runs starts from the
// directory of the file being evaluated, never from wherever the process happens
// to be.
#include "vornbuiltins.h"

#include "ioutils.h"
#include "latin1text.h"
#include "vornevaluator.h"
#include "vornevaluator_p.h"
#include "vornglobals.h"
#include "vornlimits.h"
#include "zdir.h"
#include "zfile.h"
#include "zfileinfo.h"
#include "zhash.h"
#include "zregexp.h"
#include "ztextstream.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <memory>

namespace {

// The output modes of cat() and system(); any other word is the single-line mode.
enum OutputMode { SingleLine, WordsAndLineFeeds, Blob, Lines };

OutputMode outputModeOf(const ProStringList &args, int index)
{
    if (args.size() <= index)
        return SingleLine;
    const ProString &mode = args.at(index);
    if (mode.equals(ZLatin1String("false"), Zu::CaseInsensitive))
        return WordsAndLineFeeds;
    if (mode.equals(ZLatin1String("blob"), Zu::CaseInsensitive))
        return Blob;
    if (mode.equals(ZLatin1String("lines"), Zu::CaseInsensitive))
        return Lines;
    return SingleLine;
}

// "true" in any case, or a non-zero decimal number.
bool isTrueWord(const ProString &word)
{
    if (word.equals(ZLatin1String("true"), Zu::CaseInsensitive))
        return true;
    bool ok = false;
    const int number = word.toZString().toInt(&ok, 10);
    return ok && number != 0;
}

// A directory's identity for the walk of files(): the same directory reached
// again through a link has the same device and inode.
struct DirectoryId
{
    dev_t device;
    ino_t inode;
};

inline bool operator==(const DirectoryId &a, const DirectoryId &b)
{
    return a.device == b.device && a.inode == b.inode;
}

inline uint zHash(const DirectoryId &id, uint seed = 0)
{
    return uint(id.inode) ^ uint(zuint64(id.inode) >> 32) ^ uint(id.device) ^ seed;
}

// The identity of the directory at the path (links followed); false when the path
// is not a directory.
bool directoryId(const ZString &path, DirectoryId *id)
{
    struct stat st;
    if (stat(path.toLatin1().constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    id->device = st.st_dev;
    id->inode = st.st_ino;
    return true;
}

// files(): the paths below the pattern's directory (firstDir, the pattern up to its
// last slash) whose last part matches the name pattern. A directory is listed once
// even when links lead to it again, so a link that points back up the tree ends the
// walk instead of looping. False when the list would pass its bounds.
bool listMatchingFiles(const ZString &firstDir, const ZRegExp &namePattern, const ZString &baseDir,
    bool recursive, int source, ProStringList *ret, ResultBound *bound)
{
    ZString prefix;
    if (IoUtils::isRelativePath(firstDir)) {
        prefix = baseDir;
        if (!prefix.isEmpty() && !prefix.endsWith(ZChar('/')))
            prefix += ZChar('/');
    }

    ZStringList queue(firstDir);
    ZHash<DirectoryId, bool> visited;
    if (recursive) {
        DirectoryId id;
        if (directoryId(prefix + firstDir, &id))
            visited.insert(id, true);
    }
    for (int i = 0; i < queue.size(); ++i) {
        const ZString dir = queue.at(i);
        const ZString listed = prefix + dir;
        const ZStringList entries = ZDir(listed.isEmpty() ? latin1(".") : listed).entryList();
        for (const ZString &entry : entries) {
            if (entry == vornEvaluatorStatics.dot || entry == vornEvaluatorStatics.dotDot)
                continue;
            if (recursive) {
                DirectoryId id;
                if (directoryId(listed + entry, &id) && !visited.contains(id)) {
                    visited.insert(id, true);
                    queue.append(dir + entry + ZChar('/'));
                }
            }
            if (namePattern.exactMatch(entry)) {
                const ZString path = dir + entry;
                if (!bound->takeWord(path.size()))
                    return false;
                ret->append(ProString(path).setSource(source));
            }
        }
    }
    return true;
}

// The text lines of the stream, each treated as cat() does in its non-blob modes;
// false when the words would pass the bounds of a list (the text itself was read
// within the bounds already).
bool appendLines(VornEvaluator *evaluator, ZTextStream &stream, OutputMode mode, ProStringList *ret,
    ResultBound *bound)
{
    ZString line;
    while (stream.readLineInto(&line)) {
        if (mode == Lines) {
            if (!bound->take(1, line.size()))
                return false;
            ret->append(ProString(line));
            continue;
        }
        const ZString words = line.trimmed();
        const ProStringList split = evaluator->splitValueList(ZStringRef(&words));
        if (!bound->take(split.size() + (mode == WordsAndLineFeeds ? 1 : 0), words.size()))
            return false;
        *ret += split;
        if (mode == WordsAndLineFeeds)
            ret->append(ProString(latin1("\n")));
    }
    return true;
}

// Standard input for prompt(), opened on first use and kept for the run: a text
// stream reads ahead, so a stream made per call would lose the answers that
// arrived with the first one.
class StandardInput
{
public:
    // The stream, or null when standard input cannot be opened.
    ZTextStream *open()
    {
        if (!stream && file.open(stdin, ZIODevice::ReadOnly))
            stream.reset(new ZTextStream(&file));
        return stream.get();
    }

private:
    ZFile file;
    // Declared after the file, which it reads: it goes first.
    std::unique_ptr<ZTextStream> stream;
};

} // namespace

// --- Paths and commands shared by the built-ins ---

ZString VornEvaluator::builtinBaseDirectory() const
{
    const ZString dir = currentDirectory();
    return dir.isEmpty() ? ZDir::currentPath() : dir;
}

ZString VornEvaluator::absoluteFilePath(const ZString &path) const
{
    if (path.isEmpty())
        return ZString();
    return IoUtils::resolvePath(builtinBaseDirectory(), path);
}

ZByteArray VornEvaluator::commandInBaseDirectory(const ZString &command) const
{
    const ZString dir = builtinBaseDirectory();
    if (dir.isEmpty())
        return command.toLatin1();
    return (latin1("cd ") + IoUtils::shellQuoteUnix(dir) + latin1(" && ") + command).toLatin1();
}

ZByteArray VornEvaluator::captureCommandOutput(
    const ZString &command, int *exitStatus, bool *tooLarge) const
{
    return IoUtils::commandOutput(
        commandInBaseDirectory(command), exitStatus, VornLimits::MaxValueSize, tooLarge);
}

int VornEvaluator::runCommand(const ZString &command) const
{
    return IoUtils::runCommand(commandInBaseDirectory(command));
}

// --- The replace functions ---

VornEvaluator::VisitReturn VornEvaluator::evaluateFileReplace(
    int id, const ProKey &func, const ProStringList &args, ProStringList &ret)
{
    switch (id) {
    case ReplaceCat: {
        if (args.size() < 1 || args.size() > 2) {
            evalError(latin1("cat(file, singleline=true) requires one or two arguments."));
            return ReturnTrue;
        }
        const ZString fileName = absoluteFilePath(globals->expandEnvVars(args.at(0).toZString()));
        if (fileName.isEmpty())
            return ReturnTrue;
        // A missing file reads as empty. One that is there and cannot be read
        // fails the read, which would go on without its text; so does a pipe, a
        // device or a file past the bound, which would keep the read waiting or
        // take all the memory.
        ZByteArray bytes;
        ZString reason;
        switch (IoUtils::readRegularFile(fileName, VornLimits::MaxValueSize, &bytes, &reason)) {
        case IoUtils::ReadFileOk:
            break;
        case IoUtils::ReadFileMissing:
            return ReturnTrue;
        default:
            evalError(latin1("Cannot read %1: %2").arg(fileName, reason));
            markIncomplete();
            return ReturnTrue;
        }
        ZTextStream stream(bytes, ZIODevice::ReadOnly);
        const OutputMode mode = outputModeOf(args, 1);
        ResultBound bound;
        if (mode == Blob)
            ret.append(ProString(stream.readAll()));
        else if (!appendLines(this, stream, mode, &ret, &bound))
            return boundPassed(latin1("cat()"), bound.passed());
        return ReturnTrue;
    }
    case ReplaceFromFile: {
        if (args.size() != 2) {
            evalError(latin1("fromfile(file, variable) requires two arguments."));
            return ReturnTrue;
        }
        const ZString fileName = absoluteFilePath(globals->expandEnvVars(args.at(0).toZString()));
        ProValueMap fileValues;
        if (evaluateFileInto(fileName, &fileValues, LoadProOnly) == ReturnTrue)
            ret = fileValues.value(mapVariableName(ProKey(args.at(1))));
        return ReturnTrue;
    }
    case ReplaceFiles: {
        if (args.size() < 1 || args.size() > 2) {
            evalError(latin1("files(pattern, recursive=false) requires one or two arguments."));
            return ReturnTrue;
        }
        const bool recursive = args.size() == 2 && isTrueWord(args.at(1));
        ZString pattern = globals->expandEnvVars(args.at(0).toZString());
        pattern.replace(ZChar('\\'), ZChar('/'));
        const int slash = pattern.lastIndexOf(ZChar('/'));
        const ZRegExp namePattern(pattern.mid(slash + 1), Zu::CaseSensitive, ZRegExp::Wildcard);
        if (checkPattern("files()", namePattern) == ReturnError)
            return ReturnError;
        ResultBound bound;
        if (!listMatchingFiles(pattern.left(slash + 1), namePattern, builtinBaseDirectory(),
                recursive, currentFileId(), &ret, &bound))
            return boundPassed(latin1("files()"), bound.passed());
        return ReturnTrue;
    }
    case ReplacePrompt:
        return replacePrompt(func, args, ret);
    case ReplaceSystem:
        return replaceSystem(func, args, ret);
    case ReplaceGetenv:
        if (args.size() != 1) {
            evalError(latin1("getenv(arg) requires one argument."));
            return ReturnTrue;
        }
        ret.append(ProString(globals->getEnv(args.at(0).toZString())));
        return ReturnTrue;
    default:
        return replacePathFunction(id, func, args, ret);
    }
}

VornEvaluator::VisitReturn VornEvaluator::replacePrompt(
    const ProKey &func, const ProStringList &args, ProStringList &ret)
{
    Z_UNUSED(func);
    if (args.size() < 1 || args.size() > 2) {
        evalError(latin1("prompt(question, [decorate=true]) requires one or two arguments."));
        return ReturnTrue;
    }
    ZString question = globals->expandEnvVars(args.at(0).toZString());
    const bool decorate = args.size() == 1 || isTrueWord(args.at(1));
    if (decorate) {
        if (!question.endsWith(ZChar('?')))
            question += ZChar('?');
        fprintf(stderr, "Project PROMPT: %s ", question.toLatin1().constData());
    } else {
        fputs(question.toLatin1().constData(), stderr);
    }
    fflush(stderr);

    static StandardInput input;
    ZTextStream *stream = input.open();
    if (!stream)
        return ReturnTrue;
    // Only input that ends before a line was read is the end of the input: a last
    // answer without more lines after it is still an answer.
    // One more unit than a value holds tells an answer that is too long.
    ZString line;
    if (!stream->readLineInto(&line, zint64(VornLimits::MaxValueSize) + 1)) {
        fputs("\n", stderr);
        evalError(latin1("Unexpected EOF."));
        return ReturnError;
    }
    if (line.size() > VornLimits::MaxValueSize)
        return boundPassed(latin1("prompt()"), ValueBound);
    ret = splitValueList(ZStringRef(&line));
    if (ret.size() > VornLimits::MaxListSize)
        return boundPassed(latin1("prompt()"), ListBound);
    return ReturnTrue;
}

VornEvaluator::VisitReturn VornEvaluator::replaceSystem(
    const ProKey &func, const ProStringList &args, ProStringList &ret)
{
    Z_UNUSED(func);
    if (args.size() < 1 || args.size() > 3) {
        evalError(latin1("system(command, [mode], [stsvar]) requires one to three arguments."));
        return ReturnTrue;
    }
    int exitStatus = -1;
    bool tooLarge = false;
    const ZByteArray output = captureCommandOutput(args.at(0).toZString(), &exitStatus, &tooLarge);
    if (tooLarge) {
        evalError(latin1("system(): the command printed more than %1 bytes.")
                      .arg(ZString::number(int(VornLimits::MaxValueSize))));
        markIncomplete();
        return ReturnError;
    }
    if (args.size() == 3 && !args.at(2).isEmpty())
        valuesRef(ProKey(args.at(2))) = ProStringList(ProString(ZString::number(exitStatus)));

    const OutputMode mode = outputModeOf(args, 1);
    ResultBound bound;
    if (mode == Lines) {
        ZTextStream stream(output, ZIODevice::ReadOnly);
        if (!appendLines(this, stream, Lines, &ret, &bound))
            return boundPassed(latin1("system()"), bound.passed());
        return ReturnTrue;
    }
    ZString text = ZString::fromLatin1(
        output.constData(), int(strnlen(output.constData(), size_t(output.size()))));
    if (mode == Blob) {
        ret.append(ProString(text));
        return ReturnTrue;
    }
    text.replace(ZChar('\t'), ZChar(' '));
    if (mode == SingleLine)
        text.replace(ZChar('\n'), ZChar(' '));
    const ProStringList words = splitValueList(ZStringRef(&text));
    if (!bound.take(words.size(), text.size()))
        return boundPassed(latin1("system()"), bound.passed());
    ret += words;
    return ReturnTrue;
}

VornEvaluator::VisitReturn VornEvaluator::replacePathFunction(
    int id, const ProKey &func, const ProStringList &args, ProStringList &ret)
{
    switch (id) {
    case ReplaceShadowed: {
        if (args.size() != 1) {
            evalError(latin1("shadowed(path) requires one argument."));
            return ReturnTrue;
        }
        const ZString shadowed = globals->shadowedPath(absoluteFilePath(args.at(0).toZString()));
        if (!shadowed.isEmpty())
            ret.append(derivedValue(args.at(0), shadowed));
        return ReturnTrue;
    }
    case ReplaceAbsolutePath:
    case ReplaceRelativePath: {
        if (args.size() < 1 || args.size() > 2) {
            evalError(id == ReplaceAbsolutePath
                    ? latin1("absolute_path(path[, base]) requires one or two arguments.")
                    : latin1("relative_path(path[, base]) requires one or two arguments."));
            return ReturnTrue;
        }
        // An empty base stands for the current directory, as a missing one does,
        // rather than for the root.
        const bool hasBase = args.size() == 2 && !args.at(1).isEmpty();
        const ZString baseDir = hasBase
            ? IoUtils::resolvePath(builtinBaseDirectory(), args.at(1).toZString())
            : builtinBaseDirectory();
        const ProString &path = args.at(0);
        const ZString absolute
            = path.isEmpty() ? baseDir : IoUtils::resolvePath(baseDir, path.toZString());
        if (id == ReplaceAbsolutePath) {
            if (path.isEmpty() && hasBase)
                ret.append(derivedValue(args.at(1), absolute));
            else
                ret.append(derivedValue(path, absolute));
            return ReturnTrue;
        }
        ZString relative = ZDir(baseDir).relativeFilePath(absolute);
        // A base below the path gives "../" for its last step up; written like
        // any other directory, without the trailing "/".
        if (relative.size() > 1 && relative.endsWith(ZChar('/')))
            relative.chop(1);
        ret.append(derivedValue(path, relative));
        return ReturnTrue;
    }
    case ReplaceCleanPath:
        if (args.size() != 1) {
            evalError(latin1("clean_path(path) requires one argument."));
            return ReturnTrue;
        }
        ret.append(derivedValue(args.at(0), ZDir::cleanPath(args.at(0).toZString())));
        return ReturnTrue;
    case ReplaceSystemPath:
    case ReplaceShellPath: {
        if (args.size() != 1) {
            evalError(latin1("%1(path) requires one argument.").arg(func.toZString()));
            return ReturnTrue;
        }
        ZString path = args.at(0).toZString();
        const bool toBackslashes = id == ReplaceShellPath && targetDirSeparator.size()
            && targetDirSeparator.at(0) == ZChar('\\');
        if (toBackslashes)
            path.replace(ZChar('/'), ZChar('\\'));
        else
            path.replace(ZChar('\\'), ZChar('/'));
        ret.append(derivedValue(args.at(0), path));
        return ReturnTrue;
    }
    case ReplaceSystemQuote:
    case ReplaceShellQuote: {
        if (args.size() != 1) {
            evalError(latin1("%1(arg) requires one argument.").arg(func.toZString()));
            return ReturnTrue;
        }
        const ZString text = args.at(0).toZString();
        const bool forWindows = id == ReplaceShellQuote && targetDirSeparator.size()
            && targetDirSeparator.at(0) == ZChar('\\');
        const ZString quoted
            = forWindows ? IoUtils::shellQuoteWin(text) : IoUtils::shellQuoteUnix(text);
        // Quoting makes a value longer: the result is a value like any other.
        ResultBound bound;
        if (!bound.takeWord(quoted.size()))
            return boundPassed(func.toZString() + latin1("()"), bound.passed());
        ret.append(derivedValue(args.at(0), quoted));
        return ReturnTrue;
    }
    default:
        evalError(latin1("Function '%1' is not implemented.").arg(func.toZString()));
        return ReturnTrue;
    }
}
