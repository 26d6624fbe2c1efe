#include "zjsondataref.h"

#include "zjson_p.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

// The same object, so that a test can assign a reference to itself on purpose.
const ZJsonDataRef &zSelf(const ZJsonDataRef &ref)
{
    return ref;
}

// Every reference counts once on its holder, whatever way it was made, and the
// last one to go frees the holder and its block (the sanitizer build reports a
// leak or a second free otherwise).
TEST(ZJsonDataRef, CountsEachHolderOnce)
{
    using ZJsonPrivate::Data;
    Data *data = new Data(static_cast<char *>(malloc(16)), 16);
    Data *other = new Data(static_cast<char *>(malloc(16)), 16);
    {
        const ZJsonDataRef first(data);
        EXPECT_EQ(data->ref, 1);
        EXPECT_EQ(first.get(), data);
        EXPECT_EQ(first->usedSize, 16);
        ZJsonDataRef copy(first);
        EXPECT_EQ(data->ref, 2);

        ZJsonDataRef assigned;
        EXPECT_FALSE(assigned);
        assigned = copy;
        EXPECT_EQ(data->ref, 3);
        assigned = zSelf(assigned);
        EXPECT_EQ(data->ref, 3);

        // Assignment moves the reference from one holder to the other.
        const ZJsonDataRef second(other);
        assigned = second;
        EXPECT_EQ(data->ref, 2);
        EXPECT_EQ(other->ref, 2);

        const ZJsonDataRef none(nullptr);
        EXPECT_FALSE(none);
        copy = none;
        EXPECT_FALSE(copy);
        EXPECT_EQ(data->ref, 1);
    }
}

} // namespace
