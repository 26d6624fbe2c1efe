// ZSettings over real files: keys and groups, the shared records, writing and
// re-reading, fallbacks, permissions, and files that survive failed writes.
// XDG_CONFIG_HOME points at a temporary directory before the first use.
#include "fstestutil.h"
#include "zsettings.h"
#include "zsettingsdisk_p.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace {

using fstest::readFile;
using fstest::str;
using fstest::text;
using fstest::writeFile;

// The user configuration directory of this process, set up once.
const std::string &configHome()
{
    static fstest::TempDir dir;
    static const bool set = setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1) == 0;
    EXPECT_TRUE(set);
    return dir.path();
}

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return ::remove(path) == 0 ? 0 : -1;
}

// Empties the configuration directory, so that a test sees none of the files that
// an earlier test (or an earlier round of the same test) left there.
void emptyConfigHome()
{
    const std::string &home = configHome();
    DIR *dir = opendir(home.c_str());
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> names;
    while (const dirent *entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.push_back(home + "/" + entry->d_name);
    }
    closedir(dir);
    for (const std::string &name : names) {
        chmod(name.c_str(), 0755); // a directory a test closed
        ASSERT_EQ(nftw(name.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS), 0) << name;
    }
}

bool exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

std::string capturedWarnings(const std::function<void()> &action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

std::string value(const ZSettings &settings, const char *key)
{
    return str(settings.value(ZString(key)).toString());
}

std::string joined(const ZStringList &list)
{
    return str(list.join(ZString(",")));
}

TEST(ZSettings, KeysAndGroups)
{
    emptyConfigHome();
    const std::string path = configHome() + "/keys.ini";
    ZSettings settings(text(path), ZSettings::IniFormat);
    EXPECT_EQ(str(settings.fileName()), path);

    const char *const sameKey[] = { "a", "/a", "a/", "//a//" };
    for (int i = 0; i < 4; ++i) {
        settings.setValue(ZString(sameKey[i]), ZString::number(i));
        for (const char *key : sameKey)
            EXPECT_EQ(value(settings, key), std::to_string(i)) << key;
    }

    settings.beginGroup(ZString("g"));
    settings.setValue(ZString("k"), ZString("in g"));
    settings.beginGroup(ZString("///"));
    EXPECT_EQ(str(settings.group()), "g");
    settings.beginGroup(ZString("/sub//deeper/"));
    settings.setValue(ZString("k"), ZString("deep"));
    EXPECT_EQ(str(settings.group()), "g/sub/deeper");
    settings.endGroup();
    settings.endGroup();
    settings.endGroup();
    EXPECT_EQ(value(settings, "g/k"), "in g");
    EXPECT_EQ(value(settings, "g/sub/deeper/k"), "deep");
    EXPECT_EQ(capturedWarnings([&] { settings.endGroup(); }),
        "ZSettings::endGroup: No matching beginGroup()\n");
    EXPECT_EQ(str(settings.group()), "");

    EXPECT_EQ(joined(settings.childKeys()), "a");
    EXPECT_EQ(joined(settings.childGroups()), "g");
    EXPECT_EQ(joined(settings.allKeys()), "a,g/k,g/sub/deeper/k");

    // Empty keys are refused; value gives an invalid value, not the default.
    ZVariant result(ZString("unset"));
    EXPECT_EQ(capturedWarnings([&] { result = settings.value(ZString(), ZString("dflt")); }),
        "ZSettings::value: Empty key passed\n");
    EXPECT_FALSE(result.isValid());
    EXPECT_EQ(capturedWarnings([&] { settings.setValue(ZString("//"), ZString("x")); }),
        "ZSettings::setValue: Empty key passed\n");
    EXPECT_EQ(str(settings.value(ZString("missing"), ZString("dflt")).toString()), "dflt");

    // An empty key at the top level would empty the file: refused.
    const std::string before = readFile(path);
    EXPECT_EQ(capturedWarnings([&] { settings.remove(ZString("/")); }),
        "ZSettings::remove: Empty key passed\n");
    EXPECT_EQ(readFile(path), before);

    // Inside a group it removes that group with everything under it.
    settings.beginGroup(ZString("g"));
    settings.remove(ZString());
    settings.endGroup();
    EXPECT_EQ(joined(settings.allKeys()), "a");
    EXPECT_EQ(readFile(path), "[General]\na=3\n");
    settings.remove(ZString("a"));
    EXPECT_EQ(readFile(path), "");
}

TEST(ZSettings, UserFileLifecycle)
{
    emptyConfigHome();
    const std::string dir = configHome() + "/Lifecycle Org";
    const std::string path = dir + "/App.conf";
    {
        ZSettings settings(ZSettings::UserScope, ZString("Lifecycle Org"), ZString("App"));
        EXPECT_EQ(str(settings.fileName()), path);
        EXPECT_EQ(settings.value(ZString("k")).isValid(), false);
        EXPECT_FALSE(exists(dir)) << "nothing is created before the first change";

        settings.setValue(ZString("k"), ZString("v"));
        EXPECT_EQ(readFile(path), "[General]\nk=v\n") << "on disk when setValue returns";
        settings.setValue(ZString("grp/k2"), ZString("w"));
    }
    EXPECT_EQ(readFile(path), "[General]\nk=v\n\n[grp]\nk2=w\n");

    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 07777, (0666 & ~mask) | 0600);

    // Replacing the file keeps a mode that was changed since.
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    {
        ZSettings settings(ZSettings::UserScope, ZString("Lifecycle Org"), ZString("App"));
        EXPECT_EQ(value(settings, "grp/k2"), "w");
        settings.setValue(ZString("k"), ZString("v2"));
    }
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0604));
    EXPECT_EQ(readFile(path), "[General]\nk=v2\n\n[grp]\nk2=w\n");
}

TEST(ZSettings, NewFilePermissionsByScope)
{
    emptyConfigHome();
    const std::string dir = configHome() + "/perm";
    {
        const fstest::Umask mask(077);
        EXPECT_TRUE(zSettingsWriteFile(text(dir + "-user.conf"), ZByteArray("a=1\n"), false, true));
        EXPECT_TRUE(
            zSettingsWriteFile(text(dir + "-system.conf"), ZByteArray("a=1\n"), false, false));
    }
    struct stat info;
    ASSERT_EQ(stat((dir + "-user.conf").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0600));
    ASSERT_EQ(stat((dir + "-system.conf").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0644));

    // A missing directory is created, with its parents, by the writability test.
    EXPECT_TRUE(zSettingsCanWrite(text(configHome() + "/new/deeper/file.conf")));
    EXPECT_TRUE(exists(configHome() + "/new/deeper"));
    EXPECT_FALSE(exists(configHome() + "/new/deeper/file.conf"));
}

// A link is written through to its target and stays a link; a writable file in a
// directory closed to new files is rewritten in place, keeping its inode.
TEST(ZSettings, ReplacingThroughLinksAndClosedDirectories)
{
    emptyConfigHome();
    const std::string dir = configHome() + "/replace";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    writeFile(dir + "/real.conf", "a=1\n");
    ASSERT_EQ(symlink("real.conf", (dir + "/link.conf").c_str()), 0);
    EXPECT_TRUE(zSettingsWriteFile(text(dir + "/link.conf"), ZByteArray("a=2\n"), true, true));
    struct stat info;
    ASSERT_EQ(lstat((dir + "/link.conf").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readFile(dir + "/real.conf"), "a=2\n");

    ASSERT_EQ(stat((dir + "/real.conf").c_str(), &info), 0);
    const ino_t inode = info.st_ino;
    const auto inClosedDirectory = [&dir] {
        ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
        EXPECT_TRUE(zSettingsCanWrite(text(dir + "/real.conf")));
        EXPECT_FALSE(zSettingsCanWrite(text(dir + "/missing.conf")));
        EXPECT_TRUE(zSettingsWriteFile(text(dir + "/real.conf"), ZByteArray("a=3\n"), true, true));
        EXPECT_FALSE(
            zSettingsWriteFile(text(dir + "/missing.conf"), ZByteArray("a=1\n"), false, true));
        ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    };
    fstest::runUnprivileged(inClosedDirectory, configHome(), { dir, dir + "/real.conf" });
    EXPECT_EQ(readFile(dir + "/real.conf"), "a=3\n");
    ASSERT_EQ(stat((dir + "/real.conf").c_str(), &info), 0);
    EXPECT_EQ(info.st_ino, inode);
    EXPECT_FALSE(exists(dir + "/missing.conf"));
}

TEST(ZSettings, TwoObjectsShareOneRecord)
{
    emptyConfigHome();
    const std::string path = configHome() + "/Shared/App.conf";
    ZSettings first(ZSettings::UserScope, ZString("Shared"), ZString("App"));
    ZSettings second(ZSettings::UserScope, ZString("Shared"), ZString("App"));
    first.setValue(ZString("k"), ZString("one"));
    EXPECT_EQ(readFile(path), "[General]\nk=one\n");
    EXPECT_EQ(value(second, "k"), "one");
    second.remove(ZString("k"));
    EXPECT_FALSE(first.contains(ZString("k")));

    // The same path by another name is the same record too.
    ZSettings byName(text(configHome() + "/Shared/../Shared/App.conf"), ZSettings::NativeFormat);
    first.setValue(ZString("k2"), ZString("two"));
    EXPECT_EQ(value(byName, "k2"), "two");
    EXPECT_EQ(readFile(path), "[General]\nk2=two\n");
}

TEST(ZSettings, ExternalRewriteIsMerged)
{
    emptyConfigHome();
    const std::string path = configHome() + "/external.ini";
    ZSettings settings(text(path), ZSettings::IniFormat);
    settings.setValue(ZString("mine"), ZString("1"));
    writeFile(path, "[General]\nmine=1\ntheirs=from another process\n");

    settings.setValue(ZString("later"), ZString("2"));
    EXPECT_EQ(readFile(path), "[General]\nlater=2\nmine=1\ntheirs=from another process\n");

    // Without a change of our own, sync re-reads a file that changed.
    writeFile(path, "[General]\nreplaced=yes\n");
    settings.sync();
    EXPECT_EQ(value(settings, "replaced"), "yes");
    EXPECT_FALSE(settings.contains(ZString("mine")));
}

TEST(ZSettings, FallbacksAndChildListings)
{
    emptyConfigHome();
    const std::string org = configHome() + "/Fallback";
    ASSERT_EQ(mkdir(org.c_str(), 0755), 0);
    writeFile(org + "/App.conf", "[General]\nboth=app\nonlyApp=1\n[g]\nx=1\n");
    writeFile(org + ".conf", "[General]\nboth=org\nonlyOrg=2\n[g]\ny=2\n[h]\nz=3\n");

    ZSettings settings(ZSettings::UserScope, ZString("Fallback"), ZString("App"));
    EXPECT_EQ(value(settings, "both"), "app");
    EXPECT_EQ(value(settings, "onlyOrg"), "2");
    EXPECT_EQ(joined(settings.childKeys()), "both,onlyApp,onlyOrg");
    EXPECT_EQ(joined(settings.childGroups()), "g,h");
    settings.beginGroup(ZString("g"));
    EXPECT_EQ(joined(settings.childKeys()), "x,y");
    settings.endGroup();

    settings.setFallbacksEnabled(false);
    EXPECT_FALSE(settings.contains(ZString("onlyOrg")));
    EXPECT_EQ(joined(settings.childKeys()), "both,onlyApp");
    EXPECT_EQ(joined(settings.childGroups()), "g");
}

TEST(ZSettings, NestedSectionHeadersOfHandWrittenFiles)
{
    emptyConfigHome();
    const std::string path = configHome() + "/nested.ini";
    writeFile(path, "[a]\nx=1\nb\\y=top\n[a\\b]\ny=deep\nz=2\n");
    {
        ZSettings settings(text(path), ZSettings::IniFormat);
        EXPECT_EQ(value(settings, "a/x"), "1");
        EXPECT_EQ(value(settings, "a/b/y"), "deep") << "the deeper section wins";
        settings.beginGroup(ZString("a"));
        EXPECT_EQ(joined(settings.childGroups()), "b");
        settings.endGroup();
    }
    {
        ZSettings settings(text(path), ZSettings::IniFormat);
        settings.remove(ZString("a"));
        EXPECT_EQ(readFile(path), "");
    }
}

// True when the process holds a file under dir open for writing, that is, when it
// is in the middle of writing a new version of a file there.
bool writingUnder(pid_t pid, const std::string &dir)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR *listing = opendir(fds.c_str());
    if (!listing)
        return false;
    bool writing = false;
    while (const dirent *entry = readdir(listing)) {
        char target[4096];
        const ssize_t length
            = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        if (length <= 0
            || std::string(target, size_t(length)).compare(0, dir.size() + 1, dir + "/"))
            continue;
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + entry->d_name);
        std::string field;
        int flags = 0;
        while (info >> field)
            if (field == "flags:")
                info >> std::oct >> flags;
        writing |= (flags & O_ACCMODE) != O_RDONLY;
    }
    closedir(listing);
    return writing;
}

// A child writes ever larger values until it is killed; the file it leaves is
// always one complete version. The child is stopped before the kill to see whether
// it was writing at that moment: some kills must come in the middle of a write, or
// the test would show nothing.
TEST(ZSettings, KilledWriterLeavesACompleteFile)
{
    emptyConfigHome();
    const std::string path = configHome() + "/killed.ini";
    const int delaysMicroseconds[] = { 2000, 7000, 15000, 30000 };
    int killsMidWrite = 0;
    for (int attempt = 0; attempt < 40 && (attempt < 4 || killsMidWrite < 2); ++attempt) {
        const int delay = delaysMicroseconds[attempt % 4] * (1 + attempt / 4);
        // Every writer starts from round 0: it reads the file first, and its first
        // write of a blob would otherwise go out with the round number the writer
        // killed before it had reached.
        {
            ZSettings settings(text(path), ZSettings::IniFormat);
            settings.setValue(ZString("blob"), ZString(""));
            settings.setValue(ZString("round"), 0);
        }
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ZSettings settings(text(path), ZSettings::IniFormat);
            for (int round = 1;; ++round) {
                settings.setValue(
                    ZString("blob"), ZString(200000 + (round % 7) * 50000, ZChar(u'x')));
                settings.setValue(ZString("round"), round);
            }
        }
        usleep(useconds_t(delay));
        int status = 0;
        // Even attempts kill wherever the writer is; odd ones let it run on in
        // short steps until it is caught writing, so that a loaded machine or an
        // emulator still gives kills in the middle of a write.
        bool writing = false;
        for (int look = 0; look < 400; ++look) {
            kill(child, SIGSTOP);
            ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
            ASSERT_TRUE(WIFSTOPPED(status)) << "the writer ended by itself";
            writing = writingUnder(child, configHome());
            if (writing || attempt % 2 == 0)
                break;
            kill(child, SIGCONT);
            usleep(500);
        }
        killsMidWrite += writing;
        kill(child, SIGKILL);
        waitpid(child, &status, 0);

        // A fresh process reads the file: no record of it in this one survives
        // from a write, so read it by hand.
        const std::string contents = readFile(path);
        const size_t blobAt = contents.find("blob=");
        const size_t roundAt = contents.find("\nround=");
        ASSERT_NE(blobAt, std::string::npos) << delay;
        ASSERT_NE(roundAt, std::string::npos) << delay;
        ASSERT_EQ(contents.back(), '\n') << delay;
        const int round = std::stoi(contents.substr(roundAt + 7));
        const size_t blobLength = roundAt - blobAt - 5;
        // The blob of round r is written first, then the round number: the file
        // holds the blob of round r or of round r + 1.
        const size_t expected = round == 0 ? 0 : 200000 + size_t(round % 7) * 50000;
        const size_t next = 200000 + size_t((round + 1) % 7) * 50000;
        EXPECT_TRUE(blobLength == expected || blobLength == next)
            << "delay " << delay << " round " << round << " blob " << blobLength;
    }
    EXPECT_GE(killsMidWrite, 2) << "too few kills came while the writer was writing";
}

// status() and errorString() tell why the first file could not be read or
// written at the last sync; the change stays pending, and a later sync that
// succeeds clears them.
TEST(ZSettings, StatusTellsWhyTheFileCouldNotBeUsed)
{
    emptyConfigHome();
    const std::string home = configHome();
    writeFile(home + "/plain", "");
    ASSERT_EQ(mkdir((home + "/folder.ini").c_str(), 0755), 0);
    struct Case
    {
        const char *name;
        std::string path;
        ZSettings::Status opened; // after the first read
        std::string openedError;
        std::string setError; // after a setValue; empty: stored
    } const cases[] = {
        { "new file", home + "/new/dir/s.ini", ZSettings::NoError, "", "" },
        { "below a file", home + "/plain/s.ini", ZSettings::NoError, "", "Not a directory" },
        { "a folder", home + "/folder.ini", ZSettings::AccessError, "file to open is a directory",
            "Is a directory" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZSettings settings(text(c.path), ZSettings::IniFormat);
        EXPECT_EQ(settings.status(), c.opened);
        EXPECT_EQ(str(settings.errorString()), c.openedError);
        settings.setValue(ZString("k"), ZString("v"));
        EXPECT_EQ(
            settings.status(), c.setError.empty() ? ZSettings::NoError : ZSettings::AccessError);
        EXPECT_EQ(str(settings.errorString()), c.setError);
        // Pending or stored, the value reads back.
        EXPECT_EQ(value(settings, "k"), "v");
    }

    // Once the way is clear the pending change is written and the error is gone.
    ZSettings blocked(text(home + "/plain/s.ini"), ZSettings::IniFormat);
    blocked.setValue(ZString("k"), ZString("v"));
    ASSERT_EQ(blocked.status(), ZSettings::AccessError);
    ASSERT_EQ(unlink((home + "/plain").c_str()), 0);
    blocked.sync();
    EXPECT_EQ(blocked.status(), ZSettings::NoError);
    EXPECT_EQ(str(blocked.errorString()), "");
    EXPECT_EQ(readFile(home + "/plain/s.ini"), "[General]\nk=v\n");
}

// A pipe in the place of the settings file is not read: reading it would keep
// every run that reads its settings waiting for a writer.
TEST(ZSettings, PipeInThePlaceOfTheFileIsNotRead)
{
    emptyConfigHome();
    const std::string path = configHome() + "/pipe.ini";
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    EXPECT_EXIT(
        {
            alarm(10);
            ZSettings settings(text(path), ZSettings::IniFormat);
            const bool refused = settings.status() == ZSettings::AccessError
                && str(settings.errorString()) == "not a regular file"
                && value(settings, "k").empty();
            // _exit: the child's exit would run the static clean-up that removes
            // the parent's configuration folder.
            _exit(refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A pipe that takes the file's name while the file is being read is not waited
// for either: what was opened is judged, not what the name was a moment before.
// A thread puts a pipe and a regular file in turns under the name while the
// reads go on.
TEST(ZSettings, PipeSwappedInDuringTheReadIsNotWaitedFor)
{
    emptyConfigHome();
    const std::string path = configHome() + "/swapped.ini";
    const std::string pipe = configHome() + "/pipe";
    const std::string plain = configHome() + "/plain";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    writeFile(plain, "[General]\nk=v\n");
    EXPECT_EXIT(
        {
            alarm(20);
            std::atomic<bool> done(false);
            std::thread swapper([&] {
                const std::string step = path + ".step";
                for (int turn = 0; !done; ++turn) {
                    if (::link(turn % 2 ? pipe.c_str() : plain.c_str(), step.c_str()) == 0)
                        ::rename(step.c_str(), path.c_str());
                }
            });
            bool sound = true;
            for (int read = 0; read < 20000; ++read) {
                ZByteArray bytes;
                ZString reason;
                if (!zSettingsReadFile(text(path), &bytes, &reason))
                    sound = sound
                        && (str(reason) == "not a regular file"
                            || str(reason) == "No such file or directory");
            }
            done = true;
            swapper.join();
            _exit(sound ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A write that the file system refuses (here: the file-size limit) leaves the
// old file as it was, or no file where there was none, and keeps the change
// pending; the reason is the system's.
TEST(ZSettings, RefusedWriteLeavesTheOldFile)
{
    emptyConfigHome();
    const std::string path = configHome() + "/limited.ini";
    {
        ZSettings settings(text(path), ZSettings::IniFormat);
        settings.setValue(ZString("old"), ZString("kept"));
    }
    const std::string before = readFile(path);
    EXPECT_EXIT(
        {
            fstest::limitFileSize(4096);
            ZSettings settings(text(path), ZSettings::IniFormat);
            settings.setValue(ZString("big"), ZString(10000, ZChar(u'y')));
            const bool pending = settings.value(ZString("big")).toString().size() == 10000;
            const bool intact = readFile(path) == before;
            _exit(pending && intact ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile(path), before);

    const std::string missing = configHome() + "/missing.ini";
    EXPECT_EXIT(
        {
            fstest::limitFileSize(4096);
            ZSettings settings(text(missing), ZSettings::IniFormat);
            settings.setValue(ZString("big"), ZString(10000, ZChar(u'y')));
            const bool told = str(settings.errorString()) == "File too large";
            _exit(told && !exists(missing) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_FALSE(exists(missing));
    EXPECT_EQ(fstest::entries(configHome()), std::vector<std::string> { "limited.ini" });
}

} // namespace
