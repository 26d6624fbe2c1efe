/*
 * Runs ZFileSystemIterator over real temporary directories and checks the paths, type facts and
 * error code it gives. The tests go through readAll, which drains one iterator into a vector,
 * except the failure test, which calls advance directly to see the untouched entry. An advance
 * that returns false means either the end or a failure, so lastError is what tells the two apart.
 */
#include "zfilesystemiterator_p.h"

#include "fstestutil.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace fstest;
typedef ZFileSystemMetaData Meta;

namespace {

struct Read
{
    std::string path;
    Meta data;
};

// The error is read only after advance has returned false, so it describes how the whole walk
// ended. A directory that fails at once gives an empty vector. The one Meta is reused for each
// step, which is why every Read keeps its own copy.
std::vector<Read> readAll(const std::string &directory, int *lastError = nullptr)
{
    ZFileSystemIterator reader(ZFileSystemEntry(text(directory)));
    std::vector<Read> entries;
    ZFileSystemEntry entry;
    Meta data;
    while (reader.advance(entry, data))
        entries.push_back({ str(entry.filePath()), data });
    if (lastError)
        *lastError = reader.lastError();
    return entries;
}

TEST(ZFileSystemIterator, YieldsEveryEntryWithItsType)
{
    TempDir dir;
    ASSERT_TRUE(dir.isValid());
    close(open((dir / "file").c_str(), O_WRONLY | O_CREAT, 0644));
    close(open((dir / ".dot").c_str(), O_WRONLY | O_CREAT, 0644));
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("file", (dir / "link").c_str()), 0);
    ASSERT_EQ(symlink("missing", (dir / "dangling").c_str()), 0);

    // name -> (known mask, flags) as the type byte gives them on this system.
    const uint typeFacts = 0xC70000;
    // The type byte describes the link itself, not what it leads to. Both links therefore know
    // LinkType alone, and "link" looks just like "dangling" although its target exists.
    const std::map<std::string, std::pair<uint, uint>> expected = {
        { ".", { typeFacts, Meta::DirectoryType | Meta::ExistsAttribute } },
        { "..", { typeFacts, Meta::DirectoryType | Meta::ExistsAttribute } },
        { "file", { typeFacts, Meta::FileType | Meta::ExistsAttribute } },
        { ".dot", { typeFacts, Meta::FileType | Meta::ExistsAttribute } },
        { "sub", { typeFacts, Meta::DirectoryType | Meta::ExistsAttribute } },
        { "fifo", { typeFacts, Meta::SequentialType | Meta::ExistsAttribute } },
        { "link", { Meta::LinkType, Meta::LinkType } },
        { "dangling", { Meta::LinkType, Meta::LinkType } },
    };
    for (const std::string &directory : { dir.path(), dir.path() + "/" }) {
        SCOPED_TRACE(directory);
        // Starts at a value other than 0, so the check below passes only if readAll stored the
        // iterator's answer.
        int lastError = -1;
        const std::vector<Read> entries = readAll(directory, &lastError);
        EXPECT_EQ(lastError, 0);
        ASSERT_EQ(entries.size(), expected.size());
        for (const Read &read : entries) {
            // One "/" between directory and name, whatever the directory's form.
            ASSERT_EQ(read.path.compare(0, dir.path().size() + 1, dir.path() + "/"), 0)
                << read.path;
            // With a directory "/tmp/x" of 6 characters, "/tmp/x/file" is cut at 7 and leaves
            // "file".
            const std::string name = read.path.substr(dir.path().size() + 1);
            const auto it = expected.find(name);
            ASSERT_NE(it, expected.end()) << name;
            // File systems may answer "unknown" in the type byte: then nothing is known.
            if (read.data.knownFlags() == 0)
                continue;
            EXPECT_EQ(read.data.knownFlags(), it->second.first) << name;
            // Flags outside the known mask carry no claim, so they are masked away before
            // comparing.
            EXPECT_EQ(read.data.entryFlags & read.data.knownFlags(), it->second.second) << name;
        }
    }
}

TEST(ZFileSystemIterator, EmptyDirectoryHoldsDotAndDotDot)
{
    TempDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<Read> entries = readAll(dir.path());
    std::vector<std::string> names;
    for (const Read &read : entries) {
        names.push_back(read.path);
        EXPECT_TRUE(read.data.hasFlags(Meta::DirectoryType));
        EXPECT_TRUE(read.data.isDirectory());
    }
    // Directory order is unspecified. Sorted, "." comes before ".." because it is its prefix.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { dir / ".", dir / ".." }));
}

TEST(ZFileSystemIterator, UnreadableDirectoriesReadAsEmpty)
{
    TempDir dir;
    ASSERT_TRUE(dir.isValid());
    close(open((dir / "file").c_str(), O_WRONLY | O_CREAT, 0644));
    const struct
    {
        std::string path;
        int error;
    } cases[] = { { dir / "missing", ENOENT }, { dir / "file", ENOTDIR } };
    for (const auto &c : cases) {
        ZFileSystemIterator reader(ZFileSystemEntry(text(c.path)));
        ZFileSystemEntry entry;
        Meta data;
        EXPECT_FALSE(reader.advance(entry, data)) << c.path;
        EXPECT_EQ(reader.lastError(), c.error) << c.path;
        // The failed advance must leave the caller's entry as it was constructed.
        EXPECT_TRUE(entry.isEmpty());
    }
}

} // namespace
