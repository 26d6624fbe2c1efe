/*
 * Turns a parse error code into English text by indexing a constant table.
 */
#include "zjsonparseerror.h"

namespace {

// Indexed by the ParseError code, so the order must follow the enum: entry 5 is the text of
// IllegalValue. A new code needs its text at the same position.
const char *const errorTexts[] = {
    "no error occurred",
    "unterminated object",
    "missing name separator",
    "unterminated array",
    "missing value separator",
    "illegal value",
    "invalid termination by number",
    "illegal number",
    "invalid escape sequence",
    "invalid UTF8 string",
    "unterminated string",
    "object is missing after a comma",
    "too deeply nested document",
    "too large document",
    "garbage at the end of the document",
};

} // namespace

ZString ZJsonParseError::errorString() const
{
    const int count = int(sizeof errorTexts / sizeof errorTexts[0]);
    if (error < 0 || error >= count)
        return ZString::fromLatin1("", 0);
    return ZString::fromLatin1(errorTexts[error]);
}
