/*
 * Turns the JSON items of the catalogue service's answers into the song, album, video and singer
 * records that screens use. Each record builder reads its item field by field through the small
 * readers, so an item with gaps still gives a record, with those fields blank. arrayOf() and
 * objectsOf() pick the lists out of an answer: the first hands back a reference into it, the
 * second copies. Key spelling differs between kinds of answer ("AlbumCode" against "albumcode"),
 * which is why search items have builders of their own.
 */
#include "screens/common/AnswerFields.h"

#include "framework/FUtils.h"

namespace AnswerFields {

std::string stringOf(const Json::Value& item, const char* key) {
    std::string value;
    FUtils::JSON::parse(item, key, value);
    return value;
}

int numberOf(const Json::Value& item, const char* key) {
    // Set before parsing, so this 0 is the result whenever the parse leaves the variable
    // untouched.
    int value = 0;
    FUtils::JSON::parse(item, key, value);
    return value;
}

const Json::Value& arrayOf(const Json::Value& answer, const char* key) {
    // Static because a reference to it is returned; a local value would be gone by the time the
    // caller read it.
    static const Json::Value kEmpty(Json::arrayValue);
    if (!answer.isObject()) {
        return kEmpty;
    }
    // find() takes the key as a begin and end pointer and gives null for an absent key. The
    // returned reference points into the answer, so it must not outlive it.
    const Json::Value* member = answer.find(key, key + std::char_traits<char>::length(key));
    return member && member->isArray() ? *member : kEmpty;
}

AlbumSongData albumSongOf(const Json::Value& item) {
    AlbumSongData song;
    song.songSeq = stringOf(item, "SongSeq");
    song.productCode = stringOf(item, "ProductCode");
    song.image = stringOf(item, "Image");
    song.songName = stringOf(item, "SongName");
    song.albumName = stringOf(item, "AlbumName");
    song.albumCode = stringOf(item, "AlbumCode");
    song.albumId = stringOf(item, "AlbumId");
    song.href = stringOf(item, "href");
    song.singerName = stringOf(item, "SingerName");
    song.singerId = stringOf(item, "SingerId");
    song.songCode = stringOf(item, "SongCode");
    return song;
}

AlbumData wallAlbumOf(const Json::Value& item) {
    AlbumData album;
    album.albumId = stringOf(item, "AlbumId");
    album.albumCode = stringOf(item, "AlbumCode");
    album.albumDesp = stringOf(item, "albumDesp");
    album.albumName = stringOf(item, "AlbumName");
    album.singerName = stringOf(item, "SingerName");
    album.singerId = stringOf(item, "SingerId");
    // Copied from the record, so it has to follow the line that reads the album id.
    album.image = album.albumId;
    return album;
}

VideoData musicVideoOf(const Json::Value& item) {
    VideoData video;
    video.section = stringOf(item, "Section");
    video.productCode = stringOf(item, "ProductCode");
    video.image = stringOf(item, "Image");
    video.length = numberOf(item, "Length");
    video.productName = stringOf(item, "ProductName");
    video.href = stringOf(item, "href");
    video.singerName = stringOf(item, "SingerName");
    // Read as a number here, while the song and wall album builders read the same key as text.
    video.singerId = numberOf(item, "SingerId");
    return video;
}

std::vector<Json::Value> objectsOf(const Json::Value& answer, const char* key) {
    std::vector<Json::Value> objects;
    // The object test comes first because looking up a text key on an array or a number is an
    // error in JsonCpp. For [{"a":1}, 5, {"b":2}] the result holds two objects, in their original
    // order.
    if (answer.isObject() && answer[key].isArray()) {
        for (const Json::Value& item : answer[key]) {
            if (item.isObject()) {
                objects.push_back(item);
            }
        }
    }
    return objects;
}

}  // namespace AnswerFields

namespace AnswerFields {

namespace {

// The member as a text, or the first element of it when it is an array of texts.
std::string firstTextOf(const Json::Value& item, const char* key) {
    if (!item.isObject()) {
        return std::string();
    }
    const Json::Value& member = item[key];
    if (member.isString()) {
        return member.asString();
    }
    // The emptiness test guards the element access: ["A1","A2"] gives "A1", while [] and [7] give
    // an empty text.
    return member.isArray() && !member.empty() && member[0u].isString() ? member[0u].asString()
                                                                        : std::string();
}

}  // namespace

SingerData searchSingerOf(const Json::Value& item) {
    SingerData singer;
    singer.singerCode = stringOf(item, "singercode");
    singer.singerName = stringOf(item, "singername");
    singer.imageCode = stringOf(item, "imagecode");
    return singer;
}

AlbumData searchAlbumOf(const Json::Value& item) {
    AlbumData album;
    album.albumName = stringOf(item, "albumname");
    album.albumCode = stringOf(item, "albumcode");
    album.singerName = stringOf(item, "singername");
    album.image = album.albumCode;
    return album;
}

AlbumSongData searchSongOf(const Json::Value& item) {
    AlbumSongData song;
    song.albumCode = firstTextOf(item, "albumcodelist");
    // An empty first text in the list counts as no code, so ["", "A2"] also goes on to
    // "albumcode".
    if (song.albumCode.empty()) {
        song.albumCode = firstTextOf(item, "albumcode");
    }
    song.albumId = stringOf(item, "albumid");
    song.songName = stringOf(item, "songname");
    song.songCode = stringOf(item, "songcode");
    song.productCode = stringOf(item, "productcode");
    if (song.productCode.empty()) {
        song.productCode = song.songCode;
    }
    song.singerName = stringOf(item, "singername");
    const Json::Value& urls = arrayOf(item, "urllist");
    if (!urls.empty() && urls[0u].isObject()) {
        song.href = stringOf(urls[0u], "url");
    }
    // Must stay after the fallback above, or an album code found under "albumcode" would not reach
    // the image.
    song.image = song.albumCode;
    return song;
}

}  // namespace AnswerFields
