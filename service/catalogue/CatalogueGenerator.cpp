/*
 * Invents a music catalogue from a seed and writes it straight into SQLite tables. One run
 * prepares an insert statement per table and draws names, counts and choices from a seeded random
 * source. What later steps need, such as singer names, album ids and songs, stays in memory
 * instead of being read back. Singers come first, then albums with their songs, then the charts,
 * videos, concerts and events that point at them. The tables must exist before a run, so
 * createSchema goes before generate.
 */
#include "catalogue/CatalogueGenerator.h"

#include <cstdio>
#include <map>
#include <set>

#include "catalogue/ChineseNames.h"
#include "catalogue/SeededRandom.h"
#include "db/SqliteDatabase.h"

namespace service {

namespace {

// The three id ranges do not meet: singers take 10001 to 10240, albums 20001 to 20252 and songs
// start at 300001. Fixed starts also mean that a second run on filled tables would collide with
// the primary keys.
constexpr int kFirstSingerId = 10001;
constexpr int kFirstAlbumId = 20001;
constexpr int kFirstSongId = 300001;
constexpr int kRegularEventCount = 12;
constexpr int kRecommendationCount = 6;

// Pads the number with zeros to at least `width` digits, so numbered("S", 6, 10001) gives
// "S010001". A longer number is not cut to the width, but the result as a whole must fit in 31
// characters.
std::string numbered(const char* prefix, int width, int number) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%0*d", prefix, width, number);
    return buffer;
}

// Dates count back from a fixed day so that the catalogue does not depend on when it was made.
std::string dateDaysBefore(int days) {
    // The loop below walks back one day at a time: 30 days before 2013-06-30 is 2013-05-31. The
    // largest distance asked for is 719 days, which gives 2011-07-12 and passes over the leap day
    // of 2012.
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = 2013, month = 6, day = 30;
    for (int i = 0; i < days; ++i) {
        if (--day == 0) {
            if (--month == 0) {
                month = 12;
                --year;
            }
            // Testing for division by four is enough for the years reached here; century years
            // would need the full leap year rule.
            day = kMonthDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
        }
    }
    char buffer[32];  // room for any int year, month and day
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

// What later steps need to know of a song already inserted. The name is kept for the titles of
// music videos.
struct SongRow {
    int id;
    int albumId;
    int singerId;
    std::string name;
};

// Holds the state of a single run. The order of the random draws is part of the result: adding,
// removing or moving one changes the values drawn after it, even in other tables.
class Filler {
public:
    Filler(SqliteDatabase& db, uint64_t seed) : m_db(db), m_random(seed), m_names(m_random) {}

    // The order is fixed by the data. Albums look up singer names, charts and videos read the song
    // list, and events pick from both songs and videos. Moving a step ahead of its source would
    // leave it with empty lists to pick from.
    void run() {
        addSingers();
        addAlbumsAndSongs();
        addCharts();
        addMusicVideos();
        addConcerts();
        addEvents();
    }

private:
    void addSingers() {
        SqliteStatement insert =
            m_db.prepare("INSERT INTO singers (id, code, name, description) VALUES (?1, ?2, ?3, ?4)");
        std::set<std::string> used;
        for (int i = 0; i < CatalogueGenerator::kSingerCount; ++i) {
            std::string name = m_names.singerName();
            // Singer names are unique, so a repeated name is drawn again. The name source must be
            // able to give at least kSingerCount different names, or this loop would not end.
            while (!used.insert(name).second) {
                name = m_names.singerName();
            }
            int id = kFirstSingerId + i;
            insert.bind(1, id)
                .bind(2, numbered("S", 6, id))
                .bind(3, name)
                .bind(4, m_names.singerDescription(name));
            insert.run();
            insert.reset();
            // Kept for album descriptions and concert names, which mention the singer by name.
            m_singerNames[id] = name;
        }
    }

    void addAlbumsAndSongs() {
        SqliteStatement album = m_db.prepare(
            "INSERT INTO albums (id, code, name, singer_id, language, description, released, cover_style) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        SqliteStatement song = m_db.prepare(
            "INSERT INTO songs (id, code, product_code, album_id, seq, name, singer_id, lyrics) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        // albumIndex and songId run on across languages, while `i` restarts for each. Language
        // "01" therefore gets albums 20001 to 20036 and "02" starts at 20037.
        int albumIndex = 0;
        int songId = kFirstSongId;
        // Seven languages of 36 albums make 252, so the 240 singers have an album each and 12
        // albums are left to hand out at random. With fewer albums than singers, some singers
        // would have none.
        for (const std::string& language : CatalogueGenerator::languageCodes()) {
            for (int i = 0; i < CatalogueGenerator::kAlbumsPerLanguage; ++i, ++albumIndex) {
                int id = kFirstAlbumId + albumIndex;
                // The first pass gives every singer an album; the rest go to singers at random.
                int singerId = albumIndex < CatalogueGenerator::kSingerCount
                                   ? kFirstSingerId + albumIndex
                                   : m_random.between(kFirstSingerId,
                                                      kFirstSingerId + CatalogueGenerator::kSingerCount - 1);
                std::string name = m_names.albumName();
                // Every 25th cover is a GIF and every 7th address carries a version query.
                int coverStyle = id % 25 == 0 ? 2 : (id % 7 == 0 ? 1 : 0);
                // Each album of a language has its own window of 20 days: the first is 0 to 19
                // days old, the second 20 to 39. Release dates within a language thus never
                // coincide and grow older with the id.
                album.bind(1, id)
                    .bind(2, numbered("A", 7, id))
                    .bind(3, name)
                    .bind(4, singerId)
                    .bind(5, language)
                    .bind(6, m_names.albumDescription(m_singerNames[singerId], name))
                    .bind(7, dateDaysBefore(i * 20 + m_random.between(0, 19)))
                    .bind(8, coverStyle);
                album.run();
                album.reset();
                m_albumIds.push_back(id);
                m_albumLanguage[id] = language;

                int songCount = m_random.between(CatalogueGenerator::kMinSongsPerAlbum, 16);
                for (int seq = 1; seq <= songCount; ++seq, ++songId) {
                    std::string songName = m_names.songName();
                    // The code and the product code share the song's number and differ in their
                    // letter: song 300001 is "M00300001" and "P00300001". The singer is the
                    // album's, so both rows name the same one.
                    song.bind(1, songId)
                        .bind(2, numbered("M", 8, songId))
                        .bind(3, numbered("P", 8, songId))
                        .bind(4, id)
                        .bind(5, seq)
                        .bind(6, songName)
                        .bind(7, singerId);
                    // About one song in twelve has no lyrics.
                    if (m_random.percent(8)) {
                        song.bindNull(8);
                    } else {
                        song.bind(8, lyrics(songName));
                    }
                    song.run();
                    song.reset();
                    // Songs are appended album by album in track order, and addMusicVideos relies
                    // on that.
                    m_songs.push_back({songId, id, singerId, songName});
                }
            }
        }
        // Ranks are set by an update because the hot list is drawn from all albums, once they
        // exist. Albums not drawn keep a null hot_rank.
        SqliteStatement hot = m_db.prepare("UPDATE albums SET hot_rank = ?1 WHERE id = ?2");
        std::set<int> chosen;
        // The rank moves on only when a new album is drawn, so ranks 1 to 36 have no gaps and no
        // album appears twice.
        for (int rank = 1; rank <= CatalogueGenerator::kHotAlbumCount;) {
            int id = m_random.pick(m_albumIds);
            if (chosen.insert(id).second) {
                hot.bind(1, rank++).bind(2, id);
                hot.run();
                hot.reset();
            }
        }
        // The set is ordered by id and no longer tells the rank; addCharts only asks whether an
        // album is in it.
        m_hotAlbums = chosen;
    }

    // Builds the text as the title followed by 8 to 16 lines, each led by "<br/>". Every fifth
    // line is left blank to part the verses, so with 8 lines only the one at index 4 is empty.
    std::string lyrics(const std::string& title) {
        std::string text = title;
        int lines = m_random.between(8, 16);
        for (int i = 0; i < lines; ++i) {
            text += "<br/>";
            text += i % 5 == 4 ? std::string() : m_names.lyricLine();
        }
        return text;
    }

    void addCharts() {
        // Each chart draws from the albums it is about; "newsong" from the hot list.
        const std::map<std::string, std::set<std::string>> languagesOfChart = {
            {"east", {"03", "04"}}, {"west", {"02"}},        {"taiwan", {"05"}},
            {"newsong", {}},        {"radio", {"01", "06"}}, {"billboard", {"02", "07"}},
            {"Oricon", {"03"}}};
        SqliteStatement insert = m_db.prepare("INSERT INTO charts (code, rank, song_id) VALUES (?1, ?2, ?3)");
        for (const std::string& code : CatalogueGenerator::chartCodes()) {
            // A code in chartCodes() without an entry in the map makes at() throw, so the two
            // lists must be changed together.
            const std::set<std::string>& languages = languagesOfChart.at(code);
            std::vector<int> pool;
            for (const SongRow& song : m_songs) {
                // An empty language set selects the hot albums instead of matching nothing.
                bool wanted = languages.empty() ? m_hotAlbums.count(song.albumId) > 0
                                                : languages.count(m_albumLanguage[song.albumId]) > 0;
                if (wanted) {
                    pool.push_back(song.id);
                }
            }
            std::set<int> used;
            // Draws until the chart has 90 different songs, which needs a pool at least that
            // large. The smallest possible pool is 36 albums of 12 songs, 432 in all, so the loop
            // can finish; lowering those constants would put that at risk.
            for (int rank = 1; rank <= CatalogueGenerator::kChartEntries;) {
                int songId = m_random.pick(pool);
                if (used.insert(songId).second) {
                    insert.bind(1, code).bind(2, rank++).bind(3, songId);
                    insert.run();
                    insert.reset();
                }
            }
        }
    }

    void addMusicVideos() {
        SqliteStatement insert = m_db.prepare(
            "INSERT INTO music_videos (id, product_code, singer_id, name, released) VALUES (?1, ?2, ?3, ?4, "
            "?5)");
        int id = 1;
        // Every third singer has videos, named after the first songs of the singer's first album; the
        // other singers have none, which the singer page must cope with.
        for (std::size_t index = 0; index < m_songs.size(); ++index) {
            int singerId = m_songs[index].singerId;
            // The remainder is tested first, so only singers who get videos enter the set. These
            // are 10001, 10004 and so on, 80 in all; the insert then fails for their later songs,
            // which makes each singer count once.
            if ((singerId - kFirstSingerId) % 3 != 0 || !m_videoSingers.insert(singerId).second) {
                continue;
            }
            int count = m_random.between(1, 3);
            for (int i = 0; i < count; ++i, ++id) {
                // The index stays inside the singer's first album: at most 3 songs are used from
                // its start, and an album has at least 12.
                insert.bind(1, id)
                    .bind(2, numbered("V", 6, id))
                    .bind(3, singerId)
                    .bind(4, m_names.musicVideoName(m_songs[index + static_cast<std::size_t>(i)].name))
                    .bind(5, dateDaysBefore(m_random.between(0, 700)));
                insert.run();
                insert.reset();
                m_videoIds.push_back(id);
            }
        }
    }

    void addConcerts() {
        SqliteStatement insert = m_db.prepare(
            "INSERT INTO concert_clips (product_code, name, singer_id, section) VALUES (?1, ?2, ?3, ?4)");
        for (int concert = 0; concert < CatalogueGenerator::kConcertCount; ++concert) {
            int singerId =
                m_random.between(kFirstSingerId, kFirstSingerId + CatalogueGenerator::kSingerCount - 1);
            std::string name = m_names.concertName(m_singerNames[singerId]);
            // The first concert is a single clip: a head without sections.
            int clips = concert == 0 ? 1 : m_random.between(2, 5);
            for (int section = 1; section <= clips; ++section) {
                char code[16];
                // The concert number and the section make up the code: the first concert is
                // "C100101" and the second section of the next is "C100202". Sorting by code
                // therefore keeps a concert's sections together and in order.
                std::snprintf(code, sizeof code, "C%04d%02d", 1001 + concert, section);
                // The first section carries the plain concert name and later ones add "Part 2",
                // "Part 3" and so on.
                insert.bind(1, code)
                    .bind(2, section == 1 ? name : name + " " + numbered("Part ", 1, section))
                    .bind(3, singerId)
                    .bind(4, "第" + std::to_string(section) + "段");
                insert.run();
                insert.reset();
            }
        }
    }

    void addEvents() {
        SqliteStatement event = m_db.prepare(
            "INSERT INTO events (id, code, type, title, date_text, body) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        SqliteStatement prize =
            m_db.prepare("INSERT INTO event_prizes (event_id, rank, text) VALUES (?1, ?2, ?3)");
        SqliteStatement content = m_db.prepare(
            "INSERT INTO event_contents (event_id, position, song_id, video_id, message) "
            "VALUES (?1, ?2, ?3, ?4, ?5)");
        int id = 1;
        // Inserts one event with its prizes and contents, then moves `id` on. It captures `id` by
        // reference, so ids follow the order of the calls.
        auto add = [&](const std::string& code, const std::string& type, int prizes, int audio, int video) {
            // The same day is used in July and August; stopping at 28 keeps it valid whatever the
            // month.
            int startDay = m_random.between(1, 28);
            char date[48];
            std::snprintf(date, sizeof date, "2013/07/%02d~2013/08/%02d", startDay, startDay);
            event.bind(1, id)
                .bind(2, code)
                .bind(3, type)
                .bind(4, m_names.eventTitle())
                .bind(5, date)
                .bind(6, m_names.eventText());
            event.run();
            event.reset();
            for (int rank = 1; rank <= prizes; ++rank) {
                prize.bind(1, id).bind(2, rank).bind(3, m_names.prizeText(rank));
                prize.run();
                prize.reset();
            }
            // Positions run on from audio to video: with 3 audio and 2 video contents, the songs
            // take 1 to 3 and the videos 4 and 5. Each row fills either song_id or video_id and
            // leaves the other null.
            int position = 1;
            for (int i = 0; i < audio; ++i) {
                content.bind(1, id)
                    .bind(2, position++)
                    .bind(3, m_random.pick(m_songs).id)
                    .bindNull(4)
                    .bind(5, "熱門推薦");
                content.run();
                content.reset();
            }
            for (int i = 0; i < video; ++i) {
                content.bind(1, id)
                    .bind(2, position++)
                    .bindNull(3)
                    .bind(4, m_random.pick(m_videoIds))
                    .bind(5, "精彩影音");
                content.run();
                content.reset();
            }
            ++id;
        };
        for (int i = 0; i < kRegularEventCount; ++i) {
            // Types cycle through "01" to "05"; "06" is left to the recommendations below.
            std::string type = numbered("", 2, 1 + i % 5);
            int prizes = i == 2 ? 0 : m_random.between(1, 4);  // one event has no prizes
            // This event has video contents only, so that case occurs in the data too.
            if (i == 5) {
                add(numbered("a0000005", 2, 10 + i), type, prizes, 0, m_random.between(2, 4));
            } else {
                add(numbered("a0000005", 2, 10 + i), type, prizes, m_random.between(3, 8),
                    i % 3 == 0 ? m_random.between(1, 2) : 0);
            }
            // The extra events go in between the regular ones and take ids in passing: the hidden
            // one gets id 5, and the regular event that follows gets 6.
            if (i == 3) {
                add(CatalogueGenerator::kHiddenEventCode, "01", 1, 3, 0);
            } else if (i == 8) {
                add("", "02", 1, 3, 0);
            }
        }
        // Recommendations have no prizes. Most hold songs, the second adds two videos and the
        // fourth has videos alone.
        for (int i = 0; i < kRecommendationCount; ++i) {
            std::string code = numbered("a0000006", 2, 10 + i);
            if (i == 3) {
                add(code, "06", 0, 0, m_random.between(2, 4));
            } else {
                add(code, "06", 0, m_random.between(4, 10), i == 1 ? 2 : 0);
            }
        }
    }

    SqliteDatabase& m_db;
    // Must be declared before m_names, which is built from it: members are initialised in the
    // order of declaration.
    SeededRandom m_random;
    ChineseNames m_names;
    std::map<int, std::string> m_singerNames;
    std::vector<int> m_albumIds;
    std::map<int, std::string> m_albumLanguage;
    std::set<int> m_hotAlbums;
    // In order of insertion, which is by album and then by track.
    std::vector<SongRow> m_songs;
    std::set<int> m_videoSingers;
    std::vector<int> m_videoIds;
};

}  // namespace

// The order decides which album ids a language gets. The list is built on the first call and lives
// until the program ends, so callers may keep the reference.
const std::vector<std::string>& CatalogueGenerator::languageCodes() {
    static const std::vector<std::string> codes = {"01", "02", "03", "04", "05", "06", "07"};
    return codes;
}

// The order decides which chart draws its songs first, so changing it changes the charts'
// contents.
const std::vector<std::string>& CatalogueGenerator::chartCodes() {
    static const std::vector<std::string> codes = {"east",  "west",      "taiwan", "newsong",
                                                   "radio", "billboard", "Oricon"};
    return codes;
}

// Can be run again on an existing database, but IF NOT EXISTS leaves a table as it is even when
// its columns here have changed. A null hot_rank means not on the hot list and null lyrics mean
// none. Event codes are not unique, unlike those of singers, albums and songs.
void CatalogueGenerator::createSchema(SqliteDatabase& db) {
    db.execute(R"sql(
        CREATE TABLE IF NOT EXISTS singers (
            id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE, name TEXT NOT NULL, description TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS albums (
            id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
            singer_id INTEGER NOT NULL REFERENCES singers(id), language TEXT NOT NULL, hot_rank INTEGER,
            description TEXT NOT NULL, released TEXT NOT NULL, cover_style INTEGER NOT NULL);
        CREATE INDEX IF NOT EXISTS albums_by_language ON albums (language, released);
        CREATE INDEX IF NOT EXISTS albums_by_singer ON albums (singer_id);
        CREATE TABLE IF NOT EXISTS songs (
            id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE, product_code TEXT NOT NULL UNIQUE,
            album_id INTEGER NOT NULL REFERENCES albums(id), seq INTEGER NOT NULL, name TEXT NOT NULL,
            singer_id INTEGER NOT NULL REFERENCES singers(id), lyrics TEXT);
        CREATE INDEX IF NOT EXISTS songs_by_album ON songs (album_id, seq);
        CREATE TABLE IF NOT EXISTS charts (
            code TEXT NOT NULL, rank INTEGER NOT NULL, song_id INTEGER NOT NULL REFERENCES songs(id),
            PRIMARY KEY (code, rank));
        CREATE TABLE IF NOT EXISTS music_videos (
            id INTEGER PRIMARY KEY, product_code TEXT NOT NULL UNIQUE,
            singer_id INTEGER NOT NULL REFERENCES singers(id), name TEXT NOT NULL, released TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS concert_clips (
            product_code TEXT PRIMARY KEY, name TEXT NOT NULL, singer_id INTEGER NOT NULL REFERENCES singers(id),
            section TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS events (
            id INTEGER PRIMARY KEY, code TEXT NOT NULL, type TEXT NOT NULL, title TEXT NOT NULL,
            date_text TEXT NOT NULL, body TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS event_prizes (
            event_id INTEGER NOT NULL REFERENCES events(id), rank INTEGER NOT NULL, text TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS event_contents (
            event_id INTEGER NOT NULL REFERENCES events(id), position INTEGER NOT NULL,
            song_id INTEGER REFERENCES songs(id), video_id INTEGER REFERENCES music_videos(id),
            message TEXT NOT NULL);
    )sql");
}

void CatalogueGenerator::generate(SqliteDatabase& db) const {
    // Each call starts a new Filler from the stored seed, so nothing carries over from an earlier
    // call.
    Filler(db, m_seed).run();
}

}  // namespace service
