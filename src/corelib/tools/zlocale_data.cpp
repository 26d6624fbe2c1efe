// The built-in locale database and its lookup: the C record with its text tables,
// the language index, the likely-subtag rows and the English names of the ids.
//
// The database carries the C locale alone. Every locale the system creates is a C
// locale, so no operation reaches other records; the tables keep the lookup's shape
// (one index slot per language id, rows searched in order) so that records can be
// added without touching the code.
#include "zlocale_p.h"

const char16_t zLocaleDatePatterns[] = u"d MMM yyyy"
                                       u"dddd, d MMMM yyyy";
const char16_t zLocaleTimePatterns[] = u"HH:mm:ss"
                                       u"HH:mm:ss t";
const char16_t zLocaleMonthNames[]
    = u"Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec;"
      u"January;February;March;April;May;June;July;August;September;October;November;December;"
      u"1;2;3;4;5;6;7;8;9;10;11;12;";
const char16_t zLocaleDayNames[] = u"Sun;Mon;Tue;Wed;Thu;Fri;Sat;"
                                   u"Sunday;Monday;Tuesday;Wednesday;Thursday;Friday;Saturday;"
                                   u"7;1;2;3;4;5;6;";
const char16_t zLocaleAmTexts[] = u"AM";
const char16_t zLocalePmTexts[] = u"PM";

const ZLocaleData zLocaleRecords[] = {
    // The C locale: language 1, any script, any country.
    { 1, 0, 0, '.', ',', ';', '%', '0', '-', '+', 'e', '"', '"', '\'', '\'',
        { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } }, { 0, 10 },
        { 10, 17 }, // d MMM yyyy; dddd, d MMMM yyyy
        { 0, 8 }, { 8, 10 }, // HH:mm:ss; HH:mm:ss t
        { { 0, 0 }, { 0, 0 }, { 0, 0 } }, { 0, 48 }, { 48, 86 },
        { 134, 27 }, // short, long and narrow month names
        { { 0, 0 }, { 0, 0 }, { 0, 0 } }, { 0, 28 }, { 28, 57 },
        { 85, 14 }, // short, long and narrow day names
        { 0, 2 }, { 0, 2 }, // AM, PM
        { { 0, 0 }, { 0, 0 }, { 0, 0 } }, { 0, 0, 0 }, 0, { { 0, 0 }, { 0, 0 } }, { 0, 0, 0, 0 },
        { { 0, 0 }, { 0, 0 } }, 0 },
    // The record of zeros that ends every scan of the table.
    {},
};

namespace {

const int LanguageCount = 360;

// No language other than C has records; C itself is found through slot 0.
const zuint16 languageIndex[LanguageCount] = {};

const ZLocaleDatabase builtinDatabase
    = { zLocaleRecords, languageIndex, LanguageCount, nullptr, 0 };

// Names as offsets into one blob of NUL-terminated texts.
const char languageNameBlob[] = "Default\0C\0";
const zuint16 languageNameOffsets[] = { 0, 8 };
const char scriptNameBlob[] = "Default\0";
const zuint16 scriptNameOffsets[] = { 0 };
const char countryNameBlob[] = "Default\0";
const zuint16 countryNameOffsets[] = { 0 };

template <int N> const char *nameOf(int id, const char *blob, const zuint16 (&offsets)[N]) noexcept
{
    if (id < 0 || id >= N)
        return "Unknown";
    return blob + offsets[id];
}

const ZLocaleData *firstRecordOf(const ZLocaleDatabase &database, zuint16 language)
{
    if (language >= database.languageCount)
        return nullptr;
    const zuint16 index = database.languageIndex[language];
    return index == 0 ? nullptr : database.records + index;
}

bool matches(const ZLocaleData *data, ZLocaleId id)
{
    if (id.script_id != 0 && data->m_script_id != id.script_id)
        return false;
    return id.country_id == 0 || data->m_country_id == id.country_id;
}

// The first record of the id's language that fits its script and country (0 fits
// any); a language without records gives the C record, which counts as found.
const ZLocaleData *scanFor(const ZLocaleDatabase &database, ZLocaleId localeId)
{
    const ZLocaleData *data = firstRecordOf(database, localeId.language_id);
    if (!data)
        return database.records;
    Z_ASSERT(data->m_language_id == localeId.language_id);
    for (; data->m_language_id == localeId.language_id; ++data) {
        if (matches(data, localeId))
            return data;
    }
    return nullptr;
}

// The ids a lookup has scanned already, so that a retry does not scan twice.
struct TriedIds
{
    ZLocaleId ids[5];
    int count = 0;

    bool contains(ZLocaleId id) const
    {
        for (int i = 0; i < count; ++i) {
            if (ids[i] == id)
                return true;
        }
        return false;
    }
    void add(ZLocaleId id) { ids[count++] = id; }
};

// Scans each of the candidates not tried yet; the first found record wins.
const ZLocaleData *retry(
    const ZLocaleDatabase &database, TriedIds &tried, const ZLocaleId (&candidates)[2])
{
    for (const ZLocaleId &candidate : candidates) {
        if (tried.contains(candidate))
            continue;
        if (const ZLocaleData *found = scanFor(database, candidate))
            return found;
        tried.add(candidate);
    }
    return nullptr;
}

// The first row whose from-part equals the id.
const zuint16 *likelyRow(
    const ZLocaleDatabase &database, zuint16 language, zuint16 script, zuint16 country)
{
    for (int i = 0; i < database.likelySubtagCount; ++i) {
        const zuint16 *row = database.likelySubtags[i];
        if (row[0] == language && row[1] == script && row[2] == country)
            return row;
    }
    return nullptr;
}

} // namespace

const ZLocaleData *ZLocaleData::c() noexcept
{
    return &zLocaleRecords[0];
}

const ZLocaleDatabase &zLocaleDatabase() noexcept
{
    return builtinDatabase;
}

const char *zLocaleLanguageName(int id) noexcept
{
    return nameOf(id, languageNameBlob, languageNameOffsets);
}

const char *zLocaleScriptName(int id) noexcept
{
    return nameOf(id, scriptNameBlob, scriptNameOffsets);
}

const char *zLocaleCountryName(int id) noexcept
{
    return nameOf(id, countryNameBlob, countryNameOffsets);
}

ZLocaleId ZLocaleId::fillLikelySubtags(ZLocaleId id)
{
    return fillLikelySubtags(id, builtinDatabase);
}

ZLocaleId ZLocaleId::fillLikelySubtags(ZLocaleId id, const ZLocaleDatabase &database)
{
    const zuint16 language = id.language_id;
    const zuint16 script = id.script_id;
    const zuint16 country = id.country_id;
    if (language == 0 && script == 0 && country == 0)
        return id;
    if (const zuint16 *row = likelyRow(database, language, script, country))
        return { row[3], row[4], row[5] };
    if (country != 0) {
        if (const zuint16 *row = likelyRow(database, language, script, 0))
            return { row[3], row[4], country };
    }
    if (script != 0) {
        if (const zuint16 *row = likelyRow(database, language, 0, country))
            return { row[3], script, row[5] };
    }
    if (script != 0 && country != 0) {
        if (const zuint16 *row = likelyRow(database, language, 0, 0))
            return { row[3], script, country };
    }
    return id;
}

const ZLocaleData *ZLocaleData::findRecord(zuint16 language, zuint16 script, zuint16 country)
{
    return findRecord(language, script, country, builtinDatabase);
}

const ZLocaleData *ZLocaleData::findRecord(
    zuint16 language, zuint16 script, zuint16 country, const ZLocaleDatabase &database)
{
    const ZLocaleId localeId
        = ZLocaleId::fillLikelySubtags({ language, script, country }, database);
    const ZLocaleData *fallback = firstRecordOf(database, localeId.language_id);
    if (!fallback)
        return database.records;
    const ZLocaleData *data = fallback;
    Z_ASSERT(data->m_language_id == localeId.language_id);

    if (const ZLocaleData *found = scanFor(database, localeId))
        return found;
    TriedIds tried;
    tried.add(localeId);

    if (country != 0 && (language != 0 || script != 0)) {
        const ZLocaleId withoutCountry = { language, script, 0 };
        const ZLocaleId candidates[2]
            = { ZLocaleId::fillLikelySubtags(withoutCountry, database), withoutCountry };
        if (const ZLocaleData *found = retry(database, tried, candidates))
            return found;
    }
    if (script != 0 && (language != 0 || country != 0)) {
        const ZLocaleId withoutScript = { language, 0, country };
        const ZLocaleId candidates[2]
            = { ZLocaleId::fillLikelySubtags(withoutScript, database), withoutScript };
        if (const ZLocaleData *found = retry(database, tried, candidates))
            return found;
    }
    return fallback;
}
