// Where the user's settings files live, by XDG_CONFIG_HOME and HOME. The
// directories are fixed on first use, so every case runs in a child process.
#include "fstestutil.h"
#include "zsettings.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

namespace {

TEST(ZSettingsXdg, UserDirectoryFromTheEnvironment)
{
    struct Case
    {
        const char *xdg; // null: unset
        const char *expected;
    };
    // The expected paths show the rules: an empty value counts as unset, a relative one is taken
    // below HOME, so "cfg" gives /home/someone/cfg, and an absolute one such as "/x" is used as it
    // stands.
    const Case cases[] = {
        { nullptr, "/home/someone/.config/RaDovered/Vorn.conf" },
        { "", "/home/someone/.config/RaDovered/Vorn.conf" },
        { "cfg", "/home/someone/cfg/RaDovered/Vorn.conf" },
        { "/x", "/x/RaDovered/Vorn.conf" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // The child answers by its exit status, since a failed expectation inside it would not
        // reach the parent. The empty pattern accepts whatever it prints, so the name on stderr is
        // there only to be shown when the case fails.
        EXPECT_EXIT(
            {
                setenv("HOME", "/home/someone", 1);
                if (c.xdg)
                    setenv("XDG_CONFIG_HOME", c.xdg, 1);
                else
                    unsetenv("XDG_CONFIG_HOME");
                ZSettings settings(ZSettings::UserScope, ZString("RaDovered"), ZString("Vorn"));
                settings.setFallbacksEnabled(false);
                const std::string name = fstest::str(settings.fileName());
                fprintf(stderr, "%s\n", name.c_str());
                _exit(name == c.expected ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST(ZSettingsXdg, MissingOrganisationAndApplication)
{
    // A null organisation is replaced by a fixed name, and a null application drops the directory
    // level: the file stands directly in XDG_CONFIG_HOME.
    EXPECT_EXIT(
        {
            setenv("XDG_CONFIG_HOME", "/nowhere", 1);
            ZSettings withoutApp(ZSettings::UserScope, ZString(), ZString());
            const bool ok
                = fstest::str(withoutApp.fileName()) == "/nowhere/Unknown Organization.conf";
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
