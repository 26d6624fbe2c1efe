/* The read floor of a generator run: every file below a folder whose name ends
 * in one of the given suffixes (every regular file when none is given) is
 * opened, examined with fstat, read whole and closed once, on one thread, as a
 * run that scans every source and header must do at the least. The folders are
 * walked first; only the reading is timed.
 *
 *     readfloor DIR [SUFFIX...]
 *
 * prints one line: files bytes wall-seconds user-seconds system-seconds
 * (of the reading alone, from clock_gettime and getrusage).
 *
 * Built on the fly by bench/run-generators (cc -O2); plain C with POSIX calls. */
#define _XOPEN_SOURCE 700
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

struct names
{
    char **items;
    size_t count;
    size_t capacity;
};

static void fail(const char *what, const char *path)
{
    fprintf(stderr, "readfloor: %s %s: %s\n", what, path, strerror(errno));
    exit(1);
}

static void add(struct names *names, const char *path)
{
    if (names->count == names->capacity) {
        names->capacity = names->capacity ? 2 * names->capacity : 4096;
        names->items = realloc(names->items, names->capacity * sizeof *names->items);
        if (!names->items)
            fail("out of memory for", path);
    }
    names->items[names->count] = strdup(path);
    if (!names->items[names->count])
        fail("out of memory for", path);
    ++names->count;
}

static int wanted(const char *name, char **suffixes, int suffixCount)
{
    size_t length = strlen(name);
    if (suffixCount == 0)
        return 1;
    for (int i = 0; i < suffixCount; ++i) {
        size_t size = strlen(suffixes[i]);
        if (length >= size && strcmp(name + length - size, suffixes[i]) == 0)
            return 1;
    }
    return 0;
}

/* Depth first, the names of each folder in the order the system lists them. */
static void walk(const char *dir, char **suffixes, int suffixCount, struct names *names)
{
    DIR *handle = opendir(dir);
    if (!handle)
        fail("cannot list", dir);
    struct dirent *entry;
    while ((entry = readdir(handle)) != NULL) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        size_t size = strlen(dir) + strlen(entry->d_name) + 2;
        char *path = malloc(size);
        if (!path)
            fail("out of memory for", dir);
        snprintf(path, size, "%s/%s", dir, entry->d_name);
        struct stat info;
        if (lstat(path, &info) != 0)
            fail("cannot examine", path);
        if (S_ISDIR(info.st_mode))
            walk(path, suffixes, suffixCount, names);
        else if (S_ISREG(info.st_mode) && wanted(entry->d_name, suffixes, suffixCount))
            add(names, path);
        free(path);
    }
    closedir(handle);
}

static double seconds(struct timeval value)
{
    return (double)value.tv_sec + (double)value.tv_usec / 1e6;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: readfloor DIR [SUFFIX...]\n");
        return 2;
    }
    struct names names = { NULL, 0, 0 };
    walk(argv[1], argv + 2, argc - 2, &names);

    size_t bufferSize = 1 << 16;
    char *buffer = malloc(bufferSize);
    if (!buffer)
        fail("out of memory for", argv[1]);
    struct rusage before, after;
    struct timespec start, end;
    getrusage(RUSAGE_SELF, &before);
    clock_gettime(CLOCK_MONOTONIC, &start);
    long long bytes = 0;
    for (size_t i = 0; i < names.count; ++i) {
        int fd = open(names.items[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            fail("cannot open", names.items[i]);
        struct stat info;
        if (fstat(fd, &info) != 0)
            fail("cannot examine", names.items[i]);
        if ((size_t)info.st_size > bufferSize) {
            bufferSize = (size_t)info.st_size;
            free(buffer);
            buffer = malloc(bufferSize);
            if (!buffer)
                fail("out of memory for", names.items[i]);
        }
        for (size_t done = 0; done < (size_t)info.st_size;) {
            ssize_t got = read(fd, buffer + done, (size_t)info.st_size - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                fail("cannot read", names.items[i]);
            if (got == 0)
                break;
            done += (size_t)got;
        }
        bytes += info.st_size;
        close(fd);
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    getrusage(RUSAGE_SELF, &after);
    printf("%zu %lld %.6f %.6f %.6f\n", names.count, bytes,
        (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9,
        seconds(after.ru_utime) - seconds(before.ru_utime),
        seconds(after.ru_stime) - seconds(before.ru_stime));
    return 0;
}
