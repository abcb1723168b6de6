/*
 * Keeps playlists and their songs in two SQLite tables, inserting a user's default playlist the
 * first time their lists are read or checked. Each operation on a user's data opens a
 * SqliteTransaction, checks the request, then writes and commits; a refusal returns before the
 * commit. Ownership has to be settled first, because the later writes match on the playlist id
 * alone. Creating and renaming read the existing lists through playlists(), and adding reads
 * through songs(), so those run a second transaction inside their own.
 */
#include "accounts/PlaylistStore.h"

#include <set>

#include "db/SqliteDatabase.h"
#include "db/SqliteTransaction.h"
#include "engine/base/Utf8.h"

namespace service {

void PlaylistStore::createSchema(SqliteDatabase& db) {
    // The composite primary key keeps a song from appearing twice in one list. The cascade clears
    // a deleted playlist's songs, which SQLite does only while foreign key enforcement is on for
    // the connection.
    db.execute(R"sql(
        CREATE TABLE IF NOT EXISTS playlists (
            id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), name TEXT NOT NULL,
            description TEXT NOT NULL, is_default INTEGER NOT NULL);
        CREATE INDEX IF NOT EXISTS playlists_by_user ON playlists (user_id);
        CREATE TABLE IF NOT EXISTS playlist_songs (
            playlist_id INTEGER NOT NULL REFERENCES playlists(id) ON DELETE CASCADE,
            song_id INTEGER NOT NULL REFERENCES songs(id), position INTEGER NOT NULL,
            PRIMARY KEY (playlist_id, song_id));
    )sql");
}

std::vector<PlaylistRecord> PlaylistStore::playlists(int64_t userId) {
    SqliteTransaction transaction(m_db);
    // Runs before the select, so the result holds at least the default playlist even for a new
    // user.
    ensureDefault(userId);
    SqliteStatement select = m_db.prepare(
        "SELECT p.id, p.name, p.description, p.is_default, "
        "(SELECT COUNT(*) FROM playlist_songs s WHERE s.playlist_id = p.id) FROM playlists p "
        "WHERE p.user_id = ?1 ORDER BY p.is_default DESC, p.id");
    select.bind(1, userId);
    std::vector<PlaylistRecord> lists;
    while (select.step()) {
        lists.push_back(PlaylistRecord{select.integer(0), select.text(1), select.text(2),
                                       select.integer(3) != 0, static_cast<int>(select.integer(4))});
    }
    transaction.commit();
    return lists;
}

PlaylistStore::CreateResult PlaylistStore::create(int64_t userId, const std::string& name,
                                                  const std::string& description) {
    SqliteTransaction transaction(m_db);
    // Includes the default playlist, so its name counts as taken and it uses up one of the
    // kMaxListCount places, leaving nine for the user's own.
    std::vector<PlaylistRecord> existing = playlists(userId);
    if (!isAcceptableName(name) || !isAcceptableText(description)) {
        return CreateResult::Failure;
    }
    for (const PlaylistRecord& list : existing) {
        if (list.name == name) {
            return CreateResult::Failure;
        }
    }
    // Tested after the name checks, so a duplicate name yields Failure even when the user is also
    // at the limit.
    if (static_cast<int>(existing.size()) >= kMaxListCount) {
        return CreateResult::Limit;
    }
    m_db.prepare("INSERT INTO playlists (user_id, name, description, is_default) VALUES (?1, ?2, ?3, 0)")
        .bind(1, userId)
        .bind(2, name)
        .bind(3, description)
        .run();
    transaction.commit();
    return CreateResult::Success;
}

bool PlaylistStore::rename(int64_t userId, int64_t playlistId, const std::string& name,
                           const std::string& description) {
    SqliteTransaction transaction(m_db);
    if (!isAcceptableName(name) || !isAcceptableText(description) || !owns(userId, playlistId)) {
        return false;
    }
    // The default playlist keeps its name, and no two playlists share one, as creation also requires.
    for (const PlaylistRecord& list : playlists(userId)) {
        // The list's own name is not compared, so a caller can keep the name and change just the
        // description. For the default playlist any change is refused, its description included.
        if ((list.id == playlistId && list.isDefault) || (list.id != playlistId && list.name == name)) {
            return false;
        }
    }
    m_db.prepare("UPDATE playlists SET name = ?1, description = ?2 WHERE id = ?3")
        .bind(1, name)
        .bind(2, description)
        .bind(3, playlistId)
        .run();
    transaction.commit();
    return true;
}

PlaylistStore::DeleteResult PlaylistStore::remove(int64_t userId, int64_t playlistId) {
    SqliteTransaction transaction(m_db);
    // Matching on the user as well makes another user's playlist look the same as one that does
    // not exist.
    SqliteStatement select = m_db.prepare("SELECT is_default FROM playlists WHERE id = ?1 AND user_id = ?2");
    select.bind(1, playlistId).bind(2, userId);
    if (!select.step()) {
        return DeleteResult::Failure;
    }
    if (select.integer(0) != 0) {
        return DeleteResult::Default;
    }
    m_db.prepare("DELETE FROM playlists WHERE id = ?1").bind(1, playlistId).run();
    transaction.commit();
    return DeleteResult::Success;
}

std::optional<std::vector<int64_t>> PlaylistStore::songs(int64_t userId, int64_t playlistId) {
    SqliteTransaction transaction(m_db);
    // No value means the playlist is not this user's; an owned playlist without songs gives an
    // empty vector instead.
    if (!owns(userId, playlistId)) {
        return std::nullopt;
    }
    SqliteStatement select =
        m_db.prepare("SELECT song_id FROM playlist_songs WHERE playlist_id = ?1 ORDER BY position");
    select.bind(1, playlistId);
    std::vector<int64_t> ids;
    while (select.step()) {
        ids.push_back(select.integer(0));
    }
    // Needed although this looks like a pure read: owns() may just have inserted the default
    // playlist.
    transaction.commit();
    return ids;
}

PlaylistStore::AddResult PlaylistStore::add(int64_t userId, int64_t playlistId,
                                            const std::vector<std::optional<int64_t>>& songIds) {
    SqliteTransaction transaction(m_db);
    std::optional<std::vector<int64_t>> current = songs(userId, playlistId);
    if (!current || songIds.empty()) {
        return AddResult::Fail;
    }
    // Seeded with the stored songs and extended while looping, so it filters both songs already in
    // the list and repeats within the request. With 5 and 7 stored, a request for 7, 9, 9 adds
    // just 9.
    std::set<int64_t> present(current->begin(), current->end());
    std::vector<int64_t> added;
    for (const std::optional<int64_t>& id : songIds) {
        // An id without a value fails the whole request, before anything has been inserted.
        if (!id) {
            return AddResult::Fail;
        }
        if (present.insert(*id).second) {
            added.push_back(*id);
        }
    }
    if (added.empty()) {
        return AddResult::AlreadyExist;
    }
    // Counts new songs only: 198 stored plus 2 new just fits the limit of 200, while 199 plus 2 is
    // Illegal and none are added.
    if (current->size() + added.size() > static_cast<std::size_t>(kMaxSongsPerList)) {
        return AddResult::Illegal;
    }
    SqliteStatement insert =
        m_db.prepare("INSERT INTO playlist_songs (playlist_id, song_id, position) VALUES (?1, ?2, ?3)");
    int64_t position = static_cast<int64_t>(current->size());
    for (int64_t id : added) {
        insert.bind(1, playlistId).bind(2, id).bind(3, ++position);
        insert.run();
        // SQLite refuses new bindings on a statement that has run until it is reset, and this one
        // is reused for each song.
        insert.reset();
    }
    transaction.commit();
    return AddResult::Success;
}

bool PlaylistStore::removeSong(int64_t userId, int64_t playlistId, int64_t songId) {
    SqliteTransaction transaction(m_db);
    if (!owns(userId, playlistId)) {
        return false;
    }
    m_db.prepare("DELETE FROM playlist_songs WHERE playlist_id = ?1 AND song_id = ?2")
        .bind(1, playlistId)
        .bind(2, songId)
        .run();
    // Read straight after the delete, since another write would replace the count. Zero means the
    // song was not in the list.
    bool removed = m_db.changes() > 0;
    transaction.commit();
    return removed;
}

// Checks, then inserts, and the schema has no constraint against a second default, so call it only
// inside a transaction, as the callers here do.
void PlaylistStore::ensureDefault(int64_t userId) {
    SqliteStatement select = m_db.prepare("SELECT 1 FROM playlists WHERE user_id = ?1 AND is_default = 1");
    select.bind(1, userId);
    if (!select.step()) {
        m_db.prepare("INSERT INTO playlists (user_id, name, description, is_default) VALUES (?1, ?2, '', 1)")
            .bind(1, userId)
            .bind(2, kDefaultListName)
            .run();
    }
}

bool PlaylistStore::owns(int64_t userId, int64_t playlistId) {
    // Makes this check a possible write, so callers must commit to keep a new default playlist.
    ensureDefault(userId);
    SqliteStatement select = m_db.prepare("SELECT 1 FROM playlists WHERE id = ?1 AND user_id = ?2");
    select.bind(1, playlistId).bind(2, userId);
    return select.step();
}

bool PlaylistStore::isAcceptableName(const std::string& name) {
    // An empty name also fails here. Surrounding blanks are not trimmed, so names differing only
    // in them count as different.
    return name.find_first_not_of(" \t\r\n") != std::string::npos && isAcceptableText(name);
}

bool PlaylistStore::isAcceptableText(const std::string& text) {
    // The limit is in bytes: 120 bytes hold 40 Chinese characters of three bytes each. Empty text
    // passes, which lets a description be empty.
    return text.size() <= kMaxNameBytes && engine::isWellFormedUtf8(text);
}

}  // namespace service
