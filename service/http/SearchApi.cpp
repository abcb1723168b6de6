/*
 * Answers a search by turning the query into a keyword, an offset and a limit, asking the
 * catalogue for one page per kind of result, and writing each page as a JSON list. Bad paging
 * values are replaced or clamped rather than refused; an unknown type is the one input answered
 * with an error. The list builders only format what the catalogue returned, with addresses from
 * MediaLinks, while the totals come from the pages themselves.
 */
#include "http/SearchApi.h"

#include <algorithm>
#include <climits>

#include "catalogue/CatalogueStore.h"

namespace service {

namespace {

Json::Value singerList(const SearchPage<SingerRecord>& page, const MediaLinks& links) {
    Json::Value list(Json::arrayValue);
    for (const SingerRecord& singer : page.items) {
        Json::Value item;
        item["singercode"] = singer.code;
        item["singername"] = singer.name;
        item["singerid"] = std::to_string(singer.id);
        // The picture the singer-image answer names first, so the client finds what it downloads.
        item["imagecode"] = links.singerPicture(singer, 180);
        list.append(item);
    }
    return list;
}

Json::Value albumList(const SearchPage<AlbumRecord>& page, const MediaLinks& links) {
    Json::Value list(Json::arrayValue);
    for (const AlbumRecord& album : page.items) {
        Json::Value item;
        item["albumname"] = album.name;
        item["albumcode"] = album.code;
        item["albumid"] = std::to_string(album.id);
        item["imagecode"] = links.albumCover(album, 150);
        item["singername"] = album.singer.name;
        list.append(item);
    }
    return list;
}

Json::Value songList(const SearchPage<SongRecord>& page, const MediaLinks& links, const std::string& userId) {
    Json::Value list(Json::arrayValue);
    for (const SongRecord& song : page.items) {
        Json::Value item;
        item["songname"] = song.name;
        item["songcode"] = song.code;
        item["singername"] = song.album.singer.name;
        item["albumname"] = song.album.name;
        item["albumid"] = std::to_string(song.album.id);
        item["productcode"] = song.productCode;
        // The combined search reads "albumcodelist", the song search "albumcode": both carry the code.
        Json::Value codes(Json::arrayValue);
        codes.append(song.album.code);
        item["albumcode"] = codes;
        item["albumcodelist"] = codes;
        Json::Value url;
        // A request without a userid still gets a complete address, since MediaLinks writes "0"
        // for an empty cuid.
        url["url"] = links.songStream(song.productCode, userId);
        // Appending to the new, null member makes it an array, here of one entry.
        item["urllist"].append(url);
        list.append(item);
    }
    return list;
}

// The 1-based position of the first result asked for; values below 1 (or none) mean 1. A position
// with more digits than a number holds is still a position past every result, never the first one.
long long firstPosition(const QueryParams& query) {
    // Reads the text rather than number(), which gives none both for "abc" and for a 19-digit
    // value; here the first has to mean 1 and the second a position past the end.
    std::string digits = query.get("start");
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        return 1;
    }
    // Leading zeros go first, so that only significant digits count towards the limit below:
    // "0021" becomes "21". For "000" the search finds nothing, min() picks the full size and the
    // text ends up empty, which gives 1.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > 18) {
        return LLONG_MAX;
    }
    return std::max(1LL, digits.empty() ? 0LL : std::stoll(digits));
}

}  // namespace

ApiAnswer SearchApi::handle(const QueryParams& query, const MediaLinks& links) {
    std::string type = query.get("type");
    // An empty type asks for all three kinds. The check comes before any search, so a wrong type
    // costs no catalogue work.
    if (!type.empty() && type != "singer" && type != "album" && type != "song") {
        Json::Value error;
        error["status"] = "UNKNOWN_TYPE";
        return ApiAnswer{400, error};
    }
    long long first = firstPosition(query);
    // No catalogue holds INT_MAX matches, so a larger offset is as empty as the real one.
    int offset = static_cast<int>(std::min<long long>(first - 1, INT_MAX));
    // Missing, zero, non-numeric or over-long values give the default of 10, and larger ones are
    // cut to 100: "25" stays 25, "250" becomes 100. The minimum is taken before the cast, so the
    // value fits an int.
    std::optional<long long> requested = query.number("limitcount");
    int limit = requested && *requested > 0 ? static_cast<int>(std::min<long long>(*requested, kMaxLimit))
                                            : kDefaultLimit;
    std::string keyword = query.get("keyword");

    Json::Value response;
    response["keyword"] = keyword;
    // The position is echoed unclamped, unlike the offset. The cast names the exact JSON integer
    // type, because a long long is ambiguous among the Json::Value constructors where Int64 is a
    // long.
    response["start"] = static_cast<Json::Int64>(first);
    response["limitcount"] = limit;
    if (type.empty() || type == "singer") {
        SearchPage<SingerRecord> page = m_catalogue.searchSingers(keyword, offset, limit);
        response["singernumfound"] = page.total;
        response["singerlist"] = singerList(page, links);
        // With a single type the list is repeated under "resultlist", a name that does not depend
        // on the type; a combined search leaves it out, as it has three lists.
        if (!type.empty()) {
            response["resultlist"] = response["singerlist"];
        }
    }
    if (type.empty() || type == "album") {
        SearchPage<AlbumRecord> page = m_catalogue.searchAlbums(keyword, offset, limit);
        response["albumnumfound"] = page.total;
        response["albumlist"] = albumList(page, links);
        if (!type.empty()) {
            response["resultlist"] = response["albumlist"];
        }
    }
    if (type.empty() || type == "song") {
        SearchPage<SongRecord> page = m_catalogue.searchSongs(keyword, offset, limit);
        response["songnumfound"] = page.total;
        response["songlist"] = songList(page, links, query.get("userid"));
        if (!type.empty()) {
            response["resultlist"] = response["songlist"];
            // Only a search for songs alone carries this second copy.
            response["solrsonglist"] = response["songlist"];
        }
    }
    Json::Value answer;
    answer["response"] = response;
    return ApiAnswer{200, answer};
}

}  // namespace service
