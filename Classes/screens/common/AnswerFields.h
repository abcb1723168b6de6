#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "session/CatalogueRecords.h"

// Reading the fields of the catalogue service's answers: a missing or mistyped field reads as
// empty or zero, so one odd item never fails a whole answer.
namespace AnswerFields {

std::string stringOf(const Json::Value& item, const char* key);
int numberOf(const Json::Value& item, const char* key);
// The array under `key`, or an empty one when `answer` is not an object or has no array there.
const Json::Value& arrayOf(const Json::Value& answer, const char* key);
// A song of an album answer ("getAlbumSong") from its item.
AlbumSongData albumSongOf(const Json::Value& item);
// An album of a wall answer ("getNewAlbum", "getHotAlbum"); tiles find their covers by album
// id, so the image holds the album id.
AlbumData wallAlbumOf(const Json::Value& item);
// A music video of a music-video answer ("getOnlineMV") from its item.
VideoData musicVideoOf(const Json::Value& item);
// The objects of the answer's array `key`; anything else in it is skipped.
std::vector<Json::Value> objectsOf(const Json::Value& answer, const char* key);

// Items of the search answers ("singerlist", "albumlist", "songlist").
SingerData searchSingerOf(const Json::Value& item);
// The album's cover is found by its code: the image is the album code.
AlbumData searchAlbumOf(const Json::Value& item);
// The album code is the first text of "albumcodelist" (or of "albumcode", or "albumcode" as a
// text), empty when there is none; the product code falls back to the song code; the stream
// reference is the "url" of the first element of "urllist"; the image is the album code.
AlbumSongData searchSongOf(const Json::Value& item);

}  // namespace AnswerFields
