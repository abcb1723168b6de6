/*
 * Builds the catalogue, playlist and search requests and passes them to PrepareTask as GET
 * requests whose answers are parsed as JSON. Each operation chains its items onto a ServiceQuery,
 * then goes through sendCached() with a request key, or through sendUncached() for the playlist
 * operations. The key, not the URL, decides which stored answer is reused: two calls with equal
 * keys share one copy even when other items in their URLs differ. Whoever adds an item that
 * changes the answer has to add it to the key too. Outcomes come back through
 * DataBaseManager::onTaskDone and the handler.
 */
#include "framework/ApiMusicTaskHelper.h"

#include <cstdarg>

#include "engine/base/StringFormat.h"
#include "framework/DataBaseManager.h"
#include "framework/FServiceAddresses.h"
#include "framework/FUtils.h"

namespace {

constexpr unsigned int kCatalogueCacheMinutes = 1920;  // 32 hours
// 6 hours; used for doGetPromoEvent alone, while the other cached operations keep the catalogue
// time.
constexpr unsigned int kEventCacheMinutes = 360;
// Part of a stored answer's address together with the key, so a new folder name would leave the
// answers stored so far unfound.
const char* const kCacheFolder = "data";

std::string encoded(const std::string& value) {
    return FUtils::Codec::URLEncoded(value);
}

// The request key: MD5 hex text of the printf-formatted key text.
std::string requestKey(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Takes printf arguments, so strings have to be passed as c_str(); the format attribute on the
// declaration lets the compiler check them. Hashing gives a name of fixed length and plain
// characters, whatever a search keyword contains. A change to a key's text makes the answers
// stored under the old text unreachable.
std::string requestKey(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = engine::formatStringV(format, arguments);
    va_end(arguments);
    return FUtils::Codec::md5(text);
}

// Not forced, so a fresh stored copy is delivered without a network request. The tag is empty, and
// the id from PrepareTask is dropped: it would be 0 both for a cached answer and for a failed
// send, and either way the handler is the place to learn the outcome.
void sendCached(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& url,
                const std::string& key, unsigned int cacheMinutes = kCatalogueCacheMinutes) {
    ApiBaseTaskHelper::PrepareTask(false, cacheMinutes, key, url, std::string(), std::string(), nullptr, true,
                                   kCacheFolder, owner, handler, &DataBaseManager::onTaskDone);
}

// Force, 0 minutes and an empty key together keep PrepareTask from looking up a stored answer. The
// tag comes back to the handler, which can use it to tell apart answers to several requests.
void sendUncached(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& url,
                  const std::string& tag = std::string()) {
    ApiBaseTaskHelper::PrepareTask(true, 0, std::string(), url, tag, std::string(), nullptr, true,
                                   kCacheFolder, owner, handler, &DataBaseManager::onTaskDone);
}

// A service address with its query items in the order they are added. Values go as they are
// given (codes and ids the service handed out), except where an item is encoded.
class ServiceQuery {
public:
    // The address may already carry a query; with() copes with both forms.
    explicit ServiceQuery(std::string address) : m_url(std::move(address)) {}

    ServiceQuery& with(const char* key, const std::string& value) {
        // The first item gets "?" unless the address already holds one, and later items get "&".
        // From "base", adding act=getHotAlbum and then csid=7 gives "base?act=getHotAlbum&csid=7".
        m_url += m_url.find('?') == std::string::npos ? '?' : '&';
        // The value is appended untouched, so an "&" inside it would start a new item. Free text
        // has to go through withEncoded().
        m_url.append(key).append("=").append(value);
        return *this;
    }
    ServiceQuery& withEncoded(const char* key, const std::string& value) { return with(key, encoded(value)); }
    // Refers to the member, so it is good only while the ServiceQuery lives. In the chains below
    // the temporary lasts until the whole sendCached() or sendUncached() call has returned; do not
    // keep the reference in a variable beyond that.
    const std::string& url() const { return m_url; }

private:
    std::string m_url;
};

// A catalogue operation: the catalogue address, then "act" and the operation's items.
ServiceQuery catalogueQuery(const char* act) {
    // A named object is needed because with() returns a reference; returning the object itself by
    // value lets callers go on chaining on their own copy.
    ServiceQuery query(kCatalogueURL);
    query.with("act", act);
    return query;
}

// The search query shared by the four search operations; `type` is empty for the mixed search.
std::string searchUrl(const std::string& devicecode, const std::string& userid, const std::string& csid,
                      const std::string& platformtype, const char* type, const std::string& keyword,
                      int start, int limitcount) {
    // "multi" is joined directly to the search address, so kSearchURL has to end where the path
    // can go on.
    ServiceQuery query(std::string(kSearchURL) + "multi");
    query.with("devicecode", devicecode)
        .with("userid", userid)
        .with("csid", csid)
        .with("platformtype", platformtype);
    // Looks at the first character only, so `type` may be "" but not null. The mixed search sends
    // no type item at all rather than an empty one.
    if (*type) {
        query.with("type", type);
    }
    // The function returns a string by value, so the text is copied out of the local query before
    // that is destroyed. Only the keyword is encoded, being the one item here that is free text.
    return query.with("start", std::to_string(start))
        .with("limitcount", std::to_string(limitcount))
        .withEncoded("keyword", keyword)
        .url();
}

std::string searchKey(const char* operation, const std::string& devicecode, const std::string& userid,
                      const std::string& platformtype, const std::string& keyword, int start,
                      int limitcount) {
    // Device, user and platform are part of the key, so searches are not shared between users;
    // csid is left out, so a change of it alone still finds the stored answer. Each page has its
    // own copy: "doSearch" with D, U, P, "moon", start 0 and limit 20 gives "doSearchDUPmoon020"
    // before hashing, and start 20 gives "doSearchDUPmoon2020".
    return requestKey("%s%s%s%s%s%d%d", operation, devicecode.c_str(), userid.c_str(), platformtype.c_str(),
                      keyword.c_str(), start, limitcount);
}

}  // namespace

// The language and the count select the stored answer. csid and deviceid are sent but stay out of
// the key, so a new session can still be served from the cache.
void ApiMusicTaskHelper::doGetNewAlbum(engine::Ref* owner, const ApiTaskHandler& handler,
                                       const std::string& albumlang, const std::string& csid,
                                       const std::string& deviceid, const std::string& limitcount) {
    sendCached(owner, handler,
               catalogueQuery("getNewAlbum")
                   .with("csid", csid)
                   .with("albumlang", albumlang)
                   .with("deviceid", deviceid)
                   .with("limitcount", limitcount)
                   .url(),
               requestKey("%s%s%s", "?act=getNewAlbum", albumlang.c_str(), limitcount.c_str()));
}

// Each limitcount has its own stored list: 10 gives the key text "?act=getHotAlbum10" and 20 gives
// "?act=getHotAlbum20". A request for the longer list is therefore never answered with the shorter
// one.
void ApiMusicTaskHelper::doGetHotAlbum(engine::Ref* owner, const ApiTaskHandler& handler,
                                       const std::string& csid, const std::string& deviceid,
                                       const std::string& limitcount) {
    sendCached(owner, handler,
               catalogueQuery("getHotAlbum")
                   .with("csid", csid)
                   .with("deviceid", deviceid)
                   .with("limitcount", limitcount)
                   .url(),
               requestKey("%s%s", "?act=getHotAlbum", limitcount.c_str()));
}

// `ua` is fixed to "ap" here, while doGetBillingBroad and others take it from the caller. The
// dashes in the key keep the two ids apart: albumid 12 with albumcode 3 gives "-12-3", albumid 1
// with albumcode 23 gives "-1-23", where plain joining would give "123" for both.
void ApiMusicTaskHelper::doGetAlbumSong(engine::Ref* owner, const ApiTaskHandler& handler,
                                        const std::string& albumid, const std::string& albumcode,
                                        const std::string& csid, const std::string& cuid,
                                        const std::string& deviceid) {
    sendCached(owner, handler,
               catalogueQuery("getAlbumSong")
                   .with("albumid", albumid)
                   .with("albumcode", albumcode)
                   .with("csid", csid)
                   .with("cuid", cuid)
                   .with("deviceid", deviceid)
                   .with("ua", "ap")
                   .url(),
               requestKey("%s-%s-%s", "?act=getAlbumSong", albumid.c_str(), albumcode.c_str()));
}

// Keyed by schannelcode alone, so one stored answer per channel code serves whatever csid, cuid,
// deviceid or ua comes with the call.
void ApiMusicTaskHelper::doGetBillingBroad(engine::Ref* owner, const ApiTaskHandler& handler,
                                           const std::string& schannelcode, const std::string& csid,
                                           const std::string& cuid, const std::string& deviceid,
                                           const std::string& ua) {
    sendCached(owner, handler,
               catalogueQuery("getBillingBroad")
                   .with("schannelcode", schannelcode)
                   .with("csid", csid)
                   .with("cuid", cuid)
                   .with("deviceid", deviceid)
                   .with("ua", ua)
                   .url(),
               requestKey("%s%s", "?act=getBillingBroad", schannelcode.c_str()));
}

// Uses the same act as doGetSingerAlbum but names the singer by singercode instead of singerid.
// The key text starts with "?act=" here and without it there, which keeps the two operations'
// answers apart even for equal values. `number` goes into the key only: it is not sent, but calls
// with different numbers keep separate copies.
void ApiMusicTaskHelper::doGetSearchSingerAlbum(engine::Ref* owner, const ApiTaskHandler& handler,
                                                const std::string& csid, const std::string& singercode,
                                                int number) {
    sendCached(owner, handler,
               catalogueQuery("getSingerAlbum").with("csid", csid).with("singercode", singercode).url(),
               requestKey("%s%s%d", "?act=getSingerAlbum", singercode.c_str(), number));
}

// All three codes are in the key, since one album holds many songs: albumcode A1, albumid 7 and
// songcode S3 give "MusicPlayInfo-A1-7-S3". The order in the key is free but has to stay the same
// between calls, or stored answers are no longer found.
void ApiMusicTaskHelper::doGetMusicPlayInfo(engine::Ref* owner, const ApiTaskHandler& handler,
                                            const std::string& csid, const std::string& albumid,
                                            const std::string& albumcode, const std::string& songcode,
                                            const std::string& deviceid) {
    sendCached(
        owner, handler,
        catalogueQuery("MusicPlayInfo")
            .with("csid", csid)
            .with("albumcode", albumcode)
            .with("albumid", albumid)
            .with("songcode", songcode)
            .with("deviceid", deviceid)
            .url(),
        requestKey("%s-%s-%s-%s", "MusicPlayInfo", albumcode.c_str(), albumid.c_str(), songcode.c_str()));
}

// "SingerImage" appears twice in the URL, once as the act and once as the name of the item that
// carries imageKind. The kind is in the key too, so different kinds of picture for one singer do
// not replace each other.
void ApiMusicTaskHelper::doGetSingerPic(engine::Ref* owner, const ApiTaskHandler& handler,
                                        const std::string& csid, const std::string& imageKind,
                                        const std::string& singercode) {
    sendCached(owner, handler,
               catalogueQuery("SingerImage")
                   .with("csid", csid)
                   .with("SingerImage", imageKind)
                   .with("singercode", singercode)
                   .url(),
               requestKey("%s-%s-%s", "SingerImage", imageKind.c_str(), singercode.c_str()));
}

// Has the same two ids in its key as doGetAlbumSong; the operation name in front is what keeps an
// album's details and its song list from being served for each other.
void ApiMusicTaskHelper::doGetAlbumInfo(engine::Ref* owner, const ApiTaskHandler& handler,
                                        const std::string& csid, const std::string& deviceid,
                                        const std::string& albumid, const std::string& albumcode) {
    sendCached(owner, handler,
               catalogueQuery("getAlbumInfo")
                   .with("csid", csid)
                   .with("deviceid", deviceid)
                   .with("albumid", albumid)
                   .with("albumcode", albumcode)
                   .url(),
               requestKey("%s-%s-%s", "getAlbumInfo", albumid.c_str(), albumcode.c_str()));
}

// The key text has no "?act=" in front, unlike the one in doGetSearchSingerAlbum, which sends the
// same act. Making the two prefixes alike would let a singerid and an equal singercode share a
// stored answer.
void ApiMusicTaskHelper::doGetSingerAlbum(engine::Ref* owner, const ApiTaskHandler& handler,
                                          const std::string& csid, const std::string& singerid,
                                          const std::string& limitcount) {
    sendCached(owner, handler,
               catalogueQuery("getSingerAlbum")
                   .with("csid", csid)
                   .with("singerid", singerid)
                   .with("limitcount", limitcount)
                   .url(),
               requestKey("%s%s", "getSingerAlbum", singerid.c_str()));
}

// No argument enters the key, so there is a single stored concert list for every caller, replaced
// only after it expires or is removed.
void ApiMusicTaskHelper::doGetConcertList(engine::Ref* owner, const ApiTaskHandler& handler,
                                          const std::string& csid, const std::string& cuid,
                                          const std::string& deviceid, const std::string& ua) {
    sendCached(owner, handler,
               catalogueQuery("getConcertList")
                   .with("csid", csid)
                   .with("cuid", cuid)
                   .with("deviceid", deviceid)
                   .with("ua", ua)
                   .url(),
               requestKey("%s", "getConcertList"));
}

// Passes the shorter cache time, so a stored event is reused for at most 6 hours instead of 32.
// Each eventcode has its own copy.
void ApiMusicTaskHelper::doGetPromoEvent(engine::Ref* owner, const ApiTaskHandler& handler,
                                         const std::string& csid, const std::string& cuid,
                                         const std::string& deviceid, const std::string& eventcode,
                                         const std::string& ua) {
    sendCached(owner, handler,
               catalogueQuery("getPromoEvent")
                   .with("csid", csid)
                   .with("cuid", cuid)
                   .with("deviceid", deviceid)
                   .with("eventcode", eventcode)
                   .with("ua", ua)
                   .url(),
               requestKey("%s%s", "getPromoEvent", eventcode.c_str()), kEventCacheMinutes);
}

// Singer and count are both in the key, so singerid 5 with limitcount 10 ("getOnlineMV-5-10") and
// with limitcount 30 ("getOnlineMV-5-30") are fetched and stored separately.
void ApiMusicTaskHelper::doGetOnlineMV(engine::Ref* owner, const ApiTaskHandler& handler,
                                       const std::string& csid, const std::string& cuid,
                                       const std::string& deviceid, const std::string& singerid,
                                       const std::string& ua, const std::string& limitcount) {
    sendCached(owner, handler,
               catalogueQuery("getOnlineMV")
                   .with("csid", csid)
                   .with("cuid", cuid)
                   .with("deviceid", deviceid)
                   .with("ua", ua)
                   .with("singerid", singerid)
                   .with("limitcount", limitcount)
                   .url(),
               requestKey("%s-%s-%s", "getOnlineMV", singerid.c_str(), limitcount.c_str()));
}

// The only operation here that sets a tag: the playlistid returns with the answer, so a handler
// with several playlists on request can match each answer to its list. No stored copy is looked
// up, so a read after an add or delete asks the service again.
void ApiMusicTaskHelper::doGetMyPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                         const std::string& csid, const std::string& cuid,
                                         const std::string& deviceid, const std::string& playlistid,
                                         const std::string& ua) {
    sendUncached(owner, handler,
                 catalogueQuery("MyPlayList")
                     .with("csid", csid)
                     .with("cuid", cuid)
                     .with("deviceid", deviceid)
                     .with("playlistid", playlistid)
                     .with("ua", ua)
                     .url(),
                 playlistid);
}

// Goes out as a GET although it asks for a change, because the body is empty and the data travels
// in the query. `products` is not encoded, so the caller has to pass text that already fits into a
// query. The tag is empty, so the handler cannot read the playlistid from it.
void ApiMusicTaskHelper::doAddMyPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                         const std::string& csid, const std::string& cuid,
                                         const std::string& products, const std::string& playlistid) {
    sendUncached(owner, handler,
                 catalogueQuery("AddMyPlaylist")
                     .with("csid", csid)
                     .with("cuid", cuid)
                     .with("products", products)
                     .with("playlistid", playlistid)
                     .url());
}

// Names products inside a playlist; doDeleteMultiPlayList sends a playlistid without products,
// under an act of its own. The two are easy to mix up by name.
void ApiMusicTaskHelper::doDeleteMyPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                            const std::string& csid, const std::string& cuid,
                                            const std::string& deviceid, const std::string& products,
                                            const std::string& playlistid) {
    sendUncached(owner, handler,
                 catalogueQuery("DeleteMyPlaylist")
                     .with("csid", csid)
                     .with("cuid", cuid)
                     .with("deviceid", deviceid)
                     .with("products", products)
                     .with("playlistid", playlistid)
                     .url());
}

// Takes no playlistid, only the session and user values, and like the other playlist operations it
// passes no cache key.
void ApiMusicTaskHelper::doGetMultiPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                            const std::string& csid, const std::string& cuid) {
    sendUncached(owner, handler, catalogueQuery("MultiPlayList").with("csid", csid).with("cuid", cuid).url());
}

// Name and description are free text and therefore encoded: the "&" in "R&B" is sent as "%26" and
// does not cut listname short. Both items are sent even when empty, so a caller changing only one
// has to decide what to pass for the other.
void ApiMusicTaskHelper::doModifyMultiPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                               const std::string& cuid, const std::string& playlistid,
                                               const std::string& listname, const std::string& listdesp) {
    sendUncached(owner, handler,
                 catalogueQuery("modifyMultiPlayList")
                     .with("cuid", cuid)
                     .with("playlistid", playlistid)
                     .withEncoded("listname", listname)
                     .withEncoded("listdesp", listdesp)
                     .url());
}

// Unlike doModifyMultiPlayList it sends csid and no playlistid. The tag is empty as well, so
// neither the request nor the tag tells the handler which list was made.
void ApiMusicTaskHelper::doNewMultiPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                            const std::string& csid, const std::string& cuid,
                                            const std::string& listname, const std::string& listdesp) {
    sendUncached(owner, handler,
                 catalogueQuery("newMultiPlayList")
                     .with("csid", csid)
                     .with("cuid", cuid)
                     .withEncoded("listname", listname)
                     .withEncoded("listdesp", listdesp)
                     .url());
}

// No stored playlist has to be dropped afterwards, since the playlist reads pass no cache key and
// ask the service each time.
void ApiMusicTaskHelper::doDeleteMultiPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                               const std::string& playlistid, const std::string& cuid) {
    sendUncached(owner, handler,
                 catalogueQuery("delMultiPlayList").with("playlistid", playlistid).with("cuid", cuid).url());
}

// The empty type makes searchUrl() leave the type item out, which is the mixed search. The keyword
// is encoded in the URL but goes into the key as typed, so "Moon" and "moon" are stored
// separately.
void ApiMusicTaskHelper::doSearch(engine::Ref* owner, const ApiTaskHandler& handler,
                                  const std::string& devicecode, const std::string& userid,
                                  const std::string& csid, const std::string& platformtype,
                                  const std::string& keyword, int start, int limitcount) {
    sendCached(owner, handler,
               searchUrl(devicecode, userid, csid, platformtype, "", keyword, start, limitcount),
               searchKey("doSearch", devicecode, userid, platformtype, keyword, start, limitcount));
}

// The operation name handed to searchKey() has to differ between the four searches: for one user
// and keyword all the other key parts are equal, and a shared name would deliver a song list to a
// singer search.
void ApiMusicTaskHelper::doGetSearchSinger(engine::Ref* owner, const ApiTaskHandler& handler,
                                           const std::string& devicecode, const std::string& userid,
                                           const std::string& csid, const std::string& platformtype,
                                           const std::string& keyword, int start, int limitcount) {
    sendCached(owner, handler,
               searchUrl(devicecode, userid, csid, platformtype, "singer", keyword, start, limitcount),
               searchKey("doGetSearchSinger", devicecode, userid, platformtype, keyword, start, limitcount));
}

// `start` and `limitcount` are plain numbers that are sent and keyed unchecked; keeping them in
// range is up to the caller.
void ApiMusicTaskHelper::doGetSearchAlbum(engine::Ref* owner, const ApiTaskHandler& handler,
                                          const std::string& devicecode, const std::string& userid,
                                          const std::string& csid, const std::string& platformtype,
                                          const std::string& keyword, int start, int limitcount) {
    sendCached(owner, handler,
               searchUrl(devicecode, userid, csid, platformtype, "album", keyword, start, limitcount),
               searchKey("doGetSearchAlbum", devicecode, userid, platformtype, keyword, start, limitcount));
}

// The type "song" reaches the URL but not the key, where the operation name stands in for it.
// Changing the type here without changing that name would go on serving answers of the old type
// until they expire.
void ApiMusicTaskHelper::doGetSearchSong(engine::Ref* owner, const ApiTaskHandler& handler,
                                         const std::string& devicecode, const std::string& userid,
                                         const std::string& csid, const std::string& platformtype,
                                         const std::string& keyword, int start, int limitcount) {
    sendCached(owner, handler,
               searchUrl(devicecode, userid, csid, platformtype, "song", keyword, start, limitcount),
               searchKey("doGetSearchSong", devicecode, userid, platformtype, keyword, start, limitcount));
}
