// The engine interface's directory side: the default entry list and the entry
// iterator's file information cache.
#include "zabstractfileengine_p.h"

#include "fstestutil.h"
#include "zfileinfo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace {

using fstest::str;
using fstest::text;

// An engine that only knows its name.
class NamedEngine : public ZAbstractFileEngine
{
public:
    explicit NamedEngine(const ZString &name)
        : ZAbstractFileEngine(*new ZAbstractFileEnginePrivate), m_name(name)
    { }
    // Kinds other than the default name give a null string, so the inherited entryList has only
    // this path to go by.
    ZString fileName(FileName kind) const override
    {
        return kind == DefaultName ? m_name : ZString();
    }

private:
    ZString m_name;
};

// Hands out a fixed list of names.
class ListIterator : public ZAbstractFileEngineIterator
{
public:
    // The filter and the empty name list only satisfy the base class; the names are handed out
    // unfiltered.
    explicit ListIterator(const ZStringList &names)
        : ZAbstractFileEngineIterator(ZDir::NoFilter, ZStringList()), m_names(names)
    { }
    // The index moves first, because currentFilePath() reports the entry it then stands on. The
    // end is not checked here, so callers ask hasNext() before.
    ZString next() override
    {
        ++m_index;
        return currentFilePath();
    }
    bool hasNext() const override { return m_index + 1 < m_names.size(); }
    ZString currentFileName() const override
    {
        // Before the first next() and past the last name there is no entry, and a null string
        // stands in for an index out of range.
        return m_index >= 0 && m_index < m_names.size() ? m_names.at(m_index) : ZString();
    }

private:
    ZStringList m_names;
    // Stands before the first name; for an empty list hasNext() then compares 0 < 0 and is false
    // at once.
    int m_index = -1;
};

TEST(ZAbstractFileEngineEntries, DefaultEntryListWalksTheEngineName)
{
    fstest::TempDir tmp;
    ASSERT_TRUE(tmp.isValid());
    std::ofstream(tmp / "x.cpp") << "x";
    std::ofstream(tmp / "y.h") << "y";
    ASSERT_EQ(mkdir((tmp / "sub").c_str(), 0755), 0);
    // A file one level down, which must not be listed, since entryList does not descend into
    // folders.
    std::ofstream(tmp / "sub/deep.cpp") << "d";

    const NamedEngine engine(text(tmp.path()));
    ZStringList names
        = engine.entryList(ZDir::Files | ZDir::Dirs | ZDir::NoDot | ZDir::NoDotDot, ZStringList());
    // Sorted so that the comparison does not depend on the order in which the folder is read.
    names.sort();
    EXPECT_EQ(names, (ZStringList { text("sub"), text("x.cpp"), text("y.h") }));
    EXPECT_EQ(engine.entryList(ZDir::Files, ZStringList { text("*.cpp") }),
        ZStringList { text("x.cpp") });
    EXPECT_TRUE(
        NamedEngine(text(tmp / "missing")).entryList(ZDir::AllEntries, ZStringList()).isEmpty());
}

TEST(ZAbstractFileEngineEntries, CurrentFileInfoFollowsTheEntry)
{
    fstest::TempDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Each temporary stream closes at the end of its statement, so the bytes are written out
    // before any size is asked for.
    std::ofstream(tmp / "a") << "abc";
    std::ofstream(tmp / "b") << "de";
    ListIterator it(ZStringList { text("a"), text("b") });
    it.setPath(text(tmp.path()));
    // No entry is current until next() has been called, so the path is empty even though setPath()
    // has run.
    EXPECT_TRUE(it.currentFileInfo().filePath().isEmpty());

    ASSERT_TRUE(it.hasNext());
    EXPECT_EQ(str(it.next()), tmp / "a");
    const ZFileInfo first = it.currentFileInfo();
    EXPECT_EQ(str(first.filePath()), tmp / "a");
    // Asking for the size here makes the record learn it; the check after the file has grown to 6
    // bytes relies on that.
    EXPECT_EQ(first.size(), 3);
    // Asked again for the same entry, the cached record (and what it learnt) stays.
    std::ofstream(tmp / "a") << "abcdef";
    EXPECT_EQ(it.currentFileInfo().size(), 3);

    EXPECT_EQ(str(it.next()), tmp / "b");
    EXPECT_EQ(str(it.currentFileInfo().fileName()), "b");
    // Moving on must replace the cached record: "de" has 2 bytes, where the record of "a" still
    // says 3.
    EXPECT_EQ(it.currentFileInfo().size(), 2);
    EXPECT_EQ(first.size(), 3); // an earlier copy keeps its own record
    EXPECT_FALSE(it.hasNext());
}

} // namespace
