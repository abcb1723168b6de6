#include "catalogue/SearchIndex.h"

#include "db/SqliteDatabase.h"
#include "db/SqliteTransaction.h"

namespace service {

namespace {

// Raised when the index gains a part; a data directory holding an older one is indexed again.
const char* const kIndexVersion = "1";

const char* trigramTable(SearchIndex::Names names) {
    switch (names) {
        case SearchIndex::Names::Singers:
            return "singer_names";
        case SearchIndex::Names::Albums:
            return "album_names";
        case SearchIndex::Names::Songs:
            break;
    }
    return "song_names";
}

}  // namespace

void SearchIndex::ensure(SqliteDatabase& db) {
    SqliteTransaction transaction(db);
    SqliteStatement stored = db.prepare("SELECT value FROM meta WHERE key = 'search_index'");
    if (stored.step() && stored.text(0) == kIndexVersion) {
        return;
    }
    // lower() and substr() count characters and fold case exactly as LIKE does (ASCII letters only),
    // so the pieces are cut the way the confirming LIKE reads the names.
    db.execute(R"sql(
        DROP TABLE IF EXISTS singer_names;
        DROP TABLE IF EXISTS album_names;
        DROP TABLE IF EXISTS song_names;
        DROP TABLE IF EXISTS name_pieces;
        CREATE VIRTUAL TABLE singer_names USING fts5(name, content='singers', content_rowid='id',
                                                     tokenize='trigram');
        CREATE VIRTUAL TABLE album_names USING fts5(name, content='albums', content_rowid='id',
                                                    tokenize='trigram');
        CREATE VIRTUAL TABLE song_names USING fts5(name, content='songs', content_rowid='id',
                                                   tokenize='trigram');
        INSERT INTO singer_names (singer_names) VALUES ('rebuild');
        INSERT INTO album_names (album_names) VALUES ('rebuild');
        INSERT INTO song_names (song_names) VALUES ('rebuild');
        CREATE TABLE name_pieces (kind INTEGER NOT NULL, piece TEXT NOT NULL, id INTEGER NOT NULL,
                                  PRIMARY KEY (kind, piece, id)) WITHOUT ROWID;
        INSERT OR IGNORE INTO name_pieces (kind, piece, id)
            WITH RECURSIVE positions (kind, id, name, at) AS (
                SELECT 0, id, lower(name), 1 FROM singers
                UNION ALL SELECT 1, id, lower(name), 1 FROM albums
                UNION ALL SELECT 2, id, lower(name), 1 FROM songs
                UNION ALL SELECT kind, id, name, at + 1 FROM positions WHERE at < length(name))
            SELECT kind, substr(name, at, 1), id FROM positions WHERE name <> ''
            UNION ALL SELECT kind, substr(name, at, 2), id FROM positions WHERE at < length(name);
        CREATE INDEX IF NOT EXISTS songs_by_singer ON songs (singer_id);
    )sql");
    db.prepare("INSERT OR REPLACE INTO meta (key, value) VALUES ('search_index', ?1)")
        .bind(1, kIndexVersion)
        .run();
    transaction.commit();
}

std::string SearchIndex::candidates(Names names, const std::string& keywordParameter) {
    const std::string kind = std::to_string(static_cast<int>(names));
    const std::string table = trigramTable(names);
    // A trigram phrase shorter than three characters matches nothing, so each branch is asked only
    // for the keywords it serves. The keyword is a quoted phrase: no character in it is an operator.
    const std::string& keyword = keywordParameter;
    return "SELECT id FROM name_pieces WHERE length(" + keyword + ") <= 2 AND kind = " + kind +
           " AND piece = lower(" + keyword + ") UNION ALL SELECT rowid FROM " + table + " WHERE length(" +
           keyword + ") > 2 AND " + table + " MATCH '\"' || replace(" + keyword + ", '\"', '\"\"') || '\"'";
}

}  // namespace service
