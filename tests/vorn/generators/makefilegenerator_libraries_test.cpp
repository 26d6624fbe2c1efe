// Library meta files merged into the linking project (the real file name of a
// bare reference, the libraries and exported defines, the recorded meta files,
// the two target errors, the kinds switched off by CONFIG), link-flag fixing
// through the virtual slot, and the cached spec directory.
#include "generatortesttools.h"

#include "vornmetainfo.h"

namespace {

// A generator whose link flags are rewritten visibly.
class FlagFixingGenerator : public TestGenerator
{
public:
    ProString fixLibFlag(const ProString &flag) override
    {
        ++fixCalls;
        return ProString(ZString(ZLatin1String("fixed:")) + flag.toZString());
    }
    int fixCalls = 0;
};

class LibraryPrlTest : public GeneratorTest
{
protected:
    LibraryPrlTest()
    {
        Option::prlExtension = fromStd(".prl");
        Option::libtoolExtension = fromStd(".la");
        Option::pkgconfigExtension = fromStd(".pc");
    }
    ~LibraryPrlTest() override
    {
        Option::prlExtension = ZString();
        Option::libtoolExtension = ZString();
        Option::pkgconfigExtension = ZString();
    }

    void writePrl(const std::string &relative, const std::string &text)
    {
        writeFile(path(relative), text);
    }

    // readLibraryPrl of the reference with the standard error it wrote.
    bool readPrl(MakefileGenerator *generator, std::string &reference, std::string *err)
    {
        ZString library = fromStd(reference);
        bool result = false;
        *err = capturedStderr([&] { result = generator->readLibraryPrl(library); });
        reference = toStd(library);
        return result;
    }
};

TEST_F(LibraryPrlTest, BareReferenceTakesTheRealFileNameAndMergesOnce)
{
    writePrl("lib/libfoo.prl",
        "VORN_PRL_TARGET = libfoo.so.1.0.0\n"
        "VORN_PRL_LIBS = -L/dep/lib -ldep\n"
        "VORN_PRL_DEFINES = FOO_A FOO_B\n");
    TestGenerator *generator = bind<>("PRL_EXPORT_DEFINES = FOO_B FOO_C\n"
                                      "DEFINES = KEEP\n"
                                      "VORN_CURRENT_PRL_LIBS = stale\n");
    Option::debugLevel = 1;
    std::string reference = path("lib/libfoo");
    std::string err;
    ASSERT_TRUE(readPrl(generator, reference, &err));
    EXPECT_EQ(reference, path("lib/libfoo.so.1.0.0"));
    EXPECT_EQ(err,
        "DEBUG 1: Processing PRL file: lib/libfoo.prl\n"
        "DEBUG 1:   Replacing library reference libfoo with libfoo.so.1.0.0\n");
    EXPECT_EQ(var(generator, "VORN_CURRENT_PRL_LIBS"), "-L/dep/lib -ldep");
    // Only the defines the project exports itself are taken over.
    EXPECT_EQ(var(generator, "DEFINES"), "KEEP FOO_B");
    EXPECT_EQ(var(generator, "VORN_PRL_INTERNAL_FILES"), "lib/libfoo.prl");
    const std::string included = var(generator, "VORN_INTERNAL_INCLUDED_FILES");
    EXPECT_NE(included.find("lib/libfoo.prl"), std::string::npos) << included;

    // The same library again: nothing is listed twice.
    reference = path("lib/libfoo");
    ASSERT_TRUE(readPrl(generator, reference, &err));
    EXPECT_EQ(var(generator, "DEFINES"), "KEEP FOO_B");
    EXPECT_EQ(var(generator, "VORN_PRL_INTERNAL_FILES"), "lib/libfoo.prl");
    EXPECT_EQ(var(generator, "VORN_INTERNAL_INCLUDED_FILES"), included);
}

TEST_F(LibraryPrlTest, MetaFileFoundUnderABackslashTargetSeparator)
{
    // A Windows target writes its paths with backslashes; the meta file beside
    // the library is still found on this machine.
    writePrl("lib/libfoo.prl", "VORN_PRL_TARGET = foo.lib\n");
    TestGenerator *generator = bind<>("");
    Option::dirSeparator = fromStd("\\");
    std::string reference = "lib\\libfoo";
    std::string err;
    ASSERT_TRUE(readPrl(generator, reference, &err)) << err;
    EXPECT_EQ(reference, "lib\\foo.lib");
    EXPECT_EQ(var(generator, "VORN_PRL_INTERNAL_FILES"), "lib\\libfoo.prl");
}

TEST_F(LibraryPrlTest, WhichReferencesAreReplaced)
{
    writePrl("usr/libbar.prl", "VORN_PRL_TARGET = libbar.so.2\n");
    writePrl("libloose.prl", "VORN_PRL_TARGET = libloose.so.3\n");
    writePrl("opt/x.prl", "VORN_PRL_TARGET = libx.so.1\n");
    writePrl("fw/libkit.prl", "VORN_PRL_TARGET = Kit\nVORN_PRL_CONFIG = lib_bundle\n");
    writePrl("bad/libnoext.prl", "VORN_PRL_TARGET = libnoext\nVORN_PRL_LIBS = -lm\n");
    writePrl("bad/libnotarget.prl", "VORN_PRL_LIBS = -lm\n");
    const struct
    {
        std::string reference;
        bool result;
        std::string after;
        std::string err;
    } cases[] = {
        // Found only once the extension is cut: merged, the name stays.
        { path("usr/libbar.so"), true, path("usr/libbar.so"), "" },
        // No directory at all: the whole reference is the file name.
        { "libloose", true, "libloose.so.3", "" },
        // The cut takes the last "." of the whole path, here in a directory name.
        { path("opt/x.d/libfoo"), true, path("opt/x.d/libfoo"), "" },
        // A bundle name needs no ".".
        { path("fw/libkit"), true, path("fw/Kit"), "" },
        { path("bad/libnoext"), true, path("bad/libnoext"),
            "Error: bad/libnoext.prl defines VORN_PRL_TARGET without extension\n" },
        { path("bad/libnotarget"), true, path("bad/libnotarget"),
            "Error: bad/libnotarget.prl does not define VORN_PRL_TARGET\n" },
        // No meta file either way.
        { path("none/libnone.so"), false, path("none/libnone.so"), "" },
        { path("none/libnone"), false, path("none/libnone"), "" },
    };
    for (const auto &c : cases) {
        TestGenerator *generator = bind<>("VORN_CURRENT_PRL_LIBS = untouched\n");
        std::string reference = c.reference;
        std::string err;
        EXPECT_EQ(readPrl(generator, reference, &err), c.result) << c.reference;
        EXPECT_EQ(reference, c.after) << c.reference;
        EXPECT_EQ(err, c.err) << c.reference;
        // The two target errors change nothing else: the libraries are merged.
        if (c.reference.find("bad/") != std::string::npos) {
            EXPECT_EQ(var(generator, "VORN_CURRENT_PRL_LIBS"), "-lm") << c.reference;
        }
        if (!c.result) {
            EXPECT_EQ(var(generator, "VORN_CURRENT_PRL_LIBS"), "untouched") << c.reference;
        }
    }
}

TEST_F(LibraryPrlTest, UnreadableMetaFile)
{
    sandbox.makeDirs("lib/libdir.prl");
    TestGenerator *generator = bind<>("VORN_CURRENT_PRL_LIBS = untouched\n");
    std::string reference = path("lib/libdir");
    std::string err;
    EXPECT_FALSE(readPrl(generator, reference, &err));
    const std::string expected = "Error processing meta file lib/libdir.prl\n";
    ASSERT_GE(err.size(), expected.size()) << err;
    EXPECT_EQ(err.substr(err.size() - expected.size()), expected);
    EXPECT_EQ(reference, path("lib/libdir"));
    EXPECT_EQ(var(generator, "VORN_CURRENT_PRL_LIBS"), "untouched");
    EXPECT_EQ(var(generator, "VORN_PRL_INTERNAL_FILES"), "");
}

TEST_F(LibraryPrlTest, KindsSwitchedOffByConfig)
{
    writePrl("k/libk.prl", "VORN_PRL_TARGET = libk.so.1\nVORN_PRL_LIBS = -lkdep\n");
    Option::debugLevel = 2;
    const std::string prl = "k/libk.prl";

    // Switching off libtool files leaves prl files alone.
    TestGenerator *readsPrl = bind<>("CONFIG = no_read_prl_libtool\n");
    std::string reference = path("k/libk");
    std::string err;
    EXPECT_TRUE(readPrl(readsPrl, reference, &err));
    EXPECT_EQ(var(readsPrl, "VORN_CURRENT_PRL_LIBS"), "-lkdep");

    // The file is now answered from the cache, and keeps its kind there.
    TestGenerator *skipsPrl = bind<>("CONFIG = no_read_prl_vorn\nVORN_CURRENT_PRL_LIBS = mine\n");
    reference = path("k/libk");
    EXPECT_FALSE(readPrl(skipsPrl, reference, &err));
    EXPECT_NE(err.find("DEBUG 2: Ignored meta file " + prl + " [vorn]\n"), std::string::npos)
        << err;
    EXPECT_EQ(reference, path("k/libk"));
    EXPECT_EQ(var(skipsPrl, "VORN_CURRENT_PRL_LIBS"), "mine");
    EXPECT_EQ(var(skipsPrl, "VORN_PRL_INTERNAL_FILES"), "");

    // A spec whose meta files are libtool files: no_read_prl_libtool skips them.
    writeFile(path("t/libt.la"), "dlname='libt.so.4'\nlibdir='/nonexistent'\n");
    Option::prlExtension = fromStd(".la");
    TestGenerator *skipsLibtool = bind<>("CONFIG = no_read_prl_libtool\n");
    reference = path("t/libt");
    EXPECT_FALSE(readPrl(skipsLibtool, reference, &err));
    EXPECT_NE(err.find("DEBUG 2: Ignored meta file t/libt.la [libtool]\n"), std::string::npos)
        << err;
}

TEST_F(LibraryPrlTest, FixLibFlagsGoesThroughTheVirtualSlot)
{
    FlagFixingGenerator *generator
        = bind<FlagFixingGenerator>("LIBS_A = -lz -L/opt/lib libz.a\nLIBS_EMPTY =\n");
    EXPECT_EQ(joined(generator->fixLibFlags(ProKey("LIBS_A"))),
        "fixed:-lz fixed:-L/opt/lib fixed:libz.a");
    EXPECT_TRUE(generator->fixLibFlags(ProKey("LIBS_EMPTY")).isEmpty());
    EXPECT_TRUE(generator->fixLibFlags(ProKey("LIBS_UNSET")).isEmpty());
    EXPECT_EQ(generator->fixCalls, 3);
}

TEST_F(LibraryPrlTest, SpecDirIsFixedOnce)
{
    TestGenerator *generator = bind<>("");
    VornProject *project = generator->boundProject();
    project->specDir = fromStd(path("mkspecs/linux-g++"));
    const ZString first = generator->specDir();
    EXPECT_EQ(toStd(first), "mkspecs/linux-g++");
    project->specDir = fromStd(path("mkspecs/other"));
    EXPECT_EQ(toStd(generator->specDir()), "mkspecs/linux-g++");
}

} // namespace
