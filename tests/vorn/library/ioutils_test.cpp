/*
 * Exercises the path, quoting, file and command helpers of IoUtils, with tables of literal cases
 * and with real files, pipes and child processes. Text enters the helpers through z() and comes
 * back through s() or bytes(), so that expectations are plain std::string values compared byte by
 * byte. Tests that touch the disk build their files in a temporary directory of their own. Unix
 * quoting is checked twice: against fixed spellings, then by letting a real shell undo it.
 */
#include "ioutils.h"

#include "../../corelib/io/fstestutil.h"
#include "../childprocess.h"

#include "zfileinfo.h"
#include "zfilesystemstamp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ZString z(const std::string &s)
{
    // The size is passed along, so a NUL inside the text does not end it; Latin-1 maps each byte
    // to one character, which lets any byte value through.
    return ZString::fromLatin1(s.data(), int(s.size()));
}

std::string s(const ZString &str)
{
    // Held in a local so that the pointer and the size below come from the same live array.
    const ZByteArray bytes = str.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

TEST(IoUtilsPaths, PartsAndResolution)
{
    // The two parts put together give the path again: "/a/b" splits into "/a/" and "b", and a path
    // ending in a slash has an empty file name.
    struct Case
    {
        const char *path, *pathName, *fileName;
    } parts[]
        = { { "name", "", "name" }, { "/a/b", "/a/", "b" }, { "/a/", "/a/", "" }, { "", "", "" } };
    for (const Case &c : parts) {
        const ZString path = z(c.path);
        EXPECT_EQ(s(IoUtils::pathName(path).toString()), c.pathName) << c.path;
        EXPECT_EQ(s(IoUtils::fileName(path).toString()), c.fileName) << c.path;
    }
    // A null path counts as relative.
    EXPECT_TRUE(IoUtils::isRelativePath(ZString()));
    EXPECT_TRUE(IoUtils::isRelativePath(z("a/b")));
    EXPECT_TRUE(IoUtils::isAbsolutePath(z("/a")));

    // The base is taken as a folder even without a trailing slash: ".." removes "b", which leaves
    // "/a/c".
    EXPECT_EQ(s(IoUtils::resolvePath(z("/a/b"), z("../c"))), "/a/c");
    // An absolute path ignores the base but is still normalised, losing the doubled and the
    // trailing slash.
    EXPECT_EQ(s(IoUtils::resolvePath(z("/a/b"), z("/x//y/"))), "/x/y");
    EXPECT_EQ(s(IoUtils::resolvePath(z("/a/b/"), z("c"))), "/a/b/c");
    EXPECT_EQ(s(IoUtils::resolvePath(ZString(), z("c"))), "/c");
    // An empty path resolves to null, not to the base.
    EXPECT_TRUE(IoUtils::resolvePath(z("/a"), ZString()).isNull());
}

// A folder holds itself and what lies below it, never a sibling whose name only
// begins the same.
TEST(IoUtilsPaths, AtOrBelowAFolder)
{
    // After the folder's name the path must end or go on with a separator, and either slash
    // serves. An empty folder holds nothing, not even the empty path.
    const struct
    {
        const char *path, *folder;
        bool held;
    } cases[] = {
        { "/src/app", "/src/app", true },
        { "/src/app/x", "/src/app", true },
        { "/src/app/x", "/src/app/", true },
        { "c:\\src\\app\\x", "c:\\src\\app", true },
        { "/src/app2", "/src/app", false },
        { "/src/app-1.2/x", "/src/app", false },
        { "/src", "/src/app", false },
        { "/src/app", "", false },
        { "", "", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(IoUtils::isAtOrBelow(z(c.path), z(c.folder)), c.held)
            << c.path << " in " << c.folder;
}

TEST(IoUtilsQuoting, UnixAndWindowsTables)
{
    // The Unix form closes the quotes around an inner single quote, escapes it and opens them
    // again. The Windows form serves two readers. The program's argument parser needs backslashes
    // doubled before a quote, hence the doubled one at the end of "a b\". cmd ignores backslashes
    // and flips its quoting at each quote, so after one inner quote the special characters and the
    // closing quote need a caret; after two, as in the case before last, they need none.
    struct Case
    {
        const char *arg, *unix, *windows;
    } cases[] = {
        { "plain", "plain", "plain" },
        { "", "''", "\"\"" },
        { "a b", "'a b'", "\"a b\"" },
        { "it's", "'it'\\''s'", "it's" },
        { "100%", "100%", "100%" },
        { "a=b", "a=b", "\"a=b\"" },
        { "dir\\", "'dir\\'", "dir\\" },
        { "a b\\", "'a b\\'", "\"a b\\\\\"" },
        { "a\"b&c", "'a\"b&c'", "\"a\\\"b^&c^\"" },
        { "x \\\"y\" (z)", "'x \\\"y\" (z)'", "\"x \\\\\\\"y\\\" (z)\"" },
        { "x \"y (z)", "'x \"y (z)'", "\"x \\\"y ^(z^)^\"" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(s(IoUtils::shellQuoteUnix(z(c.arg))), c.unix) << c.arg;
        EXPECT_EQ(s(IoUtils::shellQuoteWin(z(c.arg))), c.windows) << c.arg;
    }
    // A Latin-1 letter alone causes no quoting.
    EXPECT_EQ(s(IoUtils::shellQuoteUnix(z("\xe9t\xe9"))), "\xe9t\xe9");
}

// What sh makes of a quoted word: printf writes the argument back unchanged.
std::string throughShell(const ZString &quoted)
{
    // The word is an argument to %s and not the format itself, so percent signs and backslashes in
    // it are not interpreted by printf.
    const std::string command = "printf %s " + s(quoted);
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "<popen failed>";
    std::string out;
    char buffer[256];
    size_t n;
    // Appending by count keeps the output exact, trailing newlines included.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(IoUtilsQuoting, UnixQuotingRoundTripsThroughSh)
{
    // Every byte but NUL alone and between letters, then words mixing the worst.
    std::string words[300];
    // 127 low bytes, 8 high ones and the 8 words below make 143 entries, within the array's 300.
    int count = 0;
    std::string all;
    for (int c = 1; c < 256; ++c) {
        // Each word costs a shell process, so above 127 only every sixteenth byte gets its own
        // word; the word of all bytes still covers the rest.
        if (c < 128 || c % 16 == 0)
            words[count++] = std::string("a") + char(c) + "b";
        all += char(c);
    }
    words[count++] = all;
    words[count++] = "''''";
    words[count++] = "'\\''";
    words[count++] = " lead and trail ";
    words[count++] = "$(echo hi) `id` ${HOME} $HOME";
    words[count++] = "a\nb\n";
    words[count++] = "*?[a]{b,c}~";
    words[count++] = "-n";
    for (int i = 0; i < count; ++i) {
        const std::string &word = words[i];
        EXPECT_EQ(throughShell(IoUtils::shellQuoteUnix(z(word))), word) << "word #" << i;
    }
}

TEST(IoUtilsFiles, TypesTouchAndLinks)
{
    const fstest::TempDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string dir = temp.path();
    const std::string file = dir + "/file", fifo = dir + "/fifo", link = dir + "/link";
    close(open(file.c_str(), O_CREAT | O_WRONLY, 0600));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The target is relative to the link's own folder, and readLinkTarget() must return it as
    // written, unresolved.
    ASSERT_EQ(symlink("file", link.c_str()), 0);

    EXPECT_EQ(IoUtils::fileType(z(dir + "/missing")), IoUtils::FileTypeNone);
    EXPECT_EQ(IoUtils::fileType(z(dir)), IoUtils::FileTypeDirectory);
    EXPECT_EQ(IoUtils::fileType(z(file)), IoUtils::FileTypeRegular);
    // Links are followed, so the type is that of the target.
    EXPECT_EQ(IoUtils::fileType(z(link)), IoUtils::FileTypeRegular);
    // A fifo exists but is neither a regular file nor a directory, and so gives the same answer as
    // a missing path.
    EXPECT_EQ(IoUtils::fileType(z(fifo)), IoUtils::FileTypeNone);
    EXPECT_EQ(IoUtils::fileType(ZString()), IoUtils::FileTypeNone);

    ZString target;
    EXPECT_TRUE(IoUtils::readLinkTarget(z(link), &target));
    EXPECT_EQ(s(target), "file");
    // A failed call must leave the caller's string as it was.
    ZString untouched = z("keep");
    EXPECT_FALSE(IoUtils::readLinkTarget(z(file), &untouched));
    EXPECT_EQ(s(untouched), "keep");

    // The reference's modification time is copied; the access time stays.
    const std::string ref = dir + "/ref";
    close(open(ref.c_str(), O_CREAT | O_WRONLY, 0600));
    // Entry 0 is the access time, entry 1 the modification time; the odd nanoseconds show that the
    // copy is not cut to whole seconds.
    struct timespec refTimes[2] = { { 1000, 0 }, { 2000, 123456789 } };
    ASSERT_EQ(utimensat(AT_FDCWD, ref.c_str(), refTimes, 0), 0);
    struct timespec fileTimes[2] = { { 3000, 5 }, { 4000, 0 } };
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), fileTimes, 0), 0);
    ZString error;
    EXPECT_TRUE(IoUtils::touchFile(z(file), z(ref), &error));
    EXPECT_TRUE(error.isEmpty());
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 2000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
    EXPECT_EQ(st.st_atim.tv_sec, 3000);

    // With no reference to stat, the file keeps the time of 2000 from the call before.
    EXPECT_FALSE(IoUtils::touchFile(z(file), z(dir + "/nope"), &error));
    EXPECT_EQ(
        s(error), "Cannot stat() reference file " + dir + "/nope: No such file or directory.");
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 2000);
    EXPECT_FALSE(IoUtils::touchFile(z(dir + "/no/such"), z(ref), &error));
    EXPECT_EQ(s(error), "Cannot touch " + dir + "/no/such: No such file or directory.");
}

std::string bytes(const ZByteArray &array)
{
    return std::string(array.constData(), size_t(array.size()));
}

// A whole file is read only when it is a regular file within the bound: a pipe or
// a device is refused at once (nothing waits for a writer), a larger file too,
// and a directory fails as any file opened for reading does.
TEST(IoUtilsFiles, ReadingOnlyRegularFilesWithinTheBound)
{
    const fstest::TempDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string dir = temp.path();
    {
        std::ofstream file(dir + "/ten", std::ios::binary);
        // The explicit length carries the text past its NUL.
        file << std::string("0123\0\n6789", 10);
    }
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("ten", (dir + "/link").c_str()), 0);
    struct Case
    {
        std::string path;
        int maxSize;
        IoUtils::ReadFileResult result;
        std::string contents;
        std::string error;
    } const cases[] = {
        { dir + "/ten", 10, IoUtils::ReadFileOk, std::string("0123\0\n6789", 10), "" },
        { dir + "/link", 10, IoUtils::ReadFileOk, std::string("0123\0\n6789", 10), "" },
        { dir + "/ten", 9, IoUtils::ReadFileRefused, "", "more than 9 bytes" },
        { dir + "/fifo", 10, IoUtils::ReadFileRefused, "", "not a regular file" },
        { "/dev/zero", 10, IoUtils::ReadFileRefused, "", "not a regular file" },
        { dir, 10, IoUtils::ReadFileFailed, "", "file to open is a directory" },
        { dir + "/missing", 10, IoUtils::ReadFileMissing, "", "No such file or directory" },
        { dir + "/ten/below", 10, IoUtils::ReadFileMissing, "", "Not a directory" },
    };
    // The bound is inclusive: ten bytes pass with 10 and are refused with 9. A path leading
    // through a regular file counts as missing, like an absent name.
    for (const Case &c : cases) {
        // The old contents must be gone after a failure too, so they start out non-empty.
        ZByteArray contents("stale");
        ZString error;
        EXPECT_EQ(IoUtils::readRegularFile(z(c.path), c.maxSize, &contents, &error), c.result)
            << c.path;
        EXPECT_EQ(bytes(contents), c.contents) << c.path;
        EXPECT_EQ(s(error), c.error) << c.path;
    }
}

// Every byte a command prints, past NUL bytes and across many reads, with the
// command's exit code; -1 for a command ended by a signal. Whatever it printed,
// the command may have made or changed files: the file stamps move, so that no
// answer cached before it (a path missing, a library listing) is trusted after.
TEST(IoUtilsCommands, OutputAndExitStatus)
{
    const struct Case
    {
        const char *command;
        std::string output;
        int exitStatus;
    } cases[] = {
        { "printf 'a\\0b'", std::string("a\0b", 3), 0 },
        { "echo out; exit 3", "out\n", 3 },
        { "printf x; kill -9 $$", "x", -1 },
        { "head -c 30000 /dev/zero | tr '\\0' y", std::string(30000, 'y'), 0 },
        { "exit 255", "", 255 },
    };
    for (const Case &c : cases) {
        // No case expects 99, so a status that was never written shows up.
        int status = 99;
        const ZFileSystemStamp before = ZFileSystemStamp::current();
        EXPECT_EQ(bytes(IoUtils::commandOutput(ZByteArray(c.command), &status)), c.output)
            << c.command;
        EXPECT_EQ(status, c.exitStatus) << c.command;
        EXPECT_TRUE(before.mayHaveMadeAny()) << c.command;
        EXPECT_TRUE(before.mayHaveAltered()) << c.command;
    }
    // The status pointer may be left out.
    EXPECT_EQ(bytes(IoUtils::commandOutput(ZByteArray("echo no status"))), "no status\n");
}

// What the program wrote and still holds in its buffer comes out before what the
// command writes to the same place.
TEST(IoUtilsCommands, PendingOutputComesFirst)
{
    const childtest::Outcome outcome = childtest::runInChild([] {
        // Standard error joins standard output here, since commandOutput() would take the
        // command's standard output for itself. Without a flush before the command starts,
        // "command" would come out ahead of "before".
        dup2(1, 2);
        fputs("before ", stdout);
        IoUtils::commandOutput(ZByteArray("echo command >&2"));
        fputs("after\n", stdout);
        return 0;
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, "before command\nafter\n");
}

TEST(IoUtilsFilesDeathTest, RelativePathIsAProgrammingError)
{
    // The pattern is a regular expression, so the parentheses and bars of the asserted condition
    // are escaped. That condition lets an empty name through.
    EXPECT_DEATH(IoUtils::fileType(ZString::fromLatin1("relative")),
        "ASSERT: \"fileName.isEmpty\\(\\) \\|\\| isAbsolutePath\\(fileName\\)\" in file "
        "src/vorn/library/ioutils.cpp");
}

} // namespace
