/*
 * Checks generated catalogues by running SQL against them. The fixture builds one in-memory
 * catalogue from seed 1 and shares it between the tests, which read it and must not change it; the
 * seed test also builds fresh ones to compare with it. Most checks reduce a rule to a single
 * number through count(), while others walk ordered rows because sequence matters. Size checks are
 * lower bounds, so the catalogue may grow without breaking them.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <memory>
#include <set>

#include "catalogue/CatalogueGenerator.h"
#include "db/SqliteDatabase.h"
#include "db/SqliteTransaction.h"

namespace service {
namespace {

// The schema must exist before generate() inserts into it, and commit() must come before the
// database is handed out. The transaction keeps a reference to the database object, which stays at
// the same heap address when the pointer is returned.
std::unique_ptr<SqliteDatabase> generated(uint64_t seed) {
    auto db = std::make_unique<SqliteDatabase>(":memory:");
    CatalogueGenerator::createSchema(*db);
    SqliteTransaction transaction(*db);
    CatalogueGenerator(seed).generate(*db);
    transaction.commit();
    return db;
}

// Reads the first column of the first row without looking at the result of step(). That suits
// aggregate queries without GROUP BY, which yield exactly one row even over an empty table.
int64_t count(SqliteDatabase& db, const std::string& sql) {
    SqliteStatement statement = db.prepare(sql);
    statement.step();
    return statement.integer(0);
}

// Every row of the catalogue as one text, to compare two catalogues as a whole.
std::string dump(SqliteDatabase& db) {
    std::string text;
    for (const char* table : {"singers", "albums", "songs", "charts", "music_videos", "concert_clips",
                              "events", "event_prizes", "event_contents"}) {
        // Sorting by the first two columns keeps storage order out of the comparison.
        SqliteStatement rows = db.prepare(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2");
        while (rows.step()) {
            for (int column = 0; column < 9; ++column) {
                // The separator keeps column borders visible: "ab", "c" becomes "ab|c|", while
                // "a", "bc" becomes "a|bc|".
                text += rows.text(column) + "|";
            }
            text += "\n";
        }
    }
    return text;
}

bool fitsBig5(const std::string& text) {
    iconv_t converter = iconv_open("BIG5", "UTF-8");
    std::string input = text;
    // Big5 needs at most two bytes per character and UTF-8 at least one, so twice the input always
    // suffices and a failure cannot come from lack of room. "歌手" has 6 input bytes, gets 16 bytes
    // of room and uses 4.
    std::string output(text.size() * 2 + 4, '\0');
    char* in = input.data();
    char* out = output.data();
    size_t inLeft = input.size();
    size_t outLeft = output.size();
    size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    // iconv returns -1 at a character Big5 cannot hold. The input must also be used up, so a
    // partial conversion does not count.
    return result != static_cast<size_t>(-1) && inLeft == 0;
}

class CatalogueGeneratorTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, since generating thousands of songs for each test would be
    // slow. The raw pointer owns the database until TearDownTestSuite deletes it.
    static void SetUpTestSuite() { s_db = generated(1).release(); }
    static void TearDownTestSuite() {
        delete s_db;
        s_db = nullptr;
    }
    static SqliteDatabase& db() { return *s_db; }

    static SqliteDatabase* s_db;
};

SqliteDatabase* CatalogueGeneratorTest::s_db = nullptr;

TEST_F(CatalogueGeneratorTest, TheSameSeedGivesTheSameCatalogueAndAnotherSeedAnotherOne) {
    EXPECT_EQ(dump(db()), dump(*generated(1)));
    EXPECT_NE(dump(db()), dump(*generated(2)));
}

TEST_F(CatalogueGeneratorTest, HasTheSizesTheScreensNeed) {
    struct SizeCase {
        const char* what;
        const char* sql;
        int64_t minimum;
    };
    // Grouped queries take the MIN over the groups, so the bound holds for each language or chart
    // and not just on average.
    const SizeCase cases[] = {
        {"singers", "SELECT COUNT(*) FROM singers", 200},
        {"songs", "SELECT COUNT(*) FROM songs", 3000},
        {"songs with lyrics", "SELECT COUNT(*) FROM songs WHERE lyrics LIKE '%<br/>%'", 2500},
        {"songs without lyrics", "SELECT COUNT(*) FROM songs WHERE lyrics IS NULL", 1},
        {"hot albums", "SELECT COUNT(*) FROM albums WHERE hot_rank IS NOT NULL", 30},
        {"smallest language category", "SELECT MIN(n) FROM (SELECT COUNT(*) n FROM albums GROUP BY language)",
         30},
        {"language categories", "SELECT COUNT(DISTINCT language) FROM albums", 7},
        {"charts", "SELECT COUNT(DISTINCT code) FROM charts", 7},
        {"shortest chart", "SELECT MIN(n) FROM (SELECT COUNT(*) n FROM charts GROUP BY code)", 80},
        {"singers with music videos", "SELECT COUNT(DISTINCT singer_id) FROM music_videos", 50},
        {"recommendations", "SELECT COUNT(*) FROM events WHERE type = '06'", 3},
        {"promotional events", "SELECT COUNT(*) FROM events WHERE type <> '06'", 8},
    };
    for (const SizeCase& size : cases) {
        EXPECT_GE(count(db(), size.sql), size.minimum) << size.what;
    }
    SqliteStatement languages = db().prepare("SELECT DISTINCT language FROM albums ORDER BY 1");
    std::vector<std::string> codes;
    while (languages.step()) {
        codes.push_back(languages.text(0));
    }
    // The query sorts its codes, so languageCodes() must list them in the same order, with none
    // extra and none missing.
    EXPECT_EQ(CatalogueGenerator::languageCodes(), codes);
}

TEST_F(CatalogueGeneratorTest, EveryChartHoldsDistinctSongsOfItsRanksOneToN) {
    for (const std::string& code : CatalogueGenerator::chartCodes()) {
        SqliteStatement chart =
            db().prepare("SELECT rank, song_id FROM charts WHERE code = ?1 ORDER BY rank");
        chart.bind(1, code);
        std::set<int64_t> songs;
        int64_t expectedRank = 1;
        while (chart.step()) {
            // Ranks must run without gaps or ties: 1, 2, 4 fails at the third row, where 3 is
            // expected.
            EXPECT_EQ(expectedRank++, chart.integer(0)) << code;
            EXPECT_TRUE(songs.insert(chart.integer(1)).second) << code << " repeats a song";
        }
        // Also catches an empty chart, for which the loop above would check nothing.
        EXPECT_GE(songs.size(), 80u) << code;
    }
}

TEST_F(CatalogueGeneratorTest, EventsCoverTheCasesTheEventScreensTreatApart) {
    EXPECT_EQ(1, count(db(), "SELECT COUNT(*) FROM events WHERE code = 'a000000485'"));
    EXPECT_EQ(1, count(db(), "SELECT COUNT(*) FROM events WHERE code = ''"));
    EXPECT_GE(count(db(),
                    "SELECT COUNT(*) FROM events e WHERE NOT EXISTS "
                    "(SELECT 1 FROM event_prizes p WHERE p.event_id = e.id) AND e.type <> '06'"),
              1);
    // The %s takes the comparison operator, so one text serves both type 06 and the other types. A
    // literal percent sign added here would have to be doubled for snprintf.
    const char* mixed =
        "SELECT COUNT(*) FROM events e WHERE type %s '06' AND "
        "EXISTS (SELECT 1 FROM event_contents c WHERE c.event_id = e.id AND c.song_id IS NOT NULL) AND "
        "EXISTS (SELECT 1 FROM event_contents c WHERE c.event_id = e.id AND c.video_id IS NOT NULL)";
    const char* videoOnly =
        "SELECT COUNT(*) FROM events e WHERE type %s '06' AND NOT EXISTS "
        "(SELECT 1 FROM event_contents c WHERE c.event_id = e.id AND c.song_id IS NOT NULL)";
    for (const char* comparison : {"=", "<>"}) {
        char sql[512];
        std::snprintf(sql, sizeof sql, mixed, comparison);
        EXPECT_GE(count(db(), sql), 1) << "audio and video mixed, type " << comparison << " 06";
        std::snprintf(sql, sizeof sql, videoOnly, comparison);
        EXPECT_GE(count(db(), sql), 1) << "video only, type " << comparison << " 06";
    }
}

TEST_F(CatalogueGeneratorTest, ConcertClipsGroupByCodePrefixAndNumberTheirSectionsFromOne) {
    SqliteStatement clips = db().prepare("SELECT product_code FROM concert_clips ORDER BY product_code");
    std::map<std::string, std::vector<int>> sections;
    while (clips.step()) {
        std::string code = clips.text(0);
        // The last two characters are the section number and the rest names the concert: "X0103"
        // adds 3 under "X01". Sorting by code delivers two-digit sections in ascending order,
        // which the check below relies on.
        sections[code.substr(0, code.size() - 2)].push_back(std::stoi(code.substr(code.size() - 2)));
    }
    ASSERT_EQ(static_cast<std::size_t>(CatalogueGenerator::kConcertCount), sections.size());
    bool singleClipConcert = false;
    for (const auto& concert : sections) {
        for (std::size_t i = 0; i < concert.second.size(); ++i) {
            EXPECT_EQ(static_cast<int>(i) + 1, concert.second[i]) << concert.first;
        }
        // At least one concert must consist of a single clip, so that this case is present in the
        // data.
        singleClipConcert = singleClipConcert || concert.second.size() == 1;
    }
    EXPECT_TRUE(singleClipConcert);
}

TEST_F(CatalogueGeneratorTest, EveryTextFitsTheBig5CodePage) {
    // Tries the check on one text that must pass and one that must fail before trusting it with
    // the catalogue.
    ASSERT_TRUE(fitsBig5("歌手"));
    ASSERT_FALSE(fitsBig5("们")) << "the check must refuse a simplified character";
    // Joining with NULL gives NULL in SQL, so without IFNULL a song lacking lyrics would lose its
    // name from the check.
    const char* queries[] = {"SELECT name || description FROM singers",
                             "SELECT name || description FROM albums",
                             "SELECT name || IFNULL(lyrics, '') FROM songs",
                             "SELECT name FROM music_videos",
                             "SELECT name || section FROM concert_clips",
                             "SELECT title || body FROM events",
                             "SELECT text FROM event_prizes"};
    for (const char* sql : queries) {
        SqliteStatement rows = db().prepare(sql);
        int checked = 0;
        while (rows.step()) {
            ASSERT_TRUE(fitsBig5(rows.text(0))) << rows.text(0);
            ++checked;
        }
        // A query without rows would otherwise pass unexamined.
        EXPECT_GT(checked, 0) << sql;
    }
}

TEST_F(CatalogueGeneratorTest, NamesAreTraditionalChinese) {
    // A name made of ASCII only would show that the tables were bypassed.
    EXPECT_EQ(0, count(db(), "SELECT COUNT(*) FROM singers WHERE name GLOB '*[A-Za-z0-9]*'"));
    // The BLOB length counts bytes and the text length counts characters. They are equal only if
    // every character takes one byte: "AB" gives 2 and 2, "歌手" gives 6 and 2.
    EXPECT_EQ(0, count(db(), "SELECT COUNT(*) FROM songs WHERE length(CAST(name AS BLOB)) = length(name)"));
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM singers"),
              count(db(), "SELECT COUNT(DISTINCT name) FROM singers"));
}

}  // namespace
}  // namespace service
