// The rewrite of a file in place: room for the new text first, then the copy with
// the interrupting signals held back.
#include "zsavefile_p.h"

#include "zfilesystemstamp.h"
#include "zinterruptionsheld_p.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr size_t BlockSize = 65536;

// Runs a step of clean-up after a failure, leaving errno as the failure set it.
template <typename Step> void keepingErrno(Step step)
{
    const int saved = errno;
    step();
    errno = saved;
}

// Copies the source's bytes from..to into the same place of the target.
bool copyRange(int target, const ZRewriteSource &source, off_t from, off_t to)
{
    char buffer[BlockSize];
    for (off_t offset = from; offset < to;) {
        const size_t wanted = size_t(std::min<off_t>(off_t(BlockSize), to - offset));
        const char *block = nullptr;
        size_t got = wanted;
        if (source.bytes) {
            block = source.bytes + offset;
        } else {
            const ssize_t read = ::pread(source.descriptor, buffer, wanted, offset);
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0) {
                // The kept file is shorter than it was: it cannot be copied whole.
                if (read == 0)
                    errno = EIO;
                return false;
            }
            block = buffer;
            got = size_t(read);
        }
        if (!zWriteAll(target, block, got, offset))
            return false;
        offset += off_t(got);
    }
    return true;
}

// Makes sure that the file system holds room for the whole new text in the
// target before an old byte changes. Reserved with fallocate, which changes no
// byte and no length; a file system without it needs room only past the old end,
// where the new text's part is written first (tailWritten), and cut off again
// when that fails. False, errno set, the target as it was, without room.
bool reserveRoom(int target, off_t oldSize, const ZRewriteSource &source, bool *tailWritten)
{
    *tailWritten = false;
    const off_t newSize = off_t(source.size);
    if (newSize == 0)
        return true;
    int reserved;
    do {
        reserved = ::fallocate(target, FALLOC_FL_KEEP_SIZE, 0, newSize);
    } while (reserved != 0 && errno == EINTR);
    if (reserved == 0)
        return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    if (newSize <= oldSize)
        return true;
    if (!copyRange(target, source, oldSize, newSize)) {
        keepingErrno([&] {
            const int cut = ::ftruncate(target, oldSize);
            static_cast<void>(cut);
        });
        return false;
    }
    *tailWritten = true;
    return true;
}

} // namespace

bool zRewriteInPlace(int target, const ZRewriteSource &source, bool durable)
{
    struct stat info;
    if (::fstat(target, &info) != 0)
        return false;
    ZFileSystemStamp::noteRewriteOf(zuint64(info.st_dev), zuint64(info.st_ino));
    // From the first change to the last one a signal waits: it is delivered when
    // the file holds the whole new text (or, after a failure, what it holds then).
    const ZInterruptionsHeld held;
    bool tailWritten = false;
    if (!reserveRoom(target, info.st_size, source, &tailWritten))
        return false;
    const off_t newSize = off_t(source.size);
    if (!copyRange(target, source, 0, tailWritten ? info.st_size : newSize))
        return false;
    if (newSize < info.st_size && ::ftruncate(target, newSize) != 0)
        return false;
    return !durable || ::fdatasync(target) == 0;
}

bool zWriteAll(int descriptor, const char *data, size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t written = offset < 0 ? ::write(descriptor, data, size)
                                           : ::pwrite(descriptor, data, size, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        size -= size_t(written);
        if (offset >= 0)
            offset += written;
    }
    return true;
}
