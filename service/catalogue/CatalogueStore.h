#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalogue/CatalogueRecords.h"

namespace service {

class SqliteDatabase;

// Read access to the generated catalogue. A limit of 0 or less means "all".
class CatalogueStore {
public:
    explicit CatalogueStore(SqliteDatabase& db) : m_db(db) {}

    std::vector<AlbumRecord> albumsOfLanguage(const std::string& language, int limit);  // newest first
    std::vector<AlbumRecord> hotAlbums(int limit);                                      // by hot rank
    std::vector<AlbumRecord> albumsOfSinger(int64_t singerId, int limit);               // newest first
    std::optional<AlbumRecord> albumById(int64_t id);
    std::optional<AlbumRecord> albumByCode(const std::string& code);

    std::optional<SingerRecord> singerById(int64_t id);
    std::optional<SingerRecord> singerByCode(const std::string& code);

    std::vector<SongRecord> songsOfAlbum(int64_t albumId);   // in album order
    std::vector<SongRecord> chart(const std::string& code);  // by rank; empty for an unknown chart
    std::vector<SongRecord> songsByProductCodes(const std::vector<std::string>& productCodes);
    std::optional<SongRecord> songById(int64_t id);
    std::optional<SongRecord> songByCode(const std::string& code);
    std::optional<SongRecord> songByProductCode(const std::string& productCode);
    std::optional<std::string> lyrics(const std::string& songCode);  // none when the song has none

    std::vector<MusicVideoRecord> musicVideos(std::optional<int64_t> singerId, int limit);  // newest first
    std::optional<MusicVideoRecord> musicVideoByProductCode(const std::string& productCode);
    std::vector<ConcertClipRecord> concertClips();  // ordered by product code, so sections follow heads
    bool hasConcertClip(const std::string& productCode);

    std::vector<EventRecord> events(const std::string& code);  // an empty code lists all events

    // Matches names containing the keyword; `offset` counts from 0.
    SearchPage<SingerRecord> searchSingers(const std::string& keyword, int offset, int limit);
    SearchPage<AlbumRecord> searchAlbums(const std::string& keyword, int offset, int limit);
    SearchPage<SongRecord> searchSongs(const std::string& keyword, int offset, int limit);

private:
    SqliteDatabase& m_db;  // owned by the server, outlives the store
};

}  // namespace service
