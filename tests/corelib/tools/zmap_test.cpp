/*
 * Tests the ordered map by its results and by the shape of its tree. A long random run applies the
 * same operations to a std::map and compares contents, while checkTree() walks the raw nodes to
 * confirm that the red-black rules still hold. The remaining tests cover ordering, equal keys,
 * sharing between copies and the abort on an iterator of another map. Erasing through an iterator
 * while a copy shares the tree gets special attention, because the position must carry over to the
 * map's own tree.
 */
#include "zmap.h"

#include "fatalreport.h"
#include "zstring.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <signal.h>
#include <string>
#include <vector>

namespace {

// Checks the red-black rules below node and returns the black height; counts the
// nodes into *count.
int checkSubtree(const ZMapNodeBase *node, const ZMapNodeBase *parent, int *count)
{
    // A missing child counts as a black leaf of height 1, so a single black node has height 2.
    if (!node)
        return 1;
    ++*count;
    EXPECT_EQ(node->parent(), parent);
    EXPECT_EQ(node->p & 2, 0u);
    if (node->color() == ZMapNodeBase::Red) {
        // A red node may not have a red child. Together with equal black heights this keeps the
        // longest path within twice the shortest.
        EXPECT_TRUE(!node->left || node->left->color() == ZMapNodeBase::Black);
        EXPECT_TRUE(!node->right || node->right->color() == ZMapNodeBase::Black);
    }
    const int leftHeight = checkSubtree(node->left, node, count);
    const int rightHeight = checkSubtree(node->right, node, count);
    EXPECT_EQ(leftHeight, rightHeight);
    return leftHeight + (node->color() == ZMapNodeBase::Black ? 1 : 0);
}

// The header is not an element: the root hangs from its left link, and its own parent and right
// links stay empty.
void checkTree(const ZMapDataBase *d)
{
    EXPECT_EQ(d->header.p, 0u);
    EXPECT_EQ(d->header.right, nullptr);
    const ZMapNodeBase *root = d->header.left;
    if (root) {
        EXPECT_EQ(root->color(), ZMapNodeBase::Black);
    }
    int count = 0;
    checkSubtree(root, &d->header, &count);
    EXPECT_EQ(count, d->size);
    // In an empty tree the loop does not move, so mostLeftNode must then be the header itself.
    const ZMapNodeBase *leftmost = &d->header;
    while (leftmost->left)
        leftmost = leftmost->left;
    EXPECT_EQ(d->mostLeftNode, leftmost);
}

// Collects in iteration order, so comparing two results checks the order as well as the contents.
template <class Map> std::vector<std::pair<int, int>> entries(const Map &map)
{
    std::vector<std::pair<int, int>> out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.emplace_back(it.key(), it.value());
    return out;
}

// Preferred over the template for a std::map, whose iterators have no key() or value().
std::vector<std::pair<int, int>> entries(const std::map<int, int> &map)
{
    return std::vector<std::pair<int, int>>(map.begin(), map.end());
}

TEST(ZMap, RandomOperationsMatchStdMapAndKeepTheTreeBalanced)
{
    // A fixed seed makes a failure repeatable at the same step.
    std::mt19937 random(20240229);
    ZMap<int, int> map;
    std::map<int, int> reference;
    for (int step = 0; step < 20000; ++step) {
        // With 500 keys over 20000 steps, many inserts replace an existing value and many removals
        // find their key.
        const int key = int(random() % 500);
        // Half of the steps insert, a fifth remove by key, a fifth erase by iterator (half of
        // those while shared) and a tenth look up.
        const int op = int(random() % 10);
        if (op < 5) {
            map.insert(key, step);
            reference[key] = step;
        } else if (op < 7) {
            EXPECT_EQ(map.remove(key), int(reference.erase(key)));
        } else if (op < 9) {
            // Erase through an iterator, sometimes while a copy shares the tree.
            ZMap<int, int> copy;
            if (op == 8)
                copy = map;
            const int sizeBefore = map.size();
            // With op 8 this iterator points into the tree that copy shares, so erase() has to
            // find the matching node after the map separates.
            ZMap<int, int>::const_iterator it = map.constFind(key);
            auto refIt = reference.find(key);
            ASSERT_EQ(it == map.constEnd(), refIt == reference.end());
            if (refIt != reference.end()) {
                // The returned iterator must stand on the next key in order, or at the end after
                // the last one, as std::map does.
                ZMap<int, int>::iterator next = map.erase(it);
                refIt = reference.erase(refIt);
                if (refIt == reference.end())
                    EXPECT_EQ(next, map.end());
                else
                    EXPECT_EQ(next.key(), refIt->first);
            }
            if (op == 8) {
                EXPECT_EQ(copy.size(), sizeBefore); // the sharer keeps its node
            }
        } else {
            EXPECT_EQ(map.value(key, -1), reference.count(key) ? reference[key] : -1);
        }
        if (step % 500 == 0) {
            SCOPED_TRACE(step);
            checkTree(map.data_ptr());
            ASSERT_EQ(entries(map), entries(reference));
        }
    }
    checkTree(map.data_ptr());
    EXPECT_EQ(entries(map), entries(reference));

    // Emptying the map through begin() keeps the tree valid at every step.
    while (!map.isEmpty()) {
        map.erase(map.begin());
        checkTree(map.data_ptr());
    }
    EXPECT_EQ(map.begin(), map.end());
}

TEST(ZMap, OrderAndReplacement)
{
    ZMap<ZString, int> map;
    for (const char *key : { "b", "a", "B", "c" })
        map.insert(ZString::fromLatin1(key), 1);
    // Replaces the value instead of adding a node, so five inserts leave four entries.
    map.insert(ZString::fromLatin1("a"), 2);
    EXPECT_EQ(map.size(), 4);
    std::vector<std::string> keys;
    for (const ZString &key : map.keys())
        keys.push_back(key.toLatin1().constData());
    EXPECT_EQ(keys, (std::vector<std::string> { "B", "a", "b", "c" })); // code-unit order
    EXPECT_EQ(map.value(ZString::fromLatin1("a")), 2);

    ZMap<int, int> empty;
    EXPECT_EQ(empty.constBegin(), empty.constEnd());
    // An empty map points at the common static data and needs no tree of its own.
    EXPECT_EQ(empty.data_ptr(), &ZMapDataBase::shared_null);

    ZMap<int, int> numbers { { 3, 30 }, { 1, 10 }, { 2, 20 } };
    ZMap<int, int>::iterator it = numbers.erase(numbers.begin());
    EXPECT_EQ(it.key(), 2);
    EXPECT_EQ(numbers.firstKey(), 2);
    EXPECT_EQ(numbers.lastKey(), 3);
    EXPECT_EQ(numbers.lowerBound(3).key(), 3);
    // Nothing is greater than the last key, so the search ends at end().
    EXPECT_EQ(numbers.upperBound(3), numbers.end());
}

TEST(ZMap, InsertMultiGoesBeforeEqualKeys)
{
    ZMap<int, int> map;
    map.insertMulti(5, 1);
    map.insertMulti(3, 0);
    map.insertMulti(5, 2);
    map.insertMulti(7, 0);
    map.insertMulti(5, 3);
    EXPECT_EQ(entries(map),
        (std::vector<std::pair<int, int>> { { 3, 0 }, { 5, 3 }, { 5, 2 }, { 5, 1 }, { 7, 0 } }));
    EXPECT_EQ(map.count(5), 3);
    // A lookup stops at the first of the equal keys, which is the one inserted last.
    EXPECT_EQ(map.value(5), 3);
    EXPECT_EQ(map.values(5).size(), 3);
    EXPECT_EQ(map.uniqueKeys().size(), 3);

    // Erasing the middle one of three equal keys while shared hits the same node.
    ZMap<int, int> copy = map;
    // constFind() gives the first of the three (value 3), so one step on is value 2.
    ZMap<int, int>::const_iterator middle = ++map.constFind(5);
    ASSERT_EQ(middle.value(), 2);
    // The key alone would not identify the node among three equal ones, so its place among them
    // must survive the separation.
    map.erase(middle);
    EXPECT_EQ(entries(map),
        (std::vector<std::pair<int, int>> { { 3, 0 }, { 5, 3 }, { 5, 1 }, { 7, 0 } }));
    EXPECT_EQ(copy.size(), 5);
    EXPECT_EQ(map.remove(5), 2);
    checkTree(map.data_ptr());
}

TEST(ZMap, CopiesShareUntilOneChanges)
{
    ZMap<int, std::string> original { { 1, "one" }, { 2, "two" } };
    ZMap<int, std::string> copy = original;
    EXPECT_TRUE(copy.isSharedWith(original));
    // Writing through operator[] must first give copy its own tree, or original would change too.
    copy[1] = "uno";
    copy.insert(3, "three");
    EXPECT_EQ(original.value(1), "one");
    EXPECT_EQ(original.size(), 2);
    EXPECT_EQ(copy.size(), 3);
    EXPECT_EQ(copy.take(3), "three");
    EXPECT_NE(original, copy);
    copy[1] = "one";
    // Equality compares entries: the two trees are separate by now, yet equal again.
    EXPECT_EQ(original, copy);
    checkTree(copy.data_ptr());
}

using ZMapDeathTest = testing::Test;

TEST_F(ZMapDeathTest, ForeignIteratorIsFatal)
{
    ZMap<int, int> map { { 1, 1 } };
    ZMap<int, int> other { { 1, 1 } };
    // Both maps hold the same entry, so the check must go by which tree the iterator belongs to,
    // not by its key. The statement runs in a child process, so the abort does not end the test
    // run.
    EXPECT_EXIT(map.erase(other.begin()), testing::KilledBySignal(SIGABRT),
        fatalreport::where("ZMap::erase", "The specified iterator argument 'it' is invalid",
            "src/corelib/tools/zmap.h"));
}

} // namespace
