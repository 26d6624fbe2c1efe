#include "zlocale_p.h"

#include "fatalreport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>

namespace {

ZLocaleData record(zuint16 language, zuint16 script, zuint16 country)
{
    ZLocaleData data = {};
    data.m_language_id = language;
    data.m_script_id = script;
    data.m_country_id = country;
    return data;
}

// A small database: the C record, language 5 in three script and country forms,
// language 7 once, the closing zero record. Slot 6 points at a record of language
// 5, a corrupt index.
struct TestDatabase
{
    ZLocaleData records[6] = { record(1, 0, 0), record(5, 0, 10), record(5, 2, 11),
        record(5, 3, 10), record(7, 0, 0), record(0, 0, 0) };
    zuint16 index[9] = { 0, 0, 0, 0, 0, 1, 1, 4, 0 };
    zuint16 rows[5][6] = {
        { 5, 0, 0, 5, 2, 11 }, // language 5 is most likely script 2 in country 11
        { 8, 0, 0, 7, 0, 0 }, // language 8 is written as language 7
        { 9, 4, 0, 10, 4, 30 }, // (L, S, 0) rows keep the given country
        { 9, 0, 31, 11, 6, 33 }, // (L, 0, C) rows keep the given script
        { 12, 1, 2, 13, 14, 15 }, // exact row
    };
    ZLocaleDatabase database = { records, index, 9, rows, 5 };

    int recordIndex(const ZLocaleData *found) const { return int(found - records); }
};

TEST(ZLocaleId, FillLikelySubtags)
{
    struct Case
    {
        ZLocaleId in, out;
    };
    const Case cases[] = {
        { { 0, 0, 0 }, { 0, 0, 0 } },
        { { 5, 0, 0 }, { 5, 2, 11 } },
        { { 12, 1, 2 }, { 13, 14, 15 } },
        { { 5, 0, 40 }, { 5, 2, 40 } }, // (5, 0, 0) row, country kept
        { { 5, 3, 0 }, { 5, 3, 11 } }, // (5, 0, 0) row, script kept
        { { 5, 3, 10 }, { 5, 3, 10 } }, // (5, 0, 0) row, both kept
        { { 9, 4, 77 }, { 10, 4, 77 } }, // (9, 4, 0) row: to-part with the given country
        { { 9, 4, 0 }, { 10, 4, 30 } },
        { { 9, 8, 31 }, { 11, 8, 33 } }, // (9, 0, 31) row: given script, to-country
        { { 9, 8, 32 }, { 9, 8, 32 } }, // no row
        { { 12, 1, 0 }, { 12, 1, 0 } },
        { { 0, 1, 2 }, { 0, 1, 2 } },
    };
    TestDatabase db;
    for (const Case &c : cases) {
        const ZLocaleId out = ZLocaleId::fillLikelySubtags(c.in, db.database);
        EXPECT_TRUE(out == c.out) << c.in.language_id << "," << c.in.script_id << ","
                                  << c.in.country_id << " -> " << out.language_id << ","
                                  << out.script_id << "," << out.country_id;
    }
    // The built-in database has no rows.
    EXPECT_TRUE(ZLocaleId::fillLikelySubtags({ 1, 2, 3 }) == (ZLocaleId { 1, 2, 3 }));
}

TEST(ZLocaleData, FindRecord)
{
    struct Case
    {
        zuint16 language, script, country;
        int expected; // index into TestDatabase::records
    };
    const Case cases[] = {
        { 1, 0, 0, 0 }, // C is found through its empty index slot
        { 0, 0, 0, 0 },
        { 3, 0, 0, 0 }, // a language without records
        { 300, 0, 0, 0 }, // past the index
        { 5, 0, 0, 2 }, // completed to (5, 2, 11)
        { 5, 3, 10, 3 }, // exact
        { 5, 3, 0, 2 }, // (5, 3, 11) fails; the retry without the script completes (5, 0, 0)
        { 5, 0, 10, 2 }, // (5, 2, 10) fails; the retry completes (5, 0, 0) first
        { 5, 4, 12, 1 }, // nothing fits: the language's first record
        { 8, 0, 0, 4 }, // written as language 7
        { 7, 9, 9, 4 },
    };
    TestDatabase db;
    for (const Case &c : cases) {
        const ZLocaleData *found
            = ZLocaleData::findRecord(c.language, c.script, c.country, db.database);
        EXPECT_EQ(db.recordIndex(found), c.expected)
            << c.language << "," << c.script << "," << c.country;
    }
    for (zuint16 language : { 0, 1, 2, 359, 400 })
        EXPECT_EQ(ZLocaleData::findRecord(language, 0, 7), ZLocaleData::c());
}

TEST(ZLocaleDataDeathTest, IndexPointingAtAnotherLanguage)
{
    TestDatabase db;
    EXPECT_EXIT(ZLocaleData::findRecord(6, 0, 0, db.database), testing::KilledBySignal(SIGABRT),
        fatalreport::assertion(
            "data->m_language_id == localeId.language_id", "src/corelib/tools/zlocale_data.cpp"));
}

TEST(ZLocaleData, BuiltinDatabaseShape)
{
    const ZLocaleDatabase &db = zLocaleDatabase();
    EXPECT_EQ(db.records, zLocaleRecords);
    EXPECT_EQ(db.languageCount, 360);
    for (int i = 0; i < db.languageCount; ++i)
        EXPECT_EQ(db.languageIndex[i], 0) << i;
    EXPECT_EQ(db.records[1].m_language_id, 0);
    EXPECT_EQ(std::string(zLocaleLanguageName(1)), "C");
    EXPECT_EQ(std::string(zLocaleScriptName(-1)), "Unknown");
}

} // namespace
