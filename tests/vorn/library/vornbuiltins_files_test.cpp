// The file, path, command and environment replace functions, run from project
// files in a temporary tree; the path functions are checked against realpath -m,
// the quoting functions against dash and Python's shlex.
#include "builtintesttools.h"

#include "vornbuiltins.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <fstream>

namespace {

// The tree every case runs in; p.pro (the case's text) is written at its top.
void makeFixture(const TempTree &tree)
{
    // The blanks around "a b" tell the modes of cat apart: splitting into words drops them, while
    // lines and blob keep them.
    tree.write("f.txt", "  a b  \nc\n");
    tree.write("q.txt", "x \"y z\"\n");
    tree.write("other.pri", "W = 1 2\nEMPTY =\n");
    tree.write("dir/a.txt", "");
    // The capital B shows the sorting: by byte value B.txt would come before a.txt, but the cases
    // expect it after.
    tree.write("dir/B.txt", "");
    tree.write("dir/c.dat", "");
    // Matches *.txt by its ending but is expected in none of the listings, since wildcards leave
    // out names that start with a dot.
    tree.write("dir/.hidden.txt", "");
    tree.write("dir/sub/c.txt", "");
    tree.write("dir/sub/deeper/d.txt", "");
    // Back up to dir: without care a recursive walk would go round for ever.
    tree.link("..", "dir/sub/loop");
}

struct FileCase
{
    const char *name;
    const char *text;
    const char *vars;
    const char *dump; // "{root}" stands for the tree's root, "{parent}" for its parent
    // Here "{root}" is replaced too, but "{parent}" is not.
    const char *messages;
};

const FileCase fileCases[] = {
    // --- cat ---
    { "cat_modes",
        "A = $$cat(f.txt)\nF = $$cat(f.txt, false)\nL = $$cat(f.txt, lines)\n"
        "B = $$cat(f.txt, BLOB)\nQ = $$cat(q.txt, other)\n",
        "A F L B Q", "A=a|b|c; F=a|b|\\n|c|\\n; L=  a b  |c; B=  a b  \\nc\\n; Q=x|\"y z\"", "" },
    { "cat_paths",
        "M = $$cat(nosuch.txt)\nE = $$cat()\nR = $$cat(dir/../f.txt, lines)\n"
        "V = $$cat($(VORN_T_FILES_ROOT)/f.txt)\n",
        "M E R V", "M=; E=; R=  a b  |c; V=a|b|c", "" },
    // --- fromfile ---
    { "fromfile",
        "W = mine\nR = $$fromfile(other.pri, W)\nE = $$fromfile(other.pri, EMPTY)\n"
        "N = $$fromfile(other.pri, NONE)\nM = $$fromfile(missing.pri, W)\n",
        "W R E N M", "W=mine; R=1|2; E=; N=; M=",
        "300@0 Cannot read {root}/missing.pri: No such file or directory\n" },
    // --- files ---
    { "files_by_name_ignoring_case", "R = $$files(dir/*.txt)\nN = $$files(nosuch/*)\n", "R N",
        "R=dir/a.txt|dir/B.txt; N=", "" },
    { "files_recursive_ends_at_link_loop",
        "R = $$files(dir/*.txt, true)\nS = $$files(dir/*, 1)\nT = $$files(dir/*.txt, yes)\n",
        "R S T",
        "R=dir/a.txt|dir/B.txt|dir/sub/c.txt|dir/sub/deeper/d.txt; "
        "S=dir/a.txt|dir/B.txt|dir/c.dat|dir/sub|dir/sub/c.txt|dir/sub/deeper|dir/sub/loop|"
        "dir/sub/deeper/d.txt; "
        "T=dir/a.txt|dir/B.txt",
        "" },
    { "files_directory_prefix_and_separators",
        "R = $$files(dir/sub/*)\nB = $$files(dir\\\\sub\\\\*.txt)\nA = $$files($$PWD/dir/*.dat)\n"
        "E = $$files($(VORN_T_FILES_ROOT)/dir/?.dat)\n",
        "R B A E",
        "R=dir/sub/c.txt|dir/sub/deeper|dir/sub/loop; B=dir/sub/c.txt; A={root}/dir/c.dat; "
        "E={root}/dir/c.dat",
        "" },
    { "files_with_an_invalid_pattern", "R = $$files(dir/*.[tx)\nS = $$files(dir/*.tx[t])\n", "R S",
        "R=; S=dir/a.txt|dir/B.txt",
        "213@1 files(): the pattern \"*.[tx\" is invalid (unexpected end): it matches "
        "nothing.\n" },
    // --- system ---
    { "system_modes",
        R"(S = $$system(echo a  b)
B = $$system(echo a b, blob)
F = $$system(printf \'x\\ty\\nz\', false)
L = $$system(printf \'a\\nb c\\n\', lines)
Z = $$system(printf \'a\\0b\', blob)
Q = $$system(echo \'\"p q\"\' r)
)",
        "S B F L Z Q", R"(S=a|b; B=a b\n; F=x|y\nz; L=a|b c; Z=a; Q="p q"|r)", "" },
    { "system_status",
        R"(L = $$system(echo out; exit 3, lines, S3)
N = $$system(exit 3, lines, S)
X = $$system(true, , S0)
K = $$system(kill -9 \$\$, blob, SIG)
Y = $$system(true, lines, )
)",
        "L N S3 S S0 SIG", "L=out; N=; S3=3; S=3; S0=0; SIG=-1", "" },
    { "system_status_in_innermost_frame",
        "defineReplace(f) {\n  X = $$system(exit 4, , ST)\n  return($$ST)\n}\n"
        "ST = outer\nR = $$f()\n",
        "R ST", "R=4; ST=outer", "" },
    { "system_in_directory_of_file", "D = $$system(pwd)\n", "D", "D={root}", "" },
    // --- paths ---
    { "absolute_and_relative_path",
        R"(A = $$absolute_path(b, /a)
P = $$absolute_path(../c)
E = $$absolute_path()
F = $$absolute_path(, /x/y)
G = $$absolute_path(x, )
R = $$relative_path(/a/b/c, /a)
U = $$relative_path(/a, /a/b)
S = $$relative_path(/a, /a)
T = $$relative_path(dir/sub)
)",
        "A P E F G R U S T",
        "A=/a/b; P={parent}/c; E={root}; F=/x/y; G={root}/x; R=b/c; U=..; S=.; T=dir/sub", "" },
    { "clean_system_and_shell_path",
        R"(C = $$clean_path(a//b/./c/../d/)
D = $$clean_path(/)
U = $$clean_path(../a/..)
S = $$system_path(a\\b/c)
H = $$shell_path(a\\b/c)
VORN_DIR_SEP = "\\"
W = $$shell_path(a/b\\c)
X = $$system_path(a\\b)
)",
        "C D U S H W X", R"(C=a/b/d; D=/; U=..; S=a/b/c; H=a/b/c; W=a\b\c; X=a/b)", "" },
    { "shell_quote_for_windows",
        R"(U = $$shell_quote(a b)
VORN_DIR_SEP = "\\"
W = $$shell_quote(a b)
P = $$shell_quote(ab)
S = $$system_quote(a b)
)",
        "U W P S", R"(U='a b'; W="a b"; P=ab; S='a b')", "" },
    // --- environment ---
    { "getenv", "E = $$getenv(VORN_T_FILES_ENV)\nN = $$getenv(VORN_T_FILES_UNSET)\n", "E N",
        "E=files env; N=", "" },
    // --- argument counts ---
    { "wrong_argument_counts",
        "R = $$cat(a, b, c) $$fromfile(a) $$files(a, b, c) $$prompt(a, b, c) "
        "$$system(a, b, c, d) $$shadowed(a, b) $$absolute_path(a, b, c) $$relative_path(a, b, c) "
        "$$clean_path(a, b) $$system_path(a, b) $$shell_path(a, b) $$system_quote(a, b) "
        "$$shell_quote(a, b) $$getenv(a, b)\nAFTER = reached\n",
        "R AFTER", "R=; AFTER=reached",
        "310@1 cat(file, singleline=true) requires one or two arguments.\n"
        "310@1 fromfile(file, variable) requires two arguments.\n"
        "310@1 files(pattern, recursive=false) requires one or two arguments.\n"
        "310@1 prompt(question, [decorate=true]) requires one or two arguments.\n"
        "310@1 system(command, [mode], [stsvar]) requires one to three arguments.\n"
        "310@1 shadowed(path) requires one argument.\n"
        "310@1 absolute_path(path[, base]) requires one or two arguments.\n"
        "310@1 relative_path(path[, base]) requires one or two arguments.\n"
        "310@1 clean_path(path) requires one argument.\n"
        "310@1 system_path(path) requires one argument.\n"
        "310@1 shell_path(path) requires one argument.\n"
        "310@1 system_quote(arg) requires one argument.\n"
        "310@1 shell_quote(arg) requires one argument.\n"
        "310@1 getenv(arg) requires one argument.\n" },
};

class FileCaseTest : public ::testing::TestWithParam<FileCase>
{ };

TEST_P(FileCaseTest, DumpsVariablesAndMessages)
{
    const FileCase &c = GetParam();
    TempTree tree;
    // With no root, every path below would point outside the temporary tree, so the test stops
    // before it writes anything.
    ASSERT_FALSE(tree.root.empty());
    makeFixture(tree);
    tree.write("p.pro", c.text);
    // The texts read these variables while they are evaluated, so they have to be set first. The
    // unsetenv makes the getenv row independent of the environment the tests are started from.
    setenv("VORN_T_FILES_ROOT", tree.root.c_str(), 1);
    setenv("VORN_T_FILES_ENV", "files env", 1);
    unsetenv("VORN_T_FILES_UNSET");

    DiskProject project;
    // Expected even for the row with wrong argument counts: each refused call yields nothing and
    // the evaluation goes on to AFTER.
    EXPECT_EQ(project.evaluate(tree.path("p.pro")), VornEvaluator::ReturnTrue);
    const std::string parent = tree.root.substr(0, tree.root.rfind('/'));
    // The root differs from run to run, so the placeholders can be filled in only here. For a root
    // of /tmp/t, "{parent}/c" becomes /tmp/c.
    const std::string expected
        = replaceAll(replaceAll(c.dump, "{parent}", parent), "{root}", tree.root);
    EXPECT_EQ(project.dump(c.vars), expected);
    EXPECT_EQ(project.messages(), replaceAll(c.messages, "{root}", tree.root));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileCaseTest, ::testing::ValuesIn(fileCases),
    [](const ::testing::TestParamInfo<FileCase> &info) { return std::string(info.param.name); });

// Empty values, which an assignment would drop, as the dispatcher yields them.
TEST(FileReplaceResults, KeepEmptyValues)
{
    unsetenv("VORN_T_FILES_UNSET");
    EvalHarness harness;
    harness.run("");
    // These calls go straight to the dispatcher with a function's id, with no project text and no
    // assignment in between.
    const struct
    {
        int id;
        ProStringList args;
        // "<>" is one empty value and "" is no value at all. Splitting into lines keeps the blank
        // line in the middle of "a\n\nb", hence a|<>|b.
        const char *values;
    } cases[] = {
        { ReplaceGetenv, { ProString("VORN_T_FILES_UNSET") }, "<>" },
        // blob mode yields its one value even when the command wrote nothing
        { ReplaceSystem, { ProString("true"), ProString("blob") }, "<>" },
        { ReplaceSystem, { ProString("true"), ProString("lines") }, "" },
        { ReplaceSystem, { ProString("true") }, "" },
        { ReplaceSystem, { ProString("printf 'a\\n\\nb'"), ProString("lines") }, "a|<>|b" },
    };
    for (const auto &c : cases) {
        ProStringList result;
        EXPECT_EQ(harness.evaluator->evaluateBuiltinReplace(c.id, ProKey("f"), c.args, result),
            VornEvaluator::ReturnTrue);
        std::string shown;
        for (int i = 0; i < result.size(); ++i)
            shown += (i ? "|" : "") + showValue(result.at(i));
        EXPECT_EQ(shown, c.values) << toStd(c.args.join(ZChar(',')));
    }
}

// Words cut out of a text carry the evaluated file; whole texts, lines and
// environment values carry no file; a kept or derived value keeps the file of the
// value it came from.
TEST(FileReplaceSources, FollowTheirRules)
{
    TempTree tree;
    makeFixture(tree);
    // D is built from the literal "./" and a value from other.pri, and still has to carry
    // other.pri as its file. C and D read K, so they must come after it.
    tree.write("p.pro",
        "W = $$cat(f.txt)\nL = $$cat(f.txt, lines)\nB = $$system(echo x, blob)\n"
        "S = $$system(echo x)\nF = $$files(dir/*.dat)\nE = $$getenv(HOME)\n"
        "K = $$fromfile(other.pri, W)\nC = $$clean_path($$first(K))\n"
        "D = $$clean_path(./$$first(K))\n");
    DiskProject project;
    ASSERT_EQ(project.evaluate(tree.path("p.pro")), VornEvaluator::ReturnTrue);
    VornVfs &vfs = project.vfs;
    const int self = vfs.idForFileName(fromStd(tree.path("p.pro")), VornVfs::VfsAccessedOnly);
    const int other = vfs.idForFileName(fromStd(tree.path("other.pri")), VornVfs::VfsAccessedOnly);
    // Zero means "no file". If one of these ids were zero, the rows that expect a file could not
    // be told from those that expect none.
    ASSERT_NE(self, 0);
    ASSERT_NE(other, 0);
    const struct
    {
        const char *variable;
        int source;
    } expected[] = { { "W", self }, { "L", 0 }, { "B", 0 }, { "S", self }, { "F", self },
        { "E", 0 }, { "K", other }, { "C", other }, { "D", other } };
    for (const auto &e : expected) {
        const ProStringList items = project.evaluator->values(ProKey(e.variable));
        // An empty list would leave the loop below with nothing to check. For E this means that
        // HOME has to be set to a non-empty value where the tests run.
        ASSERT_FALSE(items.isEmpty()) << e.variable;
        for (const ProString &item : items)
            EXPECT_EQ(item.sourceFile(), e.source) << e.variable;
    }
}

TEST(FileReplaceShadowed, MapsIntoTheBuildTree)
{
    TempTree tree;
    // D is the near miss: ../srcx/z lies beside src, yet its full path begins with the same
    // characters. Prefixes must be compared by whole directory names, so it has no counterpart and
    // gives nothing.
    tree.write("src/p.pro",
        "A = $$shadowed(sub/x.cpp)\nB = $$shadowed($$PWD)\nC = $$shadowed(/elsewhere/y)\n"
        "D = $$shadowed(../srcx/z)\n");
    DiskProject project;
    // Has to come before evaluate(), as the functions map paths with these directories while the
    // file runs.
    project.globals.setDirectories(fromStd(tree.path("src")), fromStd(tree.path("build")));
    ASSERT_EQ(project.evaluate(tree.path("src/p.pro")), VornEvaluator::ReturnTrue);
    EXPECT_EQ(project.dump("A B C D"),
        replaceAll("A={root}/build/sub/x.cpp; B={root}/build; C=; D=", "{root}", tree.root));

    // Without a shadow build every path is its own counterpart.
    DiskProject inSource;
    ASSERT_EQ(inSource.evaluate(tree.path("src/p.pro")), VornEvaluator::ReturnTrue);
    EXPECT_EQ(inSource.dump("A C"),
        replaceAll("A={root}/src/sub/x.cpp; C=/elsewhere/y", "{root}", tree.root));
}

// The command runs in the directory of the file being evaluated, whatever the
// process's own directory and whatever the directory's name holds.
TEST(FileReplaceSystem, RunsInTheDirectoryOfTheFile)
{
    TempTree tree;
    // Holds spaces, both kinds of quotes, a variable and backticks, each of which a shell would
    // split, expand or run if the name reached it unquoted.
    const std::string dir = "it's a \"dir\" $HOME `x`";
    // An included file's commands run in the included file's directory.
    tree.write(dir + "/p.pro", "D = $$system(pwd, lines)\ninclude(../other/inc.pri)\n");
    tree.write("other/inc.pri", "I = $$system(pwd, lines)\n");
    DiskProject project;
    ASSERT_EQ(project.evaluate(tree.path(dir + "/p.pro")), VornEvaluator::ReturnTrue);
    // The lines mode used in the files keeps the path in one value despite its spaces; the default
    // mode would cut it into words.
    EXPECT_EQ(project.dump("D I"), "D=" + tree.path(dir) + "; I=" + tree.path("other"));
}

// absolute_path and relative_path agree with realpath -m on paths without links.
TEST(FileReplacePaths, AgreeWithRealpath)
{
    TempTree tree;
    // The last pair guards against comparing characters instead of path parts: /a/bc seen from
    // /a/b is ../bc, although one string begins with the other.
    const struct
    {
        const char *path;
        const char *base; // relative to the project's directory unless absolute
    } cases[] = { { "b", "/a" }, { "../c", "" }, { "x/./y//z/..", "" }, { "/a/b/c", "/a" },
        { "/a", "/a/b" }, { "/a/b", "/a/b" }, { "/a/x/y", "/a/b/c" }, { "sub/f", "sub" },
        { "../../up", "deep/er" }, { "/", "/a/b" }, { "a", "/" }, { "same", "same/.." },
        { "/a/bc", "/a/b" } };
    std::string text;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const std::string n = std::to_string(i);
        // An empty base leaves the argument out altogether, so these cases test the default, the
        // directory of the project file.
        const std::string base = *cases[i].base ? std::string(", ") + cases[i].base : "";
        text += "A" + n + " = $$absolute_path(" + cases[i].path + base + ")\n";
        text += "R" + n + " = $$relative_path(" + cases[i].path + base + ")\n";
    }
    tree.write("p/p.pro", text);
    DiskProject project;
    ASSERT_EQ(project.evaluate(tree.path("p/p.pro")), VornEvaluator::ReturnTrue);

    const std::string dir = tree.path("p");
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(std::string(cases[i].path) + " from " + cases[i].base);
        const std::string n = std::to_string(i);
        std::string base = cases[i].base;
        // Rebuilds by hand the base the functions are expected to use: "sub" becomes {root}/p/sub
        // and an empty base {root}/p.
        if (base.empty() || base[0] != '/')
            base = dir + (base.empty() ? "" : "/" + base);
        const std::string path
            = cases[i].path[0] == '/' ? cases[i].path : base + "/" + cases[i].path;
        // Most of these paths do not exist, and -m lets realpath resolve them all the same. For
        // "../../up" from "deep/er" the expected results are {root}/p/up and ../../up.
        std::string absolute = TempTree::runShell("realpath -m -- '" + path + "'");
        std::string relative
            = TempTree::runShell("realpath -m --relative-to='" + base + "' -- '" + path + "'");
        // Stops here if realpath gave no output, since pop_back on an empty string is undefined.
        // The character removed is the newline the command prints.
        ASSERT_FALSE(absolute.empty());
        absolute.pop_back();
        relative.pop_back();
        EXPECT_EQ(project.dump("A" + n), "A" + n + "=" + absolute);
        EXPECT_EQ(project.dump("R" + n), "R" + n + "=" + relative);
    }
}

// What a POSIX shell and shlex read back from system_quote's text is the original.
TEST(FileReplaceQuoting, RoundTripsThroughDashAndShlex)
{
    // The list mixes words that need no quotes with blanks, quotes, expansions, patterns,
    // operators and a line break. The byte \xe9 on its own is not valid UTF-8 and must come
    // through unchanged.
    const std::vector<std::string> texts = { "plain", "", "a b", "it's", "'", "''", "\"dq\"",
        "$HOME", "a\\b", "`id`", "$(id)", "*.c", "a;b", "a|b&c", "x\ny", "tab\there", "~user", "#c",
        "!bang", "-n", "{a,b}", "[x]", "caf\xe9", "a=b", "%d", "\\'", " lead", "trail " };
    EvalHarness harness;
    harness.run("");
    // One dash script and one list for shlex, every word ended by a NUL.
    std::string script;
    std::string quotedWords;
    std::string originals;
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        // The text goes in as a ready value, because written into the project it would be split
        // and expanded before the function saw it.
        harness.evaluator->valuesRef(ProKey("ARG")) = ProStringList(ProString(fromStd(text)));
        harness.run("Q = $$system_quote($$ARG)\nS = $$shell_quote($$ARG)\n");
        const ProStringList quoted = harness.evaluator->values(ProKey("Q"));
        // Holds for the empty text as well: its quoted form is not empty, so the assignment keeps
        // it.
        ASSERT_EQ(quoted.size(), 1);
        const std::string q = toStd(quoted.at(0).toZString());
        // VORN_DIR_SEP is not set here, so shell_quote has to give the same text as system_quote.
        EXPECT_EQ(toStd(harness.evaluator->values(ProKey("S")).at(0).toZString()), q);
        // The word is an argument after the format, so "%d" and "-n" are printed as they are. The
        // NUL after each word keeps a text with a line break apart from two texts.
        script += "printf '%s\\0' " + q + "\n";
        quotedWords += q + '\0';
        originals += text + '\0';
    }
    TempTree tree;
    tree.write("script.sh", script);
    tree.write("quoted.bin", quotedWords);
    tree.write("originals.bin", originals);
    EXPECT_EQ(TempTree::runShell("dash '" + tree.path("script.sh") + "'"), originals);
    // The program is passed to the shell in single quotes, so it must not contain one itself. It
    // reads latin-1, in which each byte is one character, and drops the empty piece after the last
    // NUL. Each quoted text must split into exactly one word equal to the original.
    const std::string verdict = TempTree::runShell(
        "python3 -c 'import shlex, sys\n"
        "read = lambda n: open(n, encoding=\"latin-1\").read().split(\"\\0\")[:-1]\n"
        "for quoted, original in zip(read(sys.argv[1]), read(sys.argv[2])):\n"
        "    if shlex.split(quoted) != [original]: print(repr(quoted), repr(original))\n"
        "print(\"done\")' '"
        + tree.path("quoted.bin") + "' '" + tree.path("originals.bin") + "'");
    // Pairs that differ are printed before this word, and a program that fails to start or stops
    // early never prints it, so either case changes the text.
    EXPECT_EQ(verdict, "done\n");
}

// prompt() reads one line of standard input per call. Each case runs in a child
// whose standard input and error are files.
struct PromptRun
{
    // Stays -1 when the child ends without writing its result file.
    int result;
    std::string dump;
    std::string messages;
    std::string errorOutput;
};

// The child hands its findings back through result.txt: the result on the first line, the dump on
// the second, the messages after that. The dump must therefore stay on one line, so an answer with
// a line break in it would upset the reading.
PromptRun runPrompts(const TempTree &tree, const std::string &input, const std::string &text)
{
    tree.write("stdin.txt", input);
    tree.write("p.pro", text);
    const std::string outName = tree.path("result.txt");
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(tree.path("stdin.txt").c_str(), O_RDONLY);
        const int err = open(tree.path("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard input and error are replaced in the child alone, before the project exists, so
        // the test program keeps its own.
        dup2(in, 0);
        dup2(err, 2);
        DiskProject project;
        const int result = project.evaluate(tree.path("p.pro"));
        FILE *out = fopen(outName.c_str(), "w");
        fprintf(
            out, "%d\n%s\n%s", result, project.dump("A B C").c_str(), project.messages().c_str());
        // _exit does not flush stdio buffers, so without this fclose the result file could stay
        // empty.
        fclose(out);
        _exit(0);
    }
    int status = 0;
    // The files are complete only once the child has ended, so they are read after this.
    waitpid(child, &status, 0);
    PromptRun run { -1, "", "", "" };
    std::ifstream in(outName);
    std::string line;
    if (std::getline(in, line))
        run.result = atoi(line.c_str());
    std::getline(in, run.dump);
    std::stringstream rest;
    rest << in.rdbuf();
    run.messages = rest.str();
    std::ifstream err(tree.path("stderr.txt"));
    std::stringstream errText;
    errText << err.rdbuf();
    run.errorOutput = errText.str();
    return run;
}

TEST(FileReplacePrompt, ReadsOneLinePerCall)
{
    TempTree tree;
    // The last input line has no newline and still counts as an answer. Each answer is split into
    // words, so "yes sir" becomes two values.
    const PromptRun answers = runPrompts(tree, "yes sir\nno\nlast",
        "A = $$prompt(Continue)\nB = $$prompt(Name: , false)\nC = $$prompt(Sure?, 1)\n");
    EXPECT_EQ(answers.result, VornEvaluator::ReturnTrue);
    EXPECT_EQ(answers.dump, "A=yes|sir; B=no; C=last");
    EXPECT_EQ(answers.messages, "");
    // Decoration puts "Project PROMPT: " in front and "? " behind, but "Sure?" gets just the blank
    // because it already ends in a question mark. With false the text is written as it is, and its
    // trailing blank was lost with the argument.
    EXPECT_EQ(answers.errorOutput, "Project PROMPT: Continue? Name:Project PROMPT: Sure? ");
}

TEST(FileReplacePrompt, EndOfInputIsAnError)
{
    TempTree tree;
    const PromptRun atEnd = runPrompts(tree, "", "A = $$prompt(q)\nB = not reached\n");
    // Unlike a wrong argument count, this stops the evaluation, so B is not assigned.
    EXPECT_EQ(atEnd.result, VornEvaluator::ReturnError);
    EXPECT_EQ(atEnd.dump, "A=; B=; C=");
    EXPECT_EQ(atEnd.messages, "310@1 Unexpected EOF.\n");
    // The newline at the end is written because the input ended without an answer.
    EXPECT_EQ(atEnd.errorOutput, "Project PROMPT: q? \n");

    const PromptRun afterOne = runPrompts(tree, "one\n", "A = $$prompt(q)\nB = $$prompt(r)\n");
    EXPECT_EQ(afterOne.result, VornEvaluator::ReturnError);
    EXPECT_EQ(afterOne.dump, "A=one; B=; C=");
    EXPECT_EQ(afterOne.messages, "310@2 Unexpected EOF.\n");
}

// Quoting makes a value longer, and so does a path taken against a base: a result
// past the bound (16 Mi) is refused as every value past it is, and the evaluation
// stops.
TEST(FileReplaceResults, PastTheValueBoundAreRefused)
{
    for (const char *function : { "shell_quote", "system_quote" }) {
        SCOPED_TRACE(function);
        EvalHarness harness;
        // "a*" doubled 23 times is 2 * 8388608 = 16777216 characters, exactly the bound and still
        // allowed. The star makes quotes necessary, and the two added characters take the result
        // past it.
        harness.run(std::string("X = a*\nfor(i, 1..23): X = $$X$$X\nY = $$") + function
            + "($$X)\nZ = after\n");
        EXPECT_EQ(harness.dump("Y Z"), "Y=; Z=");
        EXPECT_EQ(harness.messages(),
            std::string("310@3 ") + function
                + "(): a value would be longer than 16777216 characters.\n");
    }

    EvalHarness harness;
    // The same length again, 16777216. Putting "/b/" in front makes 16777219, so the joined path
    // is refused although neither argument is too long by itself.
    harness.run("X = ab\nfor(i, 1..23): X = $$X$$X\nY = $$absolute_path($$X, /b)\nZ = after\n");
    EXPECT_EQ(harness.dump("Y Z"), "Y=; Z=");
    EXPECT_EQ(harness.messages(),
        "310@3 $$absolute_path(): a value would be longer than 16777216 characters.\n");
}

} // namespace
