/*
 * Answers catalogue queries by turning rows of the SQLite tables into records that carry their
 * album and singer with them. Shared column lists fix the order of the selected fields, and small
 * reader functions pick them up by position, so a list and its reader must change together.
 * Lookups by id or code give an optional, lists give a vector that may be empty, and searches give
 * one page plus the total. The searches take their matching ids from SearchIndex and join the
 * columns on to them.
 */
#include "catalogue/CatalogueStore.h"

#include <climits>

#include "catalogue/SearchIndex.h"
#include "db/SqliteDatabase.h"

namespace service {

namespace {

// Column lists and joins of the rows that readAlbum and readSong take apart.
const std::string kAlbumFields =
    "a.id, a.code, a.name, a.description, a.released, a.language, a.cover_style, g.id, g.code, g.name, "
    "g.description ";
// Kept apart from the fields because searches supply their own FROM clause. The pieces are joined
// as plain text, so each must end with a space.
const std::string kAlbumTables = "FROM albums a JOIN singers g ON g.id = a.singer_id ";
const std::string kAlbumColumns = kAlbumFields + kAlbumTables;

// Columns 0 to 4 belong to the song, 5 to 11 to its album and 12 to 15 to the singer. From 5 on
// the order is that of kAlbumFields, which lets readSong hand that part to readAlbum.
const std::string kSongFields =
    "s.id, s.code, s.product_code, s.name, s.seq, a.id, a.code, a.name, a.description, a.released, "
    "a.language, "
    "a.cover_style, g.id, g.code, g.name, g.description ";
// The singer is joined through the song, not the album, although readSong stores it in the album
// record.
const std::string kSongTables =
    "FROM songs s JOIN albums a ON a.id = s.album_id JOIN singers g ON g.id = s.singer_id ";
const std::string kSongColumns = kSongFields + kSongTables;

// Unlike the lists above this is a C string, so callers wrap it in std::string before adding to
// it. Columns 0 to 2 are the video and 3 to 6 the singer.
const char* const kVideoColumns =
    "v.id, v.product_code, v.name, g.id, g.code, g.name, g.description FROM music_videos v "
    "JOIN singers g ON g.id = v.singer_id ";

// Takes four columns in a row starting at `first`, so the same reader serves rows where the singer
// follows other fields.
SingerRecord readSinger(const SqliteStatement& row, int first) {
    return SingerRecord{row.integer(first), row.text(first + 1), row.text(first + 2), row.text(first + 3)};
}

// Takes seven album columns from `first` and then the singer's four. For a song row `first` is 5,
// which puts the singer at 12.
AlbumRecord readAlbum(const SqliteStatement& row, int first) {
    AlbumRecord album;
    album.id = row.integer(first);
    album.code = row.text(first + 1);
    album.name = row.text(first + 2);
    album.description = row.text(first + 3);
    album.released = row.text(first + 4);
    album.language = row.text(first + 5);
    // The cast does not check the number, so cover_style must hold one of the values of
    // CoverStyle, 0 to 2.
    album.cover = static_cast<CoverStyle>(row.integer(first + 6));
    album.singer = readSinger(row, first + 7);
    return album;
}

SongRecord readSong(const SqliteStatement& row) {
    SongRecord song;
    song.id = row.integer(0);
    song.code = row.text(1);
    song.productCode = row.text(2);
    song.name = row.text(3);
    song.seq = static_cast<int>(row.integer(4));
    song.album = readAlbum(row, 5);
    return song;
}

MusicVideoRecord readVideo(const SqliteStatement& row) {
    return MusicVideoRecord{row.integer(0), row.text(1), row.text(2), readSinger(row, 3)};
}

// Zero or a negative limit means no limit, not an empty result: 20 stays 20, while 0 becomes the
// largest 64-bit number.
int64_t sqlLimit(int limit) {
    return limit > 0 ? limit : INT64_MAX;
}

// LIKE treats "%" and "_" as wildcards; a keyword containing them must match them literally.
std::string likePattern(const std::string& keyword) {
    std::string pattern = "%";
    for (char c : keyword) {
        // The backslash is escaped as well, since it is the escape sign itself: the keyword 50%
        // becomes %50\%%. SQLite has no escape sign by default, so the LIKE that receives this
        // pattern needs an ESCAPE clause.
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "%";
}

// Steps the statement to its end and keeps the rows in the order of the query. Parameters must be
// bound before the call; no rows give an empty vector.
template <typename T, typename Reader>
std::vector<T> readAll(SqliteStatement& statement, Reader read) {
    std::vector<T> rows;
    while (statement.step()) {
        rows.push_back(read(statement));
    }
    return rows;
}

// Reads the first row at most and ignores any others, so it suits queries on a unique column.
template <typename T, typename Reader>
std::optional<T> readOne(SqliteStatement& statement, Reader read) {
    if (statement.step()) {
        return read(statement);
    }
    return std::nullopt;
}

AlbumRecord readAlbumRow(const SqliteStatement& row) {
    return readAlbum(row, 0);
}
SingerRecord readSingerRow(const SqliteStatement& row) {
    return readSinger(row, 0);
}

// One page of the rows the index finds for the keyword; `joins` reaches the columns from their ids, m.id.
template <typename T, typename Reader>
SearchPage<T> searchPage(SqliteDatabase& db, SearchIndex::Names names, const std::string& columns,
                         const std::string& joins, const std::string& keyword, int offset, int limit,
                         Reader read) {
    SearchPage<T> page;
    // An empty keyword would become the pattern %%, which matches every name, so it is answered
    // with no results and a total of 0.
    if (keyword.empty()) {
        return page;
    }
    // The same SQL text serves as a subquery for the count and for the page, so both see the same
    // matches. It uses parameters 1 and 4, which leaves 2 and 3 for the limit and the offset.
    const std::string& matching = SearchIndex::matchingIds(names, keyword);
    SqliteStatement count = db.prepare("SELECT COUNT(*) FROM (" + matching + ")");
    count.bind(1, likePattern(keyword)).bind(4, keyword);
    // COUNT(*) gives one row even when nothing matches, so the result of the step needs no test.
    count.step();
    page.total = static_cast<int>(count.integer(0));
    // Ordering by id keeps pages steady from one request to the next. An offset past the last
    // match gives no items but still the full total.
    SqliteStatement select = db.prepare("SELECT " + columns + "FROM (" + matching + ") m " + joins +
                                        "ORDER BY m.id LIMIT ?2 OFFSET ?3");
    select.bind(1, likePattern(keyword)).bind(2, sqlLimit(limit)).bind(3, offset < 0 ? 0 : offset);
    select.bind(4, keyword);
    page.items = readAll<T>(select, read);
    return page;
}

}  // namespace

// Newest first. Dates are stored as year, month and day with leading zeros, so sorting the text
// sorts by time; the id settles equal dates and makes the limit cut at a fixed place.
std::vector<AlbumRecord> CatalogueStore::albumsOfLanguage(const std::string& language, int limit) {
    SqliteStatement select = m_db.prepare("SELECT " + kAlbumColumns +
                                          "WHERE a.language = ?1 ORDER BY a.released DESC, a.id LIMIT ?2");
    select.bind(1, language).bind(2, sqlLimit(limit));
    return readAll<AlbumRecord>(select, readAlbumRow);
}

std::vector<AlbumRecord> CatalogueStore::hotAlbums(int limit) {
    SqliteStatement select =
        m_db.prepare("SELECT " + kAlbumColumns + "WHERE a.hot_rank IS NOT NULL ORDER BY a.hot_rank LIMIT ?1");
    select.bind(1, sqlLimit(limit));
    return readAll<AlbumRecord>(select, readAlbumRow);
}

std::vector<AlbumRecord> CatalogueStore::albumsOfSinger(int64_t singerId, int limit) {
    SqliteStatement select = m_db.prepare("SELECT " + kAlbumColumns +
                                          "WHERE a.singer_id = ?1 ORDER BY a.released DESC, a.id LIMIT ?2");
    select.bind(1, singerId).bind(2, sqlLimit(limit));
    return readAll<AlbumRecord>(select, readAlbumRow);
}

std::optional<AlbumRecord> CatalogueStore::albumById(int64_t id) {
    SqliteStatement select = m_db.prepare("SELECT " + kAlbumColumns + "WHERE a.id = ?1");
    select.bind(1, id);
    return readOne<AlbumRecord>(select, readAlbumRow);
}

std::optional<AlbumRecord> CatalogueStore::albumByCode(const std::string& code) {
    SqliteStatement select = m_db.prepare("SELECT " + kAlbumColumns + "WHERE a.code = ?1");
    select.bind(1, code);
    return readOne<AlbumRecord>(select, readAlbumRow);
}

std::optional<SingerRecord> CatalogueStore::singerById(int64_t id) {
    SqliteStatement select = m_db.prepare("SELECT id, code, name, description FROM singers WHERE id = ?1");
    select.bind(1, id);
    return readOne<SingerRecord>(select, readSingerRow);
}

std::optional<SingerRecord> CatalogueStore::singerByCode(const std::string& code) {
    SqliteStatement select = m_db.prepare("SELECT id, code, name, description FROM singers WHERE code = ?1");
    select.bind(1, code);
    return readOne<SingerRecord>(select, readSingerRow);
}

// An unknown album gives an empty list, the same as an album without songs.
std::vector<SongRecord> CatalogueStore::songsOfAlbum(int64_t albumId) {
    SqliteStatement select = m_db.prepare("SELECT " + kSongColumns + "WHERE s.album_id = ?1 ORDER BY s.seq");
    select.bind(1, albumId);
    return readAll<SongRecord>(select, readSong);
}

std::vector<SongRecord> CatalogueStore::chart(const std::string& code) {
    // The chart join can be added here because kSongColumns ends after its own joins and before
    // any WHERE.
    SqliteStatement select = m_db.prepare(
        "SELECT " + kSongColumns + "JOIN charts c ON c.song_id = s.id WHERE c.code = ?1 ORDER BY c.rank");
    select.bind(1, code);
    return readAll<SongRecord>(select, readSong);
}

// Gives the songs in the order of the codes asked for, and a code given twice gives its song
// twice. Unknown codes are skipped, so the result may be shorter than the request and must not be
// matched to it by index.
std::vector<SongRecord> CatalogueStore::songsByProductCodes(const std::vector<std::string>& productCodes) {
    std::vector<SongRecord> songs;
    SqliteStatement select = m_db.prepare("SELECT " + kSongColumns + "WHERE s.product_code = ?1");
    for (const std::string& code : productCodes) {
        select.bind(1, code);
        if (select.step()) {
            songs.push_back(readSong(select));
        }
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
        // has to come before the next code.
        select.reset();
    }
    return songs;
}

std::optional<SongRecord> CatalogueStore::songById(int64_t id) {
    SqliteStatement select = m_db.prepare("SELECT " + kSongColumns + "WHERE s.id = ?1");
    select.bind(1, id);
    return readOne<SongRecord>(select, readSong);
}

std::optional<SongRecord> CatalogueStore::songByCode(const std::string& code) {
    SqliteStatement select = m_db.prepare("SELECT " + kSongColumns + "WHERE s.code = ?1");
    select.bind(1, code);
    return readOne<SongRecord>(select, readSong);
}

std::optional<SongRecord> CatalogueStore::songByProductCode(const std::string& productCode) {
    std::vector<SongRecord> songs = songsByProductCodes({productCode});
    if (songs.empty()) {
        return std::nullopt;
    }
    return songs.front();
}

// Gives no value both for an unknown song and for a song stored without lyrics, so callers cannot
// tell the two apart.
std::optional<std::string> CatalogueStore::lyrics(const std::string& songCode) {
    SqliteStatement select = m_db.prepare("SELECT lyrics FROM songs WHERE code = ?1");
    select.bind(1, songCode);
    if (!select.step() || select.isNull(0)) {
        return std::nullopt;
    }
    return select.text(0);
}

std::vector<MusicVideoRecord> CatalogueStore::musicVideos(std::optional<int64_t> singerId, int limit) {
    // Parameter 2 exists in the SQL only when a singer is given, and it is bound below under the
    // same condition; binding a number the statement lacks is an error in SQLite.
    std::string where = singerId ? "WHERE v.singer_id = ?2 " : "";
    SqliteStatement select = m_db.prepare(std::string("SELECT ") + kVideoColumns + where +
                                          "ORDER BY v.released DESC, v.id LIMIT ?1");
    select.bind(1, sqlLimit(limit));
    if (singerId) {
        select.bind(2, *singerId);
    }
    return readAll<MusicVideoRecord>(select, readVideo);
}

std::optional<MusicVideoRecord> CatalogueStore::musicVideoByProductCode(const std::string& productCode) {
    SqliteStatement select =
        m_db.prepare(std::string("SELECT ") + kVideoColumns + "WHERE v.product_code = ?1");
    select.bind(1, productCode);
    return readOne<MusicVideoRecord>(select, readVideo);
}

std::vector<ConcertClipRecord> CatalogueStore::concertClips() {
    SqliteStatement select = m_db.prepare(
        "SELECT c.product_code, c.name, c.section, g.id, g.code, g.name, g.description FROM concert_clips c "
        "JOIN singers g ON g.id = c.singer_id ORDER BY c.product_code");
    return readAll<ConcertClipRecord>(select, [](const SqliteStatement& row) {
        return ConcertClipRecord{row.text(0), row.text(1), row.text(2), readSinger(row, 3)};
    });
}

// No column is read: a row, if there is one, is the whole answer.
bool CatalogueStore::hasConcertClip(const std::string& productCode) {
    SqliteStatement select = m_db.prepare("SELECT 1 FROM concert_clips WHERE product_code = ?1");
    select.bind(1, productCode);
    return select.step();
}

// An empty code selects every event. Otherwise the result can still hold several, because the
// table does not make codes unique.
std::vector<EventRecord> CatalogueStore::events(const std::string& code) {
    SqliteStatement select = m_db.prepare(
        "SELECT id, code, type, title, date_text, body FROM events WHERE ?1 = '' OR code = ?1 ORDER BY id");
    select.bind(1, code);
    std::vector<EventRecord> events = readAll<EventRecord>(select, [](const SqliteStatement& row) {
        EventRecord event;
        event.id = row.integer(0);
        event.code = row.text(1);
        event.type = row.text(2);
        event.title = row.text(3);
        event.date = row.text(4);
        event.text = row.text(5);
        return event;
    });
    // Both statements are prepared once and reused for each event, with a reset after every pass
    // so that the next id can be bound.
    SqliteStatement prizes = m_db.prepare("SELECT text FROM event_prizes WHERE event_id = ?1 ORDER BY rank");
    SqliteStatement contents = m_db.prepare(
        "SELECT s.code, v.product_code, c.message FROM event_contents c LEFT JOIN songs s ON s.id = "
        "c.song_id "
        "LEFT JOIN music_videos v ON v.id = c.video_id WHERE c.event_id = ?1 ORDER BY c.position");
    for (EventRecord& event : events) {
        prizes.bind(1, event.id);
        while (prizes.step()) {
            event.prizes.push_back(prizes.text(0));
        }
        prizes.reset();
        contents.bind(1, event.id);
        // The codes are collected and the statement is reset before the lookups below, so no
        // contents row is still being read while they run their own queries.
        std::vector<std::pair<std::string, std::string>> codes;
        std::vector<std::string> messages;
        while (contents.step()) {
            codes.emplace_back(contents.text(0), contents.text(1));
            messages.push_back(contents.text(2));
        }
        contents.reset();
        for (std::size_t i = 0; i < codes.size(); ++i) {
            EventContentRecord content;
            content.message = messages[i];
            // The left joins leave one side without a match, and the branch relies on a missing
            // song code reading as empty text. A row with a song is taken as audio even if it also
            // names a video.
            if (!codes[i].first.empty()) {
                // A separate lookup for each content gives the full record with album and singer,
                // in exchange for one more query per content.
                content.song = songByCode(codes[i].first);
            } else {
                content.video = musicVideoByProductCode(codes[i].second);
            }
            event.contents.push_back(content);
        }
    }
    return events;
}

// The selected columns start at the singer's id, as readSingerRow expects, and the join has to
// name the table `g` to fit them.
SearchPage<SingerRecord> CatalogueStore::searchSingers(const std::string& keyword, int offset, int limit) {
    return searchPage<SingerRecord>(m_db, SearchIndex::Names::Singers, "g.id, g.code, g.name, g.description ",
                                    "JOIN singers g ON g.id = m.id ", keyword, offset, limit, readSingerRow);
}

SearchPage<AlbumRecord> CatalogueStore::searchAlbums(const std::string& keyword, int offset, int limit) {
    // Passes kAlbumFields, not kAlbumColumns, because searchPage writes the FROM clause itself.
    // The joins repeat the names `a` and `g` that the fields use.
    return searchPage<AlbumRecord>(m_db, SearchIndex::Names::Albums, kAlbumFields,
                                   "JOIN albums a ON a.id = m.id JOIN singers g ON g.id = a.singer_id ",
                                   keyword, offset, limit, readAlbumRow);
}

SearchPage<SongRecord> CatalogueStore::searchSongs(const std::string& keyword, int offset, int limit) {
    // Uses the song fields with the names `s`, `a` and `g`. As in kSongTables the singer is
    // reached through the song, so a search result and a lookup by code build the same record.
    return searchPage<SongRecord>(m_db, SearchIndex::Names::Songs, kSongFields,
                                  "JOIN songs s ON s.id = m.id JOIN albums a ON a.id = s.album_id "
                                  "JOIN singers g ON g.id = s.singer_id ",
                                  keyword, offset, limit, readSong);
}

}  // namespace service
