// The project-file primitives: object keys (SHA-1 of the UTF-8 name, checked
// against Python's hashlib for names outside ASCII), setting lines with their
// quoting, the escapes of quoted values, the collection of "$(NAME)" references
// and the lookup of programs in PATH.
#include "xcodefixture.h"

#include <stdlib.h>

namespace {

using makefilefixture::fromStd;
using makefilefixture::toStd;
using xcodetest::joined;
using xcodetest::var;

class XcodePrimitivesTest : public XcodeFixture
{
protected:
    // Each project gets a file of its own: the parser keeps what it read per file.
    TestXcodeGenerator *generator(const std::string &extra = "")
    {
        return bindXcode("TEMPLATE = app\nTARGET = app\n" + extra,
            "p" + std::to_string(++projectCount) + ".pro");
    }
    int projectCount = 0;
};

ZString utf8(const char *text)
{
    return ZString::fromUtf8(text);
}

TEST_F(XcodePrimitivesTest, ObjectKeys)
{
    TestXcodeGenerator *g = generator();
    EXPECT_EQ(toStd(g->objectKey(utf8("abc"))), "A9993E364706816ABA3E2571");
    EXPECT_EQ(toStd(g->objectKey(ZString())), "DA39A3EE5E6B4B0D3255BFEF");

    // A name is hashed once: a key planted in the cache is what comes back.
    g->objectKeyCache.insert(utf8("abc"), utf8("PLANTED"));
    EXPECT_EQ(toStd(g->objectKey(utf8("abc"))), "PLANTED");

    // Readable keys: the names themselves, and the cache is left alone.
    TestXcodeGenerator *readable = generator("CONFIG += no_pb_munge_key\n");
    EXPECT_EQ(toStd(readable->objectKey(utf8("VORN_PBX_ROOT"))), "VORN_PBX_ROOT");
    EXPECT_EQ(toStd(readable->objectKey(ZString())), "");
    EXPECT_FALSE(readable->objectKeyCache.contains(utf8("VORN_PBX_ROOT")));
}

TEST_F(XcodePrimitivesTest, ObjectKeysOfNamesOutsideAsciiMatchPythonHashlib)
{
    if (!haveTool("python3"))
        GTEST_SKIP() << "needs python3";
    // Latin-1 letters, other scripts, and characters outside the basic plane
    // (surrogate pairs in UTF-16): the digest is of the UTF-8 bytes.
    const char *const names[] = {
        "/src/caf\xc3\xa9.cpp",
        "\xc3\x86r\xc3\xb8/\xc3\x9f.h",
        "/p/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.cpp",
        "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82",
        "\xce\xb1\xce\xb2\xce\xb3/\xce\xb4.mm",
        "/x/\xf0\x9f\x98\x80 emoji.cpp",
        "\xf0\x9d\x84\x9e music",
        "\xc2\xa0no-break space",
        "\xe2\x82\xac price",
        "bom \xef\xbb\xbf inside",
        "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
        "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85.c",
        "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87",
        "\xea\xb0\x80\xeb\x82\x98\xeb\x8b\xa4",
        "\xef\xbf\xbd replacement",
        "\xc3\xbf\xc3\xbe",
        "VORN_PBX_BUNDLE_DATA_FILE.data-/r/\xc3\xa5.txt",
        "\xf4\x8f\xbf\xbf last",
        "e\xcc\x81 combining",
        "\xe3\x82\xab\xe3\x82\xbf\xe3\x82\xab\xe3\x83\x8a.h",
    };
    std::string list;
    for (const char *name : names)
        list += std::string(name) + "\n";
    const std::string listFile = sandbox.root + "/names.txt";
    fstest::writeFileMakingFolders(listFile, list);
    int status = 0;
    const std::string digests = xcodetest::capture("python3 -c "
            + shellQuoted(
                "import hashlib, sys\n"
                "for line in open(sys.argv[1], encoding='utf-8').read().split('\\n')[:-1]:\n"
                "    print(hashlib.sha1(line.encode('utf-8')).hexdigest()[:24].upper())\n")
            + " " + listFile,
        &status);
    ASSERT_EQ(status, 0) << digests;

    TestXcodeGenerator *g = generator();
    std::istringstream expected(digests);
    for (const char *name : names) {
        std::string key;
        std::getline(expected, key);
        EXPECT_EQ(toStd(g->objectKey(utf8(name))), key) << name;
    }
}

TEST_F(XcodePrimitivesTest, SettingLines)
{
    TestXcodeGenerator *g = generator();
    const int bare = ProjectBuilderMakefileGenerator::Bare;
    const int list = ProjectBuilderMakefileGenerator::List;
    const struct
    {
        const char *name;
        std::vector<const char *> values;
        int flags;
        int indent;
        const char *expected;
    } cases[] = {
        { "isa", { "PBXGroup" }, bare, 0, "isa = PBXGroup" },
        { "name", { "Sources" }, 0, 0, "name = \"Sources\"" },
        { "name", {}, 0, 0, "name = \"\"" },
        { "name", { "" }, bare, 0, "name = " },
        // Without List every value is joined by one blank, empty ones included.
        { "script", { "a", "", "b" }, 0, 0, "script = \"a  b\"" },
        { "files", {}, list, 4, "files = (\n\t\t\t\t)" },
        { "files", { "", "" }, list, 4, "files = (\n\t\t\t\t)" },
        { "children", { "", "A", "", "B", "" }, list, 4,
            "children = (\n\t\t\t\t\"A\",\n\t\t\t\t\"B\")" },
        { "children", { "A", "B" }, list | bare, 2, "children = (\n\t\tA,\n\t\tB)" },
        { "buildRules", {}, list, 0, "buildRules = (\n)" },
        { "OTHER_LDFLAGS", { "-lz" }, list, 6, "OTHER_LDFLAGS = (\n\t\t\t\t\t\t\"-lz\")" },
        // Names of other characters than ASCII letters, digits and "_" are quoted.
        { "Build_2", { "x" }, 0, 0, "Build_2 = \"x\"" },
        { "a.b", { "x" }, 0, 0, "\"a.b\" = \"x\"" },
        { "two words", { "x" }, 0, 0, "\"two words\" = \"x\"" },
        { "CODE_SIGN_IDENTITY[sdk=macosx*]", { "-" }, 0, 0,
            "\"CODE_SIGN_IDENTITY[sdk=macosx*]\" = \"-\"" },
        { "", { "x" }, 0, 0, " = \"x\"" },
        { "caf\xc3\xa9", { "x" }, 0, 0, "\"caf\\U00e9\" = \"x\"" },
    };
    for (const auto &c : cases) {
        ProStringList values;
        for (const char *value : c.values)
            values.append(ProString(utf8(value)));
        EXPECT_EQ(toStd(g->writeSetting(utf8(c.name), values, c.flags, c.indent)), c.expected)
            << c.name;
    }
    // The one-value form is the list form over one value.
    EXPECT_EQ(toStd(g->writeSetting(utf8("path"), ProString(utf8("/a b")))), "path = \"/a b\"");
    EXPECT_EQ(toStd(g->writeSetting(utf8("files"), ProString(utf8("K")), list, 4)),
        "files = (\n\t\t\t\t\"K\")");
}

TEST_F(XcodePrimitivesTest, QuotedValues)
{
    const struct
    {
        std::u16string text;
        const char *expected;
    } cases[] = {
        { u"", "\"\"" },
        { u"plain text", "\"plain text\"" },
        { u"a\tb\"c\\d", "\"a\\tb\\\"c\\\\d\"" },
        { u"\b\n\r", "\"\\b\\n\\r\"" },
        { u"\x7f~ ", "\"\x7f~ \"" },
        { u"\x1f\x01", "\"\\U001f\\U0001\"" },
        { u"\u00e9t\u00e9", "\"\\U00e9t\\U00e9\"" },
        { u"\u20ac\uffff", "\"\\U20ac\\Uffff\"" },
        { u"\U0001F600", "\"\\Ud83d\\Ude00\"" },
        { u"$(SRCROOT)/{a};", "\"$(SRCROOT)/{a};\"" },
    };
    for (const auto &c : cases) {
        const ZString text = ZString::fromUtf16(c.text.data(), int(c.text.size()));
        EXPECT_EQ(toStd(ProjectBuilderMakefileGenerator::quotedSettingValue(text)), c.expected)
            << toStd(text);
    }
}

TEST_F(XcodePrimitivesTest, VariableReferences)
{
    const struct
    {
        const char *text;
        const char *recorded; // VORN_PBX_VARS afterwards, from empty
    } cases[] = {
        { "no references", "" },
        { "$(SRCROOT)/lib", "SRCROOT" },
        // Each reference ends at its first ")".
        { "$(A)/$(B)", "A B" },
        { "$(A) and $(A) again", "A" },
        { "$(A$(B))", "A$(B" },
        { "$(unclosed", "" },
        { "$$(X) $(", "X" },
        { "$(ARCHS_STANDARD)$()", "ARCHS_STANDARD " },
        { ")( $ (A)", "" },
    };
    for (const auto &c : cases) {
        TestXcodeGenerator *g = generator();
        VornProject *project = g->boundProject();
        project->valuesRef(ProKey("VORN_PBX_VARS")).clear();
        const ZString text = utf8(c.text);
        EXPECT_EQ(toStd(g->collectVarRefs(text)), c.text);
        EXPECT_EQ(var(project, "VORN_PBX_VARS"), c.recorded) << c.text;
    }

    // The list and variable forms return their input and record in order; the
    // variable form leaves the variable behind, empty, when it did not exist.
    TestXcodeGenerator *g = generator("PATHS = $(B)/x plain $(A)\n");
    VornProject *project = g->boundProject();
    project->valuesRef(ProKey("VORN_PBX_VARS")) = ProStringList(ProString(utf8("A")));
    EXPECT_EQ(joined(g->collectVarRefs(ProKey("PATHS"))), "$(B)/x plain $(A)");
    EXPECT_EQ(var(project, "VORN_PBX_VARS"), "A B");
    EXPECT_TRUE(g->collectVarRefs(ProKey("NO_SUCH_VARIABLE")).isEmpty());
    EXPECT_TRUE(project->variables().contains(ProKey("NO_SUCH_VARIABLE")));
    const ProStringList values = { ProString(utf8("$(C)")), ProString(utf8("")) };
    EXPECT_EQ(joined(g->collectVarRefs(values), "|"), "$(C)|");
    EXPECT_EQ(var(project, "VORN_PBX_VARS"), "A B C");
}

// PATH for one test, restored afterwards.
class PathOverride
{
public:
    explicit PathOverride(const std::string &path)
    {
        const char *old = getenv("PATH");
        hadPath = old != nullptr;
        saved = old ? old : "";
        setenv("PATH", path.c_str(), 1);
    }
    ~PathOverride()
    {
        if (hadPath)
            setenv("PATH", saved.c_str(), 1);
        else
            unsetenv("PATH");
    }

private:
    bool hadPath;
    std::string saved;
};

TEST_F(XcodePrimitivesTest, ProgramsInPath)
{
    TestXcodeGenerator *g = generator();
    sandbox.write("a/only-a", "");
    sandbox.write("a/both", "");
    sandbox.write("b/both", "");
    sandbox.write("b/only-b", "");
    // A name below the root that only the sandbox holds (system folders such as
    // /bin are seen through the target root under an emulator): the root holds
    // it as the absolute path of c/prog, and b under the same relative name.
    sandbox.write("c/prog", "");
    const std::string underRoot = path("c/prog").substr(1);
    sandbox.write("b/" + underRoot, "");
    const std::string a = path("a");
    const std::string b = path("b");
    const PathOverride override(a + "::" + b);
    const struct
    {
        std::string program;
        std::string expected;
    } cases[] = {
        { "only-a", a + "/only-a" },
        { "both", a + "/both" },
        { "only-b", b + "/only-b" },
        // The empty entry stands for the root, tried between a and b.
        { underRoot, "/" + underRoot },
        { "missing", "missing" },
        { "/no/such/cc", "/no/such/cc" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(toStd(g->findProgramInPath(ProString(fromStd(c.program)))), c.expected)
            << c.program;
}

} // namespace
