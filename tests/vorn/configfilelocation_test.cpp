// Where the install-path lookup finds "zu.conf": the file of -zuconf, else the
// one beside the program itself.
#include "configfilelocation.h"

#include "../stdtext.h"
#include "option.h"
#include "vornglobals.h"
#include "vornprogram.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(ConfigFileLocation, FromTheOptionElseBesideTheProgram)
{
    VornGlobals globals;
    VornGlobals *saved = Option::globals;
    Option::globals = &globals;
    EXPECT_TRUE(configFileLocation().isNull());
    globals.vornPath = ZString(ZLatin1String("/opt/x/bin/vorn"));
    EXPECT_EQ(toStd(configFileLocation()), "/opt/x/bin/zu.conf");
    globals.zuConfFile = ZString(ZLatin1String("/etc/my-zu.conf"));
    EXPECT_EQ(toStd(configFileLocation()), "/etc/my-zu.conf");
    Option::globals = saved;
}

// The file beside the program is beside the program itself: a symbolic link to
// it, or a chain of them, is resolved; a path that does not exist is taken as given.
TEST(ConfigFileLocation, ResolvesLinksToTheProgram)
{
    VornSandbox sandbox;
    sandbox.write("inst/bin/vorn", "");
    sandbox.makeDirs("usr/bin");
    sandbox.makeDirs("other");
    ASSERT_EQ(
        symlink((sandbox.dir + "/inst/bin/vorn").c_str(), (sandbox.dir + "/usr/bin/vorn").c_str()),
        0);
    ASSERT_EQ(symlink("../inst/bin/vorn", (sandbox.dir + "/other/relative").c_str()), 0);
    ASSERT_EQ(symlink("../usr/bin/vorn", (sandbox.dir + "/other/chain").c_str()), 0);
    ASSERT_EQ(symlink("../inst/bin", (sandbox.dir + "/other/bindir").c_str()), 0);
    const struct
    {
        const char *program;
        const char *location;
    } cases[] = {
        { "inst/bin/vorn", "inst/bin/zu.conf" },
        { "usr/bin/vorn", "inst/bin/zu.conf" },
        { "other/relative", "inst/bin/zu.conf" },
        { "other/chain", "inst/bin/zu.conf" },
        { "other/bindir/vorn", "inst/bin/zu.conf" },
        { "usr/bin/missing", "usr/bin/zu.conf" },
    };
    VornGlobals globals;
    VornGlobals *saved = Option::globals;
    Option::globals = &globals;
    for (const auto &c : cases) {
        globals.vornPath = fromStd(sandbox.dir + "/" + c.program);
        EXPECT_EQ(toStd(configFileLocation()), sandbox.dir + "/" + c.location) << c.program;
    }
    Option::globals = saved;
}

} // namespace
