#pragma once

#include <map>
#include <string>

#include "http/ApiAnswer.h"
#include "http/MediaLinks.h"
#include "http/QueryParams.h"

namespace service {

class AccountStore;
class CatalogueStore;
class PlaylistStore;

// The catalogue endpoint "api.do": one handler per "act=" operation, each answering the members the
// client's screens read, with the types they read them as.
class CatalogueApi {
public:
    CatalogueApi(CatalogueStore& catalogue, AccountStore& accounts, PlaylistStore& playlists);

    ApiAnswer handle(const QueryParams& query, const MediaLinks& links);

private:
    struct Request {
        const QueryParams& query;
        const MediaLinks& links;
    };
    using Handler = Json::Value (CatalogueApi::*)(const Request&);

    Json::Value getNewAlbum(const Request& request);
    Json::Value getHotAlbum(const Request& request);
    Json::Value getAlbumSong(const Request& request);
    Json::Value getBillingBroad(const Request& request);
    Json::Value getSingerAlbum(const Request& request);
    Json::Value getAlbumInfo(const Request& request);
    Json::Value musicPlayInfo(const Request& request);
    Json::Value singerImage(const Request& request);
    Json::Value getOnlineMV(const Request& request);
    Json::Value getConcertList(const Request& request);
    Json::Value getPromoEvent(const Request& request);
    Json::Value myPlayList(const Request& request);
    Json::Value addMyPlaylist(const Request& request);
    Json::Value deleteMyPlaylist(const Request& request);
    Json::Value multiPlayList(const Request& request);
    Json::Value newMultiPlayList(const Request& request);
    Json::Value modifyMultiPlayList(const Request& request);
    Json::Value delMultiPlayList(const Request& request);

    std::optional<AlbumRecord> albumOf(const QueryParams& query);  // by "albumid", else "albumcode"
    std::optional<int64_t> userOf(const QueryParams& query);       // the account behind "cuid"
    Json::Value playlistsAnswer(int64_t userId);

    CatalogueStore& m_catalogue;  // the stores are owned by the server and outlive the API
    AccountStore& m_accounts;
    PlaylistStore& m_playlists;
    std::map<std::string, Handler> m_handlers;
};

}  // namespace service
