// The locale object: shared privates over database records, the default and system
// locales, the names and patterns read from a record, and dates and times formatted
// by pattern.
#include "zlocale.h"

#include "zdate.h"
#include "zdatetime.h"
#include "zdatetimepattern_p.h"
#include "zdebug.h"
#include "zlocale_p.h"
#include "ztime.h"

// Implements a locale as a small handle to a reference-counted private, which pairs a database
// record with number options. Constructors either share an existing private, the C one or the
// process default, or allocate a fresh one; copying, assignment and destruction only move the
// count. Names and patterns are found through index and size references in the record, which point
// into shared UTF-16 tables. Formatting by type first reads a pattern from the record, then takes
// the same path as formatting with a caller's pattern, ending in zFormatDateTimePattern.
class ZLocalePrivate
{
public:
    // Being constexpr lets a static private such as cPrivate be set up before dynamic initialisers
    // run, so other static objects can already use it.
    constexpr ZLocalePrivate(const ZLocaleData *data, int refCount, int numberOptions) noexcept
        : m_data(data), ref(refCount), m_numberOptions(numberOptions)
    { }

    const ZLocaleData *m_data; // a database record, never owned
    // Counts the handles sharing this private, plus one for cPrivate itself or for the default
    // slot while it lives. Whoever brings it to zero deletes the private.
    int ref;
    int m_numberOptions;
};

namespace {

// The C private holds a reference of its own, so it is never freed.
ZLocalePrivate cPrivate(&zLocaleRecords[0], 1, ZLocale::OmitGroupSeparator);

// Nothing in the system changes the default record or options.
const ZLocaleData *defaultRecord() noexcept
{
    return ZLocaleData::c();
}

const int DefaultNumberOptions = ZLocale::DefaultNumberOptions;

// Set once the default slot has been destroyed at exit; a plain flag so that it
// stays readable after every static object is gone.
bool defaultSlotDestroyed = false;

// The process-wide slot of the default private: one reference, dropped at exit.
struct DefaultSlot
{
    DefaultSlot() : priv(new ZLocalePrivate(defaultRecord(), 1, DefaultNumberOptions)) { }
    ~DefaultSlot()
    {
        // Locales that outlive the slot still hold references, so the private is deleted here only
        // if none remain; otherwise the last such locale deletes it.
        if (--priv->ref == 0)
            delete priv;
        defaultSlotDestroyed = true;
    }
    Z_DISABLE_COPY(DefaultSlot)

    ZLocalePrivate *priv;
};

// Returns the private without adding a reference, so a caller that keeps it must raise the count
// itself.
ZLocalePrivate *defaultPrivate()
{
    Z_ASSERT_X(!defaultSlotDestroyed, "Z_GLOBAL_STATIC",
        "The global static was used after being destroyed");
    // Built on the first call rather than at load time, so a default locale can be created from
    // another file's static initialiser.
    static DefaultSlot slot;
    return slot.priv;
}

// A string over units of a static table, or the null string for no units.
ZString staticText(const char16_t *table, ZLocaleTextRef ref)
{
    if (ref.size == 0)
        return ZString();
    return ZString::fromRawData(reinterpret_cast<const ZChar *>(table + ref.index), ref.size);
}

// Entry n of a ';'-terminated list: n terminators are skipped (never past the
// reference's end), then the units up to the next ';' or the end are taken.
ZString listEntry(const char16_t *table, ZLocaleTextRef ref, int n)
{
    const char16_t *units = table + ref.index;
    int start = 0;
    // In "Jan;Feb;Mar;" with n = 1, units 0 to 3 are passed and start becomes 4; the end scan then
    // stops at the ';' in unit 7, giving the three units "Feb".
    for (int skipped = 0; skipped < n && start < ref.size; ++start) {
        if (units[start] == u';')
            ++skipped;
    }
    int end = start;
    // The bound is tested before the unit is read, as the last entry may lack a terminator. With
    // too few entries, start already equals ref.size, so the result has no units and becomes the
    // null string.
    while (end < ref.size && units[end] != u';')
        ++end;
    return staticText(table, { zuint16(ref.index + start), zuint16(end - start) });
}

const ZLocaleTextRef *monthList(const ZLocaleData *data, ZLocale::FormatType type)
{
    switch (type) {
    case ZLocale::LongFormat:
        return &data->m_long_month_names;
    case ZLocale::ShortFormat:
        return &data->m_short_month_names;
    case ZLocale::NarrowFormat:
        return &data->m_narrow_month_names;
    }
    // Reached only for a value outside the three enumerators; the name lookups turn this null into
    // a null string.
    return nullptr;
}

const ZLocaleTextRef *dayList(const ZLocaleData *data, ZLocale::FormatType type)
{
    switch (type) {
    case ZLocale::LongFormat:
        return &data->m_long_day_names;
    case ZLocale::ShortFormat:
        return &data->m_short_day_names;
    case ZLocale::NarrowFormat:
        return &data->m_narrow_day_names;
    }
    return nullptr;
}

} // namespace

ZString zLocaleMonthName(const ZLocaleData *record, int month, ZLocale::FormatType type)
{
    const ZLocaleTextRef *list = monthList(record, type);
    // Months count from 1 but list entries from 0, so January is entry 0 and December entry 11.
    if (!list || month < 1 || month > 12)
        return ZString();
    return listEntry(zLocaleMonthNames, *list, month - 1);
}

// The remainder by 7 maps 7 to entry 0 and leaves 1 to 6 unchanged, so Monday is entry 1 and
// Saturday entry 6. Days outside 1 to 7 must be refused first, since 8 would otherwise pass for
// Monday.
ZString zLocaleDayName(const ZLocaleData *record, int dayOfWeek, ZLocale::FormatType type)
{
    const ZLocaleTextRef *list = dayList(record, type);
    if (!list || dayOfWeek < 1 || dayOfWeek > 7)
        return ZString();
    // The lists start with Sunday, day 7.
    return listEntry(zLocaleDayNames, *list, dayOfWeek % 7);
}

ZString zLocaleDatePattern(const ZLocaleData *record, bool longFormat)
{
    return staticText(
        zLocaleDatePatterns, longFormat ? record->m_long_date_format : record->m_short_date_format);
}

ZString zLocaleTimePattern(const ZLocaleData *record, bool longFormat)
{
    return staticText(
        zLocaleTimePatterns, longFormat ? record->m_long_time_format : record->m_short_time_format);
}

// The order is date, one space, then time for every record; the space is added even if either part
// is empty.
ZString zLocaleDateTimePattern(const ZLocaleData *record, bool longFormat)
{
    ZString pattern = zLocaleDatePattern(record, longFormat);
    pattern += ZChar(ZChar::Space);
    pattern += zLocaleTimePattern(record, longFormat);
    return pattern;
}

ZString zLocaleAmText(const ZLocaleData *record)
{
    return staticText(zLocaleAmTexts, record->m_am);
}

ZString zLocalePmText(const ZLocaleData *record)
{
    return staticText(zLocalePmTexts, record->m_pm);
}

// Takes over a reference the caller already holds and does not raise the count. It suits a new
// private created with a count of 1, as in system(); a shared one would have to be counted first.
ZLocale::ZLocale(ZLocalePrivate *priv) noexcept : d(priv) { }

ZLocale::ZLocale() : d(defaultPrivate())
{
    ++d->ref;
}

ZLocale::ZLocale(Language language, Country country)
{
    if (language == C) {
        d = &cPrivate;
        ++d->ref;
        return;
    }
    const ZLocaleData *data = ZLocaleData::findRecord(zuint16(language), 0, zuint16(country));
    // A lookup that ends at the C record uses the default record and default number options, not
    // cPrivate with its own options.
    if (data == ZLocaleData::c())
        d = new ZLocalePrivate(defaultRecord(), 1, DefaultNumberOptions);
    else
        d = new ZLocalePrivate(data, 1, DefaultNumberOptions);
}

ZLocale::ZLocale(const ZLocale &other) noexcept : d(other.d)
{
    ++d->ref;
}

ZLocale &ZLocale::operator=(const ZLocale &other) noexcept
{
    ZLocalePrivate *old = d;
    d = other.d;
    // The new private is counted before the old one is released, which keeps self-assignment
    // sound: a count of 1 goes to 2 and back to 1. In the reverse order it would reach 0 and free
    // the private still in use.
    ++d->ref;
    if (--old->ref == 0)
        delete old;
    return *this;
}

ZLocale::~ZLocale()
{
    // The static cPrivate keeps its own reference, so this never reaches zero for it and delete
    // sees only heap privates.
    if (--d->ref == 0)
        delete d;
}

ZLocale ZLocale::system()
{
    return ZLocale(new ZLocalePrivate(ZLocaleData::c(), 1, DefaultNumberOptions));
}

bool ZLocale::operator==(const ZLocale &other) const noexcept
{
    // Compares contents, not private addresses, so two locales built separately for the same
    // language and country are equal.
    return d->m_data == other.d->m_data && d->m_numberOptions == other.d->m_numberOptions;
}

ZLocale::Language ZLocale::language() const noexcept
{
    return Language(d->m_data->m_language_id);
}

ZLocale::Script ZLocale::script() const noexcept
{
    return Script(d->m_data->m_script_id);
}

ZLocale::Country ZLocale::country() const noexcept
{
    return Country(d->m_data->m_country_id);
}

ZLocale::NumberOptions ZLocale::numberOptions() const noexcept
{
    return d->m_numberOptions;
}

ZChar ZLocale::negativeSign() const noexcept
{
    return ZChar(d->m_data->m_minus);
}

ZChar ZLocale::positiveSign() const noexcept
{
    return ZChar(d->m_data->m_plus);
}

ZString ZLocale::monthName(int month, FormatType type) const
{
    return zLocaleMonthName(d->m_data, month, type);
}

ZString ZLocale::dayName(int day, FormatType type) const
{
    return zLocaleDayName(d->m_data, day, type);
}

// Only LongFormat selects the long pattern; NarrowFormat gets the short one, as it does for times
// and date-times.
ZString ZLocale::dateFormat(FormatType type) const
{
    return zLocaleDatePattern(d->m_data, type == LongFormat);
}

ZString ZLocale::timeFormat(FormatType type) const
{
    return zLocaleTimePattern(d->m_data, type == LongFormat);
}

ZString ZLocale::dateTimeFormat(FormatType type) const
{
    return zLocaleDateTimePattern(d->m_data, type == LongFormat);
}

ZString ZLocale::amText() const
{
    return zLocaleAmText(d->m_data);
}

ZString ZLocale::pmText() const
{
    return zLocalePmText(d->m_data);
}

// Each pattern overload passes one non-null pointer out of three, which tells the formatter what
// kind of value it has. Validity is not checked here, unlike in the overloads taking a FormatType.
ZString ZLocale::toString(const ZDate &date, ZStringView pattern) const
{
    return zFormatDateTimePattern(d->m_data, pattern, nullptr, &date, nullptr);
}

ZString ZLocale::toString(const ZTime &time, ZStringView pattern) const
{
    return zFormatDateTimePattern(d->m_data, pattern, nullptr, nullptr, &time);
}

ZString ZLocale::toString(const ZDateTime &dateTime, ZStringView pattern) const
{
    return zFormatDateTimePattern(d->m_data, pattern, &dateTime, nullptr, nullptr);
}

ZString ZLocale::toString(const ZDate &date, const ZString &pattern) const
{
    // The explicit view selects the ZStringView overload; passing the string itself would call
    // this function again without end.
    return toString(date, ZStringView(pattern));
}

ZString ZLocale::toString(const ZTime &time, const ZString &pattern) const
{
    return toString(time, ZStringView(pattern));
}

ZString ZLocale::toString(const ZDateTime &dateTime, const ZString &pattern) const
{
    return toString(dateTime, ZStringView(pattern));
}

ZString ZLocale::toString(const ZDate &date, FormatType type) const
{
    // An invalid date gives a null string before any pattern is read.
    if (!date.isValid())
        return ZString();
    return toString(date, dateFormat(type));
}

ZString ZLocale::toString(const ZTime &time, FormatType type) const
{
    if (!time.isValid())
        return ZString();
    return toString(time, timeFormat(type));
}

ZString ZLocale::toString(const ZDateTime &dateTime, FormatType type) const
{
    if (!dateTime.isValid())
        return ZString();
    return toString(dateTime, dateTimeFormat(type));
}

ZString ZLocale::languageToString(Language language)
{
    return ZString::fromLatin1(zLocaleLanguageName(language));
}

ZString ZLocale::scriptToString(Script script)
{
    return ZString::fromLatin1(zLocaleScriptName(script));
}

ZString ZLocale::countryToString(Country country)
{
    return ZString::fromLatin1(zLocaleCountryName(country));
}

// The record belongs to the database, not to the private, so the pointer stays usable after this
// locale is destroyed and must not be deleted.
const ZLocaleData *ZLocale::localeData() const noexcept
{
    return d->m_data;
}

ZDebug operator<<(ZDebug debug, const ZLocale &locale)
{
    // Declared before nospace() and noquote(), so that it takes hold of the stream before those
    // calls change its settings.
    ZDebugStateGuard guard(debug);
    const ZLocaleData *data = locale.localeData();
    debug.nospace().noquote() << "ZLocale(" << zLocaleLanguageName(data->m_language_id) << ", "
                              << zLocaleScriptName(data->m_script_id) << ", "
                              << zLocaleCountryName(data->m_country_id) << ')';
    return debug;
}
