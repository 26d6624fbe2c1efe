// The question side of ZFileSystemEngine against GNU stat and realpath on a
// fixture tree made in a temporary directory.
#include "zfilesystemengine_p.h"

#include "fstestutil.h"
#include "zdate.h"
#include "zdatetime.h"
#include "zdir.h"
#include "ztime.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

using namespace fstest;
typedef ZFileSystemMetaData Meta;

namespace {

ZFileSystemEntry entryOf(const std::string &path)
{
    return ZFileSystemEntry(text(path));
}

// The ASSERT macros return from this helper alone, so a failure is recorded while the calling test
// goes on. The byte count of the write is checked as well, since a short write would falsify the
// sizes compared later.
void writeFile(const std::string &path, const std::string &content, mode_t mode)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, content.data(), content.size()), ssize_t(content.size()));
    close(fd);
    // The umask cuts the mode given to open: 0640 under a umask of 077 would become 0600. An
    // existing file keeps its old mode there too, so the exact bits are set here.
    chmod(path.c_str(), mode);
}

// The fixture tree:
//   f (5 bytes, 0640)  .hidden (empty)  p (FIFO, 0600)  d/ (0751)  d/inner (0755)
//   e/  lf -> f  ld -> d  dangling -> missing  d/toe -> ../e  d/toinner -> inner
class FileSystemTree : public testing::Test
{
protected:
    // Directories come before the entries inside them, while links may be made before or without
    // their targets. The working directory is saved because some tests change it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeFile(dir / "f", "hello", 0640);
        writeFile(dir / ".hidden", "", 0644);
        ASSERT_EQ(mkfifo((dir / "p").c_str(), 0600), 0);
        ASSERT_EQ(mkdir((dir / "d").c_str(), 0751), 0);
        // mkdir also applies the umask: under 027 the directory would end up as 0750 instead of
        // 0751.
        chmod((dir / "d").c_str(), 0751);
        ASSERT_EQ(mkdir((dir / "e").c_str(), 0755), 0);
        writeFile(dir / "d/inner", "#!/bin/sh\n", 0755);
        ASSERT_EQ(symlink("f", (dir / "lf").c_str()), 0);
        ASSERT_EQ(symlink("d", (dir / "ld").c_str()), 0);
        ASSERT_EQ(symlink("missing", (dir / "dangling").c_str()), 0);
        // A link's text is resolved from the directory that holds the link, so "../e" inside d
        // leads to the e next to d.
        ASSERT_EQ(symlink("../e", (dir / "d/toe").c_str()), 0);
        ASSERT_EQ(symlink("inner", (dir / "d/toinner").c_str()), 0);
        char buffer[4096];
        ASSERT_TRUE(getcwd(buffer, sizeof buffer));
        savedCwd = buffer;
    }
    // The working directory belongs to the whole process, so it is put back before the next test
    // runs. This also happens before dir is destroyed, as members outlive TearDown.
    void TearDown() override { ASSERT_EQ(chdir(savedCwd.c_str()), 0); }
    // Needed by tests that use relative names such as "lf". Commands they start inherit the
    // directory and see the same names.
    void enterTree() { ASSERT_EQ(chdir(dir.path().c_str()), 0); }

    TempDir dir;
    std::string savedCwd;
};

// "seconds.nanoseconds" of GNU stat's %.9X / %.9Y / %.9Z as milliseconds.
zint64 msecsOf(const std::string &stamp)
{
    // The fraction has nine digits, zeros included, so it can be read directly as nanoseconds.
    // "12.045678901" gives 12 and 45678901, and then 12 * 1000 + 45 = 12045.
    const size_t dot = stamp.find('.');
    const zint64 seconds = strtoll(stamp.substr(0, dot).c_str(), nullptr, 10);
    const zint64 nanos = strtoll(stamp.substr(dot + 1).c_str(), nullptr, 10);
    return seconds * 1000 + nanos / 1000000;
}

// The permission bits of an octal mode, laid out as the metadata keeps them.
uint permissionFlags(uint mode)
{
    // Each class of three bits moves to a hex digit of its own: owner to bits 12-14, group to bits
    // 4-6, others stay at bits 0-2. For 0640 the owner part becomes 0x6000 and the group part
    // 0x40, together 0x6040.
    return ((mode & 0700) << 6) | ((mode & 070) << 1) | (mode & 07);
}

TEST_F(FileSystemTree, MetadataMatchesStat)
{
    // The dangling link is left out because stat -L has nothing to report for it;
    // DanglingLinkAndMissingPath covers that case.
    const char *names[]
        = { "f", ".hidden", "p", "d", "e", "d/inner", "lf", "ld", "d/toe", "d/toinner" };
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        // A new record for each name keeps facts learned about one file from answering for the
        // next.
        ZFileSystemMetaData data;
        ASSERT_TRUE(ZFileSystemEngine::fillMetaData(
            entryOf(path), data, Meta::PosixStatFlags | Meta::LinkType | Meta::HiddenAttribute));
        // Existence was not among the requested flags, yet it must be known: a stat that succeeds
        // settles it.
        EXPECT_TRUE(data.hasFlags(
            Meta::PosixStatFlags | Meta::LinkType | Meta::ExistsAttribute | Meta::HiddenAttribute));
        EXPECT_TRUE(data.exists());

        // stat -L follows links, as the stat facts do; without -L it sees the link.
        const std::string fields
            = commandOutput("stat -L -c '%s|%a|%F|%u|%g|%.9X|%.9Y|%.9Z|%h' " + quoted(path));
        // The buffers are one byte longer than the widths in the format below, which leaves room
        // for the terminating zero.
        char kind[64] = { 0 };
        long long size;
        uint mode, uid, gid, links;
        char atime[40], mtime[40], ctime[40];
        // The type is read up to the bar because it can contain spaces, as in "regular empty
        // file". Fewer than nine conversions, for example after a failed command, end the test
        // before unset variables are compared.
        ASSERT_EQ(sscanf(fields.c_str(), "%lld|%o|%63[^|]|%u|%u|%39[^|]|%39[^|]|%39[^|]|%u", &size,
                      &mode, kind, &uid, &gid, atime, mtime, ctime, &links),
            9)
            << fields;
        const std::string type = kind;
        EXPECT_EQ(data.size(), size);
        EXPECT_EQ(data.permissions(), permissionFlags(mode));
        // GNU stat calls an empty file such as .hidden "regular empty file", so just the start of
        // the text is compared.
        EXPECT_EQ(data.isFile(), type.find("regular") == 0) << type;
        EXPECT_EQ(data.isDirectory(), type == "directory");
        EXPECT_EQ(data.isSequential(), type == "fifo");
        EXPECT_EQ(data.userId(), uid);
        EXPECT_EQ(data.groupId(), gid);
        EXPECT_EQ(data.fileTimeMSecs(ZAbstractFileEngine::AccessTime), msecsOf(atime));
        EXPECT_EQ(data.fileTimeMSecs(ZAbstractFileEngine::ModificationTime), msecsOf(mtime));
        EXPECT_EQ(data.fileTimeMSecs(ZAbstractFileEngine::MetadataChangeTime), msecsOf(ctime));
        // These stat facts carry no birth time, and the record reports that as 0.
        EXPECT_EQ(data.fileTimeMSecs(ZAbstractFileEngine::BirthTime), 0);
        EXPECT_FALSE(data.wasDeleted());
        // This question is about the name itself, so stat runs without -L. For lf the record is a
        // link and a regular file of 5 bytes at once.
        EXPECT_EQ(data.isLink(), commandOutput("stat -c %F " + quoted(path)) == "symbolic link");
        // Looking at the first character is enough for this list, since no name in it has a dot
        // entry below a directory.
        EXPECT_EQ(data.isHidden(), name[0] == '.');
    }
}

// Sets the time zone for one test and puts the old one back at its end. Without
// the zone's data file the C library silently falls back to UTC.
class TimeZoneForTest
{
public:
    explicit TimeZoneForTest(const char *name)
    {
        // The text belongs to the environment and may change with setenv, so it is copied into
        // m_oldZone before TZ is overwritten.
        const char *old = getenv("TZ");
        m_hadZone = old != nullptr;
        if (old)
            m_oldZone = old;
        setenv("TZ", name, 1);
        // Makes the C library take up the new value of TZ at once; the destructor does the same
        // after restoring it.
        tzset();
    }
    ~TimeZoneForTest()
    {
        // An unset TZ means the system's default zone, while an empty one means UTC. The two must
        // therefore be restored differently.
        if (m_hadZone)
            setenv("TZ", m_oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would restore the zone a second time, possibly while the first object still needs its
    // own setting.
    TimeZoneForTest(const TimeZoneForTest &) = delete;
    TimeZoneForTest &operator=(const TimeZoneForTest &) = delete;

private:
    bool m_hadZone;
    std::string m_oldZone;
};

TEST_F(FileSystemTree, FileTimesAreLocalDateTimes)
{
    // Berlin is an hour ahead of UTC in February: the local fields show it.
    ASSERT_EQ(access("/usr/share/zoneinfo/Europe/Berlin", R_OK), 0)
        << "/usr/share/zoneinfo/Europe/Berlin is missing (the tzdata package)";
    // The object needs a name: a temporary would restore the old zone at the end of this
    // statement, before any time is converted.
    const TimeZoneForTest berlin("Europe/Berlin");
    const std::string path = dir / "f";
    // Sets the modification time alone. The fraction .789 lets the test notice milliseconds lost
    // on the way.
    ASSERT_EQ(system(("touch -m -d '2001-02-03 04:05:06.789 UTC' " + quoted(path)).c_str()), 0);
    ZFileSystemMetaData data;
    ASSERT_TRUE(ZFileSystemEngine::fillMetaData(entryOf(path), data, Meta::Times));

    const ZDateTime modified = data.fileTime(ZAbstractFileEngine::ModificationTime);
    ASSERT_TRUE(modified.isValid());
    EXPECT_EQ(modified.timeSpec(), Zu::LocalTime);
    EXPECT_EQ(modified.date(), ZDate(2001, 2, 3));
    // 04:05:06.789 UTC plus the one hour of Berlin winter time.
    EXPECT_EQ(modified.time(), ZTime(5, 5, 6, 789));
    // Equality compares the moment and not the fields, so five o'clock local time equals four
    // o'clock UTC.
    EXPECT_EQ(modified, ZDateTime(ZDate(2001, 2, 3), ZTime(4, 5, 6, 789), Zu::UTC));
    // %Y prints whole seconds, which is why the 789 milliseconds set by touch are added back in
    // the comparisons.
    const zint64 seconds
        = strtoll(commandOutput("stat -c %Y " + quoted(path)).c_str(), nullptr, 10);
    EXPECT_EQ(modified.toMSecsSinceEpoch(), seconds * 1000 + 789);

    // The access and change times are compared with the record's own milliseconds, which
    // MetadataMatchesStat checks against stat. The modification time is compared with stat
    // directly.
    const struct
    {
        ZAbstractFileEngine::FileTime kind;
        zint64 msecs;
    } kinds[] = {
        { ZAbstractFileEngine::AccessTime, data.fileTimeMSecs(ZAbstractFileEngine::AccessTime) },
        { ZAbstractFileEngine::MetadataChangeTime,
            data.fileTimeMSecs(ZAbstractFileEngine::MetadataChangeTime) },
        { ZAbstractFileEngine::ModificationTime, seconds * 1000 + 789 },
    };
    for (const auto &k : kinds)
        EXPECT_EQ(data.fileTime(k.kind).toMSecsSinceEpoch(), k.msecs) << k.kind;

    // No birth time, no time in a record that knows nothing, no unknown kind.
    EXPECT_FALSE(data.fileTime(ZAbstractFileEngine::BirthTime).isValid());
    EXPECT_FALSE(data.fileTime(ZAbstractFileEngine::FileTime(7)).isValid());
    EXPECT_FALSE(ZFileSystemMetaData().fileTime(ZAbstractFileEngine::ModificationTime).isValid());
}

TEST_F(FileSystemTree, DanglingLinkAndMissingPath)
{
    ZFileSystemMetaData data;
    // The two kinds of facts part ways here. The link itself can be examined, so LinkType is known
    // and true, but following it finds nothing, so the call fails and the target counts as not
    // existing.
    EXPECT_FALSE(ZFileSystemEngine::fillMetaData(
        entryOf(dir / "dangling"), data, Meta::LinkType | Meta::PosixStatFlags));
    EXPECT_TRUE(data.hasFlags(Meta::LinkType));
    EXPECT_TRUE(data.isLink());
    EXPECT_TRUE(data.hasFlags(Meta::ExistsAttribute));
    EXPECT_FALSE(data.exists());
    // All the stat facts must still be missing; a zero size or mode marked as known would pass for
    // a real answer.
    EXPECT_EQ(data.missingFlags(Meta::PosixStatFlags), uint(Meta::PosixStatFlags));

    // Asking for existence alone: a missing path leaves it unknown.
    ZFileSystemMetaData missing;
    EXPECT_FALSE(
        ZFileSystemEngine::fillMetaData(entryOf(dir / "missing"), missing, Meta::ExistsAttribute));
    EXPECT_FALSE(missing.hasFlags(Meta::ExistsAttribute));
    EXPECT_EQ(errno, ENOENT);
    ZFileSystemMetaData present;
    EXPECT_TRUE(
        ZFileSystemEngine::fillMetaData(entryOf(dir / "f"), present, Meta::ExistsAttribute));
    EXPECT_TRUE(present.hasFlags(Meta::ExistsAttribute));
    EXPECT_TRUE(present.exists());

    // A missing path asked for its stat facts: they stay unknown, while the
    // failed stat settles that the path does not exist.
    ZFileSystemMetaData stats;
    EXPECT_FALSE(
        ZFileSystemEngine::fillMetaData(entryOf(dir / "missing"), stats, Meta::SizeAttribute));
    // An exact comparison: the requested size must not be marked as known, and no other flag may
    // slip in.
    EXPECT_EQ(stats.knownFlags(), uint(Meta::ExistsAttribute));
    EXPECT_FALSE(stats.exists());
}

TEST_F(FileSystemTree, HiddenNames)
{
    // The last component alone decides: "d/.x" is hidden, ".d/inner" is not. The special names "."
    // and ".." count as hidden because they begin with a dot.
    const struct
    {
        const char *name;
        bool hidden;
    } cases[] = { { ".", true }, { "..", true }, { ".hidden", true }, { "d/.x", true },
        { "f", false }, { "d/inner", false }, { ".d/inner", false } };
    for (const auto &c : cases) {
        ZFileSystemMetaData data;
        // The result is ignored and the tree is not entered, because the answer comes from the
        // name and the file need not exist.
        ZFileSystemEngine::fillMetaData(entryOf(c.name), data, Meta::HiddenAttribute);
        EXPECT_TRUE(data.hasFlags(Meta::HiddenAttribute)) << c.name;
        EXPECT_EQ(data.isHidden(), c.hidden) << c.name;
    }
}

TEST_F(FileSystemTree, CurrentUserPermissionsWithoutTheRight)
{
    // root may read anything: the check runs as an unprivileged user in a child.
    const std::string path = dir / "secret";
    writeFile(path, "x", 0600);
    // The unprivileged user must be able to pass through the directory to reach the file;
    // otherwise the file would not be found at all and exists() would fail.
    chmod(dir.path().c_str(), 0755);
    // A root run switches to another user, whom 0600 already shuts out. Any other run stays the
    // owner of the file, so the owner's bits have to go as well.
    const bool isRoot = geteuid() == 0;
    if (!isRoot)
        chmod(path.c_str(), 0);
    // Giving up root with setuid cannot be undone, so it happens in a child and the test process
    // keeps its rights.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because after setuid the process no longer has the right to
        // change it. Exit status 2 tells the parent to skip the test.
        if (isRoot && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        ZFileSystemMetaData data;
        const bool ok
            = ZFileSystemEngine::fillMetaData(ZFileSystemEntry(ZString::fromLatin1(path.c_str())),
                data, Meta::UserReadPermission | Meta::UserWritePermission | Meta::ExistsAttribute);
        // hasFlags says that an answer is known and entryFlags holds the answer. A refused right
        // must be known and off, and the call must still succeed because the file exists.
        const bool expected = ok && data.hasFlags(Meta::UserPermissions & 0x600)
            && !(data.entryFlags & Meta::UserReadPermission)
            && !(data.entryFlags & Meta::UserWritePermission) && data.exists();
        // _exit leaves without running exit handlers or flushing stdio buffers copied from the
        // parent, so test output is not written twice.
        _exit(expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only after a normal exit; a child killed by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The owner sees its rights.
    ZFileSystemMetaData data;
    // A run without root took all bits away above, so the owner's rights are given back first.
    chmod(path.c_str(), 0600);
    EXPECT_TRUE(ZFileSystemEngine::fillMetaData(entryOf(path), data, Meta::UserReadPermission));
    EXPECT_TRUE(data.entryFlags & Meta::UserReadPermission);
}

TEST_F(FileSystemTree, DescriptorMetadata)
{
    const int fd = open((dir / "f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ZFileSystemMetaData data;
    EXPECT_TRUE(ZFileSystemEngine::fillMetaData(fd, data));
    EXPECT_TRUE(data.hasFlags(Meta::PosixStatFlags));
    EXPECT_TRUE(data.isFile());
    EXPECT_EQ(data.size(), 5);
    close(fd);
    ZFileSystemMetaData closed;
    // fd still holds the old number, but it is closed now, so fstat fails.
    EXPECT_FALSE(ZFileSystemEngine::fillMetaData(fd, closed));
    // Unlike a failed call by path, a failed call by descriptor marks the stat facts as known, and
    // the record then describes no regular file.
    EXPECT_TRUE(closed.hasFlags(Meta::PosixStatFlags));
    EXPECT_FALSE(closed.isFile());
}

TEST_F(FileSystemTree, IdentitiesMatchStat)
{
    const char *names[] = { "f", "d", "p", "lf", "ld", "d/inner", "e" };
    for (const char *name : names) {
        const std::string path = dir / name;
        // An identity is the device in hex, a colon and the inode in decimal, so device 0x801 with
        // inode 12 reads "801:12". With -L a link has the identity of its target.
        EXPECT_EQ(str(ZFileSystemEngine::id(entryOf(path))),
            commandOutput("stat -L -c %D:%i " + quoted(path)))
            << name;
    }
    EXPECT_EQ(str(ZFileSystemEngine::id(entryOf(dir / "lf"))),
        str(ZFileSystemEngine::id(entryOf(dir / "f"))));
    const int fd = open((dir / "f").c_str(), O_RDONLY);
    EXPECT_EQ(str(ZFileSystemEngine::id(fd)), str(ZFileSystemEngine::id(entryOf(dir / "f"))));
    close(fd);

    // A file that does not exist is an ordinary answer: the identity is null and nothing is
    // printed.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ZFileSystemEngine::id(entryOf(dir / "missing")).isNull());
    EXPECT_TRUE(ZFileSystemEngine::id(entryOf(dir / "dangling")).isNull());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    // f is a regular file, so a name below it fails with ENOTDIR. Errors other than a missing file
    // are reported on stderr.
    EXPECT_TRUE(ZFileSystemEngine::id(entryOf(dir / "f/below")).isNull());
    EXPECT_TRUE(ZFileSystemEngine::id(-1).isNull());
    // The / operator binds tighter than +, so the path is joined first and then put into the
    // message. The lines appear in the order of the two calls.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "stat() failed for '" + dir / "f/below"
            + "' (Not a directory)\n"
              "fstat() failed for fd -1 (Bad file descriptor)\n");
}

TEST_F(FileSystemTree, CanonicalNamesMatchRealpath)
{
    enterTree();
    const std::string names[] = { "f", "lf", "ld", "d/toe", "d/toinner", "ld/toinner", "d/../f",
        "./e/", dir / "ld/../f", ".", dir.path() };
    for (const std::string &name : names) {
        ZFileSystemMetaData data;
        const ZFileSystemEntry canonical = ZFileSystemEngine::canonicalName(entryOf(name), data);
        EXPECT_EQ(str(canonical.filePath()), commandOutput("realpath " + quoted(name))) << name;
        EXPECT_TRUE(data.hasFlags(Meta::ExistsAttribute) && data.exists()) << name;
    }
    const ZFileSystemEntry root(ZString::fromLatin1("/"));
    ZFileSystemMetaData rootData;
    // The root is already canonical, so the entry must come back with the same shared string and
    // not a rebuilt one.
    EXPECT_TRUE(
        ZFileSystemEngine::canonicalName(root, rootData).filePath().isSharedWith(root.filePath()));

    // Cleaning "d/nothing/.." as text would give d, which exists. The expected failure shows that
    // each component has to be there.
    const char *missing[] = { "missing", "dangling", "d/nothing/.." };
    for (const char *name : missing) {
        ZFileSystemMetaData data;
        // Cleared so that the ENOENT checked below must come from this call and not from the
        // previous name.
        errno = 0;
        EXPECT_TRUE(ZFileSystemEngine::canonicalName(entryOf(name), data).isEmpty()) << name;
        EXPECT_EQ(errno, ENOENT) << name;
        EXPECT_TRUE(data.hasFlags(Meta::ExistsAttribute));
        EXPECT_FALSE(data.exists());
    }
}

TEST_F(FileSystemTree, LinkTargets)
{
    enterTree();
    // Relative names become absolute through the working directory, which the system reports
    // without links. The base is therefore resolved, while cases that start with dir keep its
    // spelling.
    const std::string base = commandOutput("realpath " + quoted(dir.path()));
    struct Case
    {
        std::string link;
        std::string target; // empty: not a link
    };
    const Case cases[] = {
        { dir / "lf", dir / "f" },
        { "lf", base + "/f" },
        { "ld", base + "/d" },
        // A directory link with a relative text, named through a directory.
        { "d/toe", base + "/e" },
        { dir / "d/toe", dir / "e" },
        { "ld/toe", base + "/ld/../e" },
        { "d/toinner", base + "/d/inner" },
        { "dangling", base + "/missing" },
        { "f", "" },
        { "d", "" },
        { "missing", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        ZFileSystemMetaData data;
        const ZFileSystemEntry target = ZFileSystemEngine::getLinkTarget(entryOf(c.link), data);
        if (c.target.empty()) {
            EXPECT_TRUE(target.isEmpty());
            continue;
        }
        // The absolute, cleaned target; where it exists it is the file realpath finds.
        const std::string expected = str(ZDir::cleanPath(text(c.target)));
        EXPECT_EQ(str(target.filePath()), expected);
        if (c.link != "dangling") {
            EXPECT_EQ(commandOutput("realpath " + quoted(expected)),
                commandOutput("realpath " + quoted(c.link)));
        }
    }
    ZFileSystemMetaData data;
    // The record passed along is filled too: for ld it knows the directory the link leads to.
    ZFileSystemEngine::getLinkTarget(entryOf("ld"), data);
    EXPECT_TRUE(data.hasFlags(Meta::DirectoryType));
    EXPECT_TRUE(data.isDirectory());
}

TEST_F(FileSystemTree, LinkTextLengths)
{
    // Texts up to the longest the system stores (4095 bytes), across the first
    // buffer's size.
    const int lengths[] = { 1, 255, 256, 257, 1000, 4095 };
    for (int length : lengths) {
        // The text names no existing file; a link stores it unchanged all the same.
        const std::string textOfLink(size_t(length), 'x');
        const std::string path = dir / ("long" + std::to_string(length));
        ASSERT_EQ(symlink(textOfLink.c_str(), path.c_str()), 0) << length;
        EXPECT_EQ(str(zReadLink(path.c_str())), textOfLink) << length;
    }
    // A file that is no link and a missing file both give the null string, so the result does not
    // tell them apart.
    EXPECT_TRUE(zReadLink((dir / "f").c_str()).isNull());
    EXPECT_TRUE(zReadLink((dir / "missing").c_str()).isNull());
}

TEST_F(FileSystemTree, AbsoluteNames)
{
    enterTree();
    // The expectations below are built on this path, so it is first checked against getcwd.
    const std::string cwd = str(ZFileSystemEngine::currentPath().filePath());
    char buffer[4096];
    ASSERT_TRUE(getcwd(buffer, sizeof buffer));
    EXPECT_EQ(cwd, buffer);
    // Cleaning works on the text alone, since a and x do not exist. A trailing separator is kept,
    // and in "/x/../../" the first ".." removes x while the second has nothing left to remove and
    // stays.
    const struct
    {
        std::string path;
        std::string absolute;
    } cases[] = {
        { "a/", cwd + "/a/" },
        { ".", cwd },
        { "./", cwd + "/" },
        { "a/../b", cwd + "/b" },
        { "a//b/.", cwd + "/a/b" },
        { "/a/b", "/a/b" },
        { "/a/./b/", "/a/b/" },
        { "/a/..", "/" },
        { "/a/../", "/" },
        { "//", "/" },
        { "/", "/" },
        { "/x/../../", "/../" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(str(ZFileSystemEngine::absoluteName(entryOf(c.path)).filePath()), c.absolute)
            << c.path;
    const ZFileSystemEntry clean(ZString::fromLatin1("/usr/lib"));
    // An absolute and clean name needs no work, so its string is shared instead of copied.
    EXPECT_TRUE(ZFileSystemEngine::absoluteName(clean).filePath().isSharedWith(clean.filePath()));

    // From the root the relative forms do not double the separator.
    ASSERT_TRUE(ZFileSystemEngine::setCurrentPath(entryOf("/")));
    EXPECT_EQ(str(ZFileSystemEngine::absoluteName(entryOf(".")).filePath()), "/");
    EXPECT_EQ(str(ZFileSystemEngine::absoluteName(entryOf("x/..")).filePath()), "/");
    EXPECT_EQ(str(ZFileSystemEngine::absoluteName(entryOf("x/../")).filePath()), "/");
    EXPECT_EQ(str(ZFileSystemEngine::absoluteName(entryOf("etc")).filePath()), "/etc");
    EXPECT_FALSE(ZFileSystemEngine::setCurrentPath(entryOf(dir / "missing")));
}

TEST(ZFileSystemEngine, EnvironmentDirectories)
{
    // Both values are kept for the end of the test; a null array stands for an unset variable,
    // which differs from an empty one.
    const ZByteArray home = zGetEnv("HOME");
    const ZByteArray tmp = zGetEnv("TMPDIR");
    // Unset and empty both lead to the defaults. Other values are cleaned, but a relative one
    // stays relative.
    const struct
    {
        const char *value; // null: unset
        const char *home;
        const char *temp;
    } cases[] = {
        { nullptr, "/", "/tmp" },
        { "", "/", "/tmp" },
        { "/x//y/", "/x/y", "/x/y" },
        { "rel/./dir", "rel/dir", "rel/dir" },
    };
    for (const auto &c : cases) {
        if (c.value) {
            setenv("HOME", c.value, 1);
            setenv("TMPDIR", c.value, 1);
        } else {
            unsetenv("HOME");
            unsetenv("TMPDIR");
        }
        EXPECT_EQ(str(ZFileSystemEngine::homePath()), c.home) << (c.value ? c.value : "unset");
        EXPECT_EQ(str(ZFileSystemEngine::tempPath()), c.temp) << (c.value ? c.value : "unset");
    }
    EXPECT_EQ(str(ZFileSystemEngine::rootPath()), "/");
    home.isNull() ? unsetenv("HOME") : setenv("HOME", home.constData(), 1);
    tmp.isNull() ? unsetenv("TMPDIR") : setenv("TMPDIR", tmp.constData(), 1);
}

TEST(ZFileSystemEngine, OwnerNames)
{
    // id without -r prints the names of the effective ids, hence geteuid and getegid.
    EXPECT_EQ(str(ZFileSystemEngine::resolveUserName(geteuid())), commandOutput("id -un"));
    EXPECT_EQ(str(ZFileSystemEngine::resolveGroupName(getegid())), commandOutput("id -gn"));
    // The number is expected to belong to no account; the answer is then null and not the number
    // as text.
    EXPECT_TRUE(ZFileSystemEngine::resolveUserName(3999999999u).isNull());
    EXPECT_TRUE(ZFileSystemEngine::resolveGroupName(3999999999u).isNull());
}

TEST(ZFileSystemEngine, EmptyNamesAreRefused)
{
    const ZFileSystemEntry empty;
    ZFileSystemMetaData data;
    // Capturing starts before the first call because each of the five calls below must print
    // exactly one warning.
    testing::internal::CaptureStderr();
    errno = 0;
    EXPECT_FALSE(ZFileSystemEngine::fillMetaData(empty, data, Meta::ExistsAttribute));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_TRUE(ZFileSystemEngine::id(empty).isNull());
    EXPECT_TRUE(ZFileSystemEngine::absoluteName(empty).isEmpty());
    EXPECT_TRUE(ZFileSystemEngine::canonicalName(empty, data).isEmpty());
    EXPECT_TRUE(ZFileSystemEngine::getLinkTarget(empty, data).isEmpty());
    std::string expected;
    for (int i = 0; i < 5; ++i)
        expected += "Empty filename passed to function\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    // The refused calls that received this record must not have marked anything in it as known.
    EXPECT_EQ(data.knownFlags(), 0u);
}

} // namespace
