/*
 * Checks how ZU_MESSAGE_PATTERN shapes messages, what is reported about a faulty pattern, and how
 * a compiler's function signature is cut down to a qualified name. sendMessages sends one debug
 * message and one warning, so that a conditional part shows for one and not for the other. The
 * signature cases call zShortenFunctionSignature directly and need no child process.
 */
#include "zbytearray.h"
#include "zlogging.h"
#include "zmessagepattern.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <string>

namespace {

// The pattern is read once per process: each case runs in a child that sets
// ZU_MESSAGE_PATTERN before its first message.
struct PatternCase
{
    const char *pattern;
    const char *expectedStderr; // regular expression over the whole of standard error
};

// The case for the function placeholder expects this name and its namespace in the output, so
// renaming or moving the function means changing that case too.
void sendMessages()
{
    zDebug("dbg");
    zWarning("foo");
}

TEST(ZMessagePatternDeathTest, PatternsFormatMessages)
{
    // A complaint about the pattern is printed once, ahead of the first message, and formatting
    // then goes on with what was understood. With a missing %{endif} the condition holds to the
    // end of the pattern, so the warning prints nothing at all, not even a newline. An unknown
    // placeholder such as %{foo} is dropped, while %{pid} and %{time yyyy} are copied out as they
    // stand.
    const PatternCase cases[] = {
        { "%{type}: %{message}", "^debug: dbg\nwarning: foo\n$" },
        { "[%{time yyyy}] %{message}", "^\\[%\\{time\\] dbg\n\\[%\\{time\\] foo\n$" },
        { "%{if-debug}D%{endif}%{message}", "^Ddbg\nfoo\n$" },
        { "%{if-warning}W:%{endif}%{if-category}<%{category}>%{endif}%{message}",
            "^dbg\nW:foo\n$" },
        { "%{endif}x%{message}",
            "^ZU_MESSAGE_PATTERN: %\\{endif\\} without an %\\{if-\\*\\}\nxdbg\nxfoo\n$" },
        { "%{if-debug}%{if-fatal}%{endif}",
            "^ZU_MESSAGE_PATTERN: %\\{if-\\*\\} cannot be nested\n$" },
        { "%{if-debug}%{message}", "^ZU_MESSAGE_PATTERN: missing %\\{endif\\}\ndbg\n$" },
        { "%{foo}%{message}", "^ZU_MESSAGE_PATTERN: Unknown placeholder %\\{foo\\}\ndbg\nfoo\n$" },
        { "%{backtrace depth=3}%{message}",
            "^ZU_MESSAGE_PATTERN: %\\{backtrace\\} is not supported by this Zu "
            "build\ndbg\nfoo\n$" },
        { "abc%{message", "^abc%\\{message\nabc%\\{message\n$" },
        { "%{pid} %{appname} %{threadid} %{zthreadptr} %{message}",
            "^%\\{pid\\} %\\{appname\\} %\\{threadid\\} %\\{zthreadptr\\} dbg\n" },
        { "%{line}:%{function}",
            // g++ names the anonymous namespace "{anonymous}", clang "(anonymous namespace)".
            "^[0-9]+:(\\{anonymous\\}|\\(anonymous namespace\\))::sendMessages\n"
            "[0-9]+:(\\{anonymous\\}|\\(anonymous namespace\\))::sendMessages\n$" },
        { "%{file}", "^tests/corelib/global/zmessagepattern_test.cpp\n" },
        { "", "^dbg\nfoo\n$" },
    };
    for (const PatternCase &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EXIT(
            {
                setenv("ZU_MESSAGE_PATTERN", c.pattern, 1);
                sendMessages();
                exit(0);
            },
            testing::ExitedWithCode(0), c.expectedStderr);
    }
}

TEST(ZMessagePatternDeathTest, FailedCheckIsFatalType)
{
    // A failed check passes through the pattern like other messages, with type fatal. Its file and
    // line are part of the message text, and the function placeholder has no name to show.
    EXPECT_EXIT(
        {
            setenv("ZU_MESSAGE_PATTERN", "%{type}: %{message} [%{function}]", 1);
            Z_ASSERT(1 > 2);
        },
        testing::KilledBySignal(SIGABRT),
        "^fatal: ASSERT: \"1 > 2\" in file tests/corelib/global/zmessagepattern_test.cpp, line "
        "[0-9]+ \\[unknown\\]\n$");
}

TEST(ZMessagePattern, ShortensFunctionSignatures)
{
    struct Case
    {
        const char *signature;
        const char *name;
    };
    // Return type, parameters, template arguments and trailing qualifiers go: "const T&
    // ZList<T>::at(int) const [with T = int]" becomes "ZList::at". Operators are the hard cases,
    // since their names hold the very characters "<", ">" and "()" that delimit the other parts;
    // "operator <" also loses its space. Text with an unmatched closing parenthesis, such as "a)",
    // comes back whole.
    const Case cases[] = {
        { "", "" },
        { "main", "main" },
        { "int main(int, char**)", "main" },
        { "void Foo::bar(int) const", "Foo::bar" },
        { "ZString ZString::arg(ZStringView, int, ZChar) const", "ZString::arg" },
        { "const T& ZList<T>::at(int) const [with T = int]", "ZList::at" },
        { "void ZMap<ZString, ZList<int> >::insert(const Key&)", "ZMap::insert" },
        { "char* Foo::name()", "Foo::name" },
        { "static const ZString& Foo::ref()", "Foo::ref" },
        { "bool operator==(const ZString&, const ZString&)", "operator==" },
        { "bool operator <(int, int)", "operator<" },
        { "bool Foo::operator<=(const Foo&) const", "Foo::operator<=" },
        { "bool Foo::operator>(const Foo&) const", "Foo::operator>" },
        { "void Foo::operator()(int)", "Foo::operator()" },
        { "void (* Foo::handler(int))(char)", "Foo::handler" },
        { "+[Foo bar:]", "+[Foo bar:]" },
        { "a)", "a)" },
        { "void f(int))", "void f(int))" },
        // An unbalanced "<" before the name leaves the text as it stands at that step.
        { "auto {anonymous}::f(int)::<lambda()>", "auto {anonymous}::f(int)::<lambda" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            std::string(zShortenFunctionSignature(ZByteArray(c.signature)).constData()), c.name)
            << c.signature;
    }
}

} // namespace
