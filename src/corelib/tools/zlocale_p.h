// ZLocaleData: one record of the built-in locale database (digits, signs, separators
// and the references to date and time texts), the lookup of records by language,
// script and country, and the number conversions that read a record's characters:
// integers and doubles to UTF-16 text, UTF-16 and C text to numbers.
//
// Records are static, read-only and never owned by their users; ZLocaleData::c() is
// the C locale's record, the one every number conversion of the strings uses. The
// layout is 156 bytes of 16-bit fields on every target.
#ifndef ZLOCALE_P_H
#define ZLOCALE_P_H

#include "zchar.h"
#include "zglobal.h"
#include "zlocale.h"
#include "znumberbuffer_p.h"

class ZString;
struct ZLocaleData;
struct ZLocaleDatabase;

// A language, script and country triple; 0 in a field means any.
struct ZLocaleId
{
    zuint16 language_id;
    zuint16 script_id;
    zuint16 country_id;

    bool operator==(const ZLocaleId &other) const noexcept
    {
        return language_id == other.language_id && script_id == other.script_id
            && country_id == other.country_id;
    }
    bool operator!=(const ZLocaleId &other) const noexcept { return !(*this == other); }

    // The id completed from the likely-subtag table: an exact row first, then rows
    // with the country or the script left open; unchanged when no row fits.
    static ZLocaleId fillLikelySubtags(ZLocaleId id);
    static ZLocaleId fillLikelySubtags(ZLocaleId id, const ZLocaleDatabase &database);
};

// (index, size) in UTF-16 units into one of the locale text tables.
struct ZLocaleTextRef
{
    zuint16 index;
    zuint16 size;
};

// The UTF-16 text a formatter produces; short numbers stay on the stack.
typedef ZNumberBuffer<ushort, 72> ZLocaleNumberText;
// The NUL-terminated C text a parse produces.
typedef ZNumberBuffer<char, 256> ZLocaleCText;

struct ZLocaleData
{
    enum DoubleForm { DFExponent = 0, DFDecimal = 1, DFSignificantDigits = 2 };

    enum Flags {
        NoFlags = 0,
        KeepTrailingZeros = 0x01,
        ZeroPadded = 0x02,
        LeftAdjusted = 0x04,
        BlankBeforePositive = 0x08,
        AlwaysShowSign = 0x10,
        ThousandsGroup = 0x20,
        Capital = 0x40,
        ShowBase = 0x80,
        UppercaseBase = 0x100,
        PadExponent = 0x200,
        ShowPoint = 0x400
    };

    // The double precision that asks for the shortest exact form (17 digits).
    static constexpr int PrecisionShortest = -128;

    static const ZLocaleData *c() noexcept;

    // The record that best fits the triple (0 = any); the C record when the
    // language has no record. Never null.
    static const ZLocaleData *findRecord(zuint16 language, zuint16 script, zuint16 country);
    static const ZLocaleData *findRecord(
        zuint16 language, zuint16 script, zuint16 country, const ZLocaleDatabase &database);

    // --- Formatting cores: the locale characters come as arguments, the text is
    // appended to an empty `out`. Precision -1 and width -1 mean none given.
    static void longLongToText(ZLocaleNumberText &out, ushort zero, ushort group, ushort plus,
        ushort minus, zint64 value, int precision, int base, int width, uint flags);
    static void unsLongLongToText(ZLocaleNumberText &out, ushort zero, ushort group, ushort plus,
        zuint64 value, int precision, int base, int width, uint flags);
    static void doubleToText(ZLocaleNumberText &out, ushort zero, ushort plus, ushort minus,
        ushort exponential, ushort group, ushort decimal, double value, int precision,
        DoubleForm form, int width, uint flags);

    // The same with this record's characters.
    void longLongToText(ZLocaleNumberText &out, zint64 value, int precision = -1, int base = 10,
        int width = -1, uint flags = NoFlags) const;
    void unsLongLongToText(ZLocaleNumberText &out, zuint64 value, int precision = -1, int base = 10,
        int width = -1, uint flags = NoFlags) const;
    void doubleToText(ZLocaleNumberText &out, double value, int precision = -1,
        DoubleForm form = DFSignificantDigits, int width = -1, uint flags = NoFlags) const;

    // --- The formatters as strings, with this record's characters or with given ones.
    ZString longLongToString(zint64 value, int precision = -1, int base = 10, int width = -1,
        uint flags = NoFlags) const;
    ZString unsLongLongToString(zuint64 value, int precision = -1, int base = 10, int width = -1,
        uint flags = NoFlags) const;
    ZString doubleToString(double value, int precision = -1, DoubleForm form = DFSignificantDigits,
        int width = -1, uint flags = NoFlags) const;
    static ZString longLongToString(ZChar zero, ZChar group, ZChar plus, ZChar minus, zint64 value,
        int precision, int base, int width, uint flags);
    static ZString unsLongLongToString(ZChar zero, ZChar group, ZChar plus, zuint64 value,
        int precision, int base, int width, uint flags);
    static ZString doubleToString(ZChar zero, ZChar plus, ZChar minus, ZChar exponential,
        ZChar group, ZChar decimal, double value, int precision, DoubleForm form, int width,
        uint flags);

    // --- Parsing: white space at both ends is ignored and the rest must be one whole
    // number. Failure gives 0 and *ok false (ok may be null); a double too large
    // gives an infinity with *ok false.
    double stringToDouble(
        const ushort *units, int length, bool *ok, ZLocale::NumberOptions options) const;
    zint64 stringToLongLong(
        const ushort *units, int length, int base, bool *ok, ZLocale::NumberOptions options) const;
    zuint64 stringToUnsLongLong(
        const ushort *units, int length, int base, bool *ok, ZLocale::NumberOptions options) const;

    // C text in a base; trailing white space is allowed, anything else fails.
    static zint64 bytearrayToLongLong(const char *text, int base, bool *ok);
    static zuint64 bytearrayToUnsLongLong(const char *text, int base, bool *ok);

    // Rewrites localised text as NUL-terminated C text for the C parsers (ASCII
    // digits, '.', 'e', '+', '-'); false when the text is no well-formed number.
    bool numberToCLocale(const ushort *units, int length, ZLocale::NumberOptions options,
        ZLocaleCText *result) const;
    // The C byte of one unit of a number, or 0 when the unit cannot be part of one.
    char digitToCLocale(ushort unit) const noexcept;

    zuint16 m_language_id, m_script_id, m_country_id;

    zuint16 m_decimal, m_group, m_list, m_percent, m_zero, m_minus, m_plus, m_exponential;
    zuint16 m_quotation_start, m_quotation_end;
    zuint16 m_alternate_quotation_start, m_alternate_quotation_end;

    ZLocaleTextRef m_list_patterns[4]; // not read by any operation

    ZLocaleTextRef m_short_date_format, m_long_date_format;
    ZLocaleTextRef m_short_time_format, m_long_time_format;

    ZLocaleTextRef m_standalone_month_names[3]; // not read by any operation
    ZLocaleTextRef m_short_month_names, m_long_month_names, m_narrow_month_names;
    ZLocaleTextRef m_standalone_day_names[3]; // not read by any operation
    ZLocaleTextRef m_short_day_names, m_long_day_names, m_narrow_day_names;

    ZLocaleTextRef m_am, m_pm;

    // Further data that no operation reads, kept so that every record has one size.
    ZLocaleTextRef m_currency_texts[3];
    char m_currency_iso_code[3];
    char m_pad;
    ZLocaleTextRef m_native_names[2];
    zuint8 m_small_fields[4];
    ZLocaleTextRef m_extra_texts[2];
    zuint16 m_bit_fields;
};

static_assert(sizeof(ZLocaleData) == 156, "a locale record is 156 bytes on every target");

// The tables that the record lookup reads. The built-in database is
// zLocaleDatabase(); tests may run the lookup over tables of their own.
struct ZLocaleDatabase
{
    // Sorted by language id, record 0 the C record, ended by a record of language 0.
    const ZLocaleData *records;
    // Per language id: the index of its first record, 0 when it has none.
    const zuint16 *languageIndex;
    int languageCount;
    // Rows of from-language, from-script, from-country, to-language, to-script,
    // to-country, searched in order.
    const zuint16 (*likelySubtags)[6];
    int likelySubtagCount;
};

const ZLocaleDatabase &zLocaleDatabase() noexcept;

// The English names of the language, script and country ids; "Unknown" for an id
// past the end of its table. Latin-1, NUL-terminated, static.
const char *zLocaleLanguageName(int id) noexcept;
const char *zLocaleScriptName(int id) noexcept;
const char *zLocaleCountryName(int id) noexcept;

// The locale text tables; a record's references index into the table of their kind.
extern const char16_t zLocaleDatePatterns[];
extern const char16_t zLocaleTimePatterns[];
extern const char16_t zLocaleMonthNames[];
extern const char16_t zLocaleDayNames[];
extern const char16_t zLocaleAmTexts[];
extern const char16_t zLocalePmTexts[];
// The record table: the C record first, a record of zeros (language 0) last.
extern const ZLocaleData zLocaleRecords[];

// A record's date and time texts as strings over the static tables (no copy; an
// empty entry gives the null string). Month 1 ... 12 and day of the week 1 (Monday)
// ... 7 (Sunday) come from the list of the format type; any other month, day or
// type gives the null string.
ZString zLocaleMonthName(const ZLocaleData *record, int month, ZLocale::FormatType type);
ZString zLocaleDayName(const ZLocaleData *record, int dayOfWeek, ZLocale::FormatType type);
// The record's short or long date and time patterns; the date-time pattern is the
// date pattern, a blank and the time pattern of the same length.
ZString zLocaleDatePattern(const ZLocaleData *record, bool longFormat);
ZString zLocaleTimePattern(const ZLocaleData *record, bool longFormat);
ZString zLocaleDateTimePattern(const ZLocaleData *record, bool longFormat);
ZString zLocaleAmText(const ZLocaleData *record);
ZString zLocalePmText(const ZLocaleData *record);

#endif // ZLOCALE_P_H
