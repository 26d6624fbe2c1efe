// MakeQuoting: the command and rule forms of file names, for the POSIX shell and
// for the Windows command interpreter, and the names neither form can hold.
#include "generators/makequoting.h"

#include "generatortesttools.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Expected
{
    const char *name;
    const char *form; // nullptr: the name cannot be written
};

void expectForms(
    const Expected *cases, size_t count, ZString (*form)(const ZString &, bool *), const char *what)
{
    for (size_t i = 0; i < count; ++i) {
        bool expressible = true;
        const ZString written = form(fromStd(cases[i].name), &expressible);
        if (!cases[i].form) {
            EXPECT_FALSE(expressible) << what << ": " << cases[i].name;
            EXPECT_EQ(toStd(written), cases[i].name) << what;
            continue;
        }
        EXPECT_TRUE(expressible) << what << ": " << cases[i].name;
        EXPECT_EQ(toStd(written), cases[i].form) << what << ": " << cases[i].name;
    }
}

ZString posixFile(const ZString &name, bool *expressible)
{
    return MakeQuoting::commandWord(
        name, MakeQuoting::PosixShell, MakeQuoting::FileWord, expressible);
}

ZString posixFlag(const ZString &name, bool *expressible)
{
    return MakeQuoting::commandWord(
        name, MakeQuoting::PosixShell, MakeQuoting::FlagWord, expressible);
}

ZString posixPattern(const ZString &name, bool *expressible)
{
    return MakeQuoting::commandWord(
        name, MakeQuoting::PosixShell, MakeQuoting::PatternWord, expressible);
}

ZString windowsFile(const ZString &name, bool *expressible)
{
    return MakeQuoting::commandWord(
        name, MakeQuoting::WindowsShell, MakeQuoting::FileWord, expressible);
}

ZString windowsFlag(const ZString &name, bool *expressible)
{
    return MakeQuoting::commandWord(
        name, MakeQuoting::WindowsShell, MakeQuoting::FlagWord, expressible);
}

ZString windowsPattern(const ZString &name, bool *expressible)
{
    return MakeQuoting::commandWord(
        name, MakeQuoting::WindowsShell, MakeQuoting::PatternWord, expressible);
}

ZString batchFile(const ZString &name, bool *expressible)
{
    return MakeQuoting::commandWord(
        name, MakeQuoting::WindowsBatchShell, MakeQuoting::FileWord, expressible);
}

ZString nmakeFile(const ZString &name, bool *expressible)
{
    return MakeQuoting::commandWord(
        name, MakeQuoting::NmakeShell, MakeQuoting::FileWord, expressible);
}

ZString posixRuleText(const ZString &name, bool *expressible)
{
    return MakeQuoting::ruleText(name, MakeQuoting::PosixShell, expressible);
}

ZString posixRule(const ZString &name, bool *expressible)
{
    return MakeQuoting::ruleName(
        name, MakeQuoting::PosixShell, MakeQuoting::PrerequisiteSide, expressible);
}

ZString posixTarget(const ZString &name, bool *expressible)
{
    return MakeQuoting::ruleName(
        name, MakeQuoting::PosixShell, MakeQuoting::TargetSide, expressible);
}

ZString windowsRule(const ZString &name, bool *expressible)
{
    return MakeQuoting::ruleName(
        name, MakeQuoting::WindowsShell, MakeQuoting::PrerequisiteSide, expressible);
}

// Literals that take the references "$(shell touch P)", "$$" and "$@" for text
// of a file's name, wherever they stand.
struct FoundReferences : MakeQuoting::Literals
{
    bool isLiteral(const ZString &name, int index, int length) const override
    {
        const std::string reference = toStd(name.mid(index, length));
        return reference == "$(shell touch P)" || reference == "$$" || reference == "$@";
    }
};

const FoundReferences foundReferences;

ZString posixFoundFile(const ZString &name, bool *expressible)
{
    return MakeQuoting::commandWord(
        name, MakeQuoting::PosixShell, MakeQuoting::FileWord, expressible, &foundReferences);
}

ZString windowsFoundFile(const ZString &name, bool *expressible)
{
    return MakeQuoting::commandWord(
        name, MakeQuoting::WindowsShell, MakeQuoting::FileWord, expressible, &foundReferences);
}

ZString posixFoundRule(const ZString &name, bool *expressible)
{
    return MakeQuoting::ruleName(name, MakeQuoting::PosixShell, MakeQuoting::PrerequisiteSide,
        expressible, &foundReferences);
}

TEST(MakeQuoting, PlainNamesAreUnchangedInEveryForm)
{
    for (const char *name : { "", "main.cpp", "a/b_c.d-e+f,g@h%i~j^k.o", "caf\xc3\xa9.cpp",
             "$(INSTALL_ROOT)/usr/bin", "${DIR}/x.o", "$(dir $(X))/y", "$@", "$<" }) {
        const Expected same[] = { { name, name } };
        expectForms(same, 1, posixFile, "posix file");
        expectForms(same, 1, posixRule, "posix rule");
        expectForms(same, 1, windowsRule, "windows rule");
        if (std::string(name).find('%') == std::string::npos)
            expectForms(same, 1, posixTarget, "posix target");
    }
    EXPECT_TRUE(MakeQuoting::isPlain(fromStd("a/b.c")));
    EXPECT_FALSE(MakeQuoting::isPlain(fromStd("a b.c")));
}

TEST(MakeQuoting, HoldsWildcard)
{
    for (const char *name : { "*.cpp", "doc/a?.txt", "x[12].h", "dir/*" })
        EXPECT_TRUE(MakeQuoting::holdsWildcard(fromStd(name))) << name;
    for (const char *name : { "", "main.cpp", "a]b", "$(DIR)/x.h", "a{b,c}" })
        EXPECT_FALSE(MakeQuoting::holdsWildcard(fromStd(name))) << name;
}

TEST(MakeQuoting, PosixCommandWords)
{
    const Expected cases[] = {
        { "a b.c", "a\\ b.c" },
        { "a\tb.c", "a\\\tb.c" },
        { "a>b.cpp", "a\\>b.cpp" },
        { "a\"b'c`d", "a\\\"b\\'c\\`d" },
        { "a&b;c|d<e(f)g", "a\\&b\\;c\\|d\\<e\\(f\\)g" },
        { "a{b}c!d=e:f", "a\\{b\\}c\\!d\\=e\\:f" },
        // A literal dollar: doubled for make, escaped for the shell.
        { "a$b.cpp", "a\\$$b.cpp" },
        { "a$", "a\\$$" },
        // "#" never starts a make comment, and a leading one is no shell comment.
        { "a#b", "a\\#b" },
        { "#a", "./\\#a" },
        { "-a.cpp", "./-a.cpp" },
        { "-a b.cpp", "./-a\\ b.cpp" },
        // A file's wildcards name only the file; make references are left to
        // make.
        { "dir/*.txt", "dir/\\*.txt" },
        { "prog[1]", "prog\\[1]" },
        { "a?b", "a\\?b" },
        { "$(INSTALL_ROOT)/my dir", "$(INSTALL_ROOT)/my\\ dir" },
        // Text escaped already keeps its escapes.
        { "a\\ b", "a\\ b" },
        // A text the project put in double quotes stays as it is.
        { "\"a b\"", "\"a b\"" },
        { "a\nb", nullptr },
        { "a\rb", nullptr },
        // A backslash does not carry a line break into the word: make would read
        // a continued line.
        { "a\\\nb", nullptr },
        { "a\\\rb", nullptr },
    };
    expectForms(cases, sizeof cases / sizeof *cases, posixFile, "posix file");

    // Flags keep their leading "-".
    const Expected flags[] = { { "-lfoo", "-lfoo" }, { "-L/my libs", "-L/my\\ libs" },
        { "-R\\$$ORIGIN/lib", "-R\\$$ORIGIN/lib" }, { "-L/opt/lib[2]", "-L/opt/lib\\[2]" } };
    expectForms(flags, sizeof flags / sizeof *flags, posixFlag, "posix flag");

    // A pattern keeps its wildcards and nothing else.
    const Expected patterns[]
        = { { "dir/*.txt", "dir/*.txt" }, { "my dir/a?[bc]*", "my\\ dir/a?[bc]*" },
              { "-x*.txt", "./-x*.txt" }, { "a$b*", "a\\$$b*" } };
    expectForms(patterns, sizeof patterns / sizeof *patterns, posixPattern, "posix pattern");
}

TEST(MakeQuoting, WindowsCommandWords)
{
    const Expected cases[] = {
        { "C:\\Program Files\\x.h", "\"C:\\Program Files\\x.h\"" },
        { "C:\\dir\\x.h", "C:\\dir\\x.h" },
        { "a&b|c<d>e^f(g)h", "\"a&b|c<d>e^f(g)h\"" },
        { "a,b;c=d", "\"a,b;c=d\"" },
        { "a$b", "\"a$$b\"" },
        // Quoted for a POSIX shell that may run the recipes; the interpreter takes it as it is.
        { "a'b", "\"a'b\"" },
        { "$(INSTALL_ROOT)\\bin", "$(INSTALL_ROOT)\\bin" },
        // A program of the MinGW run-time expands unquoted wildcards.
        { "prog[1].exe", "\"prog[1].exe\"" },
        { "a*b?c", "\"a*b?c\"" },
        // A leading "-" is no option, and a backslash before the closing quote
        // is no escape of it.
        { "-a.cpp", ".\\-a.cpp" },
        { "-a b.cpp", ".\\\"-a b.cpp\"" },
        { "my dir\\", "\"my dir\\\\\"" },
        { "my dir\\\\", "\"my dir\\\\\\\\\"" },
        { "dir\\", "dir\\" },
        { "\"a b\"", "\"a b\"" },
        { "a\"b", nullptr },
        { "a#b", nullptr },
        { "a\nb", nullptr },
    };
    expectForms(cases, sizeof cases / sizeof *cases, windowsFile, "windows file");

    const Expected flags[] = { { "-lfoo", "-lfoo" }, { "-LC:\\my libs", "\"-LC:\\my libs\"" } };
    expectForms(flags, sizeof flags / sizeof *flags, windowsFlag, "windows flag");
    const Expected patterns[]
        = { { "dir\\*.txt", "dir\\*.txt" }, { "my dir\\a?.txt", "\"my dir\\a?.txt\"" } };
    expectForms(patterns, sizeof patterns / sizeof *patterns, windowsPattern, "windows pattern");
}

// A "%" the interpreter would read as the start of a variable reference: "%%" in
// a batch file, in a quoted word, so that the line holding it goes through the
// batch file; for NMake "%%" (its own literal "%") between two quoted pieces, so
// that the interpreter finds a quote after each "%". Backslashes before a closing
// quote are doubled; a "%" in a make reference is make's.
TEST(MakeQuoting, PercentSignsForTheCommandInterpreter)
{
    const Expected batch[] = {
        { "a%OS%b.o", "\"a%%OS%%b.o\"" },
        { "c d%OS%e.o", "\"c d%%OS%%e.o\"" },
        { "x%", "\"x%%\"" },
        { "p%%q", "\"p%%%%q\"" },
        { "-a%1.o", ".\\\"-a%%1.o\"" },
        { "\"a%b\"", "\"a%%b\"" },
        { "$(INSTALL_ROOT:%=x)\\a%b", "\"$(INSTALL_ROOT:%=x)\\a%%b\"" },
        { "a.o", "a.o" },
    };
    expectForms(batch, sizeof batch / sizeof *batch, batchFile, "batch file");
    const Expected nmake[] = {
        { "a%OS%b.o", "\"a\"%%\"OS\"%%\"b.o\"" },
        { "c d%OS%e.o", "\"c d\"%%\"OS\"%%\"e.o\"" },
        { "x%", "\"x\"%%\"\"" },
        { "%OS%", "\"\"%%\"OS\"%%\"\"" },
        { "p%%q", "\"p\"%%\"\"%%\"q\"" },
        { "dir\\%\\", "\"dir\\\\\"%%\"\\\\\"" },
        { "-a%1.o", ".\\\"-a\"%%\"1.o\"" },
        { "\"a b%c\"", "\"a b\"%%\"c\"" },
        { "$(INSTALL_ROOT)\\inst%OS%", "\"$(INSTALL_ROOT)\\inst\"%%\"OS\"%%\"\"" },
        { "a%b#c", nullptr },
        { "a.o", "a.o" },
    };
    expectForms(nmake, sizeof nmake / sizeof *nmake, nmakeFile, "nmake file");
    // The Visual Studio fields keep "%" as it is.
    const Expected fields[] = { { "a%OS%b.o", "a%OS%b.o" } };
    expectForms(fields, 1, windowsFile, "windows file");
}

TEST(MakeQuoting, RuleNames)
{
    const Expected cases[] = {
        { "a b.o", "a\\ b.o" },
        { "a$b.o", "a$$b.o" },
        { "a#b.o", "a\\#b.o" },
        { "a:b.o", "a\\:b.o" },
        // Characters make reads literally in a rule line stay bare.
        { "a>b<c&d\"e'f`g(h!i{j}.o", "a>b<c&d\"e'f`g(h!i{j}.o" },
        { "-a.o", "-a.o" },
        { "a\\b.o", "a\\b.o" },
        { "a;b.o", nullptr },
        { "a|b.o", nullptr },
        { "a=b.o", nullptr },
        { "a\tb.o", nullptr },
        { "a\nb.o", nullptr },
        { "lib(member)", nullptr },
        { "my lib(member)", nullptr },
        { "lib($(OBJ))", nullptr },
        // A closing parenthesis of a make reference names no archive member.
        { "my dir/$(TARGET)", "my\\ dir/$(TARGET)" },
        { "$(DESTDIR) x/$(TARGET)", "$(DESTDIR)\\ x/$(TARGET)" },
        { "a(b) c/$(T)", "a(b)\\ c/$(T)" },
        { "a\\ b.o", nullptr },
        { "a\\", nullptr },
        // Make expands wildcards in rule lines.
        { "prog[1]", "prog\\[1]" },
        { "a*b?.o", "a\\*b\\?.o" },
        { "a\\[b.o", nullptr },
        { "a\\*b.o", nullptr },
        // A "%" is a plain character of a prerequisite.
        { "f%1.o", "f%1.o" },
    };
    expectForms(cases, sizeof cases / sizeof *cases, posixRule, "posix rule");

    // On the target side a "%" would make a pattern rule; one in a make reference
    // is the reference's own.
    const Expected targets[]
        = { { "f%1.o", "f\\%1.o" }, { "a%b%c", "a\\%b\\%c" }, { "my %.o", "my\\ \\%.o" },
              { "$(INSTALL_ROOT:@x@%=%)/bin", "$(INSTALL_ROOT:@x@%=%)/bin" }, { "a.o", "a.o" } };
    expectForms(targets, sizeof targets / sizeof *targets, posixTarget, "posix target");

    // The project's own rule text keeps make's "%" and wildcards, and its own
    // escape of a wildcard; the rest is written as in a file's name.
    const Expected texts[] = { { "%.txt", "%.txt" }, { "src/*.in", "src/*.in" },
        { "a?[12]", "a?[12]" }, { "x\\*.in", "x\\*.in" }, { "my %.o", "my\\ %.o" },
        { "a:b#c", "a\\:b\\#c" }, { "a$b", "a$$b" }, { "$(OUT)/%.o", "$(OUT)/%.o" },
        { "a;b", nullptr }, { "lib(member)", nullptr } };
    expectForms(texts, sizeof texts / sizeof *texts, posixRuleText, "posix rule text");

    // The Windows form keeps a drive letter's colon.
    const Expected windows[] = { { "C:/dir/a.h", "C:/dir/a.h" },
        { "C:/my dir/a:b.h", "C:/my\\ dir/a\\:b.h" }, { "a:b.h", "a\\:b.h" } };
    expectForms(windows, sizeof windows / sizeof *windows, windowsRule, "windows rule");
}

// A make reference in the name of a file vorn found is text of that name: its "$"
// is written as a literal one in every form, and the rest of the reference as the
// form writes such characters. Other references stay make's.
TEST(MakeQuoting, ReferencesInFoundNamesAreText)
{
    const Expected files[] = {
        { "x$(shell touch P).cpp", "x\\$$\\(shell\\ touch\\ P\\).cpp" },
        { "a$$b.cpp", "a\\$$\\$$b.cpp" },
        { "a$@.cpp", "a\\$$@.cpp" },
        { "$(INSTALL_ROOT)/x$(shell touch P)/f", "$(INSTALL_ROOT)/x\\$$\\(shell\\ touch\\ P\\)/f" },
        { "$(TARGET)", "$(TARGET)" },
    };
    expectForms(files, sizeof files / sizeof *files, posixFoundFile, "posix found file");

    const Expected windows[] = {
        { "x$(shell touch P).cpp", "\"x$$(shell touch P).cpp\"" },
        { "a$$b.cpp", "\"a$$$$b.cpp\"" },
        { "$(INSTALL_ROOT)\\bin", "$(INSTALL_ROOT)\\bin" },
    };
    expectForms(windows, sizeof windows / sizeof *windows, windowsFoundFile, "windows found file");

    const Expected rules[] = {
        { "x$(shell touch P).o", "x$$(shell\\ touch\\ P).o" },
        { "a$$b.o", "a$$$$b.o" },
        { "$(DESTDIR)$(TARGET)", "$(DESTDIR)$(TARGET)" },
        // Without an extension the name ends as an archive member would.
        { "n$(shell touch P)", nullptr },
    };
    expectForms(rules, sizeof rules / sizeof *rules, posixFoundRule, "posix found rule");
}

} // namespace
