// ZLocale: the locale object of the core library, a handle on a shared private that
// holds a record of the built-in locale database and a number-options word. Copies
// share the private (plain reference count, one thread); the C locale's private is
// static and never freed.
//
// Every locale the system creates reads the C record, so its number text is C text
// and its names and patterns are the English ones. Texts are returned as strings
// over the static tables (no copy); an empty entry gives the null string.
#ifndef ZLOCALE_H
#define ZLOCALE_H

#include "zglobal.h"
#include "zstring.h"
#include "zstringview.h"

class ZDate;
class ZDateTime;
class ZDebug;
class ZTime;
class ZLocalePrivate;
struct ZLocaleData;

class ZLocale
{
public:
    // Bits of a locale's number-options word and of the options argument of the
    // text-to-number operations (the Omit* and Include* bits steer output).
    enum NumberOption {
        DefaultNumberOptions = 0x00,
        OmitGroupSeparator = 0x01,
        NoGroupSeparators = 0x02,
        OmitExponentLeadingZero = 0x04,
        NoExponentLeadingZero = 0x08,
        IncludeTrailingFractionZeros = 0x10,
        NoTrailingFractionZeros = 0x20
    };
    typedef int NumberOptions;

    // Ids of the locale database; the database names only those listed.
    enum Language { AnyLanguage = 0, C = 1, LastLanguage = 359 };
    enum Script { AnyScript = 0, LastScript = 141 };
    enum Country { AnyCountry = 0, LastCountry = 259 };

    enum FormatType { LongFormat = 0, ShortFormat = 1, NarrowFormat = 2 };

    // The default locale: the process-wide default private (the C record, options 0).
    ZLocale();
    // Language C shares the static C private (options OmitGroupSeparator); any other
    // language gets a private of its own over the record that best fits.
    ZLocale(Language language, Country country = AnyCountry);
    ZLocale(const ZLocale &other) noexcept;
    ZLocale &operator=(const ZLocale &other) noexcept;
    ~ZLocale();

    // A new private over the C record with options 0 on each call.
    static ZLocale system();
    // The locale of language C.
    static ZLocale c() { return ZLocale(C); }

    // Same record and same number options.
    bool operator==(const ZLocale &other) const noexcept;
    bool operator!=(const ZLocale &other) const noexcept { return !(*this == other); }

    Language language() const noexcept;
    Script script() const noexcept;
    Country country() const noexcept;
    NumberOptions numberOptions() const noexcept;
    ZChar negativeSign() const noexcept;
    ZChar positiveSign() const noexcept;

    // Month 1 ... 12 and day 1 (Monday) ... 7 (Sunday); any other month, day or type
    // gives the null string.
    ZString monthName(int month, FormatType type = LongFormat) const;
    ZString dayName(int day, FormatType type = LongFormat) const;
    // The long patterns for LongFormat, the short ones for any other type; the
    // date-time pattern is the date pattern, a blank and the time pattern.
    ZString dateFormat(FormatType type = LongFormat) const;
    ZString timeFormat(FormatType type = LongFormat) const;
    ZString dateTimeFormat(FormatType type = LongFormat) const;
    ZString amText() const;
    ZString pmText() const;

    // Dates, times and date-times by a pattern such as "yyyy-MM-dd HH:mm:ss.zzz t":
    // letters of the other kind (time letters for a date) are copied as text, and
    // an invalid value gives the null string.
    ZString toString(const ZDate &date, ZStringView pattern) const;
    ZString toString(const ZTime &time, ZStringView pattern) const;
    ZString toString(const ZDateTime &dateTime, ZStringView pattern) const;
    ZString toString(const ZDate &date, const ZString &pattern) const;
    ZString toString(const ZTime &time, const ZString &pattern) const;
    ZString toString(const ZDateTime &dateTime, const ZString &pattern) const;
    // By the locale's own pattern of the type (dateFormat, timeFormat and
    // dateTimeFormat).
    ZString toString(const ZDate &date, FormatType type = LongFormat) const;
    ZString toString(const ZTime &time, FormatType type = LongFormat) const;
    ZString toString(const ZDateTime &dateTime, FormatType type = LongFormat) const;

    // The English name of an id; "Unknown" past the database's names.
    static ZString languageToString(Language language);
    static ZString scriptToString(Script script);
    static ZString countryToString(Country country);

    // The record the locale reads (never null); for the formatters of the date and
    // time patterns.
    const ZLocaleData *localeData() const noexcept;

private:
    explicit ZLocale(ZLocalePrivate *priv) noexcept;

    ZLocalePrivate *d;
};

// "ZLocale(C, Default, Default)": language, script and country names, unquoted.
ZDebug operator<<(ZDebug debug, const ZLocale &locale);

#endif // ZLOCALE_H
