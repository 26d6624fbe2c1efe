/*
 * Keeps a date and time as a clock reading in milliseconds plus status bits for the time spec, the
 * valid parts and a daylight-saving hint. A value is either short, packed into the word d, or a
 * reference-counted block that copies share until detach separates them for writing. Changes run
 * in steps: setSpecAndOffset and storeDateTime write the state and clear the overall valid flag,
 * then checkValidDateTime must follow to set it again and to find the offset of local time.
 * Instants are derived from the reading on request, and the text readers end in the same
 * constructors.
 */
#include "zdatetime.h"

#include "zdatetimepattern_p.h"
#include "zdebug.h"
#include "zlocale_p.h"
#include "zlocaltime_p.h"
#include "zstringlist.h"
#include "zstringref.h"

#include <stdlib.h>
#include <sys/time.h>

namespace {

typedef ZDateTimePrivate Private;

// A short value has its status in the low byte of d and its milliseconds in the bits above.
constexpr int StatusMask = 0xff;
// Tells which of two equal local readings is meant when clocks are set back; with neither bit set
// the choice is open.
constexpr int DaylightHints = Private::SetToStandardTime | Private::SetToDaylightTime;

Zu::TimeSpec specOfStatus(int status) noexcept
{
    return Zu::TimeSpec((status & Private::TimeSpecMask) >> Private::TimeSpecShift);
}

// "+hh<separator>mm" with the minutes of the offset; '-' for a negative offset.
ZString offsetText(int offsetSeconds, const char *separator)
{
    // The sign is taken from the whole offset and not from the hours, so -1800 gives "-00:30".
    // Seconds beyond a full minute are dropped.
    const int magnitude = abs(offsetSeconds);
    return ZString::asprintf("%c%02d%s%02d", offsetSeconds >= 0 ? '+' : '-', magnitude / 3600,
        separator, (magnitude / 60) % 60);
}

bool isLocaleFormat(Zu::DateFormat format) noexcept
{
    // Relies on the locale formats being numbered without a gap, from 2 to 7 in Zu::DateFormat.
    return format >= Zu::SystemLocaleDate && format <= Zu::DefaultLocaleLongDate;
}

bool isLongLocaleFormat(Zu::DateFormat format) noexcept
{
    return format == Zu::SystemLocaleLongDate || format == Zu::DefaultLocaleLongDate;
}

// "hh:mm[:ss[.zzz]]" of the text form; every piece must read.
ZTime timeFromTextPart(const ZString &text)
{
    const ZStringList pieces = text.split(ZChar(':'));
    if (pieces.size() < 2 || pieces.size() > 3)
        return ZTime();
    bool ok = false;
    const int hour = pieces.at(0).toInt(&ok);
    if (!ok)
        return ZTime();
    const int minute = pieces.at(1).toInt(&ok);
    if (!ok)
        return ZTime();
    int second = 0;
    int msec = 0;
    if (pieces.size() == 3) {
        const ZStringList secondParts = pieces.at(2).split(ZChar('.'));
        if (secondParts.size() > 2)
            return ZTime();
        second = secondParts.at(0).toInt(&ok);
        if (!ok)
            return ZTime();
        if (secondParts.size() == 2) {
            msec = secondParts.at(1).toInt(&ok);
            if (!ok)
                return ZTime();
        }
    }
    // Ranges are left to ZTime, so the caller has to test the result: 25:00 gets this far.
    return ZTime(hour, minute, second, msec);
}

// "Sat Dec 19 12:23:03 2026 [GMT[+hhmm]]", also with "19." before the month and the
// year before the time.
ZDateTime fromTextForm(const ZString &text)
{
    const ZStringList parts = text.split(ZChar(' '), ZString::SkipEmptyParts);
    if (parts.size() < 5 || parts.size() > 6)
        return ZDateTime();

    // Tries month then day first. For "Sat 19. Dec" the day reads as 0 from "Dec", so the block
    // below takes the month from the third part and 19 from "19."; without the dot the day stays 0
    // and the text fails.
    int month = zMonthFromShortName(ZStringRef(&parts.at(1)));
    int day = parts.at(2).toInt();
    if (day == 0) {
        month = zMonthFromShortName(ZStringRef(&parts.at(2)));
        const ZString &first = parts.at(1);
        if (first.endsWith(ZChar('.')))
            day = first.left(first.size() - 1).toInt();
    }
    if (day == 0 || month == -1)
        return ZDateTime();

    int timeIndex;
    int yearIndex;
    // The colon tells the time from the year, whichever comes first. Part 4 exists because at
    // least five parts were required above.
    if (parts.at(3).indexOf(ZChar(':')) != -1) {
        timeIndex = 3;
        yearIndex = 4;
    } else if (parts.at(4).indexOf(ZChar(':')) != -1) {
        timeIndex = 4;
        yearIndex = 3;
    } else {
        return ZDateTime();
    }
    bool ok = false;
    const int year = parts.at(yearIndex).toInt(&ok);
    if (!ok)
        return ZDateTime();
    const ZDate date(year, month, day);
    if (!date.isValid())
        return ZDateTime();
    // An invalid time must stop here, because the constructor would replace it with midnight.
    const ZTime time = timeFromTextPart(parts.at(timeIndex));
    if (!time.isValid())
        return ZDateTime();

    // No zone means local time, matching toString, which writes none for local values.
    if (parts.size() == 5)
        return ZDateTime(date, time, Zu::LocalTime);
    const ZString &zone = parts.at(5);
    if (!zone.startsWith(ZLatin1String("GMT", 3), Zu::CaseInsensitive))
        return ZDateTime();
    if (zone.size() == 3)
        return ZDateTime(date, time, Zu::UTC);
    const int offset = zParseOffset(zone.mid(3), &ok);
    if (!ok)
        return ZDateTime();
    return ZDateTime(date, time, Zu::OffsetFromUTC, offset);
}

// "yyyy-MM-dd", then optionally 'T' or a blank, a time and 'Z' or an offset.
ZDateTime fromIsoForm(const ZString &text, Zu::DateFormat format)
{
    if (text.size() < 10)
        return ZDateTime();
    ZDate date = ZDate::fromString(text.left(10), Zu::ISODate);
    if (!date.isValid())
        return ZDateTime();
    // A bare date means the start of that day in local time.
    if (text.size() == 10)
        return ZDateTime(date, ZTime(0, 0, 0, 0), Zu::LocalTime);

    ZString rest = text.mid(10);
    if (rest.size() < 2 || (rest.at(0) != ZChar('T') && rest.at(0) != ZChar(' ')))
        return ZDateTime();
    rest = rest.mid(1);

    Zu::TimeSpec spec = Zu::LocalTime;
    int offset = 0;
    if (rest.endsWith(ZChar('Z'))) {
        spec = Zu::UTC;
        rest.chop(1);
    } else {
        // Searches backwards for the sign of an offset. The hyphens of the date are already cut
        // off, so they cannot be mistaken for one: "12:23:03+01:30" splits into the time and 5400
        // seconds.
        int signAt = rest.size() - 1;
        while (signAt >= 0 && rest.at(signAt) != ZChar('+') && rest.at(signAt) != ZChar('-'))
            --signAt;
        if (signAt != -1) {
            bool ok = false;
            offset = zParseOffset(rest.mid(signAt), &ok);
            if (!ok)
                return ZDateTime();
            rest = rest.left(signAt);
            spec = Zu::OffsetFromUTC;
        }
    }

    bool isMidnight24 = false;
    const ZTime time = zParseIsoTime(rest, format, &isMidnight24);
    if (!time.isValid())
        return ZDateTime();
    // Hour 24 belongs to the next day. Adding to the day number needs no special case at the end
    // of a month or year: 31 December 2026 becomes 1 January 2027.
    if (isMidnight24)
        date = ZDate::fromJulianDay(date.toJulianDay() + 1);
    return ZDateTime(date, time, spec, offset);
}

} // namespace

// Reads a sign, hours and optional minutes into seconds: "+01:30" and "+0130" both give 5400.
// Failure returns 0, which is also a proper offset, so callers must look at ok, and ok must not be
// null.
int zParseOffset(const ZString &text, bool *ok)
{
    *ok = false;
    const int size = text.size();
    if (size < 2 || size > 6)
        return 0;
    const ZChar sign = text.at(0);
    if (sign != ZChar('+') && sign != ZChar('-'))
        return 0;

    // A colon sets where the hours end; without one they take up to two characters and the rest is
    // minutes. "+1" leaves the minutes empty, which counts as 0.
    const int colon = text.indexOf(ZChar(':'), 1);
    const ZStringRef hoursText = colon == -1 ? text.midRef(1, 2) : text.midRef(1, colon - 1);
    const ZStringRef minutesText = colon == -1 ? text.midRef(3) : text.midRef(colon + 1);
    bool read = false;
    const int hours = hoursText.toInt(&read);
    // Negative pieces would turn the sign around, so they fail like other junk.
    if (!read || hours < 0)
        return 0;
    int minutes = 0;
    if (!minutesText.isEmpty()) {
        minutes = minutesText.toInt(&read);
        if (!read || minutes < 0 || minutes > 59)
            return 0;
    }
    *ok = true;
    const int seconds = (hours * 60 + minutes) * 60;
    return sign == ZChar('+') ? seconds : -seconds;
}

// --- Construction and sharing ---

ZDateTime::ZDateTime(const ZDate &date) : ZDateTime(date, ZTime(0, 0, 0, 0), Zu::LocalTime) { }

ZDateTime::ZDateTime(const ZDate &date, const ZTime &time, Zu::TimeSpec spec)
    : ZDateTime(date, time, spec, 0)
{ }

ZDateTime::ZDateTime(const ZDate &date, const ZTime &time, Zu::TimeSpec spec, int offsetSeconds)
    : d(Private::ShortData)
{
    // Moves to a block of its own before anything is written. The validity check comes last
    // because it needs the spec, the offset and both parts.
    detach();
    setSpecAndOffset(spec, offsetSeconds);
    storeDateTime(date, time);
    checkValidDateTime();
}

ZDateTime::ZDateTime(const ZDateTime &other) noexcept : d(other.d)
{
    // A short value is copied with the word itself; a block gains one more owner.
    if (!isShort())
        ++priv()->ref;
}

ZDateTime::~ZDateTime()
{
    if (!isShort() && --priv()->ref == 0)
        delete priv();
}

ZDateTime &ZDateTime::operator=(const ZDateTime &other) noexcept
{
    // The copy takes its reference before the old one is given up, so assigning a value to itself
    // does not free its block. The old content goes when copy is destroyed.
    ZDateTime copy(other);
    swap(copy);
    return *this;
}

int ZDateTime::status() const noexcept
{
    return isShort() ? int(d & StatusMask) : priv()->m_status;
}

zint64 ZDateTime::storedMSecs() const noexcept
{
    // The signed shift drops the status byte and keeps the sign, so readings before 1970 stay
    // negative.
    return isShort() ? zint64(intptr_t(d) >> 8) : priv()->m_msecs;
}

int ZDateTime::daylightHint() const noexcept
{
    const int s = status();
    if (s & Private::SetToDaylightTime)
        return 1;
    if (s & Private::SetToStandardTime)
        return 0;
    return -1;
}

// Gives this value a block with no other owner; call it before writing through priv(). A short
// value is unpacked and loses its ShortData bit, a shared block is copied, and a block with one
// owner is returned as it is, so a pointer from an earlier call stays good while nobody else
// shares the block.
ZDateTimePrivate *ZDateTime::detach()
{
    if (isShort()) {
        Private *p = new Private;
        p->m_msecs = storedMSecs();
        p->m_status = int(d & StatusMask) & ~Private::ShortData;
        p->m_offsetFromUtc = 0;
        p->ref = 1;
        d = reinterpret_cast<uintptr_t>(p);
        return p;
    }
    Private *p = priv();
    if (p->ref != 1) {
        Private *copy = new Private(*p);
        // The copied count still includes the other owners, so it has to start again at 1.
        copy->ref = 1;
        --p->ref;
        d = reinterpret_cast<uintptr_t>(copy);
        p = copy;
    }
    return p;
}

// --- State changes ---

void ZDateTime::setSpecAndOffset(Zu::TimeSpec spec, int offsetSeconds)
{
    // Reduces the spec to three stored cases: a named zone is kept as local time, and a zero
    // offset becomes UTC. OffsetFromUTC therefore goes with an offset other than 0.
    if (spec == Zu::TimeZone)
        spec = Zu::LocalTime;
    if (spec == Zu::LocalTime || spec == Zu::UTC)
        offsetSeconds = 0;
    else if (spec == Zu::OffsetFromUTC && offsetSeconds == 0)
        spec = Zu::UTC;

    // The daylight hints and ValidDateTime are left out on purpose of the kept bits, since both
    // depend on the old spec; the value reads as invalid until it is checked again.
    const int kept = Private::ShortData | Private::ValidDate | Private::ValidTime;
    const int newStatus = (status() & kept) | (int(spec) << Private::TimeSpecShift);
    // Without an offset a short value can stay short, because the new spec fits its low byte.
    if (isShort() && offsetSeconds == 0) {
        d = (d & ~uintptr_t(StatusMask)) | uintptr_t(newStatus);
        return;
    }
    Private *p = detach();
    p->m_status = newStatus & ~Private::ShortData;
    p->m_offsetFromUtc = offsetSeconds;
}

void ZDateTime::storeDateTime(const ZDate &date, const ZTime &time)
{
    // A valid date without a time starts at midnight, so setDate on a null value gives a full
    // date-time.
    const ZTime usedTime = (date.isValid() && !time.isValid()) ? ZTime(0, 0, 0, 0) : time;
    zint64 msecs = 0;
    const bool dateFits = zDateTimeToMSecs(date, usedTime, &msecs);
    // Without a storable date the milliseconds hold just the time of day, and ValidDate stays
    // clear so that date() does not take them for a day in 1970.
    if (!dateFits)
        msecs = usedTime.msecsSinceStartOfDay();

    Private *p = detach();
    // The daylight hint belonged to the old reading and goes with it. setMSecsSinceEpoch therefore
    // sets its hint after this call.
    p->m_status
        &= ~(Private::ValidDate | Private::ValidTime | Private::ValidDateTime | DaylightHints);
    if (dateFits)
        p->m_status |= Private::ValidDate;
    if (usedTime.isValid())
        p->m_status |= Private::ValidTime;
    p->m_msecs = msecs;
}

void ZDateTime::checkValidDateTime()
{
    if (isShort()) {
        d &= ~uintptr_t(Private::ValidDateTime); // a short value holds no valid parts
        return;
    }
    Private *p = detach();
    const int bothParts = Private::ValidDate | Private::ValidTime;
    const bool partsValid = (p->m_status & bothParts) == bothParts;
    // Clocks in UTC or at a fixed offset skip no reading, so two valid parts are enough.
    if (specOfStatus(p->m_status) != Zu::LocalTime) {
        if (partsValid)
            p->m_status |= Private::ValidDateTime;
        else
            p->m_status &= ~Private::ValidDateTime;
        return;
    }

    // Cleared first, so that leaving early means invalid with offset 0.
    p->m_status &= ~Private::ValidDateTime;
    p->m_offsetFromUtc = 0;
    if (!partsValid)
        return;
    // The reading exists when the C library's normalised reading is the same one;
    // a reading skipped by a daylight-saving change comes back moved.
    int hint = daylightHint();
    ZDate localDate;
    ZTime localTime;
    const zint64 utcMSecs
        = zLocalMSecsToEpochMSecs(p->m_msecs, &hint, &localDate, &localTime, nullptr);
    zint64 normalised = 0;
    if (zDateTimeToMSecs(localDate, localTime, &normalised) && localTime.isValid()
        && normalised == p->m_msecs) {
        p->m_status |= Private::ValidDateTime;
        // Reading minus instant gives the offset: 12:00 local at 11:00 UTC leaves 3600000 ms, or
        // 3600 seconds.
        p->m_offsetFromUtc = int((p->m_msecs - utcMSecs) / 1000);
    }
}

void ZDateTime::setDate(const ZDate &date)
{
    storeDateTime(date, time());
    checkValidDateTime();
}

void ZDateTime::setTime(const ZTime &time)
{
    storeDateTime(date(), time);
    checkValidDateTime();
}

// Keeps the clock reading and changes what it means, so the instant usually moves; toTimeSpec
// keeps the instant instead. OffsetFromUTC has no offset here and ends as UTC.
void ZDateTime::setTimeSpec(Zu::TimeSpec spec)
{
    setSpecAndOffset(spec, 0);
    checkValidDateTime();
}

// --- Reading ---

bool ZDateTime::isNull() const noexcept
{
    // A value with one of the two parts is neither null nor valid.
    return !(status() & (Private::ValidDate | Private::ValidTime));
}

bool ZDateTime::isValid() const noexcept
{
    return status() & Private::ValidDateTime;
}

ZDate ZDateTime::date() const noexcept
{
    // The flag must be tested first: the milliseconds of a value with just a time would read as 1
    // January 1970.
    if (!(status() & Private::ValidDate))
        return ZDate();
    ZDate result;
    zMSecsToDateTime(storedMSecs(), &result, nullptr);
    return result;
}

ZTime ZDateTime::time() const noexcept
{
    if (!(status() & Private::ValidTime))
        return ZTime();
    ZTime result;
    zMSecsToDateTime(storedMSecs(), nullptr, &result);
    return result;
}

Zu::TimeSpec ZDateTime::timeSpec() const noexcept
{
    return specOfStatus(status());
}

int ZDateTime::offsetFromUtc() const noexcept
{
    // For local time this is the offset found by the last checkValidDateTime, and 0 if the value
    // is invalid.
    return isShort() ? 0 : priv()->m_offsetFromUtc;
}

// --- Milliseconds since the epoch ---

zint64 ZDateTime::toMSecsSinceEpoch() const
{
    switch (timeSpec()) {
    case Zu::LocalTime: {
        int hint = daylightHint();
        // Local time is converted anew on each call, with the hint choosing between two passes of
        // a repeated hour.
        return zLocalMSecsToEpochMSecs(storedMSecs(), &hint, nullptr, nullptr, nullptr);
    }
    case Zu::UTC:
        return storedMSecs();
    case Zu::OffsetFromUTC:
        // 12:00 at +01:30 is 43200000 - 5400000 = 37800000, or 10:30 UTC. Widening before the
        // multiplication keeps a large offset from overflowing int.
        return storedMSecs() - zint64(offsetFromUtc()) * 1000;
    case Zu::TimeZone:
        break;
    }
    return 0;
}

// Keeps the spec and sets the reading that shows this instant, so the spec must be chosen
// beforehand, as toTimeSpec does.
void ZDateTime::setMSecsSinceEpoch(zint64 msecs)
{
    Private *p = detach();
    const int allValid = Private::ValidDate | Private::ValidTime | Private::ValidDateTime;
    switch (specOfStatus(p->m_status)) {
    case Zu::UTC:
        p->m_msecs = msecs;
        p->m_status |= allValid;
        return;
    case Zu::OffsetFromUTC:
        if (__builtin_add_overflow(msecs, zint64(p->m_offsetFromUtc) * 1000, &p->m_msecs)) {
            // A reading beyond every clock: no part of it exists.
            p->m_msecs = 0;
            p->m_status &= ~allValid;
            return;
        }
        p->m_status |= allValid;
        return;
    case Zu::LocalTime:
    case Zu::TimeZone:
        break;
    }

    ZDate localDate;
    ZTime localTime;
    int hint = -1;
    zEpochMSecsToLocalTime(msecs, &localDate, &localTime, &hint);
    // p stays good across this call, since the block already has a single owner. The hint must be
    // stored between this call, which clears it, and the check below, which uses it; otherwise an
    // instant in a repeated hour could turn into the other one.
    storeDateTime(localDate, localTime);
    if (hint == 0)
        p->m_status |= Private::SetToStandardTime;
    else if (hint == 1)
        p->m_status |= Private::SetToDaylightTime;
    checkValidDateTime();
}

ZDateTime ZDateTime::fromMSecsSinceEpoch(zint64 msecs)
{
    ZDateTime result;
    result.setMSecsSinceEpoch(msecs);
    return result;
}

ZDateTime ZDateTime::currentDateTime()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    // Microseconds are cut down to whole milliseconds.
    return fromMSecsSinceEpoch(zint64(now.tv_sec) * 1000 + now.tv_usec / 1000);
}

zint64 ZDateTime::msecsTo(const ZDateTime &other) const
{
    // 0 stands for an invalid operand as well as for equal instants, so callers who care must test
    // isValid first.
    if (!isValid() || !other.isValid())
        return 0;
    return other.toMSecsSinceEpoch() - toMSecsSinceEpoch();
}

ZDateTime ZDateTime::toTimeSpec(Zu::TimeSpec spec) const
{
    // OffsetFromUTC is left out of the shortcut, because a value with an offset still has to be
    // turned into UTC.
    if ((spec == Zu::LocalTime || spec == Zu::UTC) && spec == timeSpec())
        return *this;
    if (isValid()) {
        ZDateTime result;
        result.setSpecAndOffset(spec, 0);
        result.setMSecsSinceEpoch(toMSecsSinceEpoch());
        return result;
    }
    // An invalid value has no instant to carry over, so it keeps the parts it has and they are
    // judged under the new spec.
    ZDateTime result(*this);
    result.setSpecAndOffset(spec, 0);
    result.checkValidDateTime();
    return result;
}

bool ZDateTime::operator==(const ZDateTime &other) const
{
    // Equal status means the same spec and the same hint, so the readings can be compared without
    // conversion. Fixed offsets are not part of the status and need the comparison of instants
    // below.
    if (timeSpec() == Zu::LocalTime && status() == other.status())
        return storedMSecs() == other.storedMSecs();
    return toMSecsSinceEpoch() == other.toMSecsSinceEpoch();
}

ZString ZDateTime::timeZoneAbbreviation() const
{
    switch (timeSpec()) {
    case Zu::LocalTime: {
        int hint = daylightHint();
        ZString abbreviation;
        zLocalMSecsToEpochMSecs(storedMSecs(), &hint, nullptr, nullptr, &abbreviation);
        return abbreviation;
    }
    case Zu::UTC:
        return ZString::fromLatin1("UTC");
    case Zu::OffsetFromUTC:
        return ZString::fromLatin1("UTC") + offsetText(offsetFromUtc(), ":");
    case Zu::TimeZone:
        break;
    }
    return ZString();
}

// --- Text forms ---

ZString ZDateTime::toString(Zu::DateFormat format) const
{
    if (!isValid())
        return ZString();
    const ZDate dateValue = date();
    const ZTime timeValue = time();

    if (format == Zu::ISODate || format == Zu::ISODateWithMs) {
        ZString text = dateValue.toString(Zu::ISODate);
        // A year without an ISO form makes the whole text null, not a time with no date before it.
        if (text.isNull())
            return ZString();
        text.append(ZChar('T'));
        text.append(timeValue.toString(format));
        // Local time gets no suffix, which fromIsoForm reads as local time again.
        if (timeSpec() == Zu::UTC)
            text.append(ZChar('Z'));
        else if (timeSpec() == Zu::OffsetFromUTC)
            text.append(offsetText(offsetFromUtc(), ":"));
        return text;
    }
    if (format == Zu::RFC2822Date) {
        ZString text = zFormatDateTimePattern(
            ZLocaleData::c(), ZStringView(u"dd MMM yyyy hh:mm:ss ", 21), this, nullptr, nullptr);
        // Local values have an offset here as well, from the validity check, so the text names a
        // definite instant.
        text.append(offsetText(offsetFromUtc(), ""));
        return text;
    }
    if (isLocaleFormat(format)) {
        const ZLocaleData *record = zDateTimeLocaleRecord();
        return zFormatDateTimePattern(record,
            zLocaleDateTimePattern(record, isLongLocaleFormat(format)), this, nullptr, nullptr);
    }

    // "Sat Dec 19 2026" with the time before the year.
    ZString text = dateValue.toString(Zu::TextDate);
    ZString timeText(ZChar(' '));
    timeText.append(timeValue.toString(Zu::TextDate));
    // Turns "Sat Dec 19 2026" into "Sat Dec 19 12:23:03 2026". The zone must be added afterwards,
    // or the last blank would no longer be the one before the year.
    text.insert(text.lastIndexOf(ZChar(' ')), timeText);
    if (timeSpec() == Zu::UTC) {
        text.append(ZLatin1String(" GMT", 4));
    } else if (timeSpec() == Zu::OffsetFromUTC) {
        text.append(ZLatin1String(" GMT", 4));
        text.append(offsetText(offsetFromUtc(), ""));
    }
    return text;
}

ZDateTime ZDateTime::fromString(const ZString &text, Zu::DateFormat format)
{
    // The unsigned comparison also rejects negative format values, which turn into very large
    // numbers.
    if (text.isEmpty() || uint(format) > uint(Zu::ISODateWithMs))
        return ZDateTime();
    if (format == Zu::ISODate || format == Zu::ISODateWithMs)
        return fromIsoForm(text, format);
    if (isLocaleFormat(format))
        return ZDateTime(ZDate(), ZTime(), Zu::LocalTime); // reading by pattern: unsupported
    if (format == Zu::RFC2822Date) {
        const ZRfcDate parsed = zParseRfcDate(text);
        const ZTime time = ZTime::fromMSecsSinceStartOfDay(parsed.time);
        // Both parts are tested before building, since a missing time would otherwise become
        // midnight.
        if (!parsed.date.isValid() || !time.isValid())
            return ZDateTime();
        ZDateTime result(parsed.date, time, Zu::UTC);
        // Changes the spec but keeps the reading, so 12:00 +0130 stays 12:00. A zero offset leaves
        // UTC, and the check that follows sets the valid flag cleared here.
        result.setSpecAndOffset(Zu::OffsetFromUTC, parsed.utcOffset);
        result.checkValidDateTime();
        return result;
    }
    return fromTextForm(text);
}

ZDebug operator<<(ZDebug dbg, const ZDateTime &dateTime)
{
    ZDebugStateGuard guard(dbg);
    dbg.nospace().noquote() << "ZDateTime(";
    if (dateTime.isValid()) {
        const ZString text = zFormatDateTimePattern(zDateTimeLocaleRecord(),
            ZStringView(u"yyyy-MM-dd HH:mm:ss.zzz t", 25), &dateTime, nullptr, nullptr);
        dbg.putString(text.constData(), text.size());
        // The spec is shown as its number, followed by the offset in seconds where the spec is a
        // fixed offset.
        dbg << ' ' << int(dateTime.timeSpec());
        if (dateTime.timeSpec() == Zu::OffsetFromUTC)
            dbg << ' ' << dateTime.offsetFromUtc() << 's';
    } else {
        dbg << "Invalid";
    }
    dbg << ")";
    return dbg;
}
