// Helpers of the file-system tests, and the one home of the file reading and
// writing every test uses: a temporary directory removed with all its contents,
// a working directory for one test, Latin-1 conversions, a file's bytes (read and
// written) and a folder's names, the output of a shell command (GNU stat and
// realpath are the references the tests compare with), checks run as an
// unprivileged user, a file made immutable for a while, the umask set for a
// scope and a limit on the size of the files a (child) process writes.
#ifndef FSTESTUTIL_H
#define FSTESTUTIL_H

#include "zstring.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fstest {

inline std::string str(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

inline std::string str(const ZByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

inline ZString text(const std::string &s)
{
    return ZString::fromLatin1(s.c_str(), int(s.size()));
}

// The bytes of a file; empty when it cannot be read. found, when given, says
// whether the file could be opened.
inline std::string readFile(const std::string &path, bool *found = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    if (found)
        *found = bool(in);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// Writes the bytes to a file, replacing what it held.
inline void writeFile(const std::string &path, const std::string &contents)
{
    std::ofstream(path, std::ios::binary) << contents;
}

// Writes the bytes to a file, making the folders above it that are missing.
inline void writeFileMakingFolders(const std::string &path, const std::string &contents)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    writeFile(path, contents);
}

// The names in a folder, without "." and "..", sorted.
inline std::vector<std::string> entries(const std::string &directory)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(directory.c_str())) {
        while (const dirent64 *entry = readdir64(d)) { // 64-bit inodes on 32-bit targets
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Standard output of a shell command without its last newline.
inline std::string commandOutput(const std::string &command)
{
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "<popen failed>";
    std::string out;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

inline std::string quoted(const std::string &path)
{
    return "'" + path + "'";
}

// Sets the umask for the life of the object.
class Umask
{
public:
    explicit Umask(mode_t mask) : old(umask(mask)) { }
    ~Umask() { umask(old); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t old;
};

// Limits the files this process writes to the bytes given, for good: a write
// past the limit fails with EFBIG instead of raising SIGXFSZ. For a child process.
inline void limitFileSize(rlim_t bytes)
{
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = { bytes, bytes };
    setrlimit(RLIMIT_FSIZE, &limit);
}

// A fresh directory under /tmp (never a path that the 32-bit emulators map into
// their cross roots), removed with its contents at the end.
class TempDir
{
public:
    TempDir()
    {
        char name[] = "/tmp/vorn-fs-XXXXXX";
        // Never an empty path, which would name files at the file system's root.
        if (!mkdtemp(name))
            abort();
        m_path = name;
    }
    ~TempDir()
    {
        if (!m_path.empty())
            nftw(m_path.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    bool isValid() const { return !m_path.empty(); }
    const std::string &path() const { return m_path; }
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }

private:
    static int removeOne(const char *path, const struct stat *, int, struct FTW *)
    {
        ::remove(path);
        return 0;
    }
    std::string m_path;
};

// Makes a directory the working directory for the life of the object and returns
// to the old one at its end, so that a failed assertion leaves no test elsewhere.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const std::string &path)
    {
        if (char *old = getcwd(nullptr, 0)) {
            m_old = old;
            free(old);
            m_entered = chdir(path.c_str()) == 0;
        }
    }
    ~WorkingDirectory()
    {
        if (m_entered && chdir(m_old.c_str()) != 0)
            perror(m_old.c_str());
    }
    WorkingDirectory(const WorkingDirectory &) = delete;
    WorkingDirectory &operator=(const WorkingDirectory &) = delete;

    bool entered() const { return m_entered; }

private:
    std::string m_old;
    bool m_entered = false;
};

// The exit code of a child process forked to run checks once prepare (which sets
// the child up: another user, a mount namespace of its own) succeeded: 0 when
// every check passed, 1 when one failed (the child prints its failures),
// ChildNotPrepared when prepare failed, -1 when the child could not be made or
// did not end by itself.
enum { ChildNotPrepared = 77 };
inline int childExitStatus(
    const std::function<bool()> &prepare, const std::function<void()> &checks)
{
    fflush(stdout);
    const pid_t child = fork();
    if (child == -1)
        return -1;
    if (child == 0) {
        if (!prepare())
            _exit(ChildNotPrepared);
        checks();
        fflush(stdout);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs checks in a child process as the user nobody (uid and gid 65534) and
// records a failure when any of them failed there (the child prints its own
// failures). Permissions do not bind root, so a test of a closed folder run as
// root makes the user nobody own what it checks and runs the checks here.
inline void runAsNobody(const std::function<void()> &checks)
{
    const int status
        = childExitStatus([] { return setgid(65534) == 0 && setuid(65534) == 0; }, checks);
    ASSERT_NE(status, -1) << "the child did not end by itself";
    ASSERT_NE(status, ChildNotPrepared) << "cannot drop to an unprivileged user here";
    EXPECT_EQ(status, 0) << "the child's failures are printed above";
}

// Runs checks as a user whom permissions bind: directly when the tests do not run
// as root, else as the user nobody (runAsNobody), once the folder reachable lets
// anyone through (mode 0755) and nobody owns the paths in owned.
inline void runUnprivileged(const std::function<void()> &checks, const std::string &reachable,
    const std::vector<std::string> &owned)
{
    if (geteuid() != 0) {
        checks();
        return;
    }
    ASSERT_EQ(chmod(reachable.c_str(), 0755), 0) << reachable;
    for (const std::string &path : owned)
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0) << path;
    runAsNobody(checks);
}

// Makes a file immutable (what chattr +i does) for the life of the object, where
// the process may (root) and the file system supports it; isSet() tells.
class ImmutableFile
{
public:
    explicit ImmutableFile(const std::string &path) : m_path(path) { m_set = change(true); }
    ~ImmutableFile()
    {
        if (m_set)
            change(false);
    }
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;

    bool isSet() const { return m_set; }

private:
    bool change(bool immutable) const
    {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::string m_path;
    bool m_set = false;
};

} // namespace fstest

#endif // FSTESTUTIL_H
