// The shell-script phases around compiling and linking: the preprocessing
// makefile with its "compilers" target, the sub-library makefile, the pre-link
// and post-link phases, the order of the phases in both targets, and the make
// commands as a shell runs them.
#include "xcodefixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using makefilefixture::toStd;
using xcodetest::objectText;
using xcodetest::var;

// The tests check the generated phases at three levels: the variables the generator leaves, the
// exact object text in the project file, and, where the tools exist, what make or a shell does
// with the result. The checks on text come before the skip for a missing make, so they still count
// on a machine without it.
class XcodePhasesTest : public XcodeFixture
{
protected:
    // The text of an auxiliary makefile from its first line after the header
    // block (which ends with the MAKEFILE line and an empty line).
    static std::string body(const std::string &makefile)
    {
        // The search for the empty line starts at the MAKEFILE line, so an earlier empty line in
        // the header cannot end it too soon.
        const size_t start = makefile.find("MAKEFILE      = ");
        // The 2 steps over both newlines. If the header is missing, find gives npos and npos + 2
        // wraps to 1, so nearly the whole text comes back and the comparison fails; an empty
        // makefile makes substr throw.
        return makefile.substr(makefile.find("\n\n", start) + 2);
    }
};

// Seven inputs the compiler accepts and one it turns down: the rejected one
// takes no place in the "compilers" entries, three of which go on each line.
const char preprocessProject[]
    = "TARGET = app\n"
      "CONFIG += no_pb_munge_key\n"
      "VORN_REFLC = reflc -x\nVORN_FORMC = formc\nVORN_LEX = flex\nVORN_LEXFLAGS = -l\n"
      "VORN_YACC = bison\nVORN_YACCFLAGS = -d\nVORN_DEL_FILE = rm -f\nVORN_MOVE = mv -f\n"
      "PRL_EXPORT_DEFINES = A\nDEFINES = B C=1\n"
      "INCLUDEPATH = /inc \"/with blank\"\n"
      "VORN_FRAMEWORKPATH = /fw\n"
      "XS = in1.x in2.x skip.x in3.x in4.x in5.x in6.x in7.x\n"
      "defineTest(notSkipped) {\n"
      "    file = $$2\n"
      "    contains(file, .*skip.*): return(false)\n"
      "    return(true)\n"
      "}\n"
      "gen.input = XS\n"
      "gen.output = gen/${VORN_FILE_BASE}.h\n"
      "gen.commands = cp ${VORN_FILE_IN} ${VORN_FILE_OUT}\n"
      "gen.CONFIG += no_link function_verify\n"
      "gen.verify_function = notSkipped\n"
      "VORN_EXTRA_COMPILERS += gen\n";

TEST_F(XcodePhasesTest, PreprocessMakefile)
{
    for (const char *file :
        { "in1.x", "in2.x", "skip.x", "in3.x", "in4.x", "in5.x", "in6.x", "in7.x" })
        sandbox.write(file, "");
    // PRL_EXPORT_DEFINES and DEFINES end up on one line, the exported ones first: A, then B and
    // C=1, gives "-DA -DB -DC=1".
    TestXcodeGenerator *generator = bindXcode(preprocessProject, "app.pro");
    const std::string text = writeProject(generator);
    const std::string makefile = fstest::readFile(bundleFilePath(generator, "zu_preprocess.mak"));
    // The project's include path, then what the set-up adds (the output and
    // spec directories), then the framework flags.
    const std::string expected
        = "REFLC     = reflc -x\n"
          "FORMC     = formc\n"
          "LEX       = flex\n"
          "LEXFLAGS  = -l\n"
          "YACC      = bison\n"
          "YACCFLAGS = -d\n"
          "DEFINES       = -DA -DB -DC=1\n"
          "INCPATH       = -I/inc -I/with\\ blank -I. -I@MKSPECS@/macx-xcode "
          "-F/fw\n"
          "DEL_FILE  = rm -f\n"
          "MOVE      = mv -f\n"
          "\n"
          "preprocess: compilers\n"
          "clean preprocess_clean: compiler_clean\n"
          "\n"
          "compilers: gen/in1.h gen/in2.h gen/in3.h\\\n"
          "\t gen/in4.h gen/in5.h gen/in6.h\\\n"
          "\t gen/in7.h\n"
          "compiler_gen_make_all:";
    // The normalised text has @MKSPECS@ where the spec directory stands, so the expected text does
    // not depend on where the program is installed.
    const std::string actual = normalised(body(makefile));
    // Only the beginning is compared: the expected text stops at the label of the first compiler
    // rule, and the rules after it are free to change.
    EXPECT_EQ(actual.substr(0, expected.size()), expected) << actual;
    // This looks through the whole body, so the rejected input may not turn up in the rules behind
    // the compared beginning either.
    EXPECT_EQ(actual.find("skip"), std::string::npos) << actual;

    // The phase that runs it, first among the preprocessing target's phases
    // after the regeneration.
    EXPECT_EQ(var(generator, "VORN_PBX_PRESCRIPT_BUILDPHASES"),
        "VORN_PBX_MAKEVORN_BUILDPHASE VORN_PBX_PREPROCESS_TARGET");
    // With -C make works in the output directory, which is why the makefile can be named relative
    // to it and the gen/ outputs land there.
    EXPECT_EQ(objectText(text, "VORN_PBX_PREPROCESS_TARGET"),
        "\t\tVORN_PBX_PREPROCESS_TARGET = {\n\t\t\tbuildActionMask = 2147483647;\n"
        "\t\t\tfiles = (\n\t\t\t\t);\n\t\t\tisa = PBXShellScriptBuildPhase;\n"
        "\t\t\trunOnlyForDeploymentPostprocessing = 0;\n\t\t\tname = \"Zu Preprocessors\";\n"
        "\t\t\tshellPath = \"/bin/sh\";\n\t\t\tshellScript = \"make -C "
            + toStd(Option::outputDir)
            + " -f app.xcodeproj/zu_preprocess.mak\";\n\t\t\tshowEnvVarsInLog = \"0\";\n\t\t};\n");

    // GTEST_SKIP leaves the test at once, so it has to stand after the checks that need no tool.
    if (!haveTool("make"))
        GTEST_SKIP() << "needs make";
    // make's own reading of the file: the prerequisites of "compilers".
    const std::string database = xcodetest::capture("cd " + shellQuoted(sandbox.dir)
        + " && make -pn -f app.xcodeproj/zu_preprocess.mak compilers");
    // In its database make prints the prerequisites joined on one line. A lost backslash at the
    // end of a written line would cut the list after gen/in3.h or gen/in6.h.
    EXPECT_NE(database.find("\ncompilers: gen/in1.h gen/in2.h gen/in3.h gen/in4.h gen/in5.h "
                            "gen/in6.h gen/in7.h\n"),
        std::string::npos)
        << database;
    // -n prints the commands without running them. in7.x is the last input, alone on the third
    // line of the list, so its command shows that the list is read to its end.
    EXPECT_NE(database.find("cp in7.x gen/in7.h"), std::string::npos) << database;
}

TEST_F(XcodePhasesTest, PreprocessMakefileWithoutExtraCompilers)
{
    TestXcodeGenerator *generator
        = bindXcode("TARGET = app\nCONFIG += no_pb_munge_key\nVORN_DEL_FILE = rm -f\n"
                    "VORN_MOVE = mv -f\nDEFINES = B C\nVORN_EXTRA_TARGETS = docs\n"
                    "docs.commands = make-docs\n",
            "app.pro");
    const std::string text = writeProject(generator);
    const std::string makefile
        = normalised(body(fstest::readFile(bundleFilePath(generator, "zu_preprocess.mak"))));
    // Without exported defines the project's come straight after the label;
    // without framework paths the include path ends with the directories.
    EXPECT_NE(makefile.find("\nDEFINES       = -DB -DC\nINCPATH       = -I. "
                            "-I@MKSPECS@/macx-xcode\n"),
        std::string::npos)
        << makefile;
    // "docs:" follows directly, with no "compilers" entries between. The rules for compilers and
    // compiler_clean must therefore come later in the file, or the runs of make below stop with an
    // error.
    EXPECT_NE(makefile.find("MOVE      = mv -f\n\npreprocess: compilers\n"
                            "clean preprocess_clean: compiler_clean\n\ndocs:"),
        std::string::npos)
        << makefile;
    EXPECT_NE(makefile.find("\tmake-docs\n"), std::string::npos) << makefile;
    // The phase is written even when there are no extra compilers to run.
    EXPECT_NE(objectText(text, "VORN_PBX_PREPROCESS_TARGET").find("\"Zu Preprocessors\""),
        std::string::npos);

    // The phase's make runs both of its goals to the end, as it would in an
    // Xcode build: the two rules name targets that have rules.
    if (!haveTool("make"))
        GTEST_SKIP() << "needs make";
    for (const char *goal : { "preprocess", "clean" }) {
        // Starting at -1 keeps a status that was never set from passing as success.
        int status = -1;
        const std::string output = xcodetest::capture("cd " + shellQuoted(sandbox.dir)
                + " && make -f app.xcodeproj/zu_preprocess.mak " + goal,
            &status);
        // A status of 0 also shows that neither goal reaches docs, as the test provides no
        // make-docs program.
        EXPECT_EQ(status, 0) << goal << ": " << output;
    }
}

TEST_F(XcodePhasesTest, SublibsMakefile)
{
    // A library name with a blank, and a library with no make command.
    TestXcodeGenerator *generator
        = bindXcode("TEMPLATE = lib\nTARGET = big\nCONFIG += no_pb_munge_key\n"
                    "SUBLIBS = one two \"with blank\"\nMAKELIBone = cd one && echo made one\n"
                    "MAKELIBtwo = echo made two\n",
            "big.pro");
    const std::string text = writeProject(generator);
    const std::string makefile = fstest::readFile(bundleFilePath(generator, "zu_sublibs.mak"));
    // Each name becomes tmp/lib<name>.a, so "one" gives tmp/libone.a. The blank is escaped both in
    // the list and in the rule, since make would otherwise read two targets. The library without a
    // command still gets a rule, whose recipe is a lone tab; without any rule make would stop at
    // the missing file.
    EXPECT_EQ(body(makefile),
        "SUBLIBS= tmp/libone.a tmp/libtwo.a tmp/libwith\\ blank.a \n\n"
        "sublibs: $(SUBLIBS)\n\n"
        "tmp/libone.a:\n\tcd one && echo made one\n\n"
        "tmp/libtwo.a:\n\techo made two\n\n"
        "tmp/libwith\\ blank.a:\n\t\n\n");
    EXPECT_EQ(var(generator, "VORN_PBX_PRESCRIPT_BUILDPHASES"),
        "VORN_PBX_MAKEVORN_BUILDPHASE VORN_PBX_PREPROCESS_TARGET VORN_PBX_SUBLIBS_BUILDPHASE");
    // The same layout as the preprocessing phase, but for its name and makefile.
    std::string preprocess = objectText(text, "VORN_PBX_PREPROCESS_TARGET");
    // The expected object is derived from the preprocessing phase by swapping the object name, the
    // display name and the makefile name. A change to the layout they share then needs no second
    // edit here, but a difference in any other line fails.
    makefilefixture::replaceAll(
        preprocess, "VORN_PBX_PREPROCESS_TARGET", "VORN_PBX_SUBLIBS_BUILDPHASE");
    makefilefixture::replaceAll(preprocess, "Zu Preprocessors", "Zu Sublibs");
    makefilefixture::replaceAll(preprocess, "zu_preprocess.mak", "zu_sublibs.mak");
    EXPECT_EQ(objectText(text, "VORN_PBX_SUBLIBS_BUILDPHASE"), preprocess);

    if (!haveTool("make"))
        GTEST_SKIP() << "needs make";
    sandbox.makeDirs("one");
    const std::string run = xcodetest::capture(
        "cd " + shellQuoted(sandbox.dir) + " && make -n -f big.xcodeproj/zu_sublibs.mak sublibs");
    // The commands come in the order of SUBLIBS, and the empty recipe of the third library prints
    // nothing.
    EXPECT_EQ(run, "cd one && echo made one\necho made two\n");
}

TEST_F(XcodePhasesTest, NoSublibsNoSublibsMakefile)
{
    TestXcodeGenerator *generator = bindXcode("TEMPLATE = lib\nTARGET = small\n", "small.pro");
    writeProject(generator);
    // Starts as true, so that the false expected below can only come from readFile.
    bool found = true;
    fstest::readFile(bundleFilePath(generator, "zu_sublibs.mak"), &found);
    EXPECT_FALSE(found);
}

TEST_F(XcodePhasesTest, AuxiliaryMakefilesThatCannotBeWrittenAreErrors)
{
    for (const char *name : { "zu_preprocess.mak", "zu_sublibs.mak" }) {
        SCOPED_TRACE(name);
        enter("");
        // SUBLIBS is set in both rounds because without it zu_sublibs.mak is not written at all,
        // and the second round would have nothing to fail on.
        TestXcodeGenerator *generator
            = bindXcode("TARGET = app\nSUBLIBS = one\nMAKELIBone = true\n", "app.pro");
        // A directory where the makefile should go.
        sandbox.makeDirs(std::string("app.xcodeproj/") + name);
        testing::internal::CaptureStderr();
        // Starts as true, so the failure has to be reported by the write itself.
        bool written = true;
        writeProject(generator, "", &written);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(written);
        // The flag has to be down again after a failed write too, not only after a successful one.
        EXPECT_FALSE(generator->writingAuxMakefile);
        // The comparison is exact, so one failure gives one message; the double slash is part of
        // the path as the program prints it.
        EXPECT_EQ(err,
            "Error: Cannot open the auxiliary makefile " + sandbox.dir + "//app.xcodeproj/" + name
                + " for writing.\n");
        // Left in place, the directory of the first round would still block zu_preprocess.mak in
        // the second, and the error would no longer name zu_sublibs.mak alone.
        rmdir(path(std::string("app.xcodeproj/") + name).c_str());
    }
}

// The auxiliary makefile has variable lines too: a define with a line break
// fails the generation through the real program, and the bundle keeps the files
// of the run before, which make reads without running what the value hid.
TEST_F(XcodePhasesTest, LineBreakInADefineKeepsTheBundle)
{
    sandbox.write("w/main.cpp", "int main() { return 0; }\n");
    // $$(EVIL) takes the value from the environment when the project is read, so the same project
    // file serves both runs and only the environment differs.
    sandbox.write("w/app.pro", "TARGET = app\nSOURCES = main.cpp\nDEFINES += $$(EVIL)\n");
    const std::vector<std::string> arguments = { "-nocache", "-spec", "macx-xcode", "app.pro" };
    // An empty value makes a good bundle first, the one the failing run must leave as it is.
    const VornRun first = sandbox.run(arguments, { { "EVIL", "" } }, "w");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string makefile = sandbox.read("w/app.xcodeproj/zu_preprocess.mak");
    const std::string project = sandbox.read("w/app.xcodeproj/project.pbxproj");

    // Written as it is, this value would end the DEFINES line after X and add two rules:
    // preprocess would depend on pwn, and pwn would create the file PWNED.
    const VornRun run
        = sandbox.run(arguments, { { "EVIL", "X\npreprocess: pwn\npwn:\n\ttouch PWNED" } }, "w");
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.err.find("app.pro: The value of DEFINES holds a line break, which cannot be "
                           "written into the makefile.\n"),
        std::string::npos)
        << run.err;
    // Both files are compared in full, so a bundle that is only partly replaced fails as well.
    EXPECT_EQ(sandbox.read("w/app.xcodeproj/zu_preprocess.mak"), makefile);
    EXPECT_EQ(sandbox.read("w/app.xcodeproj/project.pbxproj"), project);
    // The makefile of the run before builds nothing here.
    if (system("command -v make >/dev/null 2>&1") == 0) {
        const std::string command = "cd '" + sandbox.dir
            + "/w' && make -f app.xcodeproj/zu_preprocess.mak preprocess >/dev/null 2>&1";
        // Only a failure to start the shell counts here. The exit status of make is left open,
        // because the test is decided by whether PWNED exists.
        EXPECT_NE(system(command.c_str()), -1);
        EXPECT_FALSE(sandbox.exists("w/PWNED"));
    }
}

TEST_F(XcodePhasesTest, PrelinkAndPostlinkPhases)
{
    // With architectures named, the phase lists one input and one output path for each, in the
    // order given. With none, a single entry leaves the choice to Xcode's $(CURRENT_ARCH).
    const struct
    {
        const char *architectures;
        // The last entry carries the closing parenthesis of the list; the expected text below adds
        // only the semicolon. The output paths are laid out the same way.
        const char *inputPaths;
        const char *outputPaths;
    } cases[] = {
        { "x86_64 arm64",
            "\t\t\t\t\"$(OBJECT_FILE_DIR_$(CURRENT_VARIANT))/x86_64/\",\n"
            "\t\t\t\t\"$(OBJECT_FILE_DIR_$(CURRENT_VARIANT))/arm64/\")",
            "\t\t\t\t\"$(LINK_FILE_LIST_$(CURRENT_VARIANT)_x86_64)\",\n"
            "\t\t\t\t\"$(LINK_FILE_LIST_$(CURRENT_VARIANT)_arm64)\")" },
        { "", "\t\t\t\t\"$(OBJECT_FILE_DIR_$(CURRENT_VARIANT))/$(CURRENT_ARCH)/\")",
            "\t\t\t\t\"$(LINK_FILE_LIST_$(CURRENT_VARIANT)_$(CURRENT_ARCH))\")" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.architectures);
        // A project file of its own: the parsed file is cached by name.
        TestXcodeGenerator *generator = bindXcode(
            std::string("TARGET = app\nCONFIG += no_pb_munge_key\nVORN_PRE_LINK = \"echo a\" "
                        "\"echo b\"\nVORN_POST_LINK = strip\nVORN_XCODE_ARCHS = ")
                + c.architectures + "\n",
            *c.architectures ? "archs.pro" : "noarchs.pro");
        const std::string text = writeProject(generator);
        // An empty setting must stay empty: a default filled in would turn the second case into
        // the first.
        EXPECT_EQ(var(generator, "VORN_XCODE_ARCHS"), c.architectures);
        // The two values of VORN_PRE_LINK reach the script joined by a single blank, with no
        // separator or line break between them.
        EXPECT_EQ(objectText(text, "VORN_PBX_PRELINK_BUILDPHASE"),
            std::string("\t\tVORN_PBX_PRELINK_BUILDPHASE = {\n\t\t\tbuildActionMask = 2147483647;\n"
                        "\t\t\tfiles = (\n\t\t\t\t);\n\t\t\tinputPaths = (\n")
                + c.inputPaths + ";\n\t\t\toutputPaths = (\n" + c.outputPaths
                + ";\n\t\t\tisa = PBXShellScriptBuildPhase;\n"
                  "\t\t\trunOnlyForDeploymentPostprocessing = 0;\n\t\t\tname = \"Zu Prelink\";\n"
                  "\t\t\tshellPath = \"/bin/sh\";\n\t\t\tshellScript = \"echo a echo b\";\n"
                  "\t\t\tshowEnvVarsInLog = \"0\";\n\t\t};\n");
        // The post-link phase has the linked product as its input and no outputPaths, and its text
        // is the same for both cases.
        EXPECT_EQ(objectText(text, "VORN_PBX_POSTLINK_BUILDPHASE"),
            "\t\tVORN_PBX_POSTLINK_BUILDPHASE = {\n\t\t\tbuildActionMask = 2147483647;\n"
            "\t\t\tfiles = (\n\t\t\t\t);\n\t\t\tinputPaths = (\n"
            "\t\t\t\t\"$(TARGET_BUILD_DIR)/$(EXECUTABLE_PATH)\");\n"
            "\t\t\tisa = PBXShellScriptBuildPhase;\n"
            "\t\t\trunOnlyForDeploymentPostprocessing = 0;\n\t\t\tname = \"Zu Postlink\";\n"
            "\t\t\tshellPath = \"/bin/sh\";\n\t\t\tshellScript = \"strip\";\n"
            "\t\t\tshowEnvVarsInLog = \"0\";\n\t\t};\n");
    }
}

TEST_F(XcodePhasesTest, PhaseOrderOfBothTargets)
{
    sandbox.write("main.cpp", "");
    // The library has to exist on disk: the link search gives an object only to what it finds, and
    // the order below includes that object.
    sandbox.write("libs/libfoo.a", "");
    TestXcodeGenerator *generator
        = bindXcode("TARGET = app\nCONFIG += no_pb_munge_key\nSOURCES = main.cpp\n"
                    "LIBS = -L$$PWD/libs -lfoo\nSUBLIBS = one\nVORN_PRE_LINK = true\n"
                    "VORN_POST_LINK = true\n",
            "app.pro");
    const std::string text = writeProject(generator);
    EXPECT_EQ(var(generator, "VORN_PBX_PRESCRIPT_BUILDPHASES"),
        "VORN_PBX_MAKEVORN_BUILDPHASE VORN_PBX_PREPROCESS_TARGET VORN_PBX_SUBLIBS_BUILDPHASE");
    // Joined with "|" because names such as "Compile Sources" hold blanks themselves, and a blank
    // would hide where one phase ends.
    EXPECT_EQ(
        xcodetest::joined(generator->boundProject()->values(ProKey("VORN_PBX_BUILDPHASES")), "|"),
        "Compile Sources|VORN_PBX_PRELINK_BUILDPHASE|Link Binary With "
        "Libraries|VORN_PBX_POSTLINK_BUILDPHASE|Copy Bundle Resources|Embed Frameworks");
    // The objects stand in the file in the order they run.
    size_t at = 0;
    for (const std::string &object : std::vector<std::string> { "VORN_PBX_MAKEVORN_BUILDPHASE",
             "VORN_PBX_PREPROCESS_TARGET", "Compile Sources", path("libs/libfoo.a"),
             "VORN_PBX_SUBLIBS_BUILDPHASE", "VORN_PBX_PRELINK_BUILDPHASE", "Frameworks",
             "Link Binary With Libraries", "VORN_PBX_POSTLINK_BUILDPHASE" }) {
        // Each search starts at the previous hit, so an object standing too early is not found.
        // The indentation and " = {" match the definition of an object and not a mention of it in
        // a list.
        const size_t found = text.find("\n\t\t" + object + " = {\n", at);
        EXPECT_NE(found, std::string::npos) << object;
        // After a miss the position stays where it was, so one missing object gives one failure
        // and the rest are still checked.
        at = found == std::string::npos ? at : found;
    }
    const std::string target = objectText(text, toStd(generator->bundle()) + "VORN_PBX_TARGET");
    // The list is matched from its opening to its closing parenthesis, so a regeneration,
    // preprocessing or sub-library phase slipping into this target fails the test.
    EXPECT_NE(target.find("\t\t\tbuildPhases = (\n\t\t\t\t\"Compile Sources\",\n"
                          "\t\t\t\t\"VORN_PBX_PRELINK_BUILDPHASE\",\n"
                          "\t\t\t\t\"Link Binary With Libraries\",\n"
                          "\t\t\t\t\"VORN_PBX_POSTLINK_BUILDPHASE\",\n"
                          "\t\t\t\t\"Copy Bundle Resources\",\n"
                          "\t\t\t\t\"Embed Frameworks\");\n"),
        std::string::npos)
        << target;
}

// The value of a quoted setting as a property-list reader takes it.
std::string unquotedSetting(
    const std::string &text, const std::string &object, const std::string &name)
{
    const std::string body = objectText(text, object);
    // The opening quote belongs to the match, so a setting written without quotes gives an empty
    // string, just like a missing one.
    const std::string start = "\t\t\t" + name + " = \"";
    const size_t at = body.find(start);
    if (at == std::string::npos)
        return std::string();
    std::string value;
    // The value ends at the first quote that no backslash precedes.
    for (size_t i = at + start.size(); i < body.size() && body[i] != '"'; ++i) {
        // A backslash is dropped and the character after it taken literally: a\"b\\c becomes
        // a"b\c. The step also carries the loop past an escaped quote, which would otherwise end
        // the value.
        if (body[i] == '\\' && i + 1 < body.size())
            ++i;
        value += body[i];
    }
    return value;
}

TEST_F(XcodePhasesTest, MakeCommandsSurviveTheShell)
{
    if (!haveTool("python3"))
        GTEST_SKIP() << "needs python3";
    // A make that prints its arguments, one a line.
    sandbox.write("stub/make", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
    // The shell runs the stub through PATH only if it is executable.
    ASSERT_EQ(chmod(path("stub/make").c_str(), 0755), 0);
    // The directory name holds blanks, both kinds of quotes, a dollar, parentheses, backticks and
    // the shell's control characters, each of which would change the command if it were not
    // quoted.
    enter("proj", "build dir/it's \"here\" $x (1) &;|`b`");
    TestXcodeGenerator *generator
        = bindXcode("TARGET = app\nCONFIG += no_pb_munge_key\nSUBLIBS = one\n", "app.pro");
    const std::string text = writeProject(generator);
    const std::string buildDir = toStd(Option::outputDir);
    // Makes sure the awkward name really reached the output directory; with a plain one the checks
    // below would pass without proving anything.
    ASSERT_NE(buildDir.find("it's \"here\""), std::string::npos) << buildDir;

    for (const char *phase : { "VORN_PBX_MAKEVORN_BUILDPHASE", "VORN_PBX_PREPROCESS_TARGET",
             "VORN_PBX_SUBLIBS_BUILDPHASE" }) {
        SCOPED_TRACE(phase);
        const std::string script = unquotedSetting(text, phase, "shellScript");
        ASSERT_FALSE(script.empty());
        int status = -1;
        // -n makes the shell parse the script without running it, so an unbalanced quote shows up
        // here as a syntax error.
        const std::string syntax = xcodetest::capture("sh -n -c " + shellQuoted(script), &status);
        EXPECT_EQ(status, 0) << syntax;
        // The stub's directory comes first in PATH, so the script's "make" is the stub and prints
        // the arguments exactly as the shell passed them.
        const std::string ran = xcodetest::capture(
            "PATH=" + shellQuoted(path("stub")) + ":\"$PATH\" sh -c " + shellQuoted(script),
            &status);
        EXPECT_EQ(status, 0) << ran;
        // Python's shell lexer as the oracle of the words, less the program.
        const std::string words
            = xcodetest::capture("python3 -c 'import shlex, sys; "
                                 "print(\"\\n\".join(shlex.split(sys.argv[1])[1:]))' "
                + shellQuoted(script));
        // The lexer splits and unquotes but expands nothing. Had the shell replaced $x or run the
        // backticks, its words would differ from these.
        EXPECT_EQ(ran, words);
        // The words could agree and still name the wrong directory, so this pins the first two: 3
        // characters for "-C" and its newline, the directory, and 1 for the newline after it.
        EXPECT_EQ(ran.substr(0, 3 + buildDir.size() + 1), "-C\n" + buildDir + "\n") << ran;
    }
}

} // namespace
