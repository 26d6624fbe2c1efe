// The message formats of the tool's handler, and which warnings it lets through.
#include "evalhandler.h"

#include "messages.h"
#include "option.h"
#include "outputcapture.h"

#include <gtest/gtest.h>

namespace {

// Restores the process-wide warning mask when a test's scope ends, so that a changed
// Option::warningMask does not leak into later tests of the same process.
struct MaskGuard
{
    MaskGuard() : saved(Option::warningMask) { }
    ~MaskGuard() { Option::warningMask = saved; }
    int saved;
};

TEST(EvalHandler, MessageFormats)
{
    MaskGuard guard;
    struct Case
    {
        int mask;
        int type;
        const char *file;
        // A positive line is printed after the file name and -1 leaves the name alone; with 0 the
        // file name is dropped too, even when one is given.
        int line;
        // The whole of standard error for the call; an empty string means the warning was filtered
        // out.
        const char *expected;
    } const cases[] = {
        { WarnNone, 0x310, "p.pro", 7, "p.pro:7: bad\n" },
        { WarnNone, 0x301, "p.pro", -1, "p.pro: bad\n" },
        // An error without a location is the text alone.
        { WarnNone, 0x300, "p.pro", 0, "bad\n" },
        { WarnNone, 0x100, "p.pro", 3, "p.pro:3: bad\n" },
        // Parser and evaluator warnings, general or deprecation, need -Wparser.
        { WarnLogic | WarnDeprecated, 0x200, "p.pro", -1, "" },
        { WarnLogic | WarnDeprecated, 0x211, "p.pro", 2, "" },
        { WarnParser, 0x200, "p.pro", -1, "WARNING: p.pro: bad\n" },
        { WarnAll, 0x211, "p.pro", 2, "WARNING: p.pro:2: bad\n" },
        { WarnParser, 0x210, "", 0, "WARNING: bad\n" },
        // Any other kind of warning is always shown.
        { WarnNone, 0x202, "p.pro", 1, "WARNING: p.pro:1: bad\n" },
    };
    for (const Case &c : cases) {
        Option::warningMask = c.mask;
        const std::string text = capturedStderr([&c] {
            Option::evalHandler.message(
                c.type, ZString(ZLatin1String("bad")), ZString(ZLatin1String(c.file)), c.line);
        });
        // The type is shown in hex as in the table; std::dec is needed because std::hex would
        // otherwise stick to the line number.
        EXPECT_EQ(text, c.expected) << std::hex << c.type << " line " << std::dec << c.line;
    }
}

TEST(EvalHandler, TextsAreNarrowedToLatin1)
{
    ZString text(ZLatin1String("a"));
    text += ZChar(ushort(0xe9));
    text += ZChar(ushort(0x20ac));
    const std::string printed = capturedStderr([&text] {
        Option::evalHandler.message(0x310, text, ZString(), 0);
        Option::evalHandler.message(0x310, ZString(), ZString(ZLatin1String("f")), 1);
    });
    // U+00E9 fits one Latin-1 byte, 0xe9, while U+20AC lies above 0xff and becomes '?'. The second
    // message has no text but keeps its location, separator and newline.
    EXPECT_EQ(printed, "a\xe9?\nf:1: \n");
}

TEST(EvalHandler, FileMessagesPrintTheTextWhateverTheType)
{
    MaskGuard guard;
    // With every warning off, the 0x200 text must still appear: fileMessage() skips the filter
    // message() applies, and adds only the newline, no prefix.
    Option::warningMask = WarnNone;
    const std::string text = capturedStderr([] {
        Option::evalHandler.fileMessage(0x100, ZString(ZLatin1String("Project MESSAGE: hi")));
        Option::evalHandler.fileMessage(0x200, ZString(ZLatin1String("Project WARNING: w")));
        Option::evalHandler.fileMessage(0x300, ZString(ZLatin1String("Project ERROR: e")));
    });
    EXPECT_EQ(text, "Project MESSAGE: hi\nProject WARNING: w\nProject ERROR: e\n");
}

} // namespace
