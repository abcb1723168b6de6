#include "catalogue/SearchIndex.h"

#include <algorithm>

#include "db/SqliteDatabase.h"
#include "db/SqliteTransaction.h"

namespace service {

namespace {

// Raised when the index changes; a data directory holding an older one is indexed again.
const char* const kIndexVersion = "1";

// lower() and substr() count characters and fold case exactly as LIKE does (ASCII letters only), so
// the pieces are cut the way LIKE reads the names. Albums and songs are also found by their singer's
// name; its pieces are filed under the album or song, never joined to the pieces of its own name.
const char* const kIndexSchema = R"sql(
    DROP TABLE IF EXISTS singer_names;
    DROP TABLE IF EXISTS album_names;
    DROP TABLE IF EXISTS song_names;
    DROP TABLE IF EXISTS name_pieces;
    CREATE VIRTUAL TABLE singer_names USING fts5(name, content='singers', content_rowid='id',
                                                 tokenize='trigram');
    INSERT INTO singer_names (singer_names) VALUES ('rebuild');
    CREATE VIRTUAL TABLE album_names USING fts5(name, singer, tokenize='trigram');
    INSERT INTO album_names (rowid, name, singer)
        SELECT a.id, a.name, g.name FROM albums a JOIN singers g ON g.id = a.singer_id;
    CREATE VIRTUAL TABLE song_names USING fts5(name, singer, tokenize='trigram');
    INSERT INTO song_names (rowid, name, singer)
        SELECT s.id, s.name, g.name FROM songs s JOIN singers g ON g.id = s.singer_id;
    CREATE TABLE name_pieces (kind INTEGER NOT NULL, piece TEXT NOT NULL, id INTEGER NOT NULL,
                              PRIMARY KEY (kind, piece, id)) WITHOUT ROWID;
    INSERT OR IGNORE INTO name_pieces (kind, piece, id)
        WITH RECURSIVE positions (kind, id, name, at) AS (
            SELECT 0, id, lower(name), 1 FROM singers
            UNION ALL SELECT 1, id, lower(name), 1 FROM albums
            UNION ALL SELECT 1, a.id, lower(g.name), 1 FROM albums a JOIN singers g ON g.id = a.singer_id
            UNION ALL SELECT 2, id, lower(name), 1 FROM songs
            UNION ALL SELECT 2, s.id, lower(g.name), 1 FROM songs s JOIN singers g ON g.id = s.singer_id
            UNION ALL SELECT kind, id, name, at + 1 FROM positions WHERE at < length(name))
        SELECT kind, substr(name, at, 1), id FROM positions WHERE name <> ''
        UNION ALL SELECT kind, substr(name, at, 2), id FROM positions WHERE at < length(name);
)sql";

// Characters as SQLite's length() counts them: every byte that does not continue a UTF-8 sequence.
std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string pieceQuery(SearchIndex::Names names) {
    return "SELECT id FROM name_pieces WHERE kind = " + std::to_string(static_cast<int>(names)) +
           " AND piece = lower(?4) ORDER BY id";
}

// The keyword goes in as one quoted phrase, so that no character in it acts as a query operator.
std::string trigramQuery(const std::string& table, const std::string& confirmation) {
    return "SELECT rowid AS id FROM " + table + " WHERE " + table +
           " MATCH '\"' || replace(?4, '\"', '\"\"') || '\"' AND (" + confirmation + ") ORDER BY rowid";
}

}  // namespace

void SearchIndex::ensure(SqliteDatabase& db) {
    SqliteTransaction transaction(db);
    SqliteStatement stored = db.prepare("SELECT value FROM meta WHERE key = 'search_index'");
    if (stored.step() && stored.text(0) == kIndexVersion) {
        return;
    }
    db.execute(kIndexSchema);
    db.prepare("INSERT OR REPLACE INTO meta (key, value) VALUES ('search_index', ?1)")
        .bind(1, kIndexVersion)
        .run();
    transaction.commit();
}

const std::string& SearchIndex::matchingIds(Names names, const std::string& keyword) {
    static const std::string kByPieces[] = {pieceQuery(Names::Singers), pieceQuery(Names::Albums),
                                            pieceQuery(Names::Songs)};
    static const std::string kByTrigrams[] = {
        trigramQuery("singer_names", "name LIKE ?1 ESCAPE '\\'"),
        trigramQuery("album_names", "name LIKE ?1 ESCAPE '\\' OR singer LIKE ?1 ESCAPE '\\'"),
        trigramQuery("song_names", "name LIKE ?1 ESCAPE '\\' OR singer LIKE ?1 ESCAPE '\\'")};
    int kind = static_cast<int>(names);
    return characterCount(keyword) <= 2 ? kByPieces[kind] : kByTrigrams[kind];
}

}  // namespace service
