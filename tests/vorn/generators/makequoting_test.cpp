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
    return MakeQuoting::commandWord(name, MakeQuoting::PosixShell, true, expressible);
}

ZString posixFlag(const ZString &name, bool *expressible)
{
    return MakeQuoting::commandWord(name, MakeQuoting::PosixShell, false, expressible);
}

ZString windowsFile(const ZString &name, bool *expressible)
{
    return MakeQuoting::commandWord(name, MakeQuoting::WindowsShell, false, expressible);
}

ZString posixRule(const ZString &name, bool *expressible)
{
    return MakeQuoting::ruleName(name, MakeQuoting::PosixShell, expressible);
}

ZString windowsRule(const ZString &name, bool *expressible)
{
    return MakeQuoting::ruleName(name, MakeQuoting::WindowsShell, expressible);
}

TEST(MakeQuoting, PlainNamesAreUnchangedInEveryForm)
{
    for (const char *name : { "", "main.cpp", "a/b_c.d-e+f,g@h%i~j^k.o", "caf\xc3\xa9.cpp",
             "$(INSTALL_ROOT)/usr/bin", "${DIR}/x.o", "$(dir $(X))/y", "$@", "$<" }) {
        const Expected same[] = { { name, name } };
        expectForms(same, 1, posixFile, "posix file");
        expectForms(same, 1, posixRule, "posix rule");
        expectForms(same, 1, windowsRule, "windows rule");
    }
    EXPECT_TRUE(MakeQuoting::isPlain(fromStd("a/b.c")));
    EXPECT_FALSE(MakeQuoting::isPlain(fromStd("a b.c")));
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
        // Wildcards stay wildcards; make references are left to make.
        { "dir/*.txt", "dir/*.txt" },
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
        { "-R\\$$ORIGIN/lib", "-R\\$$ORIGIN/lib" } };
    expectForms(flags, sizeof flags / sizeof *flags, posixFlag, "posix flag");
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
        { "-a.cpp", "-a.cpp" },
        { "\"a b\"", "\"a b\"" },
        { "a\"b", nullptr },
        { "a#b", nullptr },
        { "a\nb", nullptr },
    };
    expectForms(cases, sizeof cases / sizeof *cases, windowsFile, "windows file");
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
    };
    expectForms(cases, sizeof cases / sizeof *cases, posixRule, "posix rule");

    // The Windows form keeps a drive letter's colon.
    const Expected windows[] = { { "C:/dir/a.h", "C:/dir/a.h" },
        { "C:/my dir/a:b.h", "C:/my\\ dir/a\\:b.h" }, { "a:b.h", "a\\:b.h" } };
    expectForms(windows, sizeof windows / sizeof *windows, windowsRule, "windows rule");
}

} // namespace
