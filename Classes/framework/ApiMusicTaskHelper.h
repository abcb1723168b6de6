/*
 * Gives the screens one shared object through which they ask the music service for albums,
 * singers, songs and playlists and search it. The request methods return nothing, so a caller
 * learns the outcome only through its handler. Catalogue and search answers may come from the
 * cache for hours, while playlist calls go to the network, so a playlist read after a change
 * reflects what the service now holds. Most arguments are plain strings whose order differs
 * between methods, so a swapped pair compiles without complaint.
 */
#pragma once

#include <string>

#include "framework/ApiBaseTaskHelper.h"
#include "framework/TSingleton.h"

// The requests of the music catalogue, search and playlist service. Each operation builds its
// URL on the compiled-in endpoint, chooses the request key and the caching, and hands the
// request to PrepareTask; the answer reaches `handler` while `owner` (normally the caller's
// scene; may be null) is the running scene. Values are appended as given except those marked
// encoded, which are percent-encoded.
class ApiMusicTaskHelper : public ApiBaseTaskHelper, public TSingleton<ApiMusicTaskHelper> {
public:
    // Passes `this` on while the object is still being constructed, so the TSingleton base can
    // keep the pointer but must not call into this class yet.
    ApiMusicTaskHelper() : TSingleton<ApiMusicTaskHelper>(this) {}
    // Nothing is set up here, so it cannot fail.
    bool Initialize() { return true; }

    // Cached for 1920 minutes unless noted.
    void doGetNewAlbum(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& albumlang,
                       const std::string& csid, const std::string& deviceid, const std::string& limitcount);
    // Has no albumlang, so csid moves up to first place compared with doGetNewAlbum.
    void doGetHotAlbum(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                       const std::string& deviceid, const std::string& limitcount);
    // albumid and albumcode come before csid here; doGetAlbumInfo takes them last and
    // doGetMusicPlayInfo right after csid.
    void doGetAlbumSong(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& albumid,
                        const std::string& albumcode, const std::string& csid, const std::string& cuid,
                        const std::string& deviceid);
    // After schannelcode come the same four arguments, in the same order, as in doGetConcertList.
    void doGetBillingBroad(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& schannelcode,
                           const std::string& csid, const std::string& cuid, const std::string& deviceid,
                           const std::string& ua);
    // `number` enters only the request key.
    void doGetSearchSingerAlbum(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                                const std::string& singercode, int number);
    // Falls under the 1920-minute rule, so an answer can be up to 32 hours old.
    void doGetMusicPlayInfo(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                            const std::string& albumid, const std::string& albumcode,
                            const std::string& songcode, const std::string& deviceid);
    // imageKind goes before singercode; both are strings.
    void doGetSingerPic(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                        const std::string& imageKind, const std::string& singercode);
    void doGetAlbumInfo(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                        const std::string& deviceid, const std::string& albumid,
                        const std::string& albumcode);
    // Wants singerid, where doGetSingerPic and doGetSearchSingerAlbum want singercode. limitcount
    // is text here but an int in the search methods.
    void doGetSingerAlbum(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                          const std::string& singerid, const std::string& limitcount);
    void doGetConcertList(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                          const std::string& cuid, const std::string& deviceid, const std::string& ua);
    // Cached for 360 minutes.
    void doGetPromoEvent(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                         const std::string& cuid, const std::string& deviceid, const std::string& eventcode,
                         const std::string& ua);
    // singerid sits between deviceid and ua, the place eventcode has in doGetPromoEvent.
    void doGetOnlineMV(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                       const std::string& cuid, const std::string& deviceid, const std::string& singerid,
                       const std::string& ua, const std::string& limitcount);

    // Never cached: the network is always asked.
    // The handler receives the playlist id as the tag.
    void doGetMyPlayList(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                         const std::string& cuid, const std::string& deviceid, const std::string& playlistid,
                         const std::string& ua);
    // `products` may itself hold further "&products=" pairs; it is sent unchanged.
    void doAddMyPlayList(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                         const std::string& cuid, const std::string& products, const std::string& playlistid);
    // Takes deviceid between cuid and products, which doAddMyPlayList does not.
    void doDeleteMyPlayList(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                            const std::string& cuid, const std::string& deviceid, const std::string& products,
                            const std::string& playlistid);
    // With no caching, calling this after a list was created, changed or deleted asks the service
    // again.
    void doGetMultiPlayList(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                            const std::string& cuid);
    // listname and listdesp encoded.
    void doModifyMultiPlayList(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& cuid,
                               const std::string& playlistid, const std::string& listname,
                               const std::string& listdesp);
    // Takes csid but no playlistid; doModifyMultiPlayList and doDeleteMultiPlayList both need the
    // playlistid.
    void doNewMultiPlayList(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& csid,
                            const std::string& cuid, const std::string& listname,
                            const std::string& listdesp);
    // playlistid comes before cuid, the reverse of doModifyMultiPlayList.
    void doDeleteMultiPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                               const std::string& playlistid, const std::string& cuid);

    // Search endpoint, cached for 1920 minutes; keyword encoded; start is 1-based.
    void doSearch(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& devicecode,
                  const std::string& userid, const std::string& csid, const std::string& platformtype,
                  const std::string& keyword, int start, int limitcount);
    // Takes the same arguments in the same order as doSearch, so one set of values serves all four
    // search methods.
    void doGetSearchSinger(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& devicecode,
                           const std::string& userid, const std::string& csid,
                           const std::string& platformtype, const std::string& keyword, int start,
                           int limitcount);
    // Pass the keyword as typed: one encoded beforehand would be encoded twice, "%20" turning into
    // "%2520".
    void doGetSearchAlbum(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& devicecode,
                          const std::string& userid, const std::string& csid, const std::string& platformtype,
                          const std::string& keyword, int start, int limitcount);
    // start precedes limitcount and both are ints; the first request passes 1, not 0.
    void doGetSearchSong(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& devicecode,
                         const std::string& userid, const std::string& csid, const std::string& platformtype,
                         const std::string& keyword, int start, int limitcount);
};
