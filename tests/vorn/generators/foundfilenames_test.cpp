// FoundFileNames: which "$(...)" references in a name are text of names found
// on disk, told by the kept texts (a path, its segments and their stems) or by
// looking the name up in the folder it is named from.
#include "generatortesttools.h"

#include "generators/foundfilenames.h"

#include <string>

namespace {

class FoundFileNamesTest : public GeneratorTest
{ };

TEST_F(FoundFileNamesTest, EnvironmentReferencesThatAreTextOfFoundNames)
{
    sandbox.write("build/o$(B).txt", "");
    sandbox.write("src/s$(B).txt", "");
    FoundFileNames found;
    found.setBaseDirectory(fromStd(sandbox.dir + "/build"));
    found.add(fromStd("../src/x$(A)y.cpp"));
    const struct
    {
        const char *name;
        bool base; // looked for in the base directory, else in src
        bool literal;
    } cases[] = {
        // The segment and its stem, wherever they lie.
        { "x$(A)y.cpp", true, true },
        { "obj/x$(A)y.o", true, true },
        { "moc_x$(A)y.cpp", true, true },
        { "x$(A)z.o", true, false },
        // References that no expansion reads do not count; every "$(" must.
        { "${VORN_FILE_IN_BASE}/x$(A)y.o", true, true },
        { "$(C)/x$(A)y.o", true, false },
        { "a$$b.cpp", true, false },
        { "${A}.cpp", true, false },
        // Names not kept are looked for in the folder they are named from (and
        // kept once found there).
        { "o$(B).txt", false, false },
        { "o$(B).txt", true, true },
        { "s$(B).txt", true, false },
        { "s$(B).txt", false, true },
        { "s$(B).txt", true, true },
    };
    for (const auto &c : cases) {
        const ZString name = fromStd(c.name);
        const bool literal = c.base
            ? found.holdsOnlyLiteralEnvironmentReferences(name)
            : found.holdsOnlyLiteralEnvironmentReferences(name, fromStd(sandbox.dir + "/src"));
        EXPECT_EQ(literal, c.literal) << c.name << " | " << c.base;
    }
}

} // namespace
