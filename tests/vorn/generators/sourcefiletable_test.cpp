#include "generators/sourcefiletable.h"

#include "generators/sourcefilerecord.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

TEST(SourceFileTable, HashOfKeyBytes)
{
    struct Case
    {
        const char *key;
        zuint32 hash;
    };
    // Long keys fold their top bits back with a shift of 23.
    const Case cases[] = {
        { "", 0 },
        { "a", 97 },
        { "a.h", 25672 },
        { "src/vornsourcefileinfo.cpp", 115863984 },
        { "/usr/include/stdio.h", 206105800 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SourceFileTable::hash(c.key, int(strlen(c.key))), c.hash) << c.key;
    const char high[] = { char(0xe9), char(0xff) }; // bytes count as unsigned
    EXPECT_EQ(SourceFileTable::hash(high, 2), zuint32(0xe9 * 16 + 0xff));
}

// A key hashed in two parts, the second started from the first's hash, has the
// hash of the whole: at every split, for keys long enough to fold their top bits.
TEST(SourceFileTable, HashContinuesFromAPrefix)
{
    const char *const keys[] = { "a.h", "q/work/perf/src/l0005\0l0006_h03.h",
        "b/a/very/long/include/directory/name/that/folds/many/times\0config.h" };
    const int sizes[] = { 3, 33, 67 };
    for (int k = 0; k < 3; ++k) {
        const char *key = keys[k];
        const int size = sizes[k];
        const zuint32 whole = SourceFileTable::hash(key, size);
        for (int split = 0; split <= size; ++split) {
            const zuint32 start = SourceFileTable::hash(key, split);
            EXPECT_EQ(SourceFileTable::hash(key + split, size - split, start), whole)
                << k << " split at " << split;
        }
    }
    // The table takes the hash given for the bytes.
    SourceFileTable table;
    SourceFileRecord *record = new SourceFileRecord(DepFileName());
    table.insert("x.h", 3, SourceFileTable::hash("x.h", 3), record, true);
    EXPECT_EQ(table.lookup("x.h", 3), record);
    bool found = false;
    EXPECT_EQ(table.lookup("x.h", 3, SourceFileTable::hash("x.h", 3), &found), record);
    EXPECT_TRUE(found);
}

TEST(SourceFileTable, LookupFindsTheNewestExactKey)
{
    SourceFileTable table;
    SourceFileRecord *first = new SourceFileRecord(DepFileName());
    SourceFileRecord *second = new SourceFileRecord(DepFileName());
    table.insert("a.h", 3, first, true);
    EXPECT_EQ(table.lookup("a.h", 3), first);
    table.insert("a.h", 3, second, true); // both owned, both freed with the table
    EXPECT_EQ(table.lookup("a.h", 3), second);
    EXPECT_EQ(table.lookup("A.h", 3), nullptr);
    EXPECT_EQ(table.lookup("a.h\0", 4), nullptr);
    EXPECT_EQ(table.lookup("a.", 2), nullptr);

    // A key with a zero byte inside, and a node that holds no record.
    table.insert("q\0dir", 5, first, false);
    EXPECT_EQ(table.lookup("q\0dir", 5), first);
    bool found = true;
    EXPECT_EQ(table.lookup("gone", 4, &found), nullptr);
    EXPECT_FALSE(found);
    table.insert("gone", 4, nullptr, false);
    EXPECT_EQ(table.lookup("gone", 4, &found), nullptr);
    EXPECT_TRUE(found);
}

// Growing the buckets keeps every key and, of a key inserted more than once, the
// newest node first: whether the later insertions came before a growth, across
// several, or after the last; nodes that hold no record stay found.
TEST(SourceFileTable, GrowingKeepsTheNewestOfEachKey)
{
    SourceFileTable table;
    const int initial = table.bucketCount();
    enum { Keys = 3000 };
    std::vector<SourceFileRecord *> first(Keys), second(Keys);
    const auto keyOf = [](int i) { return "/work/src/l" + std::to_string(i) + "/h.h"; };
    for (int i = 0; i < Keys; ++i) {
        first[i] = new SourceFileRecord(DepFileName());
        const std::string key = keyOf(i);
        table.insert(key.data(), int(key.size()), first[i], true);
        // Every third key again at once, every fifth one only after all the rest.
        if (i % 3 == 0) {
            second[i] = new SourceFileRecord(DepFileName());
            table.insert(key.data(), int(key.size()), second[i], true);
        }
    }
    for (int i = 0; i < Keys; i += 5) {
        const std::string key = keyOf(i);
        table.insert(key.data(), int(key.size()), nullptr, false);
    }
    EXPECT_GT(table.bucketCount(), initial);
    for (int i = 0; i < Keys; ++i) {
        const std::string key = keyOf(i);
        bool found = false;
        SourceFileRecord *expected = i % 5 == 0 ? nullptr : i % 3 == 0 ? second[i] : first[i];
        EXPECT_EQ(table.lookup(key.data(), int(key.size()), &found), expected) << key;
        EXPECT_TRUE(found) << key;
    }
    bool found = true;
    const std::string missing = keyOf(Keys);
    EXPECT_EQ(table.lookup(missing.data(), int(missing.size()), &found), nullptr);
    EXPECT_FALSE(found);
}

TEST(SourceFileChildren, GrowsByTwoHundred)
{
    SourceFileChildren children;
    SourceFileRecord record { DepFileName() };
    for (int i = 0; i < 201; ++i)
        children.append(&record);
    EXPECT_EQ(children.used, 201);
    EXPECT_EQ(children.capacity, 400);
    EXPECT_EQ(children.items[200], &record);
}

} // namespace
