#include "framework/ApiMusicTaskHelper.h"

#include <cstdarg>

#include "engine/base/StringFormat.h"
#include "framework/DataBaseManager.h"
#include "framework/FServiceAddresses.h"
#include "framework/FUtils.h"

namespace {

constexpr unsigned int kCatalogueCacheMinutes = 1920;  // 32 hours
constexpr unsigned int kEventCacheMinutes = 360;
const char* const kCacheFolder = "data";

std::string encoded(const std::string& value) {
    return FUtils::Codec::URLEncoded(value);
}

// The request key: MD5 hex text of the printf-formatted key text.
std::string requestKey(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string requestKey(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = engine::formatStringV(format, arguments);
    va_end(arguments);
    return FUtils::Codec::md5(text);
}

void sendCached(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& url,
                const std::string& key, unsigned int cacheMinutes = kCatalogueCacheMinutes) {
    ApiBaseTaskHelper::PrepareTask(false, cacheMinutes, key, url, std::string(), std::string(), nullptr, true,
                                   kCacheFolder, owner, handler, &DataBaseManager::onTaskDone);
}

void sendUncached(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& url,
                  const std::string& tag = std::string()) {
    ApiBaseTaskHelper::PrepareTask(true, 0, std::string(), url, tag, std::string(), nullptr, true,
                                   kCacheFolder, owner, handler, &DataBaseManager::onTaskDone);
}

// The search query shared by the four search operations; `type` is empty for the mixed search.
std::string searchUrl(const std::string& devicecode, const std::string& userid, const std::string& csid,
                      const std::string& platformtype, const char* type, const std::string& keyword,
                      int start, int limitcount) {
    std::string url = std::string(kSearchURL) + "multi" + "?devicecode=" + devicecode + "&userid=" + userid +
                      "&csid=" + csid + "&platformtype=" + platformtype;
    if (*type) {
        url += std::string("&type=") + type;
    }
    return url + "&start=" + std::to_string(start) + "&limitcount=" + std::to_string(limitcount) +
           "&keyword=" + encoded(keyword);
}

std::string searchKey(const char* operation, const std::string& devicecode, const std::string& userid,
                      const std::string& platformtype, const std::string& keyword, int start,
                      int limitcount) {
    return requestKey("%s%s%s%s%s%d%d", operation, devicecode.c_str(), userid.c_str(), platformtype.c_str(),
                      keyword.c_str(), start, limitcount);
}

}  // namespace

void ApiMusicTaskHelper::doGetNewAlbum(engine::Ref* owner, const ApiTaskHandler& handler,
                                       const std::string& albumlang, const std::string& csid,
                                       const std::string& deviceid, const std::string& limitcount) {
    sendCached(owner, handler,
               std::string(kCatalogueURL) + "?act=getNewAlbum" + "&csid=" + csid + "&albumlang=" + albumlang +
                   "&deviceid=" + deviceid + "&limitcount=" + limitcount,
               requestKey("%s%s%s", "?act=getNewAlbum", albumlang.c_str(), limitcount.c_str()));
}

void ApiMusicTaskHelper::doGetHotAlbum(engine::Ref* owner, const ApiTaskHandler& handler,
                                       const std::string& csid, const std::string& deviceid,
                                       const std::string& limitcount) {
    sendCached(owner, handler,
               std::string(kCatalogueURL) + "?act=getHotAlbum" + "&csid=" + csid + "&deviceid=" + deviceid +
                   "&limitcount=" + limitcount,
               requestKey("%s%s", "?act=getHotAlbum", limitcount.c_str()));
}

void ApiMusicTaskHelper::doGetAlbumSong(engine::Ref* owner, const ApiTaskHandler& handler,
                                        const std::string& albumid, const std::string& albumcode,
                                        const std::string& csid, const std::string& cuid,
                                        const std::string& deviceid) {
    sendCached(owner, handler,
               std::string(kCatalogueURL) + "?act=getAlbumSong" + "&albumid=" + albumid + "&albumcode=" +
                   albumcode + "&csid=" + csid + "&cuid=" + cuid + "&deviceid=" + deviceid + "&ua=" + "ap",
               requestKey("%s-%s-%s", "?act=getAlbumSong", albumid.c_str(), albumcode.c_str()));
}

void ApiMusicTaskHelper::doGetBillingBroad(engine::Ref* owner, const ApiTaskHandler& handler,
                                           const std::string& schannelcode, const std::string& csid,
                                           const std::string& cuid, const std::string& deviceid,
                                           const std::string& ua) {
    sendCached(owner, handler,
               std::string(kCatalogueURL) + "?act=getBillingBroad" + "&schannelcode=" + schannelcode +
                   "&csid=" + csid + "&cuid=" + cuid + "&deviceid=" + deviceid + "&ua=" + ua,
               requestKey("%s%s", "?act=getBillingBroad", schannelcode.c_str()));
}

void ApiMusicTaskHelper::doGetSearchSingerAlbum(engine::Ref* owner, const ApiTaskHandler& handler,
                                                const std::string& csid, const std::string& singercode,
                                                int number) {
    sendCached(
        owner, handler,
        std::string(kCatalogueURL) + "?act=getSingerAlbum" + "&csid=" + csid + "&singercode=" + singercode,
        requestKey("%s%s%d", "?act=getSingerAlbum", singercode.c_str(), number));
}

void ApiMusicTaskHelper::doGetMusicPlayInfo(engine::Ref* owner, const ApiTaskHandler& handler,
                                            const std::string& csid, const std::string& albumid,
                                            const std::string& albumcode, const std::string& songcode,
                                            const std::string& deviceid) {
    sendCached(
        owner, handler,
        std::string(kCatalogueURL) + "?act=MusicPlayInfo" + "&csid=" + csid + "&albumcode=" + albumcode +
            "&albumid=" + albumid + "&songcode=" + songcode + "&deviceid=" + deviceid,
        requestKey("%s-%s-%s-%s", "MusicPlayInfo", albumcode.c_str(), albumid.c_str(), songcode.c_str()));
}

void ApiMusicTaskHelper::doGetSingerPic(engine::Ref* owner, const ApiTaskHandler& handler,
                                        const std::string& csid, const std::string& imageKind,
                                        const std::string& singercode) {
    sendCached(owner, handler,
               std::string(kCatalogueURL) + "?act=SingerImage" + "&csid=" + csid +
                   "&SingerImage=" + imageKind + "&singercode=" + singercode,
               requestKey("%s-%s-%s", "SingerImage", imageKind.c_str(), singercode.c_str()));
}

void ApiMusicTaskHelper::doGetAlbumInfo(engine::Ref* owner, const ApiTaskHandler& handler,
                                        const std::string& csid, const std::string& deviceid,
                                        const std::string& albumid, const std::string& albumcode) {
    sendCached(owner, handler,
               std::string(kCatalogueURL) + "?act=getAlbumInfo" + "&csid=" + csid + "&deviceid=" + deviceid +
                   "&albumid=" + albumid + "&albumcode=" + albumcode,
               requestKey("%s-%s-%s", "getAlbumInfo", albumid.c_str(), albumcode.c_str()));
}

void ApiMusicTaskHelper::doGetSingerAlbum(engine::Ref* owner, const ApiTaskHandler& handler,
                                          const std::string& csid, const std::string& singerid,
                                          const std::string& limitcount) {
    sendCached(owner, handler,
               std::string(kCatalogueURL) + "?act=getSingerAlbum" + "&csid=" + csid +
                   "&singerid=" + singerid + "&limitcount=" + limitcount,
               requestKey("%s%s", "getSingerAlbum", singerid.c_str()));
}

void ApiMusicTaskHelper::doGetConcertList(engine::Ref* owner, const ApiTaskHandler& handler,
                                          const std::string& csid, const std::string& cuid,
                                          const std::string& deviceid, const std::string& ua) {
    sendCached(owner, handler,
               std::string(kCatalogueURL) + "?act=getConcertList" + "&csid=" + csid + "&cuid=" + cuid +
                   "&deviceid=" + deviceid + "&ua=" + ua,
               requestKey("%s", "getConcertList"));
}

void ApiMusicTaskHelper::doGetPromoEvent(engine::Ref* owner, const ApiTaskHandler& handler,
                                         const std::string& csid, const std::string& cuid,
                                         const std::string& deviceid, const std::string& eventcode,
                                         const std::string& ua) {
    sendCached(owner, handler,
               std::string(kCatalogueURL) + "?act=getPromoEvent" + "&csid=" + csid + "&cuid=" + cuid +
                   "&deviceid=" + deviceid + "&eventcode=" + eventcode + "&ua=" + ua,
               requestKey("%s%s", "getPromoEvent", eventcode.c_str()), kEventCacheMinutes);
}

void ApiMusicTaskHelper::doGetOnlineMV(engine::Ref* owner, const ApiTaskHandler& handler,
                                       const std::string& csid, const std::string& cuid,
                                       const std::string& deviceid, const std::string& singerid,
                                       const std::string& ua, const std::string& limitcount) {
    sendCached(owner, handler,
               std::string(kCatalogueURL) + "?act=getOnlineMV" + "&csid=" + csid + "&cuid=" + cuid +
                   "&deviceid=" + deviceid + "&ua=" + ua + "&singerid=" + singerid +
                   "&limitcount=" + limitcount,
               requestKey("%s-%s-%s", "getOnlineMV", singerid.c_str(), limitcount.c_str()));
}

void ApiMusicTaskHelper::doGetMyPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                         const std::string& csid, const std::string& cuid,
                                         const std::string& deviceid, const std::string& playlistid,
                                         const std::string& ua) {
    sendUncached(owner, handler,
                 std::string(kCatalogueURL) + "?act=MyPlayList" + "&csid=" + csid + "&cuid=" + cuid +
                     "&deviceid=" + deviceid + "&playlistid=" + playlistid + "&ua=" + ua,
                 playlistid);
}

void ApiMusicTaskHelper::doAddMyPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                         const std::string& csid, const std::string& cuid,
                                         const std::string& products, const std::string& playlistid) {
    sendUncached(owner, handler,
                 std::string(kCatalogueURL) + "?act=AddMyPlaylist" + "&csid=" + csid + "&cuid=" + cuid +
                     "&products=" + products + "&playlistid=" + playlistid);
}

void ApiMusicTaskHelper::doDeleteMyPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                            const std::string& csid, const std::string& cuid,
                                            const std::string& deviceid, const std::string& products,
                                            const std::string& playlistid) {
    sendUncached(owner, handler,
                 std::string(kCatalogueURL) + "?act=DeleteMyPlaylist" + "&csid=" + csid + "&cuid=" + cuid +
                     "&deviceid=" + deviceid + "&products=" + products + "&playlistid=" + playlistid);
}

void ApiMusicTaskHelper::doGetMultiPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                            const std::string& csid, const std::string& cuid) {
    sendUncached(owner, handler,
                 std::string(kCatalogueURL) + "?act=MultiPlayList" + "&csid=" + csid + "&cuid=" + cuid);
}

void ApiMusicTaskHelper::doModifyMultiPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                               const std::string& cuid, const std::string& playlistid,
                                               const std::string& listname, const std::string& listdesp) {
    sendUncached(owner, handler,
                 std::string(kCatalogueURL) + "?act=modifyMultiPlayList" + "&cuid=" + cuid + "&playlistid=" +
                     playlistid + "&listname=" + encoded(listname) + "&listdesp=" + encoded(listdesp));
}

void ApiMusicTaskHelper::doNewMultiPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                            const std::string& csid, const std::string& cuid,
                                            const std::string& listname, const std::string& listdesp) {
    sendUncached(owner, handler,
                 std::string(kCatalogueURL) + "?act=newMultiPlayList" + "&csid=" + csid + "&cuid=" + cuid +
                     "&listname=" + encoded(listname) + "&listdesp=" + encoded(listdesp));
}

void ApiMusicTaskHelper::doDeleteMultiPlayList(engine::Ref* owner, const ApiTaskHandler& handler,
                                               const std::string& playlistid, const std::string& cuid) {
    sendUncached(
        owner, handler,
        std::string(kCatalogueURL) + "?act=delMultiPlayList" + "&playlistid=" + playlistid + "&cuid=" + cuid);
}

void ApiMusicTaskHelper::doSearch(engine::Ref* owner, const ApiTaskHandler& handler,
                                  const std::string& devicecode, const std::string& userid,
                                  const std::string& csid, const std::string& platformtype,
                                  const std::string& keyword, int start, int limitcount) {
    sendCached(owner, handler,
               searchUrl(devicecode, userid, csid, platformtype, "", keyword, start, limitcount),
               searchKey("doSearch", devicecode, userid, platformtype, keyword, start, limitcount));
}

void ApiMusicTaskHelper::doGetSearchSinger(engine::Ref* owner, const ApiTaskHandler& handler,
                                           const std::string& devicecode, const std::string& userid,
                                           const std::string& csid, const std::string& platformtype,
                                           const std::string& keyword, int start, int limitcount) {
    sendCached(owner, handler,
               searchUrl(devicecode, userid, csid, platformtype, "singer", keyword, start, limitcount),
               searchKey("doGetSearchSinger", devicecode, userid, platformtype, keyword, start, limitcount));
}

void ApiMusicTaskHelper::doGetSearchAlbum(engine::Ref* owner, const ApiTaskHandler& handler,
                                          const std::string& devicecode, const std::string& userid,
                                          const std::string& csid, const std::string& platformtype,
                                          const std::string& keyword, int start, int limitcount) {
    sendCached(owner, handler,
               searchUrl(devicecode, userid, csid, platformtype, "album", keyword, start, limitcount),
               searchKey("doGetSearchAlbum", devicecode, userid, platformtype, keyword, start, limitcount));
}

void ApiMusicTaskHelper::doGetSearchSong(engine::Ref* owner, const ApiTaskHandler& handler,
                                         const std::string& devicecode, const std::string& userid,
                                         const std::string& csid, const std::string& platformtype,
                                         const std::string& keyword, int start, int limitcount) {
    sendCached(owner, handler,
               searchUrl(devicecode, userid, csid, platformtype, "song", keyword, start, limitcount),
               searchKey("doGetSearchSong", devicecode, userid, platformtype, keyword, start, limitcount));
}
