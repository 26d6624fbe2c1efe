// Object lists: one object per source in order, flat in the object directory or
// parallel to the sources, with the directories made unless the generator may
// not touch the file system.
#include "generatortesttools.h"

namespace {

// Order and repeats in the result show directly in the joined string, so a lost or merged entry
// fails the comparison.
std::string objects(TestGenerator *generator, const std::vector<std::string> &sources)
{
    ProStringList list;
    for (const std::string &source : sources)
        list.append(ProString(fromStd(source)));
    return joined(generator->objectsForSources(list));
}

TEST_F(GeneratorTest, FlatObjects)
{
    TestGenerator *generator = bind<>("TARGET = t\nOBJECTS_DIR = obj\n");
    // Only the last suffix is replaced, so archive.tar.cpp gives archive.tar.o, and a name without
    // one gains ".o". Both m.cpp files map to obj/m.o, and neither entry is dropped.
    EXPECT_EQ(objects(generator,
                  { "a.cpp", "sub/b.cpp", "x/m.cpp", "y/m.cpp", "archive.tar.cpp", "noext",
                      "$(VORN_T_NONE)c.c" }),
        "obj/a.o obj/b.o obj/m.o obj/m.o obj/archive.tar.o obj/noext.o obj/c.o");
    EXPECT_EQ(objects(generator, {}), "");
    TestGenerator *plain = bind<>("TARGET = t\n");
    EXPECT_EQ(objects(plain, { "sub/b.cpp" }), "b.o");
    // Set after the bind: the extension must be looked up on each call.
    Option::objExtension = fromStd(".obj");
    EXPECT_EQ(objects(plain, { "b.cpp" }), "b.obj");
}

TEST_F(GeneratorTest, ObjectsParallelToSources)
{
    sandbox.makeDirs("src/app");
    sandbox.makeDirs("build");
    enter("src/app", "build");
    const std::string project
        = "TARGET = t\nOBJECTS_DIR = obj\nCONFIG += object_parallel_to_source\n";
    TestGenerator *generator = bind<>(project);
    // A source below the project's directory keeps its path from there; one outside gets its whole
    // absolute path appended to "obj".
    EXPECT_EQ(
        objects(generator, { "../src/app/sub/b.cpp", "../src/app/a.cpp", "../src/lib/c.cpp" }),
        "obj/sub/b.o obj/a.o obj" + sandbox.dir + "/src/lib/c.o");
    EXPECT_TRUE(sandbox.exists("build/obj/sub"));
    EXPECT_TRUE(sandbox.exists("build/obj" + sandbox.dir + "/src/lib"));

    TestGenerator *quiet = bind<>(project, true);
    // The folder "deep" is new here, so the calls above cannot have made it.
    EXPECT_EQ(objects(quiet, { "../src/app/deep/d.cpp" }), "obj/deep/d.o");
    EXPECT_FALSE(sandbox.exists("build/obj/deep"));
}

TEST_F(GeneratorTest, ObjectDirectoryThatCannotBeMade)
{
    // A plain file in the folder's place makes creation fail even for root, unlike permissions.
    sandbox.write("obj/sub", "a file");
    TestGenerator *generator = nullptr;
    // Anything printed while binding is discarded, so err holds only the warning from listing the
    // objects.
    capturedStderr([&] {
        generator = bind<>("TARGET = t\nOBJECTS_DIR = obj\nCONFIG += object_parallel_to_source\n");
    });
    std::string result;
    const std::string err
        = capturedStderr([&] { result = objects(generator, { "sub/deeper/x.cpp" }); });
    EXPECT_EQ(result, "obj/sub/deeper/x.o");
    EXPECT_EQ(err, "WARNING: Cannot create directory 'obj/sub/deeper'\n");
}

} // namespace
