/*
 * Copies a length-prefixed text into a string that outlives the stream.
 */
#include "protokenreader.h"

ZString ProTokenReader::textString(const ushort *text)
{
    return ZString(textChars(text), textLength(text));
}
