/*
 * Sends messages through the logging functions and compares all of standard error, and the way the
 * process ends, with what the environment asks for. The helpers set or remove variables and send
 * numbered messages, so the last line printed shows which message brought the abort. Bodies that
 * could survive end in exit(0), so a missing abort shows up as the wrong kind of exit.
 */
#include "zlogging.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

// The countdowns and the pattern read the environment once per process, so every
// message here is sent in a child process that sets its variables first.
namespace {

// A null value removes the variable, so that a child does not pick up a setting the test run
// itself was started with.
void setVariable(const char *name, const char *value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

void sendWarnings(int count)
{
    for (int i = 1; i <= count; ++i)
        zWarning("warning %d", i);
}

void sendCriticals(int count)
{
    for (int i = 1; i <= count; ++i) {
        // The text for errno ends the message. Clearing it before each call keeps that text
        // predictable: the tests expect "critical 1 ()".
        errno = 0;
        zErrnoWarning("critical %d", i);
    }
}

// The two UTF-8 bytes C3 A9 must come out as the single byte E9, and %ls takes a UTF-16 string
// here.
TEST(ZLoggingDeathTest, WarningPrintsItsFormattedText)
{
    EXPECT_EXIT(
        {
            setVariable("ZU_FATAL_WARNINGS", nullptr);
            setVariable("ZU_MESSAGE_PATTERN", nullptr);
            zWarning("foo %d", 5);
            zWarning("%s and %ls", "utf-8 \xc3\xa9", u"units");
            exit(0);
        },
        testing::ExitedWithCode(0), "^foo 5\nutf-8 \xe9 and units\n$");
}

TEST(ZLoggingDeathTest, FatalWarningCountdown)
{
    struct Case
    {
        const char *value;
        int abortsAt; // 0: never within the three warnings sent
    };
    // The value is the number of the warning that aborts: "2" lets one pass and aborts on the
    // second. Hexadecimal is read ("0x3" is 3), text that is no number acts as 1, and zero, a
    // negative number or an unset variable never aborts.
    const Case cases[] = { { "2", 2 }, { "1", 1 }, { "abc", 1 }, { "0x3", 3 }, { "0", 0 },
        { "", 0 }, { nullptr, 0 }, { "-1", 0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        const auto body = [&] {
            setVariable("ZU_FATAL_WARNINGS", c.value);
            setVariable("ZU_MESSAGE_PATTERN", nullptr);
            sendWarnings(3);
            exit(0);
        };
        if (c.abortsAt == 0) {
            EXPECT_EXIT(body(), testing::ExitedWithCode(0), "^warning 1\nwarning 2\nwarning 3\n$");
        } else {
            // For abortsAt 2 this builds "^warning 1\nwarning 2\n$": the fatal warning is itself
            // printed before the abort, and the third must not appear.
            std::string expected = "^";
            for (int i = 1; i <= c.abortsAt; ++i)
                expected += "warning " + std::to_string(i) + "\n";
            EXPECT_EXIT(body(), testing::KilledBySignal(SIGABRT), expected + "$");
        }
    }
}

// sendCriticals starts numbering anew at each call, so the second critical, the fatal one, prints
// as "critical 1" again.
TEST(ZLoggingDeathTest, CriticalsAndWarningsCountApart)
{
    // Fatal criticals leave warnings alone ...
    EXPECT_EXIT(
        {
            setVariable("ZU_FATAL_WARNINGS", nullptr);
            setVariable("ZU_FATAL_CRITICALS", "2");
            sendWarnings(3);
            sendCriticals(1);
            zDebug("debug never counts");
            sendCriticals(2);
            exit(0);
        },
        testing::KilledBySignal(SIGABRT),
        "^warning 1\nwarning 2\nwarning 3\ncritical 1 \\(\\)\ndebug never counts\n"
        "critical 1 \\(\\)\n$");
    // ... and fatal warnings leave criticals alone.
    EXPECT_EXIT(
        {
            setVariable("ZU_FATAL_WARNINGS", "1");
            setVariable("ZU_FATAL_CRITICALS", nullptr);
            sendCriticals(2);
            sendWarnings(1);
            exit(0);
        },
        testing::KilledBySignal(SIGABRT), "^critical 1 \\(\\)\ncritical 2 \\(\\)\nwarning 1\n$");
}

TEST(ZLoggingDeathTest, FatalAlwaysAborts)
{
    // Both countdowns are off, so the abort can only come from zFatal itself.
    EXPECT_EXIT(
        {
            setVariable("ZU_FATAL_WARNINGS", nullptr);
            setVariable("ZU_FATAL_CRITICALS", nullptr);
            zFatal("the end %s", "now");
        },
        testing::KilledBySignal(SIGABRT), "^the end now\n$");
}

TEST(ZLoggingDeathTest, ErrnoWarningEndsWithErrorText)
{
    // zErrnoWarning brings no source location, so file and function read "unknown" and the line is
    // 0.
    EXPECT_EXIT(
        {
            setVariable("ZU_FATAL_CRITICALS", nullptr);
            setVariable("ZU_MESSAGE_PATTERN", "%{type}|%{file}|%{line}|%{function}|%{message}");
            const int fd = open("/nonexistent/vorn-test-file", O_RDONLY);
            if (fd < 0)
                zErrnoWarning("cannot open %s", "file");
            exit(0);
        },
        testing::ExitedWithCode(0),
        "^critical\\|unknown\\|0\\|unknown\\|cannot open file \\(No such file or directory\\)\n$");
}

} // namespace
