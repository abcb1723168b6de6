#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace service {

class SqliteDatabase;

struct PlaylistRecord {
    int64_t id = 0;
    std::string name;
    std::string description;
    bool isDefault = false;
    int songCount = 0;
};

// The named playlists of each user. Every user has a default playlist, made on first use, that
// cannot be deleted or renamed; a user holds at most kMaxListCount playlists of at most
// kMaxSongsPerList songs, each with its own name. Each operation is one transaction, so that its
// checks still hold when it writes; one that fails changes nothing.
class PlaylistStore {
public:
    static constexpr int kMaxListCount = 10;
    static constexpr int kMaxSongsPerList = 200;
    static constexpr std::size_t kMaxNameBytes = 120;
    static constexpr const char* kDefaultListName = "我的最愛";

    enum class CreateResult { Success, Failure, Limit };
    enum class DeleteResult { Success, Default, Failure };
    enum class AddResult { Success, AlreadyExist, Fail, Illegal };

    explicit PlaylistStore(SqliteDatabase& db) : m_db(db) {}

    static void createSchema(SqliteDatabase& db);

    std::vector<PlaylistRecord> playlists(int64_t userId);  // the default one first, then by creation
    CreateResult create(int64_t userId, const std::string& name, const std::string& description);
    bool rename(int64_t userId, int64_t playlistId, const std::string& name, const std::string& description);
    DeleteResult remove(int64_t userId, int64_t playlistId);

    // Song ids in the order they were added; none when the playlist is not the user's.
    std::optional<std::vector<int64_t>> songs(int64_t userId, int64_t playlistId);
    // All or nothing: one unknown song or a full playlist leaves the playlist unchanged.
    AddResult add(int64_t userId, int64_t playlistId, const std::vector<std::optional<int64_t>>& songIds);
    bool removeSong(int64_t userId, int64_t playlistId, int64_t songId);

private:
    void ensureDefault(int64_t userId);
    bool owns(int64_t userId, int64_t playlistId);
    static bool isAcceptableName(const std::string& name);  // not blank, and acceptable text
    static bool isAcceptableText(const std::string& text);  // UTF-8 of at most kMaxNameBytes

    SqliteDatabase& m_db;  // owned by the server, outlives the store
};

}  // namespace service
