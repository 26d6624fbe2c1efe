// The file-system sandbox of the evaluating fuzz targets. A project file may name
// any path, and the evaluator reads what it names: a fuzzed file that lists "/"
// recursively, or reads a device that never ends, would be a hang of the run's
// making, not of the code. So before the first input the process restricts itself
// with Landlock to what the run needs:
//   - the shipped specs (read and list), for the evaluator;
//   - libFuzzer's own files: the corpus directories (read, list, write, remove),
//     the directories of the artifacts and of the working directory (create and
//     write files there), the dictionary and seed files, and the temporary
//     directory (files of -merge; not listed);
//   - what the sanitizers need to report: /usr, /lib, /etc and the program itself
//     (run and read, never listed, so the symbolizer starts), and /proc (the
//     leak checker lists the process's threads there);
//   - /dev/null.
// Everything else is neither readable nor writable, so a target also writes
// nothing outside those directories whatever path an input gives. Status
// queries (stat) stay allowed, as Landlock does not restrict them.
//
// VORN_FUZZ_SANDBOX=0 in the environment runs without it (to debug a target); a
// kernel without Landlock runs without it too, with a note on standard error.
#ifndef FUZZSANDBOX_H
#define FUZZSANDBOX_H

#include <fcntl.h>
#include <linux/landlock.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace fuzzsandbox {

// The access rights of every Landlock ABI up to 5 (older kernel headers lack the
// newer ones, so they are spelt out here).
enum : uint64_t {
    Execute = 1ULL << 0,
    WriteFile = 1ULL << 1,
    ReadFile = 1ULL << 2,
    ReadDir = 1ULL << 3,
    RemoveDir = 1ULL << 4,
    RemoveFile = 1ULL << 5,
    MakeReg = 1ULL << 8,
    Truncate = 1ULL << 14,
    FileRights = Execute | WriteFile | ReadFile | Truncate,
    WriteFiles = MakeReg | WriteFile | Truncate | ReadFile,
};

inline uint64_t handledRights(int abi)
{
    uint64_t rights = (1ULL << 13) - 1; // ABI 1: execute ... make symlink
    if (abi >= 2)
        rights |= 1ULL << 13; // refer
    if (abi >= 3)
        rights |= 1ULL << 14; // truncate
    if (abi >= 5)
        rights |= 1ULL << 15; // ioctl on devices
    return rights;
}

class Rules
{
public:
    // Grants the rights beneath the path (for a file, on the file alone); a path
    // that does not exist is passed over.
    void grant(const std::string &path, uint64_t rights)
    {
        if (path.empty())
            return;
        entries.push_back({ path, rights });
    }

    // The directory that holds the path's last part ("." for none).
    static std::string directoryOf(const std::string &path)
    {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }

    bool apply(int abi, std::string *error) const
    {
        landlock_ruleset_attr attr = {};
        attr.handled_access_fs = handledRights(abi);
        const int ruleset = int(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
        if (ruleset < 0) {
            *error = std::string("landlock_create_ruleset: ") + strerror(errno);
            return false;
        }
        for (const Entry &entry : entries) {
            const int fd = open(entry.path.c_str(), O_PATH | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat st;
            uint64_t rights = entry.rights & attr.handled_access_fs;
            // Rights on a file are only those that act on a file.
            if (fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode))
                rights &= FileRights;
            landlock_path_beneath_attr beneath = {};
            beneath.allowed_access = rights;
            beneath.parent_fd = fd;
            const long added = rights
                ? syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0)
                : 0;
            const int saved = errno;
            close(fd);
            if (added < 0) {
                *error = "landlock_add_rule " + entry.path + ": " + strerror(saved);
                close(ruleset);
                return false;
            }
        }
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
            || syscall(SYS_landlock_restrict_self, ruleset, 0) != 0) {
            *error = std::string("landlock_restrict_self: ") + strerror(errno);
            close(ruleset);
            return false;
        }
        close(ruleset);
        return true;
    }

private:
    struct Entry
    {
        std::string path;
        uint64_t rights;
    };
    std::vector<Entry> entries;
};

// The value of a "-name=value" flag, or null.
inline const char *flagValue(const char *arg, const char *name)
{
    const size_t length = strlen(name);
    if (arg[0] != '-' || strncmp(arg + 1, name, length) || arg[1 + length] != '=')
        return nullptr;
    return arg + 2 + length;
}

// Restricts the process as described above; readTrees are listed and read by the
// target. Call it from LLVMFuzzerInitialize with libFuzzer's arguments.
inline void enter(int argc, char **argv, const std::vector<std::string> &readTrees)
{
    const char *setting = getenv("VORN_FUZZ_SANDBOX");
    if (setting && !strcmp(setting, "0"))
        return;
    const long abi
        = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) {
        fprintf(stderr, "fuzz sandbox: Landlock is not available (%s); running without it\n",
            strerror(errno));
        return;
    }

    Rules rules;
    for (const std::string &tree : readTrees)
        rules.grant(tree, ReadFile | ReadDir);
    for (const char *system : { "/usr", "/lib", "/lib64", "/lib32", "/bin", "/sbin", "/etc" })
        rules.grant(system, Execute | ReadFile);
    rules.grant("/proc/self/exe", Execute | ReadFile);
    // The whole of /proc rather than /proc/<pid>: the kernel can make a process's
    // entries afresh when it reclaims them under memory pressure, and a rule on the
    // old directory does not cover the new one (the leak checker then fails to
    // list the threads at exit).
    rules.grant("/proc", ReadFile | ReadDir);
    rules.grant("/dev/null", ReadFile | WriteFile);
    rules.grant(".", WriteFiles);
    const char *tmp = getenv("TMPDIR");
    rules.grant(tmp && *tmp ? tmp : "/tmp", WriteFiles | RemoveFile);

    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (arg[0] != '-') {
            // A corpus directory, or an input file run alone.
            rules.grant(arg, WriteFiles | ReadDir | RemoveFile | RemoveDir);
            continue;
        }
        if (const char *value = flagValue(arg, "artifact_prefix")) {
            const std::string prefix = value;
            rules.grant(
                !prefix.empty() && prefix.back() == '/' ? prefix : Rules::directoryOf(prefix),
                WriteFiles);
        }
        for (const char *name : { "exact_artifact_path", "merge_control_file", "features_dir",
                 "mutation_graph_file" }) {
            if (const char *value = flagValue(arg, name))
                rules.grant(Rules::directoryOf(value), WriteFiles | ReadDir | RemoveFile);
        }
        if (const char *value = flagValue(arg, "dict"))
            rules.grant(value, ReadFile);
        if (const char *value = flagValue(arg, "seed_inputs")) {
            std::string list = value[0] == '@' ? value + 1 : value;
            if (value[0] == '@') {
                rules.grant(list, ReadFile);
            } else {
                size_t from = 0;
                while (from <= list.size()) {
                    const size_t comma = list.find(',', from);
                    const size_t end = comma == std::string::npos ? list.size() : comma;
                    rules.grant(list.substr(from, end - from), ReadFile);
                    from = end + 1;
                }
            }
        }
    }

    std::string error;
    if (!rules.apply(int(abi), &error)) {
        fprintf(stderr, "fuzz sandbox: %s\n", error.c_str());
        exit(1);
    }
}

} // namespace fuzzsandbox

#endif // FUZZSANDBOX_H
