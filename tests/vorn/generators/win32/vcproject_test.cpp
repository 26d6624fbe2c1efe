/*
 * Tests the command-line splitter and the copy behaviour of the project types. The splitter is
 * checked against a small table and then against Python's regular expressions, with bytes passed
 * as hex so that control characters survive the shell. The copy tests build a sample project whose
 * file groups point at its own configuration, copy or move it, and check that the pointers follow
 * the new owner.
 */
#include "generators/win32/vcproject.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The length is passed explicitly, so the result does not depend on a terminator and keeps
// embedded null bytes.
std::string latin1(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Latin-1 maps each byte to one character and back, so the parts can be compared byte for byte
// with the input.
std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    const ZStringList parts = splitCommandLines(ZString::fromLatin1(text.data(), int(text.size())));
    for (const ZString &part : parts)
        lines.push_back(latin1(part));
    return lines;
}

// Inputs for the comparison with Python, which supplies the expected parts. In "\\h" the backslash
// and the h are two ordinary characters, not an escape.
const char *const splitSamples[] = {
    "a\n\tb",
    "a\r\n   b",
    "a\nb",
    "\r\na",
    "a\r\\hb",
    "a\r\\h \t\n b\n\tc",
    "a\r\n\r\nb",
    "a\n\t\n\tb",
    "a\rb\\h",
    "a\r\\",
    "trailing\r\n",
    "",
    "no break at all",
    "a\n \tb",
};

TEST(VCProject, SplitCommandLines)
{
    // A separator is newline plus tab, carriage return plus a literal backslash and h, or carriage
    // return plus newline, together with the white space after it. Hence "a\nb" stays whole, and
    // "a\r\n\r\nb" gives two parts, not three, because the second break is swallowed as white
    // space. Empty parts at either end are kept.
    const struct
    {
        const char *text;
        std::vector<std::string> lines;
    } cases[] = {
        { "a\n\tb", { "a", "b" } },
        { "a\r\n   b", { "a", "b" } },
        { "a\nb", { "a\nb" } },
        { "\r\na", { "", "a" } },
        { "a\r\\hb", { "a", "b" } },
        { "a\r\n\r\nb", { "a", "b" } },
        { "trailing\r\n", { "trailing", "" } },
        { "", { "" } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitLines(c.text), c.lines) << c.text;
}

// Python's re.split with the same expression is the reference.
TEST(VCProject, SplitCommandLinesAgreesWithPythonRe)
{
    if (system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs python3";
    std::string arguments;
    std::string expected;
    for (const char *sample : splitSamples) {
        std::string hex;
        // The unsigned type matters: a negative char would be sign-extended and print as eight
        // digits, which digits has no room for. Two digits and the terminator fill it exactly.
        for (unsigned char c : std::string(sample)) {
            char digits[3];
            snprintf(digits, sizeof digits, "%02x", c);
            hex += digits;
        }
        // The quotes keep the empty sample as an argument of its own; without them the shell would
        // drop it and Python would print one line too few.
        arguments += " '" + hex + "'";
        std::string line;
        for (const std::string &part : splitLines(sample)) {
            std::string partHex;
            for (unsigned char c : part) {
                char digits[3];
                snprintf(digits, sizeof digits, "%02x", c);
                partHex += digits;
            }
            // Brackets make empty parts visible: "\r\na" becomes "[][61]", and an empty sample
            // becomes "[]".
            line += "[" + partHex + "]";
        }
        expected += line + "\n";
    }
    const char script[]
        = "import re, sys\n"
          "for a in sys.argv[1:]:\n"
          "    text = bytes.fromhex(a).decode('latin-1')\n"
          "    parts = re.split(r'(?:\\n\\t|\\r\\\\h|\\r\\n)\\s*', text)\n"
          "    print(''.join('[' + p.encode('latin-1').hex() + ']' for p in parts))\n";
    // A writable array, since mkstemp replaces the X characters in place with the name it picked.
    char scriptPath[] = "/tmp/splitcommandlines-XXXXXX";
    const int fd = mkstemp(scriptPath);
    ASSERT_GE(fd, 0);
    // The size less one leaves the string's terminator out of the script file.
    ASSERT_EQ(write(fd, script, sizeof script - 1), ssize_t(sizeof script - 1));
    close(fd);
    const std::string command = std::string("python3 ") + scriptPath + arguments;
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[1024];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // Waits for Python to end and checks its exit status, so the script file is still there while
    // it runs and is removed afterwards.
    EXPECT_EQ(pclose(pipe), 0);
    unlink(scriptPath);
    EXPECT_EQ(output, expected);
}

VCSingleConfigProject sampleProject()
{
    VCSingleConfigProject project;
    project.Name = ZStringLiteral("app");
    project.PlatformName = ZStringLiteral("Win32");
    project.Configuration.Name = ZStringLiteral("Debug|Win32");
    project.Configuration.CompilerVersion = MsvcVersion9_0;
    project.SourceFiles.Name = ZStringLiteral("Source Files");
    // These pointers refer to the local project's own configuration. Returning by value is sound
    // only because copies and moves of the project point them at the new object.
    project.SourceFiles.Config = &project.Configuration;
    project.SourceFiles.CompilerTool.config = &project.Configuration;
    project.SourceFiles.Files.append(VCFilterFile(ZStringLiteral("main.cpp")));
    VCFilter extra;
    extra.Name = ZStringLiteral("moc");
    extra.Config = &project.Configuration;
    project.ExtraCompilersFiles.append(extra);
    return project;
}

TEST(VCProject, AppendedProjectsAreIndependentCopies)
{
    VCSingleConfigProject single = sampleProject();
    VCProject merged;
    merged.SingleProjects.append(single);
    // The changes come after the append and touch a text, a nested number and two lists, so
    // sharing at one of these levels would show up in the stored project.
    single.Name = ZStringLiteral("changed");
    single.Configuration.CompilerVersion = MsvcVersion14_0;
    single.SourceFiles.Files.append(VCFilterFile(ZStringLiteral("other.cpp")));
    single.ExtraCompilersFiles[0].Name = ZStringLiteral("uic");

    const VCSingleConfigProject &kept = merged.SingleProjects.at(0);
    EXPECT_EQ(kept.Name, ZString("app"));
    EXPECT_EQ(kept.Configuration.CompilerVersion, 0x90);
    EXPECT_EQ(kept.SourceFiles.Files.size(), 1);
    EXPECT_EQ(kept.ExtraCompilersFiles.at(0).Name, ZString("moc"));
    EXPECT_EQ(kept.Configuration.compiler.config, &kept.Configuration);

    // A shared list detaches with copies of its projects.
    VCProject other = merged;
    // The non-const index makes the list detach before the write, while the at() calls read
    // without detaching.
    other.SingleProjects[0].Name = ZStringLiteral("copy");
    EXPECT_EQ(merged.SingleProjects.at(0).Name, ZString("app"));
}

// Needs at least one entry in ExtraCompilersFiles, as sampleProject provides. The addresses are
// compared, since equal contents would not reveal a pointer to another project's configuration.
void expectGroupsOn(const VCSingleConfigProject &project)
{
    EXPECT_EQ(project.SourceFiles.Config, &project.Configuration);
    EXPECT_EQ(project.SourceFiles.CompilerTool.config, &project.Configuration);
    EXPECT_EQ(project.ExtraCompilersFiles.at(0).Config, &project.Configuration);
    EXPECT_EQ(project.Configuration.linker.config, &project.Configuration);
}

// A copy's groups belong to the copy's configuration, so nothing points into a
// project that has gone.
TEST(VCProject, CopiedProjectsOwnTheirGroups)
{
    // Declared outside the block so that it outlives the projects made there, and the pointer to
    // it is still valid in the last checks.
    VCConfiguration elsewhere;
    VCProject merged;
    {
        VCSingleConfigProject single = sampleProject();
        // A group tied to a foreign configuration. Copying must repoint just those groups that
        // refer to the source project's own configuration.
        single.HeaderFiles.Config = &elsewhere;
        expectGroupsOn(single);
        merged.SingleProjects.append(single);

        VCSingleConfigProject assigned;
        assigned = single;
        expectGroupsOn(assigned);
        // Covers move construction, and the lines after it move assignment; the moved-from objects
        // are not read again.
        VCSingleConfigProject moved(std::move(assigned));
        expectGroupsOn(moved);
        VCSingleConfigProject moveAssigned;
        moveAssigned = std::move(moved);
        expectGroupsOn(moveAssigned);
    }
    // By now the projects of the block are destroyed, so a pointer left on one of them would
    // dangle.
    const VCSingleConfigProject &kept = merged.SingleProjects.at(0);
    expectGroupsOn(kept);
    EXPECT_EQ(kept.HeaderFiles.Config, &elsewhere);
    // A group that had no configuration must not gain one through the copy.
    EXPECT_EQ(kept.RootFiles.Config, nullptr);
}

} // namespace
