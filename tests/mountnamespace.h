// A mount namespace of the calling process's own (inside a user namespace when it
// is not root), so that a test may mount file systems (a small tmpfs, an overlay)
// that vanish with the process. Call it in a forked child: the namespace is the
// child's for the rest of its life, and the processes it starts share it. And a
// way to fill such a file system, to the last byte or nearly, and one to have
// permissions bind the process there.
#ifndef MOUNTNAMESPACE_H
#define MOUNTNAMESPACE_H

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace mountns {

inline bool writeWhole(const std::string &path, const std::string &contents)
{
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, contents.data(), contents.size()) == ssize_t(contents.size());
    return ::close(fd) == 0 && ok;
}

// False where this machine lets the process make none.
inline bool enterPrivateMountNamespace()
{
    if (geteuid() == 0)
        return unshare(CLONE_NEWNS) == 0
            && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    const std::string uidMap = "0 " + std::to_string(geteuid()) + " 1";
    const std::string gidMap = "0 " + std::to_string(getegid()) + " 1";
    return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeWhole("/proc/self/setgroups", "deny")
        && writeWhole("/proc/self/uid_map", uidMap) && writeWhole("/proc/self/gid_map", gidMap)
        && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Takes every byte the file system of the path has left, in a file of that name,
// then gives back about leave bytes (whole blocks), so that a later write larger
// than that is cut short. False when the file cannot be made.
inline bool fillFileSystem(const std::string &path, off_t leave = 0)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) == ssize_t(block.size())) { }
    while (::write(fd, block.data(), 1) == 1) { }
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const bool ok = leave == 0 || (size > leave && ::ftruncate(fd, size - leave) == 0);
    return ::close(fd) == 0 && ok;
}

// Gives up every capability, so that permissions bind the process as they bind
// any user, root of its namespace too: a folder of mode 0555 then takes no new
// file from it. For a child process, for good.
inline bool dropCapabilities()
{
    __user_cap_header_struct header = { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[2] = {};
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace mountns

#endif // MOUNTNAMESPACE_H
