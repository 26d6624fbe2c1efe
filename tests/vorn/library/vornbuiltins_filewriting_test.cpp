// The file-writing test functions: write_file with its modes and flags, unchanged
// files keeping their time, re-reading a rewritten file, mkpath, touch, and
// parseJson checked against Python's json module; and, through the real program,
// runs that append to one file at once, and a full disk for write_file and the
// cache() write it shares.
#include "../../corelib/io/fstestutil.h"
#include "../../mountnamespace.h"
#include "../childprocess.h"
#include "../vornprogram.h"
#include "diskevaltools.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(FileWritingBuiltins, WriteFileContentsModesAndFlags)
{
    TempTree tree;
    DiskRun run(tree);
    int result = -1;
    VornEvaluator *project = run.runFile("w/w.pro",
        "V = a b\nEMPTY =\n"
        "write_file(empty.txt): R += empty\n"
        "write_file(two.txt, V): R += two\n"
        "write_file(app.txt, V)\nwrite_file(app.txt, V, append): R += appended\n"
        "write_file(exe.sh, V, exe append exe): R += exe\n"
        "write_file(bogus.txt, V, append bogus): R += bogus\n"
        "write_file(a, b, c, d): R += four\n"
        "write_file(): R += nothing\n"
        "write_file(none.txt, EMPTY): R += none\n"
        "write_file(sub/dir/deep.txt, NOSUCH): R += deep\n",
        &result);
    EXPECT_EQ(result, VornEvaluator::ReturnTrue);
    EXPECT_EQ(valuesOf(project, "R"), "empty|two|appended|exe|none|deep");
    EXPECT_EQ(run.handler.summary(),
        "310@8 write_file(): invalid flag bogus.\n"
        "310@9 write_file(name, [content var, [append] [exe]]) requires one to three "
        "arguments.\n"
        "310@10 Cannot write file : No file name specified\n");
    EXPECT_EQ(tree.read("w/empty.txt"), "");
    EXPECT_EQ(tree.read("w/two.txt"), "a\nb\n");
    EXPECT_EQ(tree.read("w/app.txt"), "a\nb\na\nb\n");
    EXPECT_EQ(tree.read("w/exe.sh"), "a\nb\n");
    EXPECT_EQ(tree.info("w/exe.sh").st_mode & 0111, 0111u);
    EXPECT_FALSE(tree.exists("w/bogus.txt"));
    EXPECT_EQ(tree.read("w/none.txt"), "");
    EXPECT_EQ(tree.read("w/sub/dir/deep.txt"), "");
}

TEST(FileWritingBuiltins, UnchangedContentLeavesTheFileAndItsTime)
{
    TempTree tree;
    DiskRun run(tree);
    tree.write("w/same.txt", "a\nb\n");
    tree.write("w/exe.sh", "a\nb\n");
    ASSERT_EQ(chmod(tree.path("w/exe.sh").c_str(), 0755), 0);
    tree.age("w/same.txt");
    tree.age("w/exe.sh");
    const struct stat before = tree.info("w/same.txt");
    int result = -1;
    run.runFile("w/w.pro",
        "V = a b\nwrite_file(same.txt, V): R += same\nwrite_file(exe.sh, V): R += exe\n"
        "W = c\nwrite_file(changed.txt, W)\n",
        &result);
    EXPECT_EQ(result, VornEvaluator::ReturnTrue);
    const struct stat after = tree.info("w/same.txt");
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Kept as it was, but without any execute bit, the owner's included.
    EXPECT_EQ(tree.info("w/exe.sh").st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(tree.info("w/exe.sh").st_mode & 0777, 0644u);

    // New content is written, the time moves on.
    run.runFile("w/w2.pro", "V = a\nwrite_file(same.txt, V)\n", &result);
    EXPECT_EQ(tree.read("w/same.txt"), "a\n");
    EXPECT_NE(tree.info("w/same.txt").st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(run.handler.summary(), "");
}

TEST(FileWritingBuiltins, RewrittenFileIsReadAgain)
{
    TempTree tree;
    DiskRun run(tree);
    int result = -1;
    VornEvaluator *project = run.runFile("r/r.pro",
        "L = A=1\nwrite_file(inc.pri, L)\ninclude(inc.pri)\nFIRST = $$A\n"
        "L = A=2\nwrite_file(inc.pri, L)\ninclude(inc.pri)\nSECOND = $$A\n",
        &result);
    EXPECT_EQ(result, VornEvaluator::ReturnTrue);
    EXPECT_EQ(valuesOf(project, "FIRST"), "1");
    EXPECT_EQ(valuesOf(project, "SECOND"), "2");
    EXPECT_EQ(run.handler.summary(), "");
}

TEST(FileWritingBuiltins, MkpathAndTouch)
{
    TempTree tree;
    DiskRun run(tree);
    tree.write("m/ref.txt", "r");
    tree.write("m/t.txt", "t");
    tree.write("m/blocker", "b");
    tree.age("m/ref.txt");
    int result = -1;
    VornEvaluator *project = run.runFile("m/m.pro",
        "mkpath(d1/d2): R += made\nmkpath(d1/d2): R += again\nmkpath(): R += empty\n"
        "mkpath(blocker/x): R += blocked\nmkpath(a, b): R += two\n"
        "touch(t.txt, ref.txt): R += touched\ntouch(t.txt, missing): R += noref\n"
        "touch(missing, ref.txt): R += notarget\ntouch(t.txt): R += one\n",
        &result);
    EXPECT_EQ(result, VornEvaluator::ReturnTrue);
    EXPECT_EQ(valuesOf(project, "R"), "made|again|touched");
    EXPECT_TRUE(S_ISDIR(tree.info("m/d1/d2").st_mode));
    EXPECT_EQ(tree.info("m/t.txt").st_mtim.tv_sec, tree.info("m/ref.txt").st_mtim.tv_sec);
    EXPECT_EQ(run.handler.summary(),
        "310@3 Cannot create directory .\n"
        "310@4 Cannot create directory "
            + tree.path("m/blocker/x")
            + ".\n"
              "310@5 mkpath(file) requires one argument.\n"
              "310@7 Cannot stat() reference file "
            + tree.path("m/missing")
            + ": No such file or directory.\n"
              "310@8 Cannot touch "
            + tree.path("m/missing")
            + ": No such file or directory.\n"
              "310@9 touch(file, reffile) requires two arguments.\n");
}

// The variables parseJson() made under the prefix, one line each, sorted: the name,
// "#" and the number of values, "=" and the values joined with "|".
std::string importedVariables(const EvalHarness &harness, const std::string &prefix)
{
    std::vector<std::string> lines;
    const ProValueMap &frame = harness.evaluator->frames.bottom();
    for (auto it = frame.constBegin(); it != frame.constEnd(); ++it) {
        const std::string name = toStd(it.key().toZString());
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string line = name + "#" + std::to_string(it.value().size()) + "=";
        for (int i = 0; i < it.value().size(); ++i)
            line += (i ? "|" : "") + toStd(it.value().at(i).toZString());
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string &line : lines)
        out += line + "\n";
    return out;
}

// The same lines made by Python from its own parse of the document. Numbers are
// written in the general format with six significant digits, the exponent without
// leading zeros.
const char pythonFlattener[] = R"(
import json, re, sys
out = {}
def number(v):
    return re.sub(r'e([+-])0*(\d)', r'e\1\2', '%g' % v)
def value(v, name):
    if isinstance(v, bool): out[name] = ['true' if v else 'false']
    elif isinstance(v, (int, float)): out[name] = [number(v)]
    elif isinstance(v, str): out[name] = [v]
    elif isinstance(v, list): array(v, name + '.')
    elif isinstance(v, dict): obj(v, name + '.')
def array(a, prefix):
    for i, e in enumerate(a): value(e, prefix + str(i))
    out[prefix + '_KEYS_'] = [str(i) for i in range(len(a))]
def obj(o, prefix):
    keys = sorted(o)
    for k in keys: value(o[k], prefix + k)
    out[prefix + '_KEYS_'] = keys
doc = json.load(open(sys.argv[1], encoding='latin-1'))
array(doc, sys.argv[2] + '.') if isinstance(doc, list) else obj(doc, sys.argv[2] + '.')
lines = sorted('%s#%d=%s' % (k, len(v), '|'.join(v)) for k, v in out.items())
sys.stdout.buffer.write(''.join(l + '\n' for l in lines).encode('latin-1'))
)";

std::string pythonVariables(const TempTree &tree, const std::string &json, const std::string &into)
{
    tree.write("doc.json", json);
    tree.write("flatten.py", pythonFlattener);
    const std::string command = "python3 '" + tree.path("flatten.py") + "' '"
        + tree.path("doc.json") + "' '" + into + "'";
    FILE *pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    size_t got;
    while (pipe && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << command;
    return out;
}

TEST(FileWritingBuiltins, ParseJsonMatchesPython)
{
    const char *documents[] = {
        R"({"b": 1, "a": [true, null, "x"]})",
        R"({"z": {"y": "", "n": null, "x": [], "w": {}}, "dup": 1, "num": [2, 0.5, 1234567,
            -1.5e-7, 1e300, 0.1, 100000, 1e6, 123456.7], "dup": "last", "s": "with blank"})",
        R"([1, [2, [3, []]], {"k": "caf\u00e9", "e": "a\"b\\c"}, false, "t\tab"])",
        "[]",
    };
    TempTree tree;
    for (const char *json : documents) {
        SCOPED_TRACE(json);
        EvalHarness harness;
        harness.run("");
        harness.evaluator->valuesRef(ProKey("V")) = ProStringList(ProString(fromStd(json)));
        harness.run("parseJson(V, J): R = ok\n");
        EXPECT_EQ(harness.dump("R"), "R=ok");
        EXPECT_EQ(harness.messages(), "");
        EXPECT_EQ(importedVariables(harness, "J."), pythonVariables(tree, json, "J"));
    }

    // The values of the variable are joined with blanks; an empty prefix makes
    // names that begin with ".".
    EvalHarness harness;
    harness.run("V = [1, \\\"x\\\"]\nparseJson(V, ): R = ok\n");
    EXPECT_EQ(harness.dump("R"), "R=ok");
    EXPECT_EQ(importedVariables(harness, "."), ".0#1=1\n.1#1=x\n._KEYS_#2=0|1\n");
}

TEST(FileWritingBuiltins, ParseJsonErrorsNameLineAndColumn)
{
    struct Case
    {
        const char *json;
        const char *message; // empty: no message
    };
    const Case cases[] = {
        { "{\n  \"a\": x\n}", "Error parsing JSON at 2:7: illegal number" },
        { "[1,\n\t\t\"a\" \"b\"]", "Error parsing JSON at 2:21: missing value separator" },
        { "{\n\t\"k\":\r\n\t tru}", "Error parsing JSON at 3:10: illegal value" },
        { "5", "Error parsing JSON at 1:1: illegal value" },
        { "", "Error parsing JSON at 1:1: illegal value" },
        { "[1] x", "Error parsing JSON at 1:4: garbage at the end of the document" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EvalHarness harness;
        harness.run("");
        harness.evaluator->valuesRef(ProKey("V")) = ProStringList(ProString(fromStd(c.json)));
        harness.run("J.old = kept\nparseJson(V, J): R = ok\n");
        EXPECT_EQ(harness.dump("R J.old"), "R=; J.old=kept");
        EXPECT_EQ(harness.messages(), std::string("310@2 ") + c.message + "\n");
    }

    EvalHarness harness;
    harness.run("parseJson(V): R = ok\n");
    EXPECT_EQ(harness.messages(), "310@1 parseJson(variable, into) requires two arguments.\n");
}

// Two runs that append to one file at once keep every line, each whole, each run's
// in its order.
TEST(FileWritingBuiltins, SimultaneousAppendsKeepEveryLine)
{
    VornSandbox sandbox;
    sandbox.write("append.pro",
        "for(i, 1..300) {\n"
        "    LINE = \"$$TAG $$i\"\n"
        "    write_file(log.txt, LINE, append)\n"
        "}\n");
    const pid_t first = sandbox.start({ "-nocache", "-E", "TAG=a", "append.pro" });
    const pid_t second = sandbox.start({ "-nocache", "-E", "TAG=b", "append.pro" });
    EXPECT_EQ(sandbox.wait(first).exitCode, 0);
    EXPECT_EQ(sandbox.wait(second).exitCode, 0);
    std::vector<std::string> lines[2];
    std::istringstream log(sandbox.read("log.txt"));
    int count = 0;
    for (std::string line; std::getline(log, line); ++count) {
        ASSERT_TRUE(line.size() > 2 && (line[0] == 'a' || line[0] == 'b') && line[1] == ' ')
            << line;
        lines[line[0] - 'a'].push_back(line.substr(2));
    }
    EXPECT_EQ(count, 600);
    for (const auto &run : lines) {
        ASSERT_EQ(run.size(), 300u);
        for (size_t i = 0; i < run.size(); ++i)
            EXPECT_EQ(run[i], std::to_string(i + 1));
    }
}

// On a full disk write_file() and cache() fail with the system's reason, also
// when the text was written in part: a replaced file stays as it was (one with a
// second name, rewritten in place, under both names), a new one is not made (not
// even where a link that leads nowhere leads, and the link stays), and an
// appended one loses the part that was written. The run fails, "-E" too.
TEST(FileWritingBuiltins, FullDiskFailuresCarryTheSystemsReason)
{
    VornSandbox sandbox;
    sandbox.makeDirs("out");
    const std::string out = sandbox.dir + "/out";
    std::string words;
    for (int i = 0; i < 4000; ++i)
        words += " word" + std::to_string(i);
    const childtest::Outcome child = childtest::runInChild([&] {
        if (!mountns::enterPrivateMountNamespace()
            || mount("tmpfs", out.c_str(), "tmpfs", 0, "size=1m") != 0)
            return 77;
        sandbox.write("out/big.pri", "BIG =" + words + "\n");
        sandbox.write("out/w.pro",
            "include(big.pri)\n"
            "write_file(new.txt, BIG)\n"
            "write_file(old.txt, BIG)\n"
            "write_file(log.txt, BIG, append)\n"
            "cache(BIG, set, BIG)\n"
            "write_file(linked.txt, BIG)\n"
            "write_file(dangling.txt, BIG, append)\n");
        sandbox.write("out/old.txt", "old\n");
        sandbox.write("out/log.txt", "log\n");
        sandbox.write("out/linked.txt", "old\n");
        EXPECT_EQ(link((out + "/linked.txt").c_str(), (out + "/second.txt").c_str()), 0);
        EXPECT_EQ(symlink("made.txt", (out + "/dangling.txt").c_str()), 0);
        const std::map<std::string, std::string> before = sandbox.filesBelow(out);
        for (const off_t room : { off_t(0), off_t(16384) }) {
            SCOPED_TRACE(room);
            EXPECT_TRUE(mountns::fillFileSystem(out + "/filler", room));
            const VornRun run = sandbox.run({ "-nocache", "-E", "w.pro" }, {}, "out");
            unlink((out + "/filler").c_str());
            const std::string reason = ": No space left on device\n";
            for (const std::string &expected :
                { out + "/w.pro:2: Cannot write file " + out + "/new.txt" + reason,
                    out + "/w.pro:3: Cannot write file " + out + "/old.txt" + reason,
                    out + "/w.pro:4: Cannot write file " + out + "/log.txt" + reason,
                    out + "/w.pro:5: Cannot write cache file " + out + "/.vorn.cache" + reason,
                    out + "/w.pro:6: Cannot write file " + out + "/linked.txt" + reason,
                    out + "/w.pro:7: Cannot write file " + out + "/dangling.txt" + reason })
                EXPECT_NE(run.err.find(expected), std::string::npos) << expected << run.err;
            // The project is not read whole: nothing of it is dumped.
            EXPECT_EQ(run.exitCode, 3);
            EXPECT_EQ(run.out.find("BIG ="), std::string::npos) << run.out;
            EXPECT_EQ(run.err.find("Unknown error"), std::string::npos) << run.err;
            EXPECT_EQ(sandbox.filesBelow(out), before);
        }
        return testing::Test::HasFailure() ? 1 : 0;
    });
    if (child.exitCode == 77)
        GTEST_SKIP() << "no mount namespace with a tmpfs here: no full disk to write to";
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
}

// A file-changing function that the system refuses fails the run, with the
// system's reason at the file and line, and no makefile is written: on a read-only
// file system write_file() of a new and of an old file, mkpath() and touch(), and,
// where the process may make one (root), write_file() of an immutable file.
TEST(FileWritingBuiltins, RefusedWritesFailTheRun)
{
    VornSandbox sandbox;
    sandbox.makeDirs("ro");
    const std::string ro = sandbox.dir + "/ro";
    sandbox.write("ro/old.txt", "old\n");
    sandbox.write("ref.txt", "ref\n");
    const childtest::Outcome child = childtest::runInChild([&] {
        if (!mountns::enterPrivateMountNamespace()
            || mount(ro.c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) != 0
            || mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return 77;
        const std::string reason = ": Read-only file system";
        struct Case
        {
            const char *call;
            std::string message; // @ for the folder
        } const cases[] = {
            { "write_file(ro/new.txt, V)", "Cannot write file @/ro/new.txt" + reason },
            { "write_file(ro/old.txt, V)", "Cannot write file @/ro/old.txt" + reason },
            { "write_file(ro/old.txt, V, append)", "Cannot write file @/ro/old.txt" + reason },
            { "mkpath(ro/sub)", "Cannot create directory @/ro/sub." },
            { "touch(ro/old.txt, ref.txt)", "Cannot touch @/ro/old.txt" + reason + "." },
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.call);
            sandbox.write("p.pro", std::string("V = new\n") + c.call + "\n");
            sandbox.write("Makefile", "previous\n");
            const VornRun run = sandbox.run({ "-nocache", "p.pro" });
            EXPECT_EQ(run.exitCode, 3);
            EXPECT_EQ(run.err,
                sandbox.dir + "/p.pro:2: " + replaceAll(c.message, "@", sandbox.dir)
                    + "\nError processing project file: p.pro\n");
            EXPECT_EQ(sandbox.read("Makefile"), "previous\n");
            EXPECT_EQ(sandbox.read("ro/old.txt"), "old\n");
        }
        return testing::Test::HasFailure() ? 1 : 0;
    });
    if (child.exitCode == 77)
        std::cout << "[   NOTE   ] no read-only mount here: that case is not tried\n";
    else
        EXPECT_EQ(child.exitCode, 0) << child.out << child.err;

    sandbox.write("p.pro", "V = new\nwrite_file(fixed.txt, V)\n");
    sandbox.write("fixed.txt", "old\n");
    sandbox.write("Makefile", "previous\n");
    const fstest::ImmutableFile immutable(sandbox.dir + "/fixed.txt");
    if (!immutable.isSet())
        GTEST_SKIP() << "no immutable files here (root only): that case is not tried";
    const VornRun run = sandbox.run({ "-nocache", "p.pro" });
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err,
        sandbox.dir + "/p.pro:2: Cannot write file " + sandbox.dir
            + "/fixed.txt: Operation not permitted\nError processing project file: p.pro\n");
    EXPECT_EQ(sandbox.read("Makefile"), "previous\n");
    EXPECT_EQ(sandbox.read("fixed.txt"), "old\n");
}

// An old file of another size than the new text is not read to be compared:
// write_file() over a file of 1.5 GiB (sparse, so that it takes no disk) replaces
// it within a run limited to 1 GiB of address space (not under a sanitizer, whose
// shadow memory needs more, nor under an emulator).
TEST(FileWritingBuiltins, LargeOldFileIsNotReadWhole)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", "V = new\nwrite_file(big.txt, V)\n");
    const std::string big = sandbox.dir + "/big.txt";
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t(3) << 29), 0);
    ::close(fd);
    sandbox.enter = [&] {
        limitAddressSpaceOfTheProgram(rlim_t(1) << 30);
        return chdir(sandbox.dir.c_str()) == 0;
    };
    const VornRun run = sandbox.wait(sandbox.start({ "-nocache", "p.pro" }), 120);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(sandbox.read("big.txt"), "new\n");
}

} // namespace
