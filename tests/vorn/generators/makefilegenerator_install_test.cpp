// Install rules and the meta-file install command: goldens of the rules, the
// rule heads, the warnings and the sets that write nothing, the install-root
// prefix, and the sed command; then GNU make running the rules (the staged tree,
// uninstall leaving only empty directories, the source tree untouched) and the
// sed rewrite of a prl and a pkg-config file.
#include "makefilefixture.h"
#include "metafiletesttools.h"

#include "../outputcapture.h"

#include <sys/stat.h>

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

class InstallRulesTest : public MakefileFixture
{
protected:
    // The project is read in the directory src, below which the tests put the
    // files to install; each project under a name of its own, since the parser
    // keeps what it read per file.
    InstallRulesTest() { enter("src"); }

    BareUnixGenerator *project(const std::string &text)
    {
        ++reads;
        return bind<BareUnixGenerator>(
            text, reads == 1 ? "p.pro" : "p" + std::to_string(reads) + ".pro");
    }
    std::string rules(MakefileGenerator *generator, bool noBuild = false)
    {
        return writeText([&](ZTextStream &t) { generator->writeInstallRules(t, noBuild); });
    }
    std::string rules(const std::string &text, bool noBuild = false)
    {
        return rules(project(text), noBuild);
    }
    // A file below src; executable when asked.
    void file(const std::string &name, bool executable = false)
    {
        sandbox.write("src/" + name, "contents of " + name + "\n");
        if (executable)
            ::chmod(src(name).c_str(), 0755);
    }
    // The absolute path of a name below src.
    std::string src(const std::string &name) const { return path("src/" + name); }
    // The first line of the text that holds the part.
    static std::string lineWith(const std::string &text, const std::string &part)
    {
        const size_t at = text.find(part);
        if (at == std::string::npos)
            return "(none)";
        const size_t start
            = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
        return text.substr(start, text.find('\n', at) - start);
    }

    int reads = 0;
};

// The headers of an application below a base: the sub-directory is made after
// the files above it, and removed after the files in it.
TEST_F(InstallRulesTest, HeadersBelowBaseGolden)
{
    file("a.h");
    file("sub/b.h");
    expectGolden(rules("INSTALLS = headers\n"
                       "headers.path = /usr/include/app\n"
                       "headers.files = a.h sub/b.h\n"
                       "headers.base = $$PWD\n"),
        "install/headers.mk");
}

// Every kind of entry and set: a program with its strip command, a directory, a
// pattern's matches (sorted ignoring case, never the program form), a pattern
// installed by name when nothing matches, the target not built yet, commands
// instead of files, dependencies, extra uninstall commands, a set that only
// makes its directory, one outside the aggregates, and the aggregates' own
// dependencies.
TEST_F(InstallRulesTest, SetsGolden)
{
    file("tool", true);
    file("docs/guide.txt");
    file("notes/b.txt");
    file("notes/A.txt");
    file("notes/c.txt", true);
    file("notes/skip.md");
    expectGolden(rules("TARGET = app\n"
                       "VORN_STRIP = strip\n"
                       "INSTALLS = tools docs notes bin gen stamp extra\n"
                       "INSTALLDEPS = pre1 pre2\n"
                       "UNINSTALLDEPS = post\n"
                       "tools.path = /usr/bin\n"
                       "tools.files = tool\n"
                       "docs.path = /usr/share/doc/app\n"
                       "docs.files = docs notes/*.txt\n"
                       "notes.path = /usr/share/notes\n"
                       "notes.files = notes/*.none\n"
                       "notes.CONFIG = no_check_exist executable\n"
                       "bin.path = /opt/app/bin\n"
                       "bin.files = app\n"
                       "bin.depends = docs gen\n"
                       "docs.target = install_docs\n"
                       "gen.path = /usr/lib/app\n"
                       "gen.extra = ./generate --all\n"
                       "gen.commands = ignored\n"
                       "gen.uninstall = rm -f /usr/lib/app/generated\n"
                       "stamp.path = /var/lib/app\n"
                       "stamp.CONFIG = dummy_install\n"
                       "extra.path = /usr/share/extra\n"
                       "extra.commands = touch /usr/share/extra/stamp\n"
                       "extra.CONFIG = no_default_install\n"),
        "install/sets.mk");
}

TEST_F(InstallRulesTest, RuleHead)
{
    file("a.h");
    const struct
    {
        const char *project;
        bool noBuild;
        const char *head;
    } cases[] = {
        { "", false, "install_h: first FORCE" },
        { "", true, "install_h: FORCE" },
        { "h.CONFIG = no_build", false, "install_h: FORCE" },
        { "CONFIG += build_all", false, "install_h: all FORCE" },
        { "CONFIG += build_all", true, "install_h: FORCE" },
        { "h.depends = gen\ngen.target = generated_headers", false,
            "install_h: first generated_headers FORCE" },
        { "h.depends = gen other", false, "install_h: first gen other FORCE" },
        { "h.depends = \"with blank\"", false, "install_h: first with\\ blank FORCE" },
    };
    for (const auto &entry : cases) {
        const std::string text
            = rules(std::string("INSTALLS = h\nh.path = /inc\nh.files = a.h\n") + entry.project,
                entry.noBuild);
        EXPECT_EQ(text.substr(0, text.find('\n')), entry.head) << entry.project;
    }
}

// Sets that write no rule, and what the aggregates read for them.
TEST_F(InstallRulesTest, SetsWithoutRules)
{
    file("a.h");
    std::string text;
    const std::string err = capturedStderr([&] {
        text = rules("INSTALLS = nopath nothing\n"
                     "nopath.files = a.h\n"
                     "nothing.path = /usr/share\n"
                     "nothing.files = missing.h\n");
    });
    EXPECT_EQ(err, "WARNING: nopath.path is not defined: install target not created\n\n");
    EXPECT_EQ(text, "install:  FORCE\n\nuninstall:  FORCE\n\n");

    Option::debugLevel = 1;
    const std::string debug = capturedStderr([&] {
        text = rules("INSTALLS = nothing\nnothing.path = /usr/share\nnothing.files = missing.h\n");
    });
    Option::debugLevel = 0;
    EXPECT_NE(debug.find("DEBUG 1: no definition for install nothing: install target not created"),
        std::string::npos)
        << debug;
    EXPECT_EQ(text, "install:  FORCE\n\nuninstall:  FORCE\n\n");
}

// A file outside the base is installed into the destination itself, with a
// warning.
TEST_F(InstallRulesTest, FileOutsideBase)
{
    file("other/c.h");
    std::string text;
    const std::string err = capturedStderr([&] {
        text = rules("INSTALLS = h\nh.path = /inc\nh.files = other/c.h\nh.base = /elsewhere\n");
    });
    EXPECT_EQ(err,
        "WARNING: File " + src("other/c.h")
            + " in install rule h does not start with base /elsewhere/\n");
    EXPECT_EQ(lineWith(text, "ZINSTALL"),
        "\t$(ZINSTALL) " + src("other/c.h") + " " INSTALL_ROOT_WORD "/inc/c.h");
}

// The strip command follows an executable file unless the configuration keeps
// debug information or asks for no stripping, or there is no strip tool.
TEST_F(InstallRulesTest, Strip)
{
    file("tool", true);
    const struct
    {
        const char *project;
        bool stripped;
    } cases[] = {
        { "VORN_STRIP = strip", true },
        { "VORN_STRIP = strip\nCONFIG += debug_info", false },
        { "VORN_STRIP = strip\nCONFIG += nostrip", false },
        { "VORN_STRIP =", false },
    };
    for (const auto &entry : cases) {
        const std::string text = rules(
            std::string("INSTALLS = t\nt.path = /usr/bin\nt.files = tool\n") + entry.project);
        EXPECT_EQ(lineWith(text, "strip"),
            entry.stripped ? "\t-strip " INSTALL_ROOT_WORD "/usr/bin/tool" : "(none)")
            << entry.project;
    }
}

// Without a destination (no_path, dummy_install) the files go straight below the
// install root, and uninstall and strip act on the installed copies there, never
// on the project's own files.
TEST_F(InstallRulesTest, SetWithoutDestinationStaysBelowTheRoot)
{
    file("tool", true);
    file("sub/b.h");
    const std::string text = rules("VORN_STRIP = strip\n"
                                   "INSTALLS = loose\n"
                                   "loose.CONFIG = no_path\n"
                                   "loose.files = tool sub/b.h\n"
                                   "loose.base = $$PWD\n");
    expectGolden(text, "install/no_path.mk");
    EXPECT_EQ(text.find(INSTALL_ROOT_WORD + src("")), std::string::npos) << text;
}

// Two sets with the same sub-directory below different destinations each make
// their own directory and remove it.
TEST_F(InstallRulesTest, SameSubDirectoryInTwoDestinations)
{
    file("sub/a.h");
    file("sub/b.h");
    const std::string text = rules("INSTALLS = one two\n"
                                   "one.path = /one\none.files = sub/a.h\none.base = $$PWD\n"
                                   "two.path = /two\ntwo.files = sub/b.h\ntwo.base = $$PWD\n");
    EXPECT_NE(text.find("\t@test -d " INSTALL_ROOT_WORD "/one/sub || mkdir -p " INSTALL_ROOT_WORD
                        "/one/sub\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\t@test -d " INSTALL_ROOT_WORD "/two/sub || mkdir -p " INSTALL_ROOT_WORD
                        "/two/sub\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\t-$(ZINSTALL) -remove-empty " INSTALL_ROOT_WORD "/one/sub\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\t-$(ZINSTALL) -remove-empty " INSTALL_ROOT_WORD "/two/sub\n"),
        std::string::npos)
        << text;
}

// Blanks in names are escaped in every command.
TEST_F(InstallRulesTest, EscapedPaths)
{
    file("my docs/read me.txt");
    const std::string text = rules("INSTALLS = d\nd.path = \"/usr/share/my app\"\n"
                                   "d.files = \"my docs/read me.txt\"\nd.base = $$PWD\n");
    EXPECT_EQ(lineWith(text, "ZINSTALL"),
        "\t$(ZINSTALL) " + src("") + "my\\ docs/read\\ me.txt"
            + " " INSTALL_ROOT_WORD "/usr/share/my\\ app/my\\ docs/read\\ me.txt");
    EXPECT_EQ(lineWith(text, "-remove-empty " INSTALL_ROOT_WORD "/usr/share/my\\ app/my"),
        "\t-$(ZINSTALL) -remove-empty " INSTALL_ROOT_WORD "/usr/share/my\\ app/my\\ docs");
}

TEST_F(InstallRulesTest, InstallRootPath)
{
    const struct
    {
        const char *path, *expected;
    } cases[] = {
        { "/usr/bin/", "$(INSTALL_ROOT)/usr/bin/" },
        { "C:\\app\\bin\\", "C:$(INSTALL_ROOT)\\app\\bin" },
        { "C:", "$(INSTALL_ROOT)C:" },
        { "", "$(INSTALL_ROOT)" },
        { "rel\\\\", "$(INSTALL_ROOT)rel" },
    };
    for (const auto &entry : cases) {
        EXPECT_EQ(toStd(MakefileGenerator::installRootPath(
                      ZString::fromLatin1("$(INSTALL_ROOT)"), fromStd(entry.path))),
            entry.expected)
            << entry.path;
    }
}

TEST_F(InstallRulesTest, MetaFileCommand)
{
    const struct
    {
        const char *separator;
        const char *project;
        const char *expected;
    } cases[] = {
        { "/", "", "$(INSTALL_FILE) lib/libapp.prl " INSTALL_ROOT_WORD "/usr/lib/libapp.prl" },
        { "/", "R = r\nr.match = /build/lib\nr.replace = /usr/lib\nCONFIG += no_sed_meta_install",
            "$(INSTALL_FILE) lib/libapp.prl " INSTALL_ROOT_WORD "/usr/lib/libapp.prl" },
        { "/", "R = r\nr.match = /build/lib\nr.replace = /usr/lib",
            "$(SED) -e s,/build/lib,/usr/lib,g lib/libapp.prl > " INSTALL_ROOT_WORD
            "/usr/lib/libapp.prl" },
        { "/", "R = r\nr.match = \"/build dir\"\nr.replace = /usr",
            "$(SED) -e 's,/build dir,/usr,g' lib/libapp.prl > " INSTALL_ROOT_WORD
            "/usr/lib/libapp.prl" },
        { "/", "R = r\nr.match = /b/$$LITERAL_HASH\nr.replace = /u",
            "$(SED) -e 's,/b/#,/u,g' lib/libapp.prl > " INSTALL_ROOT_WORD "/usr/lib/libapp.prl" },
        { "/", "R = r none s\nr.match = /a\nr.replace = /b\nnone.replace = /x\ns.match = x\n",
            "$(SED) -e s,/a,/b,g -e s,x,,g lib/libapp.prl > " INSTALL_ROOT_WORD
            "/usr/lib/libapp.prl" },
        // Rules that all match nothing leave a plain copy, not a sed run.
        { "/", "R = none\nnone.replace = /x",
            "$(INSTALL_FILE) lib/libapp.prl " INSTALL_ROOT_WORD "/usr/lib/libapp.prl" },
        { "\\", "R = r\nr.match = C:/build\nr.replace = C:/inst\nr.CONFIG = path",
            "$(SED) -e \"s,C:/build,C:/inst,g\" -e \"s,C:\\\\\\\\build,C:\\\\\\\\inst,gi\" "
            "lib/libapp.prl > " INSTALL_ROOT_WORD "/usr/lib/libapp.prl" },
        // The path test looks for the text in the first flag only.
        { "\\", "R = r\nr.match = /b\nr.replace = /u\nr.CONFIG = no_path",
            "$(SED) -e \"s,/b,/u,g\" -e \"s,\\\\\\\\b,\\\\\\\\u,gi\" lib/libapp.prl "
            "> " INSTALL_ROOT_WORD "/usr/lib/libapp.prl" },
        { "\\", "R = r\nr.match = /b\nr.replace = /u\nr.CONFIG = other path",
            "$(SED) -e \"s,/b,/u,g\" lib/libapp.prl > " INSTALL_ROOT_WORD "/usr/lib/libapp.prl" },
        { "\\", "R = r\nr.match = \"a b\"\nr.replace = c",
            "$(SED) -e \"s,a b,c,g\" lib/libapp.prl > " INSTALL_ROOT_WORD "/usr/lib/libapp.prl" },
    };
    for (const auto &entry : cases) {
        BareUnixGenerator *generator = project(entry.project);
        Option::dirSeparator = ZString::fromLatin1(entry.separator);
        EXPECT_EQ(
            toStd(generator->installMetaFileCommand(ProKey("R"),
                ZString::fromLatin1("lib/libapp.prl"), ZString::fromLatin1("/usr/lib/libapp.prl"))),
            entry.expected)
            << entry.project;
        Option::dirSeparator = ZString::fromLatin1("/");
    }
}

// --- GNU make running the rules ---

class InstallMakeTest : public InstallRulesTest
{
protected:
    void SetUp() override
    {
        if (!haveProgram("make"))
            GTEST_SKIP() << "GNU make is not installed";
    }

    // Writes the makefile around the rules: the generator's tool variables, the
    // "first" target the rules depend on and FORCE.
    void writeMakefile(MakefileGenerator *generator, const std::string &extraRules = "")
    {
        std::string text = writeText([&](ZTextStream &t) { generator->writeToolVariables(t); });
        text += "SED           = sed\n\nfirst:\n\n" + rules(generator) + extraRules + "FORCE:\n";
        sandbox.write("Makefile", text);
    }
    // Runs make with the target below the sandbox's directory; its output (with
    // standard error) in *output.
    bool make(const std::string &target, std::string *output)
    {
        return commandOutput("cd " + shellQuoted(sandbox.dir) + " && umask 022 && make -s " + target
                + " INSTALL_ROOT=" + shellQuoted(path("root")) + makeVornVariables() + " 2>&1",
            output);
    }
    // Every entry below the directory as "path type mode", sorted.
    std::string tree(const std::string &dir)
    {
        std::string listing;
        commandOutput(
            "cd " + shellQuoted(dir) + " && find . -mindepth 1 -printf '%P %y %m\\n' | sort",
            &listing);
        return listing;
    }
    // Every file below the directory with its mode and checksum, sorted.
    std::string checksums(const std::string &dir)
    {
        std::string listing;
        commandOutput("cd " + shellQuoted(dir)
                + " && find . -printf '%P %y %m\\n' | sort && find . -type f | sort | xargs md5sum",
            &listing);
        return listing;
    }
};

// make install stages exactly the expected tree below INSTALL_ROOT; make
// uninstall leaves only empty directories; the source tree stays as it was. The
// strip tool is a stand-in that marks the file it is given (mode 700), so a
// command that hit a source file would show in the checksum listing.
TEST_F(InstallMakeTest, InstallAndUninstallStaged)
{
    file("a.h");
    file("sub/b.h");
    file("sub/deeper/c.h");
    file("tool", true);
    file("docs/guide.txt");
    file("docs/img/logo.png");
    file("notes/B.txt");
    file("notes/a.txt");
    file("loose.txt");
    file("loosetool", true);
    BareUnixGenerator *generator = project("VORN_STRIP = chmod 700\n"
                                           "INSTALLS = headers tools docs notes loose\n"
                                           "headers.path = /usr/include/app\n"
                                           "headers.files = a.h sub/b.h sub/deeper/c.h\n"
                                           "headers.base = $$PWD\n"
                                           "tools.path = /usr/bin\n"
                                           "tools.files = tool\n"
                                           "docs.path = /usr/share/doc/app\n"
                                           "docs.files = docs\n"
                                           "notes.path = /usr/share/doc/app/notes\n"
                                           "notes.files = notes/*.txt\n"
                                           "loose.CONFIG = no_path\n"
                                           "loose.files = loose.txt loosetool\n");
    writeMakefile(generator);
    const std::string sourceBefore = checksums(src(""));

    std::string output;
    ASSERT_TRUE(make("install", &output)) << output;
    EXPECT_EQ(tree(path("root")),
        "loose.txt f 644\n"
        "loosetool f 700\n"
        "usr d 755\n"
        "usr/bin d 755\n"
        "usr/bin/tool f 700\n"
        "usr/include d 755\n"
        "usr/include/app d 755\n"
        "usr/include/app/a.h f 644\n"
        "usr/include/app/sub d 755\n"
        "usr/include/app/sub/b.h f 644\n"
        "usr/include/app/sub/deeper d 755\n"
        "usr/include/app/sub/deeper/c.h f 644\n"
        "usr/share d 755\n"
        "usr/share/doc d 755\n"
        "usr/share/doc/app d 755\n"
        "usr/share/doc/app/docs d 755\n"
        "usr/share/doc/app/docs/guide.txt f 644\n"
        "usr/share/doc/app/docs/img d 755\n"
        "usr/share/doc/app/docs/img/logo.png f 644\n"
        "usr/share/doc/app/notes d 755\n"
        "usr/share/doc/app/notes/B.txt f 644\n"
        "usr/share/doc/app/notes/a.txt f 644\n")
        << output;
    EXPECT_EQ(sandbox.read("root/usr/include/app/sub/deeper/c.h"), "contents of sub/deeper/c.h\n");

    ASSERT_TRUE(make("uninstall", &output)) << output;
    std::string left;
    commandOutput("find " + shellQuoted(path("root")) + " ! -type d", &left);
    EXPECT_EQ(left, "");
    EXPECT_EQ(checksums(src("")), sourceBefore);
}

// The sed command rewrites a prl and a pkg-config file on their way into the
// staged tree; pkg-config still accepts the rewritten file.
TEST_F(InstallMakeTest, MetaFilesRewrittenOnInstall)
{
    sandbox.write("src/libapp.prl",
        "VORN_PRL_BUILD_DIR = /build/app/lib\n"
        "VORN_PRL_TARGET = libapp.so.1.0.0\n"
        "VORN_PRL_LIBS = -L/build/app/lib -lhelper\n");
    sandbox.write("src/app.pc",
        "prefix=/build/app/stage\n"
        "exec_prefix=${prefix}\n"
        "libdir=${prefix}/lib\n"
        "includedir=/build/app/stage/include\n"
        "\n"
        "\n"
        "Name: App\n"
        "Description: App Library\n"
        "Version: 1.0.0\n"
        "Libs: -L${libdir} -lapp \n"
        "Cflags: -I${includedir}\n"
        "\n");
    BareUnixGenerator *generator = project("VORN_PRL_INSTALL_REPLACE = libs empty\n"
                                           "libs.match = /build/app/lib\n"
                                           "libs.replace = /usr/lib\n"
                                           "empty.replace = /nowhere\n"
                                           "VORN_PKGCONFIG_INSTALL_REPLACE = stage\n"
                                           "stage.match = \"/build/app/stage\"\n"
                                           "stage.replace = \"/opt/my app\"\n");
    const std::string libDir = "/usr/lib/";
    const std::string install
        = "install_meta: FORCE\n\t@mkdir -p $(INSTALL_ROOT)/usr/lib/pkgconfig\n\t"
        + toStd(generator->installMetaFileCommand(ProKey("VORN_PRL_INSTALL_REPLACE"),
            fromStd(src("libapp.prl")), fromStd(libDir + "libapp.prl")))
        + "\n\t"
        + toStd(generator->installMetaFileCommand(ProKey("VORN_PKGCONFIG_INSTALL_REPLACE"),
            fromStd(src("app.pc")), fromStd(libDir + "pkgconfig/app.pc")))
        + "\n\n";
    writeMakefile(generator, install);

    std::string output;
    ASSERT_TRUE(make("install_meta", &output)) << output;
    EXPECT_EQ(sandbox.read("root/usr/lib/libapp.prl"),
        "VORN_PRL_BUILD_DIR = /usr/lib\n"
        "VORN_PRL_TARGET = libapp.so.1.0.0\n"
        "VORN_PRL_LIBS = -L/usr/lib -lhelper\n");
    const std::string pc = sandbox.read("root/usr/lib/pkgconfig/app.pc");
    EXPECT_EQ(pc.substr(0, pc.find("\n\n")),
        "prefix=/opt/my app\n"
        "exec_prefix=${prefix}\n"
        "libdir=${prefix}/lib\n"
        "includedir=/opt/my app/include");

    if (!haveProgram("pkg-config"))
        GTEST_SKIP() << "pkg-config is not installed";
    ASSERT_TRUE(commandOutput("PKG_CONFIG_PATH=" + shellQuoted(path("root/usr/lib/pkgconfig"))
            + " PKG_CONFIG_LIBDIR=/nonexistent pkg-config --validate app 2>&1",
        &output))
        << output;
    EXPECT_EQ(output, "");
}

} // namespace
