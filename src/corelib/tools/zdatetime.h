// ZDateTime: a date and a time of day under a time spec (local time, UTC or a fixed
// offset from UTC), converting to and from milliseconds since 1970-01-01T00:00:00Z
// through the C library's local time.
//
// Invariants: the object is one machine word. With bit 0 set the word is the short
// form (status in bits 0 ... 7, a signed millisecond value above them): the default
// value and a moved-from value are short. Otherwise the word points at a shared
// ZDateTimePrivate: copies share it, every change first copies a shared one, the last
// owner frees it. The stored milliseconds are the reading on the value's own clock.
#ifndef ZDATETIME_H
#define ZDATETIME_H

#include "zdate.h"
#include "zglobal.h"
#include "zstring.h"
#include "ztime.h"

#include <stdint.h>

class ZDebug;

namespace Zu {
// Setting TimeZone stores LocalTime; OffsetFromUTC with offset 0 stores UTC.
enum TimeSpec { LocalTime = 0, UTC = 1, OffsetFromUTC = 2, TimeZone = 3 };
} // namespace Zu

class ZDateTimePrivate
{
public:
    enum StatusFlag {
        ShortData = 0x01,
        ValidDate = 0x02,
        ValidTime = 0x04,
        ValidDateTime = 0x08,
        TimeSpecMask = 0x30,
        SetToStandardTime = 0x40,
        SetToDaylightTime = 0x80
    };
    static constexpr int TimeSpecShift = 4;

    zint64 m_msecs;
    int m_status; // never holds ShortData
    int m_offsetFromUtc; // seconds east of UTC
    int ref;
};

class ZDateTime
{
public:
    ZDateTime() noexcept : d(ZDateTimePrivate::ShortData) { }
    // That date at 00:00:00.000 local time.
    explicit ZDateTime(const ZDate &date);
    ZDateTime(const ZDate &date, const ZTime &time, Zu::TimeSpec spec = Zu::LocalTime);
    ZDateTime(const ZDate &date, const ZTime &time, Zu::TimeSpec spec, int offsetSeconds);
    ZDateTime(const ZDateTime &other) noexcept;
    ZDateTime(ZDateTime &&other) noexcept : d(other.d) { other.d = ZDateTimePrivate::ShortData; }
    ~ZDateTime();

    ZDateTime &operator=(const ZDateTime &other) noexcept;
    ZDateTime &operator=(ZDateTime &&other) noexcept
    {
        swap(other);
        return *this;
    }
    void swap(ZDateTime &other) noexcept
    {
        const uintptr_t mine = d;
        d = other.d;
        other.d = mine;
    }

    // Null: neither part valid. Valid: both parts valid and, for local time, a
    // reading that exists on the local clock.
    bool isNull() const noexcept;
    bool isValid() const noexcept;

    ZDate date() const noexcept;
    ZTime time() const noexcept;
    Zu::TimeSpec timeSpec() const noexcept;
    // Seconds east of UTC: the fixed offset, or for local time the offset found by
    // the last validity check (0 when not valid).
    int offsetFromUtc() const noexcept;

    void setDate(const ZDate &date);
    void setTime(const ZTime &time);
    void setTimeSpec(Zu::TimeSpec spec);

    zint64 toMSecsSinceEpoch() const;
    void setMSecsSinceEpoch(zint64 msecs);
    static ZDateTime fromMSecsSinceEpoch(zint64 msecs);
    static ZDateTime currentDateTime();

    // other's milliseconds since the epoch minus this one's; 0 unless both are valid.
    zint64 msecsTo(const ZDateTime &other) const;
    // The same moment under another spec; an invalid value stays invalid.
    ZDateTime toTimeSpec(Zu::TimeSpec spec) const;
    ZString timeZoneAbbreviation() const;

    ZString toString(Zu::DateFormat format = Zu::TextDate) const;
    static ZDateTime fromString(const ZString &text, Zu::DateFormat format = Zu::TextDate);

    bool operator==(const ZDateTime &other) const;
    bool operator!=(const ZDateTime &other) const { return !operator==(other); }

private:
    bool isShort() const noexcept { return d & ZDateTimePrivate::ShortData; }
    ZDateTimePrivate *priv() const noexcept { return reinterpret_cast<ZDateTimePrivate *>(d); }
    int status() const noexcept;
    zint64 storedMSecs() const noexcept;
    int daylightHint() const noexcept;
    ZDateTimePrivate *detach();
    void setSpecAndOffset(Zu::TimeSpec spec, int offsetSeconds);
    void storeDateTime(const ZDate &date, const ZTime &time);
    void checkValidDateTime();

    uintptr_t d;
};

// Seconds east of UTC of "+hh", "+hhmm" or "+hh:mm" (or '-'); 0 with *ok false for
// any other text.
int zParseOffset(const ZString &text, bool *ok);

// "ZDateTime(yyyy-MM-dd HH:mm:ss.zzz zone spec[ offset s])", or ZDateTime(Invalid).
ZDebug operator<<(ZDebug dbg, const ZDateTime &dateTime);

#endif // ZDATETIME_H
