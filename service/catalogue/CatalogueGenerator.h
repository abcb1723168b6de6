#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace service {

class SqliteDatabase;

// Fills an empty database with the catalogue that one seed stands for: singers, albums in the seven
// language categories and the hot list, songs with lyrics, the seven charts, music videos, concert
// clips and promotional events. The same seed always gives the same rows.
class CatalogueGenerator {
public:
    static constexpr int kSingerCount = 240;
    static constexpr int kAlbumsPerLanguage = 36;
    static constexpr int kHotAlbumCount = 36;
    static constexpr int kMinSongsPerAlbum = 12;
    static constexpr int kChartEntries = 90;
    static constexpr int kConcertCount = 10;
    static constexpr const char* kHiddenEventCode = "a000000485";

    static const std::vector<std::string>& languageCodes();  // "01" to "07"
    static const std::vector<std::string>& chartCodes();     // the seven charts of the charts screen

    explicit CatalogueGenerator(uint64_t seed) : m_seed(seed) {}

    static void createSchema(SqliteDatabase& db);
    void generate(SqliteDatabase& db) const;  // run it inside a transaction: thousands of rows

private:
    uint64_t m_seed;
};

}  // namespace service
