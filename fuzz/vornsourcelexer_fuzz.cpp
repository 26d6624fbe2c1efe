// libFuzzer target: random bytes go through the dependency scanner's lexers (C-family
// includes, form-file includes, reflection keywords, literal skipping). Nothing may
// read outside the text (the sanitizers watch), every name and keyword reported
// must lie within bounds, and line numbers can only grow with the line ends.
#include "generators/vornsourcelexer.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

class Checker : public VornSourceLexer::IncludeListener, public VornSourceLexer::ReflcListener
{
public:
    explicit Checker(int length) : length(length) { }

    void includeFound(const char *name, int size, bool, int line) override
    {
        if (size < 0 || size > length || (size > 0 && !name))
            fail("name out of bounds");
        checkLine(line);
    }
    void markerFound(int keyword, int line) override
    {
        if (keyword < 0 || keyword >= VornSourceLexer::ReflcKeywordCount)
            fail("marker for no keyword");
        checkLine(line);
    }
    void checkLine(int line)
    {
        // Each line counted stands for at least one byte of the text.
        if (line < 1 || line > length + 1)
            fail("line number out of range");
    }
    [[noreturn]] static void fail(const char *what)
    {
        fprintf(stderr, "%s\n", what);
        abort();
    }

private:
    int length;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const char *text = reinterpret_cast<const char *>(data);
    const int length = int(size);
    Checker checker(length);

    const int start = VornSourceLexer::scanStart(text, length);
    if (start < 0 || start > length)
        Checker::fail("start out of bounds");
    VornSourceLexer::scanCIncludes(text, length, start, &checker);
    VornSourceLexer::scanFormIncludes(text, length, start, &checker);

    const VornSourceLexer::ReflcMatch match
        = VornSourceLexer::findReflcKeyword(text, length, &checker);
    if (match.keyword >= 0) {
        if (match.keyword >= VornSourceLexer::ReflcKeywordCount || match.position < 0
            || match.size <= 0 || match.position + match.size > length)
            Checker::fail("keyword out of bounds");
        checker.checkLine(match.line);
    }

    // Literal skipping from the first quotes of the text.
    int quotes = 0;
    for (int i = 0; i < length && quotes < 32; ++i) {
        if (text[i] != '"' && text[i] != '\'')
            continue;
        ++quotes;
        int lines = 0;
        const int closing = VornSourceLexer::skipLiteralPrefix(text, length, i, &lines);
        if (closing <= i || closing > length || lines < 0 || lines > length)
            Checker::fail("literal end out of range");
        if (closing < length && text[closing] != text[i])
            Checker::fail("literal closed by another character");
    }
    return 0;
}
