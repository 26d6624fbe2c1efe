// Project GUIDs: the name-based GUID of a path (checked against Python's uuid and
// hashlib over a few hundred random paths, non-ASCII ones included), the GUID a
// project gives, and the text a project file carries.
#include "generators/win32/vcprojgenerator.h"

#include "../generatortesttools.h"
#include "runcaches.h"
#include "vcprojwritertesttools.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

class VcprojGeneratorGuid : public GeneratorTest
{
protected:
    void SetUp() override
    {
        Option::dirSeparator = ZStringLiteral("\\");
        clearCaches();
    }

    VcprojGenerator *generatorFor(const std::string &variables)
    {
        return bind<VcprojGenerator>("TEMPLATE = vcapp\nTARGET = t\n" + variables);
    }

    static std::string text(const ZUuid &guid)
    {
        return toStd(VcprojGenerator::storedGuidForm(guid));
    }
};

TEST_F(VcprojGeneratorGuid, FromTheMakefileName)
{
    VcprojGenerator *generator = generatorFor("VORN_MAKEFILE = abc\n");
    EXPECT_EQ(text(generator->projectGuid(ZString())), "{363E99A9-0647-3A81-BA3E-25717850C26C}");
    EXPECT_EQ(var(generator, "GUID"), "{363E99A9-0647-3A81-BA3E-25717850C26C}");
    EXPECT_EQ(toStd(generator->projectGuidText()), "{363E99A9-0647-3A81-BA3E-25717850C26C}");
}

TEST_F(VcprojGeneratorGuid, SourceOfTheGuid)
{
    // The name-based GUIDs of "x.vcproj" and of the empty text (the digest of no
    // bytes), as Python's uuid gives them.
    const std::string ofPath = "{D0396C9A-98F5-330B-ACB9-8C9DC6C8791B}";
    const std::string ofNothing = "{EEA339DA-6B5E-3D4B-B255-BFEF95601890}";
    struct Case
    {
        const char *variables;
        const char *path;
        std::string guid;
    };
    const Case cases[] = {
        // A valid GUID of the project is kept (in its stored form) when no path is given.
        { "GUID = 0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d\n", "",
            "{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}" },
        { "GUID = {0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}trailing\n", "",
            "{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}" },
        // A path wins over the project's GUID.
        { "GUID = 0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d\n", "x.vcproj", ofPath },
        // A GUID that does not parse, or is all zeros, counts as none.
        { "GUID = not-a-guid\nVORN_MAKEFILE = x.vcproj\n", "", ofPath },
        { "GUID = 00000000-0000-0000-0000-000000000000\nVORN_MAKEFILE = x.vcproj\n", "", ofPath },
        // Nothing at all: the GUID of the empty text, not a random one.
        { "", "", ofNothing },
        // Separators are fixed first; letter case is not.
        { "", "dir/x.vcproj", "" },
    };
    for (const Case &c : cases) {
        VcprojGenerator *generator = generatorFor(c.variables);
        const std::string guid = text(generator->projectGuid(ZString::fromLatin1(c.path)));
        if (!c.guid.empty()) {
            EXPECT_EQ(guid, c.guid) << c.variables << " " << c.path;
        }
        EXPECT_EQ(var(generator, "GUID"), guid) << c.variables << " " << c.path;
    }

    VcprojGenerator *generator = generatorFor("");
    EXPECT_EQ(text(generator->projectGuid(ZStringLiteral("dir/x.vcproj"))),
        text(generator->projectGuid(ZStringLiteral("dir\\x.vcproj"))));
    EXPECT_EQ(text(generator->projectGuid(ZStringLiteral("dir/./x.vcproj"))),
        text(generator->projectGuid(ZStringLiteral("dir\\x.vcproj"))));
    EXPECT_NE(text(generator->projectGuid(ZStringLiteral("Dir\\x.vcproj"))),
        text(generator->projectGuid(ZStringLiteral("dir\\x.vcproj"))));
}

TEST_F(VcprojGeneratorGuid, ProjectFileText)
{
    // VORN_UUID is taken as written, and GUID is left alone.
    VcprojGenerator *generator = generatorFor("VORN_UUID = my-own-id\nGUID = keep\n");
    EXPECT_EQ(toStd(generator->projectGuidText()), "my-own-id");
    EXPECT_EQ(var(generator, "GUID"), "keep");

    generator = generatorFor("VORN_MAKEFILE = abc\nGUID = 0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d\n");
    EXPECT_EQ(toStd(generator->projectGuidText()), "{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}");
}

const char pythonGuids[] = "import sys, hashlib, uuid\n"
                           "for line in open(sys.argv[1], encoding='utf-8'):\n"
                           "    path = line.rstrip('\\n')\n"
                           "    digest = hashlib.sha1(path.encode('utf-8')).digest()\n"
                           "    guid = uuid.UUID(bytes_le=digest[:16], version=3)\n"
                           "    print('{' + str(guid).upper() + '}')\n";

TEST_F(VcprojGeneratorGuid, AgreesWithPythonOverRandomPaths)
{
    if (!haveTool("python3"))
        GTEST_SKIP() << "needs python3";
    // Components of letters, digits, blanks and non-ASCII characters (one beyond
    // the 16-bit range), joined by the target's separator: paths that fixing
    // leaves as they are, so that Python hashes the same text.
    const char *const pieces[] = { "a", "Z", "7", "-", "_", " ", "src", "\xc3\xa9", "\xc3\x9f",
        "\xe4\xb8\xad", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "Lib" };
    std::mt19937 random(20261227);
    std::vector<ZString> paths;
    std::string lines;
    for (int i = 0; i < 300; ++i) {
        std::string path;
        const int components = 1 + int(random() % 4);
        for (int c = 0; c < components; ++c) {
            if (c)
                path += "\\";
            const int length = 1 + int(random() % 6);
            for (int k = 0; k < length; ++k)
                path += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        }
        // Blanks at either end would be taken as they are, but keep the lines plain.
        if (path.front() == ' ' || path.back() == ' ')
            path = "p" + path + "q";
        const ZString text = ZString::fromUtf8(path.c_str());
        ASSERT_EQ(toStd(Option::fixPathString(text, 11)), toStd(text)) << path;
        paths.push_back(text);
        lines += path + "\n";
    }
    TemporaryTextFile input(lines);
    TemporaryTextFile script(pythonGuids);
    ASSERT_TRUE(input.isValid() && script.isValid());
    int status = 0;
    const std::string expected
        = outputOf(std::string("python3 ") + script.path() + " " + input.path(), &status);
    ASSERT_EQ(status, 0) << expected;

    VcprojGenerator *generator = generatorFor("");
    std::string computed;
    for (const ZString &path : paths) {
        const std::string guid = text(generator->projectGuid(path));
        computed += guid + "\n";
        // Version 3 and the RFC variant.
        EXPECT_EQ(guid[15], '3') << guid;
        EXPECT_NE(std::string("89AB").find(guid[20]), std::string::npos) << guid;
    }
    EXPECT_EQ(computed, expected);
}

} // namespace
