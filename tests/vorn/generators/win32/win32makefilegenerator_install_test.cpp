// The install commands of the built target of a Windows makefile: which entries
// and templates get them, an application, a DLL with its meta files and import
// library in order, a plugin, a static library, "dlltarget" and "no_dll"; the
// uninstall items; and the commands in the install rules the base writes.
#include "win32fixture.h"

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

class Win32InstallTest : public Win32Fixture
{
protected:
    Win32InstallTest() { useSpec("win32-msvc"); }

    // The base set-up runs too: it makes the make-directory command.
    Win32TestGenerator *bindFull(
        const std::string &text, const std::function<void(VornProject *)> &adjust = nullptr)
    {
        return bindWin32(text, adjust, [](Win32TestGenerator *g) { g->baseInit = true; });
    }

    static std::string install(Win32TestGenerator *generator, const char *entry)
    {
        return toStd(generator->defaultInstallCommands(fromStd(entry)));
    }

    // The uninstall values joined as the install-rules writer joins them.
    static std::string uninstall(Win32TestGenerator *generator, const char *entry)
    {
        const ProStringList list
            = generator->boundProject()->values(ProKey(fromStd(std::string(entry) + ".uninstall")));
        return toStd(list.join(ZChar(' ')));
    }
};

const char mkdirPkgconfig[] = "@if not exist \"$(INSTALL_ROOT)\\usr\\lib\\pkgconfig\" mkdir "
                              "\"$(INSTALL_ROOT)\\usr\\lib\\pkgconfig\" & if not exist "
                              "\"$(INSTALL_ROOT)\\usr\\lib\\pkgconfig\" exit 1";

TEST_F(Win32InstallTest, EntriesAndTemplatesWithoutCommands)
{
    const struct
    {
        const char *project;
        const char *entry;
    } cases[] = {
        { "TEMPLATE = app\n", "docs" },
        { "TEMPLATE = app\n", "Target" },
        { "TEMPLATE = app\n", "dlltarget" },
        { "TEMPLATE = lib\nCONFIG += staticlib\n", "dlltarget" },
        { "TEMPLATE = aux\n", "target" },
        { "TEMPLATE = aux\nCONFIG += shared\n", "dlltarget" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.project) + c.entry);
        Win32TestGenerator *generator = bindFull(std::string(c.project) + c.entry
            + ".path = /usr/lib\n" + c.entry + ".uninstall = keep\n");
        EXPECT_EQ(install(generator, c.entry), "");
        EXPECT_EQ(uninstall(generator, c.entry), "keep");
    }
    // subdirs: the set-up of this test generator would not stop; the commands
    // are asked of a subdirs project directly.
    Win32TestGenerator *generator = bindFull("TEMPLATE = app\ntarget.path = /usr/bin\n");
    setValues(generator->boundProject(), "TEMPLATE", { fromStd("subdirs") });
    EXPECT_EQ(install(generator, "target"), "");
}

TEST_F(Win32InstallTest, Application)
{
    Win32TestGenerator *generator
        = bindFull("TEMPLATE = app\nTARGET = app\ntarget.path = /usr/bin\n");
    EXPECT_EQ(install(generator, "target"),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"");
    EXPECT_EQ(
        uninstall(generator, "target"), "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"");

    // A second call appends its items again, after a separating value.
    install(generator, "target");
    EXPECT_EQ(uninstall(generator, "target"),
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\" \n\t -$(DEL_FILE) "
        "\"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"");

    // A destination with a blank is quoted; a path ending in the separator gets
    // no second one.
    generator = bindFull("TEMPLATE = app\nTARGET = app\ntarget.path = \"/opt/my app/\"\n");
    EXPECT_EQ(install(generator, "target"),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\opt\\my app\\$(TARGET)\"");
}

TEST_F(Win32InstallTest, SharedLibraryInOrder)
{
    const std::string project
        = "TEMPLATE = lib\nTARGET = foo\nCONFIG += shared create_prl create_pc\n"
          "VORN_PKGCONFIG_DESTDIR = pkgconfig\n"
          "target.path = /usr/lib\ndlltarget.path = /usr/bin\n";
    const auto prlWritten = [](VornProject *project) {
        setValues(project, "VORN_INTERNAL_PRL_FILE", { fromStd("build/foo.prl") });
    };
    Win32TestGenerator *generator = bindFull(project, prlWritten);
    EXPECT_EQ(install(generator, "target"),
        "$(INSTALL_FILE) build/foo.prl \"$(INSTALL_ROOT)\\usr\\lib\\foo.prl\"\n\t"
            + std::string(mkdirPkgconfig)
            + "\n\t$(INSTALL_FILE) pkgconfig\\foo.pc "
              "\"$(INSTALL_ROOT)\\usr\\lib\\pkgconfig\\foo.pc\""
              "\n\t$(INSTALL_FILE) $(DESTDIR)foo.lib \"$(INSTALL_ROOT)\\usr\\lib\\foo.lib\""
              "\n\t$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\lib\\$(TARGET)\"");
    EXPECT_EQ(uninstall(generator, "target"),
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\lib\\foo.prl\" \n\t "
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\lib\\pkgconfig\\foo.pc\" \n\t "
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\lib\\foo.lib\" \n\t "
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\lib\\$(TARGET)\"");

    // no_dll leaves the DLL to a dlltarget entry with a directory of its own.
    generator
        = bindFull(project + "target.CONFIG = no_dll\ndlltarget.CONFIG = no_dll\n", prlWritten);
    const std::string commands = install(generator, "target");
    EXPECT_EQ(commands.find("$(DESTDIR_TARGET)"), std::string::npos) << commands;
    EXPECT_NE(commands.find("$(DESTDIR)foo.lib"), std::string::npos) << commands;
    EXPECT_EQ(install(generator, "dlltarget"),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"");
    EXPECT_EQ(
        uninstall(generator, "dlltarget"), "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"");

    // The import library comes from DESTDIR as the set-up left it; the whole
    // source is quoted when it has a blank.
    generator = bindFull("TEMPLATE = lib\nTARGET = foo\nVERSION = 2\ntarget.path = /usr/lib\n",
        [](VornProject *project) { setValues(project, "DESTDIR", { fromStd("my out/") }); });
    EXPECT_EQ(install(generator, "target"),
        "$(INSTALL_FILE) \"my out\\foo2.lib\" \"$(INSTALL_ROOT)\\usr\\lib\\foo2.lib\""
        "\n\t$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\lib\\$(TARGET)\"");
}

TEST_F(Win32InstallTest, PluginAndStaticLibrary)
{
    Win32TestGenerator *generator = bindFull(
        "TEMPLATE = lib\nTARGET = foo\nCONFIG += shared plugin\ntarget.path = /usr/lib\n");
    EXPECT_EQ(install(generator, "target"),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\lib\\$(TARGET)\"");

    // Meta files and the archive, no import library; without a prl file written
    // none is installed.
    generator = bindFull("TEMPLATE = lib\nTARGET = foo\nCONFIG += staticlib create_prl create_pc\n"
                         "target.path = /usr/lib\nVORN_PKGCONFIG_DESTDIR = pkgconfig\n");
    EXPECT_EQ(install(generator, "target"),
        std::string(mkdirPkgconfig)
            + "\n\t$(INSTALL_FILE) pkgconfig\\foo.pc "
              "\"$(INSTALL_ROOT)\\usr\\lib\\pkgconfig\\foo.pc\""
              "\n\t$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\lib\\$(TARGET)\"");

    // no_install_prl keeps the prl file back.
    generator
        = bindFull("TEMPLATE = lib\nTARGET = foo\nCONFIG += staticlib create_prl no_install_prl\n"
                   "target.path = /usr/lib\n",
            [](VornProject *project) {
                setValues(project, "VORN_INTERNAL_PRL_FILE", { fromStd("foo.prl") });
            });
    EXPECT_EQ(install(generator, "target"),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\lib\\$(TARGET)\"");
}

TEST_F(Win32InstallTest, CommandsInTheInstallRules)
{
    Win32TestGenerator *generator
        = bindFull("TEMPLATE = app\nTARGET = app\ntarget.path = /usr/bin\nINSTALLS += target\n");
    const std::string text
        = writeText([&](ZTextStream &t) { generator->writeInstallRules(t, false); });
    EXPECT_NE(
        text.find(
            "\n\t$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"\n"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find("\n\t-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"\n"), std::string::npos)
        << text;
}

} // namespace
