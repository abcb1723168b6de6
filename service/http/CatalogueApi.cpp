/*
 * Answers catalogue and playlist requests by finding the handler for the request's act value and
 * letting it build a JSON object. Handlers read their parameters, fetch records from the stores
 * and turn them into members, mostly through shared item builders that ask the links object for
 * picture and stream addresses. Playlist operations first resolve cuid to an account and leave the
 * playlists untouched without one. A lookup that finds nothing is told in the body while the HTTP
 * status stays 200; an unknown act gives 400.
 */
#include "http/CatalogueApi.h"

#include <functional>

#include "accounts/AccountStore.h"
#include "accounts/PlaylistStore.h"
#include "catalogue/CatalogueStore.h"
#include "media/ToneMaker.h"

namespace service {

namespace {

const char* const kNoLyrics = "Can not find the lyrics";
const char* const kAudioDataType = "1";

// The picture sizes the client asks for by name, in the order it tries them.
const struct {
    const char* member;
    int side;
} kImageMembers[] = {{"180X180TILES", 180},  {"180X180INTRO", 180}, {"150X150ALBUM", 150},
                     {"150X150ARTIST", 150}, {"150X150LIST", 150},  {"50X50ARTIST", 50},
                     {"180X180LIST", 180},   {"150X150INTRO", 150}};

// A missing limit and one of 100000 or more both become 0, so 50 gives 50 and 250000 gives 0.
// Testing before the cast keeps a large value from being cut when it is narrowed to int.
int limitOf(const QueryParams& query) {
    std::optional<long long> limit = query.number("limitcount");
    return limit && *limit < 100000 ? static_cast<int>(*limit) : 0;
}

// Ids go out as text. The description is written twice because JSON names are case-sensitive:
// albumDesp and AlbumDesp are two separate members.
Json::Value albumItem(const AlbumRecord& album, const MediaLinks& links) {
    Json::Value item;
    item["AlbumId"] = std::to_string(album.id);
    item["AlbumCode"] = album.code;
    item["AlbumName"] = album.name;
    item["albumDesp"] = album.description;
    item["AlbumDesp"] = album.description;
    item["Image"] = links.albumCover(album, 212);
    item["SingerName"] = album.singer.name;
    item["SingerId"] = std::to_string(album.singer.id);
    item["DataType"] = kAudioDataType;
    item["ReleaseDate"] = album.released;
    return item;
}

// Album and singer data come from the album record nested in the song, so no further lookup is
// made. The cuid is used for the stream address alone.
Json::Value songItem(const SongRecord& song, const MediaLinks& links, const std::string& cuid) {
    Json::Value item;
    item["SongSeq"] = std::to_string(song.seq);
    item["DataType"] = kAudioDataType;
    item["ProductCode"] = song.productCode;
    item["Image"] = links.albumCover(song.album, 100);
    item["SongName"] = song.name;
    item["SongCode"] = song.code;
    item["AlbumName"] = song.album.name;
    item["AlbumCode"] = song.album.code;
    item["AlbumId"] = std::to_string(song.album.id);
    item["AlbumDesp"] = song.album.description;
    item["href"] = links.songStream(song.productCode, cuid);
    item["SingerName"] = song.album.singer.name;
    item["SingerId"] = std::to_string(song.album.singer.id);
    return item;
}

// Unlike in a song entry, the title goes under ProductName and no DataType is set. The length is
// worked out from the product code, not read from the record.
Json::Value videoItem(const MusicVideoRecord& video, const MediaLinks& links, const std::string& cuid) {
    Json::Value item;
    item["Section"] = "MV";
    item["ProductCode"] = video.productCode;
    item["Image"] = links.videoPicture(video.productCode, 212);
    item["Length"] = ToneMaker::durationSeconds(video.productCode);
    item["ProductName"] = video.name;
    item["href"] = links.videoStream(video.productCode, cuid);
    item["SingerName"] = video.singer.name;
    item["SingerId"] = static_cast<Json::Int64>(video.singer.id);
    return item;
}

// Starts from an explicit array value so that no records give [] and not null, which a default
// Json::Value would be. Entries keep the order of the records.
template <typename T, typename Builder>
Json::Value arrayOf(const std::vector<T>& records, Builder build) {
    Json::Value array(Json::arrayValue);
    for (const T& record : records) {
        array.append(build(record));
    }
    return array;
}

// Calls address once for each member of the table, with that member's side. The callback runs only
// inside this call, so callers may capture their locals by reference.
void addImageMembers(Json::Value& answer, bool skipFirst, const std::function<std::string(int)>& address) {
    for (const auto& image : kImageMembers) {
        answer[image.member] = address(image.side);
    }
    // Some albums lack their tile picture, so that the client's fall-back order is exercised.
    if (skipFirst) {
        answer[kImageMembers[0].member] = "";
    }
}

}  // namespace

// A new operation needs an entry in this table as well as a method. Keys are matched exactly, case
// included: "MusicPlayInfo" is found, "musicPlayInfo" is not.
CatalogueApi::CatalogueApi(CatalogueStore& catalogue, AccountStore& accounts, PlaylistStore& playlists)
    : m_catalogue(catalogue),
      m_accounts(accounts),
      m_playlists(playlists),
      m_handlers{{"getNewAlbum", &CatalogueApi::getNewAlbum},
                 {"getHotAlbum", &CatalogueApi::getHotAlbum},
                 {"getAlbumSong", &CatalogueApi::getAlbumSong},
                 {"getBillingBroad", &CatalogueApi::getBillingBroad},
                 {"getSingerAlbum", &CatalogueApi::getSingerAlbum},
                 {"getAlbumInfo", &CatalogueApi::getAlbumInfo},
                 {"MusicPlayInfo", &CatalogueApi::musicPlayInfo},
                 {"SingerImage", &CatalogueApi::singerImage},
                 {"getOnlineMV", &CatalogueApi::getOnlineMV},
                 {"getConcertList", &CatalogueApi::getConcertList},
                 {"getPromoEvent", &CatalogueApi::getPromoEvent},
                 {"MyPlayList", &CatalogueApi::myPlayList},
                 {"AddMyPlaylist", &CatalogueApi::addMyPlaylist},
                 {"DeleteMyPlaylist", &CatalogueApi::deleteMyPlaylist},
                 {"MultiPlayList", &CatalogueApi::multiPlayList},
                 {"newMultiPlayList", &CatalogueApi::newMultiPlayList},
                 {"modifyMultiPlayList", &CatalogueApi::modifyMultiPlayList},
                 {"delMultiPlayList", &CatalogueApi::delMultiPlayList}} {}

ApiAnswer CatalogueApi::handle(const QueryParams& query, const MediaLinks& links) {
    auto handler = m_handlers.find(query.get("act"));
    if (handler == m_handlers.end()) {
        Json::Value error;
        error["status"] = "UNKNOWN_ACT";
        return ApiAnswer{400, error};
    }
    // Request only holds references to the caller's query and links, so a handler must not keep it
    // beyond this call. A handler has no way to set another HTTP status.
    return ApiAnswer{200, (this->*handler->second)(Request{query, links})};
}

// The value "newSong" is special: it selects the same records as getHotAlbum, but under this
// operation's member name. Other values, the empty one included, go to the store as a language.
Json::Value CatalogueApi::getNewAlbum(const Request& request) {
    std::string language = request.query.get("albumlang");
    std::vector<AlbumRecord> albums = language == "newSong"
                                          ? m_catalogue.hotAlbums(limitOf(request.query))
                                          : m_catalogue.albumsOfLanguage(language, limitOf(request.query));
    Json::Value answer;
    answer["getNewAlbum"] =
        arrayOf(albums, [&](const AlbumRecord& album) { return albumItem(album, request.links); });
    return answer;
}

Json::Value CatalogueApi::getHotAlbum(const Request& request) {
    Json::Value answer;
    answer["getHotAlbum"] =
        arrayOf(m_catalogue.hotAlbums(limitOf(request.query)),
                [&](const AlbumRecord& album) { return albumItem(album, request.links); });
    return answer;
}

Json::Value CatalogueApi::getAlbumSong(const Request& request) {
    std::optional<AlbumRecord> album = albumOf(request.query);
    std::string cuid = request.query.get("cuid");
    Json::Value answer;
    answer["getAlbumSong"] =
        arrayOf(album ? m_catalogue.songsOfAlbum(album->id) : std::vector<SongRecord>(),
                [&](const SongRecord& song) { return songItem(song, request.links, cuid); });
    return answer;
}

Json::Value CatalogueApi::getBillingBroad(const Request& request) {
    std::string cuid = request.query.get("cuid");
    Json::Value answer;
    answer["getBillingBroad"] =
        arrayOf(m_catalogue.chart(request.query.get("schannelcode")),
                [&](const SongRecord& song) { return songItem(song, request.links, cuid); });
    return answer;
}

// A numeric singerid takes precedence, and singercode is read only when there is none. An id that
// finds no singer is not retried by code; the album list, name and description are then empty.
Json::Value CatalogueApi::getSingerAlbum(const Request& request) {
    std::optional<long long> id = request.query.number("singerid");
    std::optional<SingerRecord> singer =
        id ? m_catalogue.singerById(*id) : m_catalogue.singerByCode(request.query.get("singercode"));
    Json::Value answer;
    answer["getSingerAlbum"] = arrayOf(
        singer ? m_catalogue.albumsOfSinger(singer->id, limitOf(request.query)) : std::vector<AlbumRecord>(),
        [&](const AlbumRecord& album) { return albumItem(album, request.links); });
    answer["SingerDesp"] = singer ? singer->description : "";
    answer["SingerName"] = singer ? singer->name : "";
    return answer;
}

Json::Value CatalogueApi::getAlbumInfo(const Request& request) {
    std::optional<AlbumRecord> album = albumOf(request.query);
    Json::Value answer;
    answer["getAlbumInfo"] = Json::Value(Json::arrayValue);
    if (album) {
        answer["getAlbumInfo"].append(albumItem(*album, request.links));
    }
    return answer;
}

// The album named in the request wins; only when that finds none is the song's own album used for
// the pictures. With neither, the picture members are still present but empty.
Json::Value CatalogueApi::musicPlayInfo(const Request& request) {
    std::string songCode = request.query.get("songcode");
    std::optional<SongRecord> song = songCode.empty() ? std::nullopt : m_catalogue.songByCode(songCode);
    std::optional<AlbumRecord> album = albumOf(request.query);
    if (!album && song) {
        album = song->album;
    }
    Json::Value answer;
    // SongText stays empty when no song code was sent. With a code, the lyrics are looked up by
    // the code itself, not through the song record, and a miss sends the fixed notice.
    answer["SongText"] = "";
    if (!songCode.empty()) {
        std::optional<std::string> lyrics = m_catalogue.lyrics(songCode);
        answer["SongText"] = lyrics ? *lyrics : kNoLyrics;
    }
    // An album id divisible by 11 loses its first picture: id 22 gets an empty 180X180TILES, id 23
    // keeps it. The album is tested first because its id cannot be read without one.
    addImageMembers(answer, album && album->id % 11 == 0,
                    [&](int side) { return album ? request.links.albumCover(*album, side) : std::string(); });
    return answer;
}

Json::Value CatalogueApi::singerImage(const Request& request) {
    std::optional<SingerRecord> singer = m_catalogue.singerByCode(request.query.get("singercode"));
    Json::Value answer;
    addImageMembers(answer, false, [&](int side) {
        return singer ? request.links.singerPicture(*singer, side) : std::string();
    });
    return answer;
}

// The id is wrapped again as an optional int64_t, so that a missing singerid reaches the store as
// nullopt and not as some singer's number.
Json::Value CatalogueApi::getOnlineMV(const Request& request) {
    std::optional<long long> singerId = request.query.number("singerid");
    std::string cuid = request.query.get("cuid");
    Json::Value answer;
    answer["getOnlineMV"] =
        arrayOf(m_catalogue.musicVideos(singerId ? std::optional<int64_t>(*singerId) : std::nullopt,
                                        limitOf(request.query)),
                [&](const MusicVideoRecord& video) { return videoItem(video, request.links, cuid); });
    return answer;
}

// Clips have their own member names, such as url in place of href, so videoItem cannot serve here.
// Picture, length and stream are still derived from the product code in the same way.
Json::Value CatalogueApi::getConcertList(const Request& request) {
    std::string cuid = request.query.get("cuid");
    Json::Value answer;
    answer["concertList"] = arrayOf(m_catalogue.concertClips(), [&](const ConcertClipRecord& clip) {
        Json::Value item;
        item["section"] = clip.section;
        item["productCode"] = clip.productCode;
        item["previewImg"] = request.links.videoPicture(clip.productCode, 212);
        item["length"] = ToneMaker::durationSeconds(clip.productCode);
        item["productName"] = clip.name;
        item["url"] = request.links.videoStream(clip.productCode, cuid);
        item["singerName"] = clip.singer.name;
        return item;
    });
    return answer;
}

// Each event nests two arrays: prizes become objects with one text, and contents become a song
// entry, a video entry or a bare message. The song wins if a content carries both.
Json::Value CatalogueApi::getPromoEvent(const Request& request) {
    const MediaLinks& links = request.links;
    std::string cuid = request.query.get("cuid");
    Json::Value answer;
    answer["getPromoEvent"] =
        arrayOf(m_catalogue.events(request.query.get("eventcode")), [&](const EventRecord& event) {
            Json::Value item;
            item["EventCode"] = event.code;
            item["ServiceTitle"] = "Cantora";
            item["EventType"] = event.type;
            item["Title"] = event.title;
            item["EventDate"] = event.date;
            item["EventText"] = event.text;
            item["OutsideImage"] = links.eventPicture(event, "outside", 202, 202, false);
            item["InsideImage"] = links.eventPicture(event, "inside", 600, 300, false);
            item["CrossBanner"] = links.eventPicture(event, "cross", 600, 120, false);
            item["EventImage1"] = links.eventPicture(event, "banner1", 158, 158, false);
            item["EventImage2"] = links.eventPicture(event, "banner2", 158, 158, event.id % 4 == 1);
            item["EventImage3"] = links.eventPicture(event, "banner3", 300, 300, false);
            item["EventPrize"] = arrayOf(event.prizes, [](const std::string& prize) {
                Json::Value entry;
                entry["PrizeText"] = prize;
                return entry;
            });
            item["EventContent"] = arrayOf(event.contents, [&](const EventContentRecord& content) {
                Json::Value entry;
                entry["Msg"] = content.message;
                if (content.song) {
                    // songItem replaces the whole entry, including the Msg set above, so Msg has
                    // to be written again after the assignment.
                    entry = songItem(*content.song, links, cuid);
                    entry["Msg"] = content.message;
                    entry["ProductName"] = content.song->name;
                } else if (content.video) {
                    const MusicVideoRecord& video = *content.video;
                    // These song and album members have no counterpart in a video; sending them as
                    // empty text keeps their names present in the entry.
                    for (const char* empty :
                         {"SongName", "SongCode", "AlbumCode", "AlbumName", "AlbumId", "AlbumDesp"}) {
                        entry[empty] = "";
                    }
                    entry["ProductCode"] = video.productCode;
                    entry["ProductName"] = video.name;
                    entry["Image"] = links.videoPicture(video.productCode, 212);
                    entry["SingerName"] = video.singer.name;
                    // Videos carry the singer id as a number, songs as text: the client accepts both.
                    entry["SingerId"] = static_cast<Json::Int64>(video.singer.id);
                    entry["href"] = links.videoStream(video.productCode, cuid);
                }
                return entry;
            });
            return item;
        });
    return answer;
}

// Needs a session with an account and a playlist id. Without either, or when the store returns no
// songs for them, the answer is an empty array.
Json::Value CatalogueApi::myPlayList(const Request& request) {
    std::optional<int64_t> user = userOf(request.query);
    std::optional<long long> playlistId = request.query.number("playlistid");
    std::optional<std::vector<int64_t>> songIds;
    if (user && playlistId) {
        songIds = m_playlists.songs(*user, *playlistId);
    }
    std::string cuid = request.query.get("cuid");
    Json::Value list(Json::arrayValue);
    for (int64_t id : songIds.value_or(std::vector<int64_t>())) {
        std::optional<SongRecord> song = m_catalogue.songById(id);
        // The playlist holds song ids only. One that the catalogue does not know is skipped, so
        // the array can be shorter than the stored playlist.
        if (!song) {
            continue;
        }
        const SongRecord& record = *song;
        Json::Value item;
        // AlbumId and SingerId are numbers here, whereas songItem sends them as text, so using
        // that builder instead would change the types the client receives.
        item["AlbumId"] = static_cast<Json::Int64>(record.album.id);
        item["DataType"] = kAudioDataType;
        item["ProductCode"] = record.productCode;
        item["SongName"] = record.name;
        item["SongCode"] = record.code;
        item["href"] = request.links.songStream(record.productCode, cuid);
        item["SingerName"] = record.album.singer.name;
        item["SingerId"] = static_cast<Json::Int64>(record.album.singer.id);
        list.append(item);
    }
    Json::Value answer;
    answer["getMyPlayList"] = list;
    return answer;
}

Json::Value CatalogueApi::addMyPlaylist(const Request& request) {
    std::optional<int64_t> user = userOf(request.query);
    std::optional<long long> playlistId = request.query.number("playlistid");
    Json::Value answer;
    // FAIL is set first and stands for a missing account, a missing playlist id and the store's
    // own Fail, which is why that case below writes nothing.
    answer["status"] = "FAIL";
    if (!user || !playlistId) {
        return answer;
    }
    // A product code without a song is kept as an empty entry, not dropped, so the store sees as
    // many entries as were asked for. Two codes with the second unknown arrive as {id, nullopt}.
    std::vector<std::optional<int64_t>> songIds;
    for (const std::string& productCode : request.query.all("products")) {
        std::optional<SongRecord> song = m_catalogue.songByProductCode(productCode);
        songIds.push_back(song ? std::optional<int64_t>(song->id) : std::nullopt);
    }
    switch (m_playlists.add(*user, *playlistId, songIds)) {
        case PlaylistStore::AddResult::Success:
            answer["status"] = "SUCCESS";
            break;
        case PlaylistStore::AddResult::AlreadyExist:
            answer["status"] = "ALREADY_EXIST";
            break;
        case PlaylistStore::AddResult::Illegal:
            answer["status"] = "ILLEGAL";
            break;
        case PlaylistStore::AddResult::Fail:
            break;
    }
    return answer;
}

Json::Value CatalogueApi::deleteMyPlaylist(const Request& request) {
    std::optional<int64_t> user = userOf(request.query);
    std::optional<long long> playlistId = request.query.number("playlistid");
    std::optional<SongRecord> song = m_catalogue.songByProductCode(request.query.get("products"));
    // The order of the tests matters: each optional is dereferenced only after it was found set,
    // and the store is not called unless account, playlist id and song are all known.
    bool removed = user && playlistId && song && m_playlists.removeSong(*user, *playlistId, song->id);
    Json::Value answer;
    answer["status"] = removed ? "RESULT_SUCCESS" : "RESULT_FAIL";
    return answer;
}

Json::Value CatalogueApi::multiPlayList(const Request& request) {
    std::optional<int64_t> user = userOf(request.query);
    if (!user) {
        Json::Value answer;
        answer["getMyMultiPlayList"] = Json::Value(Json::arrayValue);
        answer["MaxListCount"] = PlaylistStore::kMaxListCount;
        return answer;
    }
    return playlistsAnswer(*user);
}

// The lists are read after create, so on success they can already show the new playlist. Without
// an account the answer holds the result word alone, with no lists.
Json::Value CatalogueApi::newMultiPlayList(const Request& request) {
    std::optional<int64_t> user = userOf(request.query);
    if (!user) {
        Json::Value answer;
        answer["newMultiPlayList"] = "FAILURE";
        return answer;
    }
    PlaylistStore::CreateResult result =
        m_playlists.create(*user, request.query.get("listname"), request.query.get("listdesp"));
    Json::Value answer = playlistsAnswer(*user);
    answer["newMultiPlayList"] = result == PlaylistStore::CreateResult::Success ? "SUCCESS"
                                 : result == PlaylistStore::CreateResult::Limit ? "MAX_PLAYLIST_LIMIT"
                                                                                : "FAILURE";
    return answer;
}

Json::Value CatalogueApi::modifyMultiPlayList(const Request& request) {
    std::optional<int64_t> user = userOf(request.query);
    std::optional<long long> playlistId = request.query.number("playlistid");
    bool renamed =
        user && playlistId &&
        m_playlists.rename(*user, *playlistId, request.query.get("listname"), request.query.get("listdesp"));
    Json::Value answer;
    answer["modifyMultiPlayList"] = renamed ? "SUCCESS: " : "FAILURE: the playlist cannot be renamed";
    return answer;
}

// Without an account or an id the store is not called and Failure is assumed, so the mapping below
// covers that case too. Default keeps a word of its own, apart from plain failure.
Json::Value CatalogueApi::delMultiPlayList(const Request& request) {
    std::optional<int64_t> user = userOf(request.query);
    std::optional<long long> playlistId = request.query.number("playlistid");
    PlaylistStore::DeleteResult result =
        user && playlistId ? m_playlists.remove(*user, *playlistId) : PlaylistStore::DeleteResult::Failure;
    Json::Value answer;
    answer["delMultiPlayList"] = result == PlaylistStore::DeleteResult::Success   ? "SUCCESS"
                                 : result == PlaylistStore::DeleteResult::Default ? "DEFAULT_PLAYLIST"
                                                                                  : "FAILURE";
    return answer;
}

// An albumid that finds nothing is not retried with albumcode. An empty code ends the search here,
// so it is never looked up in the store.
std::optional<AlbumRecord> CatalogueApi::albumOf(const QueryParams& query) {
    if (std::optional<long long> id = query.number("albumid")) {
        return m_catalogue.albumById(*id);
    }
    std::string code = query.get("albumcode");
    return code.empty() ? std::nullopt : m_catalogue.albumByCode(code);
}

// The cuid is a session key, not an account id. A session can exist without an account; the result
// is then empty, as for an unknown session, and callers treat both alike.
std::optional<int64_t> CatalogueApi::userOf(const QueryParams& query) {
    std::optional<SessionInfo> session = m_accounts.session(query.get("cuid"));
    return session ? session->userId : std::nullopt;
}

// ListDesp2 carries the song count as text, so a list of 12 songs sends "12". newMultiPlayList
// adds its own result word to the object returned here.
Json::Value CatalogueApi::playlistsAnswer(int64_t userId) {
    Json::Value answer;
    answer["getMyMultiPlayList"] = arrayOf(m_playlists.playlists(userId), [](const PlaylistRecord& list) {
        Json::Value item;
        item["PlayListId"] = std::to_string(list.id);
        item["ListName"] = list.name;
        item["ListDesp"] = list.description;
        item["ListDesp2"] = std::to_string(list.songCount);
        return item;
    });
    answer["MaxListCount"] = PlaylistStore::kMaxListCount;
    return answer;
}

}  // namespace service
