/*
 * Converts the now-playing list to a tagged JSON text and back. One table of members drives both
 * directions, so what encodeList() writes is what readSong() looks for. Decoding checks the text
 * from the outside in (syntax, format tag, song count, then each song) and hands over the result
 * only when all of it has passed.
 */
#include "session/SavedPlayback.h"

#include <json/reader.h>
#include <json/writer.h>

namespace SavedPlayback {

namespace {

// Pairs a JSON member name with the song field it fills, through a pointer to member, so one loop
// can serve all the fields.
struct Field {
    const char* member;
    std::string NowPlayingListData::*value;
};
// A song field missing from this table is neither stored nor restored. Renaming a member makes
// lists already stored read as if they lacked it.
const Field kFields[] = {
    {"songName", &NowPlayingListData::songName},   {"productCode", &NowPlayingListData::productCode},
    {"albumId", &NowPlayingListData::albumId},     {"albumName", &NowPlayingListData::albumName},
    {"albumCode", &NowPlayingListData::albumCode}, {"songCode", &NowPlayingListData::songCode},
    {"singerId", &NowPlayingListData::singerId},   {"singerName", &NowPlayingListData::singerName},
    {"albumRef", &NowPlayingListData::albumRef},   {"href", &NowPlayingListData::href},
    {"mediaType", &NowPlayingListData::mediaType},
};

bool readSong(const Json::Value& stored, NowPlayingListData& song, std::string& reason) {
    if (!stored.isObject()) {
        reason = "a song is not an object";
        return false;
    }
    for (const Field& field : kFields) {
        const Json::Value& value = stored[field.member];
        // A missing member reads as null and is let through; asString() then turns it into an
        // empty text. A number such as 12 is refused, not converted.
        if (!value.isNull() && !value.isString()) {
            reason = std::string("a song's ") + field.member + " is not a text";
            return false;
        }
        song.*field.value = value.asString();
    }
    // These two may pass the loop above as empty texts, so they are checked once all fields are
    // read.
    if (song.productCode.empty() || song.href.empty()) {
        reason = "a song has no product code or no stream address";
        return false;
    }
    return true;
}

}  // namespace

std::string encodeList(const std::vector<NowPlayingListData>& songs) {
    Json::Value list(Json::objectValue);
    list["format"] = kFormat;
    Json::Value& stored = list["songs"] = Json::Value(Json::arrayValue);
    for (const NowPlayingListData& song : songs) {
        Json::Value entry(Json::objectValue);
        for (const Field& field : kFields) {
            entry[field.member] = song.*field.value;
        }
        stored.append(entry);
    }
    return Json::FastWriter().write(list);
}

bool decodeList(const std::string& text, size_t maxSongs, std::vector<NowPlayingListData>& songs,
                std::string& reason) {
    songs.clear();
    Json::Value list;
    try {
        if (!Json::Reader().parse(text, list, false)) {
            reason = "not JSON";
            return false;
        }
    } catch (const Json::Exception&) {
        reason = "not JSON";  // nesting deeper than the reader takes
        return false;
    }
    // The object test comes first because looking up a member by name in an array or a number
    // raises an error in JsonCpp.
    if (!list.isObject() || !list["format"].isString() || list["format"].asString() != kFormat) {
        reason = "not a list of this client";
        return false;
    }
    const Json::Value& stored = list["songs"];
    // A missing "songs" is null, hence not an array. With maxSongs 100, a list of 100 passes and
    // one of 101 is refused whole, not shortened.
    if (!stored.isArray() || stored.size() > maxSongs) {
        reason = "no songs, or more than a list holds";
        return false;
    }
    // Songs are read into a separate vector and swapped in at the end, so a bad third song does
    // not leave the first two in `songs`.
    std::vector<NowPlayingListData> read(stored.size());
    for (Json::ArrayIndex i = 0; i < stored.size(); ++i) {
        if (!readSong(stored[i], read[i], reason)) {
            return false;
        }
    }
    songs.swap(read);
    return true;
}

}  // namespace SavedPlayback
