// Search answers through the name index must be exactly those of scanning every name with LIKE.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ServiceTestData.h"
#include "db/SqliteDatabase.h"

namespace service {
namespace {

using testing::ManualClock;
using testing::TestDataDirectory;

// The generated catalogue has Chinese names only; these rows add Latin letters in both cases,
// letters outside ASCII that LIKE does not fold, LIKE's wildcards and quotes. They go in before the
// data is opened with the index taken out, so that opening it builds the index over them, as it
// does for a directory made before search had an index.
const char* const kExtraNames = R"sql(
    INSERT INTO singers (id, code, name, description) VALUES
        (9001, 'X9001', 'Jay Chou', ''), (9002, 'X9002', 'JOANNA 王', ''), (9003, 'X9003', 'ＡＢＣ樂團', ''),
        (9004, 'X9004', 'Émile', ''), (9005, 'X9005', 'a"b', '');
    INSERT INTO albums (id, code, name, singer_id, language, hot_rank, description, released, cover_style)
    VALUES
        (9101, 'XA9101', 'Love_100%', 9001, 'zh', NULL, '', '2013-01-01', 0),
        (9102, 'XA9102', '100 Love Songs', 9002, 'zh', NULL, '', '2013-01-02', 0),
        (9103, 'XA9103', 'émile et les 回憶', 9004, 'zh', NULL, '', '2013-01-03', 0);
    INSERT INTO songs (id, code, product_code, album_id, seq, name, singer_id, lyrics) VALUES
        (99001, 'XS99001', 'XP99001', 9101, 1, 'Jay的歌', 9001, NULL),
        (99002, 'XS99002', 'XP99002', 9101, 2, 'love me 50%', 9001, NULL),
        (99003, 'XS99003', 'XP99003', 9102, 1, 'Ａ', 9002, NULL),
        (99004, 'XS99004', 'XP99004', 9103, 1, '"quoted"', 9005, NULL);
    DELETE FROM meta WHERE key = 'search_index';
)sql";

// The matching as it was before the index: every name scanned with LIKE.
const char* const kScanSingers = "SELECT g.id FROM singers g WHERE g.name LIKE ?1 ESCAPE '\\' ORDER BY 1";
const char* const kScanAlbums =
    "SELECT a.id FROM albums a JOIN singers g ON g.id = a.singer_id WHERE a.name LIKE ?1 ESCAPE '\\' OR "
    "g.name LIKE ?1 ESCAPE '\\' ORDER BY 1";
const char* const kScanSongs =
    "SELECT s.id FROM songs s JOIN albums a ON a.id = s.album_id JOIN singers g ON g.id = s.singer_id "
    "WHERE s.name LIKE ?1 ESCAPE '\\' OR g.name LIKE ?1 ESCAPE '\\' ORDER BY 1";

std::string likePattern(const std::string& keyword) {
    std::string pattern = "%";
    for (char c : keyword) {
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "%";
}

class SearchIndexTest : public ::testing::Test {
protected:
    SearchIndexTest() {
        SqliteDatabase(m_directory.path() + "/" + ServiceData::kDatabaseFile).execute(kExtraNames);
        m_data = std::make_unique<ServiceData>(m_directory.path(), 1, m_clock.clock());
    }

    std::vector<int64_t> scan(const char* sql, const std::string& keyword) {
        SqliteStatement select = m_data->database().prepare(sql);
        select.bind(1, likePattern(keyword));
        std::vector<int64_t> ids;
        while (select.step()) {
            ids.push_back(select.integer(0));
        }
        return ids;
    }

    template <typename Record>
    static std::vector<int64_t> idsOf(const SearchPage<Record>& page) {
        std::vector<int64_t> ids;
        for (const Record& record : page.items) {
            ids.push_back(record.id);
        }
        return ids;
    }

    TestDataDirectory m_directory;
    ManualClock m_clock;
    std::unique_ptr<ServiceData> m_data;
};

TEST_F(SearchIndexTest, EveryKeywordFindsWhatScanningEveryNameFinds) {
    const std::vector<std::string> keywords = {
        // Chinese, one, two and more characters, common and absent
        "的", "回", "王", "回憶", "第九", "的回憶", "第九號眼淚", "城市的青春", "不存在", "樂團",
        // Latin in either case, one, two and more letters
        "j", "J", "o", "jA", "OU", "jay", "JAY CHOU", "y C", "love", "LOVE SONGS", "zzz",
        // mixed scripts, digits, LIKE's wildcards and the index's quote character
        "Jay的", "a 王", "100", "0%", "%", "_", "e_1", "\"", "a\"b", "\"quoted\"",
        // letters LIKE tells apart by case outside ASCII
        "ａ", "Ａ", "ａｂｃ", "ＡＢＣ", "émile", "Émile", "ÉMILE"};
    for (const std::string& keyword : keywords) {
        CatalogueStore& catalogue = m_data->catalogue();
        SearchPage<SingerRecord> singers = catalogue.searchSingers(keyword, 0, 0);
        SearchPage<AlbumRecord> albums = catalogue.searchAlbums(keyword, 0, 0);
        SearchPage<SongRecord> songs = catalogue.searchSongs(keyword, 0, 0);
        std::vector<int64_t> scannedSingers = scan(kScanSingers, keyword);
        std::vector<int64_t> scannedAlbums = scan(kScanAlbums, keyword);
        std::vector<int64_t> scannedSongs = scan(kScanSongs, keyword);
        EXPECT_EQ(scannedSingers, idsOf(singers)) << keyword;
        EXPECT_EQ(scannedAlbums, idsOf(albums)) << keyword;
        EXPECT_EQ(scannedSongs, idsOf(songs)) << keyword;
        EXPECT_EQ(static_cast<int>(scannedSingers.size()), singers.total) << keyword;
        EXPECT_EQ(static_cast<int>(scannedAlbums.size()), albums.total) << keyword;
        EXPECT_EQ(static_cast<int>(scannedSongs.size()), songs.total) << keyword;
    }
}

TEST_F(SearchIndexTest, APageOfIndexedMatchesIsTheSameSliceOfTheScan) {
    std::vector<int64_t> scanned = scan(kScanSongs, "的");
    ASSERT_GT(scanned.size(), 30u);
    SearchPage<SongRecord> page = m_data->catalogue().searchSongs("的", 20, 10);
    EXPECT_EQ(std::vector<int64_t>(scanned.begin() + 20, scanned.begin() + 30), idsOf(page));
    EXPECT_EQ(static_cast<int>(scanned.size()), page.total);
}

}  // namespace
}  // namespace service
