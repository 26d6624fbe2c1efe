// The date and time pattern engine: formats a date-time, a date or a time by a
// pattern text such as "yyyy-MM-dd HH:mm:ss.zzz t" with one locale record's digits,
// month and day names and AM and PM texts. Reading text back by a pattern is not
// supported. The record's named patterns and its month and day names, which the
// callers format with, are the locale's own lookups (zlocale_p.h).
#ifndef ZDATETIMEPATTERN_P_H
#define ZDATETIMEPATTERN_P_H

#include "zlocale_p.h"
#include "zstring.h"
#include "zstringview.h"

class ZDate;
class ZTime;
class ZDateTime;

// The record behind the system locale and the default locale, which both end on
// the C record; the text forms that name either of them format with it.
const ZLocaleData *zDateTimeLocaleRecord() noexcept;

// Formats the first valid subject: the date-time (date and time letters), else the
// date alone, else the time alone (the other kind of letter is copied as text). Any
// subject may be null; with no valid subject the result is the null string.
ZString zFormatDateTimePattern(const ZLocaleData *record, ZStringView pattern,
    const ZDateTime *dateTime, const ZDate *date, const ZTime *time);

// Reads the quoted section that starts at *position (a quote) and moves *position
// past it: "''" is one quote, an unclosed section runs to the end of the pattern.
ZString zReadQuotedPatternText(ZStringView pattern, int *position);

#endif // ZDATETIMEPATTERN_P_H
