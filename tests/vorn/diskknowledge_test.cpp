// What the run knows of the file system, on a file system in memory: which
// answers hold without asking the system, which change of the run's own makes
// which answer be asked again, and what a change the run cannot name does. The
// run's changes are told to the file layer's notes (ZFileSystemStamp) as the
// file layer tells them; the memory's folders keep their times unless a step
// moves them, as within one tick of a file system's time stamps.
#include "diskknowledge.h"

#include "../stdtext.h"
#include "zfilesystemstamp.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

// A file system in memory: files, folders and links by absolute path, each with
// an identity, a size and times; the calls made of it, by kind.
class MemoryDisk : public DiskAccess
{
public:
    struct Node
    {
        enum Kind { File, Folder, Link } kind = File;
        std::string target; // of a link
        long inode = 0;
        long size = 0;
        long time = 1; // modification and change time, in seconds
    };

    MemoryDisk() { add("/", Node::Folder); }

    // Makes the path without telling anyone; a folder's times move only with
    // touchFolder.
    void add(const std::string &path, Node::Kind kind, const std::string &target = std::string())
    {
        Node node;
        node.kind = kind;
        node.target = target;
        node.inode = ++lastInode;
        nodes[path] = node;
    }
    void remove(const std::string &path) { nodes.erase(path); }
    void touchFolder(const std::string &path) { ++nodes[path].time; }
    void rewrite(const std::string &path, long size)
    {
        nodes[path].size = size;
        ++nodes[path].time;
    }

    int status(const char *path, struct stat *info) override
    {
        ++calls["stat"];
        const Node *node = resolve(path, true);
        return node ? fill(*node, info) : ENOENT;
    }
    int linkStatus(const char *path, struct stat *info) override
    {
        ++calls["lstat"];
        const Node *node = resolve(path, false);
        return node ? fill(*node, info) : ENOENT;
    }
    int existence(const char *path) override
    {
        ++calls["access"];
        return resolve(path, true) ? 0 : ENOENT;
    }
    int searchRight(const char *path) override
    {
        ++calls["access"];
        return resolve(path, true) ? 0 : ENOENT;
    }
    bool readFolder(const char *path, const struct stat &info, Names *names) override
    {
        ++calls["read folder"];
        const std::string folder = real(path);
        if (folder.empty() || nodes.at(folder).inode != long(info.st_ino))
            return false;
        names->insert(".", DT_DIR);
        names->insert("..", DT_DIR);
        const std::string prefix = folder == "/" ? "/" : folder + "/";
        for (const auto &entry : nodes) {
            const std::string &name = entry.first;
            if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0
                || name.find('/', prefix.size()) != std::string::npos)
                continue;
            const uchar type = entry.second.kind == Node::File ? uchar(DT_REG)
                : entry.second.kind == Node::Folder            ? uchar(DT_DIR)
                                                               : uchar(DT_LNK);
            names->insert(ZByteArray(name.substr(prefix.size()).c_str()), type);
        }
        return true;
    }
    ZByteArray realPath(const char *path) override
    {
        ++calls["realpath"];
        return ZByteArray(real(path).c_str());
    }
    ZString workingDirectory() override
    {
        ++calls["getcwd"];
        return fromStd(cwd);
    }
    bool changeDirectory(const ZString &path) override
    {
        const std::string target = toStd(path);
        const std::string absolute = target[0] == '/' ? target : cwd + "/" + target;
        const Node *node = resolve(absolute.c_str(), true);
        if (!node || node->kind != Node::Folder) {
            errno = ENOENT;
            return false;
        }
        cwd = real(absolute.c_str());
        return true;
    }

    // The calls made since the last look, by kind.
    std::map<std::string, int> takeCalls()
    {
        std::map<std::string, int> made;
        made.swap(calls);
        return made;
    }
    int takeCallCount()
    {
        int count = 0;
        for (const auto &kind : takeCalls())
            count += kind.second;
        return count;
    }

    std::string cwd = "/";

private:
    int fill(const Node &node, struct stat *info) const
    {
        *info = {};
        info->st_dev = 1;
        info->st_ino = ino_t(node.inode);
        info->st_size = off_t(node.size);
        info->st_mode = node.kind == Node::File ? S_IFREG | 0644
            : node.kind == Node::Folder         ? S_IFDIR | 0755
                                                : S_IFLNK | 0777;
        info->st_nlink = 1;
        info->st_mtim.tv_sec = node.time;
        info->st_ctim.tv_sec = node.time;
        return 0;
    }

    // The canonical path, links followed; empty when it leads nowhere.
    std::string real(const char *path, int depth = 0) const
    {
        std::string text = path;
        if (text.empty() || depth > 8)
            return std::string();
        if (text[0] != '/')
            text = cwd + "/" + text;
        std::string resolved;
        size_t at = 0;
        while (at < text.size()) {
            while (at < text.size() && text[at] == '/')
                ++at;
            if (at >= text.size())
                break;
            const size_t end = std::min(text.find('/', at), text.size());
            const std::string part = text.substr(at, end - at);
            at = end;
            if (part == ".")
                continue;
            if (part == "..") {
                resolved = resolved.substr(0, resolved.rfind('/'));
                continue;
            }
            const std::string next = resolved + "/" + part;
            const auto node = nodes.find(next);
            if (node == nodes.end())
                return std::string();
            if (node->second.kind == Node::Link) {
                const std::string &target = node->second.target;
                resolved = real(
                    (target[0] == '/' ? target : (resolved.empty() ? "" : resolved) + "/" + target)
                        .c_str(),
                    depth + 1);
                if (resolved.empty())
                    return std::string();
                if (resolved == "/")
                    resolved.clear();
                continue;
            }
            resolved = next;
        }
        return resolved.empty() ? "/" : resolved;
    }

    const Node *resolve(const char *path, bool follow) const
    {
        const std::string text = path;
        if (!follow && text != "/") {
            const size_t slash = text.rfind('/');
            const std::string folder = slash == 0 ? "/" : real(text.substr(0, slash).c_str());
            if (folder.empty())
                return nullptr;
            const auto node
                = nodes.find((folder == "/" ? std::string() : folder) + "/" + text.substr(slash + 1));
            return node == nodes.end() ? nullptr : &node->second;
        }
        const std::string canonical = real(path);
        if (canonical.empty())
            return nullptr;
        const auto node = nodes.find(canonical);
        return node == nodes.end() ? nullptr : &node->second;
    }

    std::map<std::string, Node> nodes;
    std::map<std::string, int> calls;
    long lastInode = 0;
};

class DiskKnowledgeTest : public ::testing::Test
{
protected:
    DiskKnowledgeTest() : knowledge(&disk)
    {
        disk.add("/t", MemoryDisk::Node::Folder);
        disk.add("/t/src", MemoryDisk::Node::Folder);
        disk.add("/t/src/a.h", MemoryDisk::Node::File);
        disk.add("/t/src/b.h", MemoryDisk::Node::File);
        disk.add("/t/src/sub", MemoryDisk::Node::Folder);
        // Each test starts after every earlier change of the process.
        ZFileSystemStamp::noteCreation();
    }

    bool exists(const char *path) { return knowledge.existing(fromStd(path)).exists(); }

    MemoryDisk disk;
    DiskKnowledge knowledge;
};

// A folder's names answer every name in it after one read, found or missing,
// and a path below a missing folder is missing without a call of its own.
TEST_F(DiskKnowledgeTest, AFolderIsReadOnceForAllItsNames)
{
    EXPECT_TRUE(exists("/t/src/a.h"));
    EXPECT_EQ(disk.takeCalls()["read folder"], 1);
    const struct
    {
        const char *path;
        bool exists;
        bool directory;
    } cases[] = {
        { "/t/src/a.h", true, false },
        { "/t/src/b.h", true, false },
        { "/t/src/sub", true, true },
        { "/t/src/c.h", false, false },
        { "/t/src/sub/x.h", false, false },
    };
    for (const auto &c : cases) {
        const ZFileInfo info = knowledge.existing(fromStd(c.path));
        EXPECT_EQ(info.exists(), c.exists) << c.path;
        EXPECT_EQ(info.isDir(), c.directory) << c.path;
    }
    // Only the sub-folder is asked for, once, for its own names.
    EXPECT_EQ(disk.takeCalls(),
        (std::map<std::string, int> { { "access", 1 }, { "read folder", 1 }, { "stat", 1 } }));
    EXPECT_FALSE(exists("/t/none/x.h"));
    EXPECT_FALSE(exists("/t/none/y.h"));
    EXPECT_FALSE(exists("/t/none/deeper/z.h"));
    EXPECT_EQ(disk.takeCalls()["read folder"], 0);
    EXPECT_TRUE(knowledge.knownMissing(fromStd("/t/src"), fromStd("c.h")));
    EXPECT_FALSE(knowledge.knownMissing(fromStd("/t/src"), fromStd("a.h")));
    EXPECT_TRUE(knowledge.knownMissing(fromStd("/t/none"), fromStd("x.h")));
    EXPECT_EQ(disk.takeCallCount(), 0);
}

// What the run makes is seen at once by its name, also where the folder's times
// stay as they were (within one tick): the name made is asked of the system by
// itself, and the other names keep their answers without a call.
TEST_F(DiskKnowledgeTest, ANameTheRunMakesIsSeenAtOnceWhateverTheFoldersTimes)
{
    EXPECT_FALSE(exists("/t/src/new.h"));
    EXPECT_FALSE(exists("/t/src/other.h"));
    disk.takeCalls();
    disk.add("/t/src/new.h", MemoryDisk::Node::File);
    ZFileSystemStamp::noteAdditionOf(fromStd("/t/src/new.h"));
    EXPECT_TRUE(exists("/t/src/new.h"));
    EXPECT_EQ(disk.takeCalls(), (std::map<std::string, int> { { "lstat", 1 } }));
    EXPECT_FALSE(exists("/t/src/other.h"));
    EXPECT_TRUE(exists("/t/src/a.h"));
    EXPECT_EQ(disk.takeCallCount(), 0);
    // The whole listing holds it too.
    const DiskKnowledge::Listing listing = knowledge.listing(fromStd("/t/src"));
    EXPECT_EQ(listing.kind, DiskKnowledge::Listing::Listed);
    EXPECT_TRUE(listing.names.contains("new.h"));
    // A file made behind the run's back is not looked for.
    disk.add("/t/src/behind.h", MemoryDisk::Node::File);
    EXPECT_FALSE(exists("/t/src/behind.h"));
    // A folder the run makes holds nothing but what it makes there: nothing is
    // asked for it until a name is made in it.
    disk.add("/t/made", MemoryDisk::Node::Folder);
    ZFileSystemStamp::noteAdditionOf(fromStd("/t/made"));
    ZFileSystemStamp::noteFolderMade(fromStd("/t/made"));
    disk.takeCalls();
    EXPECT_TRUE(knowledge.existing(fromStd("/t/made")).isDir());
    EXPECT_FALSE(exists("/t/made/x.h"));
    EXPECT_EQ(disk.takeCallCount(), 0);
    disk.add("/t/made/x.h", MemoryDisk::Node::File);
    ZFileSystemStamp::noteAdditionOf(fromStd("/t/made/x.h"));
    EXPECT_TRUE(exists("/t/made/x.h"));
}

// That nothing is at a path holds while nothing of its last name is made; where
// a link that leads nowhere stands, the making of any name may be its target's.
TEST_F(DiskKnowledgeTest, AMissingPathHoldsUntilItsNameIsMadeOrAnyNameBehindALink)
{
    disk.add("/t/link", MemoryDisk::Node::Link, "gen");
    disk.add("/t/lone", MemoryDisk::Node::Link, "gen/h.h");
    for (const char *path : { "/t/link", "/t/link/h.h", "/t/lone", "/t/plain" })
        EXPECT_FALSE(exists(path)) << path;
    // The link's target is made (one mkpath() level), then a file in it.
    disk.add("/t/gen", MemoryDisk::Node::Folder);
    ZFileSystemStamp::noteAdditionOf(fromStd("/t/gen"));
    ZFileSystemStamp::noteFolderMade(fromStd("/t/gen"));
    EXPECT_TRUE(knowledge.existing(fromStd("/t/link")).isDir());
    disk.takeCalls();
    EXPECT_FALSE(exists("/t/plain"));
    EXPECT_EQ(disk.takeCallCount(), 0);
    disk.add("/t/gen/h.h", MemoryDisk::Node::File);
    ZFileSystemStamp::noteAdditionOf(fromStd("/t/gen/h.h"));
    EXPECT_TRUE(exists("/t/link/h.h"));
    EXPECT_TRUE(exists("/t/lone"));
    disk.takeCalls();
    EXPECT_FALSE(exists("/t/plain"));
    EXPECT_EQ(disk.takeCallCount(), 0);
}

// A change the run cannot name (a command) has each folder checked by its times
// before its names are used again: a folder the change touched is read again, one
// it left alone keeps its names, with those the run made itself. A rewrite
// changes no names and asks nothing.
TEST_F(DiskKnowledgeTest, AfterACommandAFolderIsCheckedByItsTimes)
{
    EXPECT_TRUE(exists("/t/src/a.h"));
    EXPECT_FALSE(exists("/t/src/made.h"));
    disk.add("/t/src/made.h", MemoryDisk::Node::File);
    ZFileSystemStamp::noteAdditionOf(fromStd("/t/src/made.h"));
    EXPECT_TRUE(exists("/t/src/made.h"));
    disk.takeCalls();
    ZFileSystemStamp::noteRewrite();
    EXPECT_TRUE(exists("/t/src/b.h"));
    EXPECT_EQ(disk.takeCallCount(), 0);

    // A command that made a file without moving the folder's times: the one
    // assumption left.
    disk.add("/t/src/quiet.h", MemoryDisk::Node::File);
    ZFileSystemStamp::noteCreation();
    EXPECT_FALSE(exists("/t/src/quiet.h"));
    EXPECT_TRUE(exists("/t/src/made.h"));
    EXPECT_EQ(disk.takeCalls()["read folder"], 0);
    // One that moved them.
    disk.add("/t/src/loud.h", MemoryDisk::Node::File);
    disk.remove("/t/src/b.h");
    disk.touchFolder("/t/src");
    ZFileSystemStamp::noteCreation();
    EXPECT_TRUE(exists("/t/src/loud.h"));
    EXPECT_FALSE(exists("/t/src/b.h"));
    EXPECT_EQ(disk.takeCalls()["read folder"], 1);
}

// The names made since a listing was taken are each asked when the whole
// listing is, and past a few of them the folder is read again instead.
TEST_F(DiskKnowledgeTest, AWholeListingTakesTheNamesMadeSince)
{
    EXPECT_EQ(knowledge.listing(fromStd("/t/src")).names.size(), 5); // ".", ".." and three
    disk.takeCalls();
    disk.add("/t/src/one.h", MemoryDisk::Node::File);
    ZFileSystemStamp::noteAdditionOf(fromStd("/t/src/one.h"));
    ZFileSystemStamp::noteAdditionOf(fromStd("/elsewhere/two.h"));
    DiskKnowledge::Listing listing = knowledge.listing(fromStd("/t/src"));
    EXPECT_TRUE(listing.names.contains("one.h"));
    EXPECT_FALSE(listing.names.contains("two.h"));
    EXPECT_EQ(disk.takeCalls(), (std::map<std::string, int> { { "lstat", 2 } }));
    for (int i = 0; i < 8; ++i) {
        const std::string name = "/t/src/many" + std::to_string(i) + ".h";
        disk.add(name, MemoryDisk::Node::File);
        ZFileSystemStamp::noteAdditionOf(fromStd(name));
    }
    listing = knowledge.listing(fromStd("/t/src"));
    EXPECT_TRUE(listing.names.contains("many7.h"));
    const std::map<std::string, int> calls = disk.takeCalls();
    EXPECT_EQ(calls.count("lstat"), 0u);
    EXPECT_EQ(calls.at("read folder"), 1);
}

// The include directives of a scanned file hold while the run rewrote neither
// it nor, after a command, did its version change; a file the run rewrote is
// read again whatever its version says.
TEST_F(DiskKnowledgeTest, ScannedFilesHoldUntilTheirFileMayHaveChanged)
{
    const ZByteArray key("1/t/src/a.h");
    const ZByteArray path("/t/src/a.h");
    struct stat info;
    ASSERT_EQ(disk.status(path.constData(), &info), 0);
    DiskKnowledge::ScannedFile file;
    file.names = "b.h";
    file.directives.append({ 0, 3, 1, true });
    file.length = 20;
    knowledge.keepScanned(key, info, ZFileSystemStamp::current(), file);
    disk.takeCalls();

    // Other files' changes leave it alone, without a call.
    ZFileSystemStamp::noteAdditionOf(fromStd("/t/src/c.h"));
    ZFileSystemStamp::noteRewriteOf(1, 999);
    ASSERT_NE(knowledge.scanned(key, path), nullptr);
    EXPECT_EQ(knowledge.scanned(key, path)->names, ZByteArray("b.h"));
    EXPECT_EQ(disk.takeCallCount(), 0);
    // A command: the version decides, once.
    ZFileSystemStamp::noteCreation();
    EXPECT_NE(knowledge.scanned(key, path), nullptr);
    EXPECT_NE(knowledge.scanned(key, path), nullptr);
    EXPECT_EQ(disk.takeCalls(), (std::map<std::string, int> { { "stat", 1 } }));
    disk.rewrite("/t/src/a.h", 40);
    ZFileSystemStamp::noteCreation();
    EXPECT_EQ(knowledge.scanned(key, path), nullptr);
    // The run's own rewrite, whatever the version says.
    knowledge.keepScanned(key, info, ZFileSystemStamp::current(), file);
    ZFileSystemStamp::noteRewriteOf(zuint64(info.st_dev), zuint64(info.st_ino));
    EXPECT_EQ(knowledge.scanned(key, path), nullptr);
}

// Relative paths are taken from the working directory: one text names another
// file from another directory, and the folders of one tree are one record
// whatever the text that led to them.
TEST_F(DiskKnowledgeTest, RelativePathsFromTheWorkingDirectory)
{
    disk.add("/t/other", MemoryDisk::Node::Folder);
    disk.add("/t/other/a.h", MemoryDisk::Node::File);
    disk.add("/t/other/only.h", MemoryDisk::Node::File);
    ASSERT_TRUE(knowledge.setWorkingDirectory(fromStd("/t/src")));
    EXPECT_EQ(toStd(knowledge.workingDirectory()), "/t/src");
    EXPECT_TRUE(exists("a.h"));
    EXPECT_FALSE(exists("only.h"));
    EXPECT_TRUE(exists("../other/only.h"));
    ASSERT_TRUE(knowledge.setWorkingDirectory(fromStd("/t/other")));
    EXPECT_TRUE(exists("only.h"));
    EXPECT_FALSE(exists("b.h"));
    disk.takeCalls();
    EXPECT_TRUE(exists("../src/b.h"));
    EXPECT_TRUE(exists("/t/src/sub"));
    EXPECT_EQ(disk.takeCalls()["read folder"], 0);
    ZString joined;
    EXPECT_TRUE(knowledge.joinedToWorkingDirectory(fromStd("../src/x"), &joined));
    EXPECT_EQ(toStd(joined), "/t/src/x");
    // A folder the system cannot enter leaves everything as it was.
    EXPECT_FALSE(knowledge.setWorkingDirectory(fromStd("/t/none")));
    EXPECT_EQ(toStd(knowledge.workingDirectory()), "/t/other");
}

// Canonical forms follow links, are asked once per component, and go when the
// run alters a path.
TEST_F(DiskKnowledgeTest, CanonicalFormsHoldWhileNoPathIsAltered)
{
    disk.add("/t/alias", MemoryDisk::Node::Link, "src");
    EXPECT_EQ(toStd(knowledge.canonicalFilePath(fromStd("/t/alias/a.h"))), "/t/src/a.h");
    EXPECT_TRUE(knowledge.isDirectory(fromStd("/t/alias/sub")));
    EXPECT_EQ(toStd(knowledge.canonicalFilePath(fromStd("/t/alias/none.h"))), "");
    disk.takeCalls();
    EXPECT_EQ(toStd(knowledge.canonicalFilePath(fromStd("/t/alias/a.h"))), "/t/src/a.h");
    EXPECT_EQ(disk.takeCallCount(), 0);
    disk.remove("/t/alias");
    disk.add("/t/alias", MemoryDisk::Node::Link, "src/sub");
    ZFileSystemStamp::noteRemoval();
    EXPECT_EQ(toStd(knowledge.canonicalFilePath(fromStd("/t/alias/a.h"))), "");
    EXPECT_TRUE(knowledge.isDirectory(fromStd("/t/alias")));
}

} // namespace
