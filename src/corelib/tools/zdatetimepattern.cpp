/*
 * Writes a date-time, a date or a time as text by walking a pattern once from left to right. The
 * formatter picks the first valid subject and hands it to a PatternWriter, which takes the pattern
 * run by run: a quoted section goes through the quote reader, a letter whose part is valid goes to
 * the date or time writer, and what neither consumes is copied as it stands. Each letter writer
 * returns how many units it used and the walk advances by just that, so an overlong run splits
 * into several fields. The clock is chosen before the walk, because an AM/PM letter may follow the
 * hour it affects.
 */
#include "zdatetimepattern_p.h"

#include "zdate.h"
#include "zdatetime.h"
#include "zlocale_p.h"
#include "ztime.h"

namespace {

// Counts the equal units from position on, that one included, so the result is at least 1 and
// write() moves on even when no writer takes the run.
int repeatCount(ZStringView pattern, int position)
{
    const ZChar unit = pattern.at(position);
    int end = position + 1;
    while (end < pattern.size() && pattern.at(end) == unit)
        ++end;
    return end - position;
}

// True when an AM/PM letter (either case) stands outside the quoted sections.
bool usesTwelveHourClock(ZStringView pattern)
{
    int position = 0;
    while (position < pattern.size()) {
        const ushort unit = pattern.at(position).unicode();
        if (unit == '\'') {
            // The reader moves position past the whole section, so an 'a' within quoted text does
            // not switch the clock.
            zReadQuotedPatternText(pattern, &position);
            continue;
        }
        if (unit == 'a' || unit == 'A')
            return true;
        ++position;
    }
    return false;
}

// Holds the state of one formatting run. The record is kept as a bare pointer, so it must outlive
// the writer.
class PatternWriter
{
public:
    PatternWriter(const ZLocaleData *record, ZStringView pattern) : record(record), pattern(pattern)
    { }

    ZString write(const ZDate &date, const ZTime &time, const ZDateTime *dateTime);

private:
    void number(zint64 value) { text.append(record->longLongToString(value)); }
    void padded(zint64 value, int width)
    {
        text.append(record->longLongToString(value, -1, 10, width, ZLocaleData::ZeroPadded));
    }
    int writeDateLetter(ushort letter, int count, const ZDate &date);
    int writeTimeLetter(
        ushort letter, int count, int position, const ZTime &time, const ZDateTime *dateTime);
    void writeMilliseconds(int msec, bool trimZeros);

    const ZLocaleData *record;
    ZStringView pattern;
    // Set by write() before the first letter is formatted; 'h' obeys it, 'H' ignores it.
    bool twelveHour = false;
    ZString text;
};

// Writes one date letter's run; returns the units consumed.
int PatternWriter::writeDateLetter(ushort letter, int count, const ZDate &date)
{
    int year, month, day;
    date.splitJulianDay(&year, &month, &day);
    if (letter == 'y') {
        // A lone y is no field and stays a letter. A run of three therefore gives a two-digit year
        // and then a y: 2024 by "yyy" is "24y".
        if (count == 1) {
            text.append(ZChar('y'));
            return 1;
        }
        if (count < 4) {
            padded(year % 100, 2);
            return 2;
        }
        // A negative year gets one place more, for the minus sign, so that four are left for its
        // digits.
        padded(year, year < 0 ? 5 : 4);
        return 4;
    }
    if (count <= 2) {
        const int value = letter == 'M' ? month : day;
        count == 1 ? number(value) : padded(value, 2);
        return count;
    }
    // Three letters give the short name, four the long one. The rest of a longer run comes back as
    // a run of its own: "ddddd" is the long day name followed by the plain day number.
    const ZLocale::FormatType type = count >= 4 ? ZLocale::LongFormat : ZLocale::ShortFormat;
    text.append(letter == 'M' ? zLocaleMonthName(record, month, type)
                              : zLocaleDayName(record, date.dayOfWeek(), type));
    return type == ZLocale::LongFormat ? 4 : 3;
}

void PatternWriter::writeMilliseconds(int msec, bool trimZeros)
{
    ZString digits = record->longLongToString(msec, -1, 10, 3, ZLocaleData::ZeroPadded);
    if (trimZeros) {
        // At most two zeros go, so one digit is left even for 0: 120 gives "12", 500 gives "5", 0
        // gives "0". The zero compared is the record's own, since the digits were written with
        // that record.
        const ZChar zero(record->m_zero);
        for (int removed = 0; removed < 2 && digits.endsWith(zero); ++removed)
            digits.chop(1);
    }
    text.append(digits);
}

// Writes one time letter's run; returns the units consumed.
int PatternWriter::writeTimeLetter(
    ushort letter, int count, int position, const ZTime &time, const ZDateTime *dateTime)
{
    switch (letter) {
    case 'H':
    case 'h': {
        int hour = time.hour();
        // On the twelve-hour clock 13 becomes 1, midnight becomes 12 and noon stays 12.
        if (letter == 'h' && twelveHour) {
            if (hour > 12)
                hour -= 12;
            else if (hour == 0)
                hour = 12;
        }
        count == 1 ? number(hour) : padded(hour, 2);
        return count == 1 ? 1 : 2;
    }
    case 'm':
    case 's': {
        const int value = letter == 'm' ? time.minute() : time.second();
        count == 1 ? number(value) : padded(value, 2);
        return count == 1 ? 1 : 2;
    }
    case 'z':
        writeMilliseconds(time.msec(), count < 3);
        return count < 3 ? 1 : 3;
    case 'A':
    case 'a': {
        const bool upper = letter == 'A';
        const ZString dayHalf = time.hour() < 12 ? zLocaleAmText(record) : zLocalePmText(record);
        text.append(upper ? dayHalf.toUpper() : dayHalf.toLower());
        // The second letter must match the case of the first: "AP" and "ap" are used up as pairs,
        // while in "Ap" the p is left over and copied as text.
        const bool pairs
            = position + 1 < pattern.size() && pattern.at(position + 1) == ZChar(upper ? 'P' : 'p');
        return pairs ? 2 : 1;
    }
    case 't':
        // A time formatted alone has no date-time to ask, so the zone text is that of the current
        // moment.
        text.append(dateTime ? dateTime->timeZoneAbbreviation()
                             : ZDateTime::currentDateTime().timeZoneAbbreviation());
        return 1;
    }
    return 0;
}

ZString PatternWriter::write(const ZDate &date, const ZTime &time, const ZDateTime *dateTime)
{
    twelveHour = usesTwelveHourClock(pattern);
    text = ZString(0, ZChar(' ')); // empty, not null: a pattern of no units gives ""
    int position = 0;
    while (position < pattern.size()) {
        const ushort letter = pattern.at(position).unicode();
        if (letter == '\'') {
            text.append(zReadQuotedPatternText(pattern, &position));
            continue;
        }
        const int count = repeatCount(pattern, position);
        int used = 0;
        const bool dateLetter = letter == 'y' || letter == 'M' || letter == 'd';
        const bool timeLetter = letter == 'H' || letter == 'h' || letter == 'm' || letter == 's'
            || letter == 'z' || letter == 'A' || letter == 'a' || letter == 't';
        if (dateLetter && date.isValid())
            used = writeDateLetter(letter, count, date);
        else if (timeLetter && time.isValid())
            used = writeTimeLetter(letter, count, position, time, dateTime);
        // No writer took the run, either because the letter means nothing here or because its part
        // is invalid; the whole run is copied at once.
        if (used == 0) {
            used = count;
            text.append(pattern.data() + position, count);
        }
        position += used;
    }
    return text;
}

} // namespace

const ZLocaleData *zDateTimeLocaleRecord() noexcept
{
    return ZLocaleData::c();
}

ZString zReadQuotedPatternText(ZStringView pattern, int *position)
{
    const ZChar quote('\'');
    int at = *position + 1;
    if (at >= pattern.size()) {
        *position = at; // a lone trailing quote writes nothing
        return ZString(0, quote);
    }
    // A quote straight after the opening one is the two-unit form of a single quote, not an empty
    // section.
    if (pattern.at(at) == quote) {
        *position = at + 1;
        return ZString(quote);
    }
    ZString text(0, quote);
    while (at < pattern.size()) {
        if (pattern.at(at) == quote) {
            // Within a section a doubled quote is text and does not close it: 'o''clock' gives
            // o'clock.
            if (at + 1 < pattern.size() && pattern.at(at + 1) == quote) {
                text.append(quote);
                at += 2;
                continue;
            }
            ++at; // the closing quote
            break;
        }
        text.append(pattern.at(at));
        ++at;
    }
    *position = at;
    return text;
}

ZString zFormatDateTimePattern(const ZLocaleData *record, ZStringView pattern,
    const ZDateTime *dateTime, const ZDate *date, const ZTime *time)
{
    PatternWriter writer(record, pattern);
    // A subject that is given but invalid does not end the search; the next one is tried.
    if (dateTime && dateTime->isValid())
        return writer.write(dateTime->date(), dateTime->time(), dateTime);
    if (date && date->isValid())
        return writer.write(*date, ZTime(), nullptr);
    if (time && time->isValid())
        return writer.write(ZDate(), *time, nullptr);
    // The null string tells the caller that nothing was valid, unlike the empty text that an empty
    // pattern gives.
    return ZString();
}
