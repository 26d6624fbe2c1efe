// The run's standard output: what reaches it, and which failures finish() tells.
// Each case runs in a child with its own standard output.
#include "standardoutput.h"

#include "../childprocess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string text(const ZString &s)
{
    const ZByteArray bytes = s.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

TEST(StandardOutput, FinishTellsTheFirstFailure)
{
    struct Case
    {
        const char *name;
        const char *device; // opened as standard output; null: standard output closed
        bool writes;
        const char *reason; // null: finish() succeeds
    } const cases[] = {
        { "a full device", "/dev/full", true, "No space left on device" },
        { "nothing written to a full device", "/dev/full", false, nullptr },
        { "closed, written to", nullptr, true, "Bad file descriptor" },
        // A run that prints nothing does not need standard output at all.
        { "closed, nothing written", nullptr, false, nullptr },
        { "a device that takes everything", "/dev/null", true, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const childtest::Outcome outcome = childtest::runInChild([&c]() {
            setvbuf(stdout, nullptr, _IONBF, 0);
            const int device = c.device ? open(c.device, O_WRONLY) : -1;
            if (c.device && device < 0)
                return 126;
            if (device >= 0)
                dup2(device, 1);
            else
                close(1);
            if (c.writes) {
                StandardOutput::print("%s %d\n", "first", 1);
                StandardOutput::write(ZString::fromLatin1("second\n"));
            }
            ZString reason;
            const bool finished = StandardOutput::finish(&reason);
            fprintf(stderr, "%s", text(reason).c_str());
            return finished ? 0 : 1;
        });
        EXPECT_EQ(outcome.exitCode, c.reason ? 1 : 0);
        EXPECT_EQ(outcome.err, c.reason ? c.reason : "");
    }

    // Every text in the order written.
    const childtest::Outcome outcome = childtest::runInChild([]() {
        StandardOutput::print("%s=%d\n", "A", 1);
        StandardOutput::write("raw\n", 4);
        StandardOutput::write(ZString::fromLatin1("caf\xe9\n"));
        ZString reason;
        return StandardOutput::finish(&reason) ? 0 : 1;
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, "A=1\nraw\ncaf\xe9\n");
}

} // namespace
