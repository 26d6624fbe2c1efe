// OwnedList: every element is deleted exactly once, by the list that holds it
// last (destruction, clear or move assignment), and never by a list it moved out
// of. The sanitizer build catches a second deletion.
#include "generators/ownedlist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts its deletions in a shared counter.
struct Counted
{
    Counted(int value, int *deletions) : value(value), deletions(deletions) { }
    ~Counted() { ++*deletions; }
    int value;
    int *deletions;
};

std::string values(const OwnedList<Counted> &list)
{
    std::string text;
    for (const Counted *item : list)
        text += std::to_string(item->value);
    return text;
}

TEST(OwnedList, DeletesEachElementOnce)
{
    const struct
    {
        const char *name;
        int appended; // deleted once each when the work is over
        void (*work)(int *deletions); // ends with every list gone
    } cases[] = {
        { "destruction", 3,
            [](int *deletions) {
                OwnedList<Counted> list;
                for (int i = 0; i < 3; ++i)
                    list.append(std::make_unique<Counted>(i, deletions));
                EXPECT_EQ(values(list), "012");
                EXPECT_EQ(*deletions, 0);
            } },
        { "clear", 3,
            [](int *deletions) {
                OwnedList<Counted> list;
                list.append(std::make_unique<Counted>(1, deletions));
                list.append(std::make_unique<Counted>(2, deletions));
                list.clear();
                EXPECT_TRUE(list.isEmpty());
                EXPECT_EQ(*deletions, 2);
                list.append(std::make_unique<Counted>(3, deletions));
                EXPECT_EQ(values(list), "3");
            } },
        { "move construction", 1,
            [](int *deletions) {
                OwnedList<Counted> source;
                source.append(std::make_unique<Counted>(1, deletions));
                OwnedList<Counted> target(std::move(source));
                EXPECT_TRUE(source.isEmpty());
                EXPECT_EQ(values(target), "1");
                EXPECT_EQ(*deletions, 0);
            } },
        { "move assignment", 3,
            [](int *deletions) {
                OwnedList<Counted> source;
                source.append(std::make_unique<Counted>(1, deletions));
                OwnedList<Counted> target;
                target.append(std::make_unique<Counted>(2, deletions));
                target.append(std::make_unique<Counted>(3, deletions));
                target = std::move(source);
                // The target's own elements went at once.
                EXPECT_EQ(*deletions, 2);
                EXPECT_TRUE(source.isEmpty());
                EXPECT_EQ(values(target), "1");
            } },
    };
    for (const auto &c : cases) {
        int deletions = 0;
        c.work(&deletions);
        EXPECT_EQ(deletions, c.appended) << c.name;
    }
}

TEST(OwnedList, AppendAnswersTheElementItKeeps)
{
    int deletions = 0;
    OwnedList<Counted> list;
    Counted *first = list.append(std::make_unique<Counted>(7, &deletions));
    Counted *second = list.append(std::make_unique<Counted>(8, &deletions));
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.first(), first);
    EXPECT_EQ(list.at(1), second);
    EXPECT_EQ(list.list().at(0), first);
}

} // namespace
