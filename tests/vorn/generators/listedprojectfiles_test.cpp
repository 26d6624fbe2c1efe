// The files a solution or an Xcode "subdirs" project lists: each once, a repeat
// from another project file warned about, and the project file a listing names.
#include "generators/listedprojectfiles.h"

#include "../outputcapture.h"
#include "makefilefixture.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace {

TEST(ListedProjectFiles, EachFileOnceAndARepeatFromAnotherProjectWarned)
{
    const int savedMask = Option::warningMask;
    Option::warningMask = WarnLogic;
    const struct
    {
        const char *file;
        const char *projectFile;
        bool listed;
        const char *warning;
    } calls[] = {
        { "/w/a/a.vcxproj", "/w/a/a.pro", true, "" },
        { "/w/b/b.vcxproj", "/w/b/b.pro", true, "" },
        // The same project met again (through two nested projects) says nothing.
        { "/w/a/a.vcxproj", "/w/a/a.pro", false, "" },
        { "/w/a/a.vcxproj", "/w/a/alt.pro", false,
            "WARNING: Ignored (listed already for /w/a/a.pro) '/w/a/a.vcxproj' of /w/a/alt.pro\n" },
        // The first project keeps the file.
        { "/w/a/a.vcxproj", "/w/a/a.pro", false, "" },
        // Another spelling of the same file is the same file.
        { "/w/a/./a.vcxproj", "/w/a/alt.pro", false,
            "WARNING: Ignored (listed already for /w/a/a.pro) '/w/a/./a.vcxproj' of "
            "/w/a/alt.pro\n" },
        { "/w/a/../a/a.vcxproj", "/w/a/./a.pro", false, "" },
    };
    ListedProjectFiles files;
    for (const auto &call : calls) {
        bool listed = !call.listed;
        const std::string warning = capturedStderr([&] {
            listed = files.listOnce(
                ZString::fromLatin1(call.file), ZString::fromLatin1(call.projectFile));
        });
        EXPECT_EQ(listed, call.listed) << call.file << " " << call.projectFile;
        EXPECT_EQ(warning, call.warning) << call.file << " " << call.projectFile;
    }

    // A folder reached through a symbolic link holds the same files; the name
    // first listed is told back.
    VornSandbox sandbox;
    sandbox.write("x/t.vcxproj", "");
    ASSERT_EQ(symlink("x", (sandbox.dir + "/y").c_str()), 0);
    const ZString first = ZString::fromLatin1((sandbox.dir + "/x/t.vcxproj").c_str());
    const ZString viaLink = ZString::fromLatin1((sandbox.dir + "/y/t.vcxproj").c_str());
    const ZString projectFile = ZString::fromLatin1((sandbox.dir + "/x/x.pro").c_str());
    EXPECT_TRUE(files.listOnce(first, projectFile));
    ZString listedAs;
    EXPECT_FALSE(files.listOnce(
        viaLink, ZString::fromLatin1((sandbox.dir + "/y/x.pro").c_str()), &listedAs));
    EXPECT_EQ(listedAs, first);

    // Without logic warnings a repeat is refused silently.
    Option::warningMask = 0;
    const std::string warning = capturedStderr([&] {
        EXPECT_FALSE(files.listOnce(
            ZString::fromLatin1("/w/b/b.vcxproj"), ZString::fromLatin1("/w/b/other.pro")));
    });
    EXPECT_EQ(warning, "");
    Option::warningMask = savedMask;
}

class ListedProjectFileOf : public MakefileFixture
{ };

// The file name as read, in the clean absolute directory it was read in.
TEST_F(ListedProjectFileOf, FileNameInTheDirectoryItWasReadIn)
{
    sandbox.makeDirs("sub");
    for (const char *name : { "p.pro", "sub/../p.pro" }) {
        const VornProject *project = read("TEMPLATE = app\n", name);
        EXPECT_EQ(makefilefixture::toStd(ListedProjectFiles::projectFileOf(project)), path("p.pro"))
            << name;
    }
}

} // namespace
