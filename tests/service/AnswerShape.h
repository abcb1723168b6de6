/*
 * Describes JSON answers as lists of member names with expected types and compares real answers
 * with them through Google Test. expectItems() goes through an array and hands each element to
 * expectShape(), which asks hasKind() about one member at a time. The shapes are constants that
 * including files share. urlEncoded() stands apart and prepares values for query strings.
 */
#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <initializer_list>
#include <set>
#include <string>

// The members the client's screens read from each answer, and checks that an answer has them with
// the types they are read as.
namespace service::testing {

// TextOrNumber is for members that may arrive in either form, such as SingerId in
// kEventContentShape.
enum class Kind { Text, Number, Array, Object, TextOrNumber };

// The name is a borrowed pointer, so it has to outlive the shape; the tables below use string
// literals.
struct Member {
    const char* name;
    Kind kind;
};

using Shape = std::initializer_list<Member>;

// Null matches none of the kinds, so a member that is present but null counts as wrong.
inline bool hasKind(const Json::Value& value, Kind kind) {
    switch (kind) {
        case Kind::Text:
            return value.isString();
        case Kind::Number:
            // isInt() also demands that the value fits an int: 3000000000 would be refused
            // although it is a number.
            return value.isInt();
        case Kind::Array:
            return value.isArray();
        case Kind::Object:
            return value.isObject();
        case Kind::TextOrNumber:
            return value.isString() || value.isInt();
    }
    // Reached only with a value outside the enumerators. The switch has no default, so compilers
    // can warn when a new kind is not handled.
    return false;
}

// Members beyond the shape are ignored, so an answer may grow without failing. A failed ASSERT
// leaves this function only, not the calling test, and it requires the return type void.
inline void expectShape(const Json::Value& object, Shape members, const std::string& where) {
    ASSERT_TRUE(object.isObject()) << where;
    for (const Member& member : members) {
        // Names are matched with their case: kAlbumShape asks for "albumDesp" but kSongShape for
        // "AlbumDesp". Presence is tested first so that a missing member is not looked up.
        EXPECT_TRUE(object.isMember(member.name) && hasKind(object[member.name], member.kind))
            << where << ": member " << member.name << " missing or of the wrong type";
    }
}

// Each item of a non-empty array has the members.
inline void expectItems(const Json::Value& array, Shape members, const std::string& where) {
    ASSERT_TRUE(array.isArray()) << where;
    // An empty array would run through the loop without a single check and look like a success.
    ASSERT_FALSE(array.empty()) << where;
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        // The index is added to the label, so a failure reads for example "songs[3]: member Image
        // missing or of the wrong type".
        expectShape(array[i], members, where + "[" + std::to_string(i) + "]");
    }
}

// The array behind an initializer list lives as long as the list object it initializes, here the
// whole program. A Shape returned from a function would be left pointing at a dead array.
inline const Shape kAlbumShape = {
    {"AlbumId", Kind::Text},   {"AlbumCode", Kind::Text},  {"albumDesp", Kind::Text}, {"Image", Kind::Text},
    {"AlbumName", Kind::Text}, {"SingerName", Kind::Text}, {"SingerId", Kind::Text}};
inline const Shape kSongShape = {
    {"SongSeq", Kind::Text},    {"DataType", Kind::Text}, {"ProductCode", Kind::Text},
    {"Image", Kind::Text},      {"SongName", Kind::Text}, {"AlbumName", Kind::Text},
    {"AlbumCode", Kind::Text},  {"AlbumId", Kind::Text},  {"href", Kind::Text},
    {"SingerName", Kind::Text}, {"SingerId", Kind::Text}, {"SongCode", Kind::Text},
    {"AlbumDesp", Kind::Text}};
inline const Shape kSingerAlbumShape = {
    {"AlbumId", Kind::Text}, {"AlbumCode", Kind::Text}, {"AlbumName", Kind::Text}, {"AlbumDesp", Kind::Text},
    {"Image", Kind::Text},   {"DataType", Kind::Text},  {"SingerName", Kind::Text}};
inline const Shape kAlbumInfoShape = {
    {"AlbumDesp", Kind::Text}, {"AlbumName", Kind::Text}, {"SingerName", Kind::Text}, {"Image", Kind::Text}};
inline const Shape kImageShape = {{"180X180TILES", Kind::Text}, {"180X180INTRO", Kind::Text},
                                  {"150X150ALBUM", Kind::Text}, {"150X150ARTIST", Kind::Text},
                                  {"150X150LIST", Kind::Text},  {"50X50ARTIST", Kind::Text},
                                  {"180X180LIST", Kind::Text},  {"150X150INTRO", Kind::Text}};
inline const Shape kMusicVideoShape = {{"Section", Kind::Text},     {"ProductCode", Kind::Text},
                                       {"Image", Kind::Text},       {"Length", Kind::Number},
                                       {"ProductName", Kind::Text}, {"href", Kind::Text},
                                       {"SingerName", Kind::Text},  {"SingerId", Kind::Number}};
// Much the same members as in kMusicVideoShape, but starting in lower case and with url in place
// of href, so the two shapes cannot stand in for each other.
inline const Shape kConcertShape = {{"section", Kind::Text},     {"productCode", Kind::Text},
                                    {"previewImg", Kind::Text},  {"length", Kind::Number},
                                    {"productName", Kind::Text}, {"url", Kind::Text},
                                    {"singerName", Kind::Text}};
// Kind::Array says nothing about the elements; the items of an array member need an expectItems()
// call of their own.
inline const Shape kEventShape = {
    {"EventCode", Kind::Text},    {"ServiceTitle", Kind::Text}, {"EventType", Kind::Text},
    {"Title", Kind::Text},        {"EventDate", Kind::Text},    {"EventText", Kind::Text},
    {"OutsideImage", Kind::Text}, {"InsideImage", Kind::Text},  {"CrossBanner", Kind::Text},
    {"EventImage1", Kind::Text},  {"EventImage2", Kind::Text},  {"EventImage3", Kind::Text},
    {"EventPrize", Kind::Array},  {"EventContent", Kind::Array}};
inline const Shape kEventContentShape = {{"ProductCode", Kind::Text},     {"SongName", Kind::Text},
                                         {"AlbumCode", Kind::Text},       {"SingerName", Kind::Text},
                                         {"SongCode", Kind::Text},        {"AlbumDesp", Kind::Text},
                                         {"AlbumId", Kind::Text},         {"ProductName", Kind::Text},
                                         {"Image", Kind::Text},           {"Msg", Kind::Text},
                                         {"AlbumName", Kind::Text},       {"href", Kind::Text},
                                         {"SingerId", Kind::TextOrNumber}};
inline const Shape kPlaylistShape = {{"PlayListId", Kind::Text},
                                     {"ListName", Kind::Text},
                                     {"ListDesp", Kind::Text},
                                     {"ListDesp2", Kind::Text}};
// AlbumId and SingerId are numbers here but text in kSongShape, so playlist songs need their own
// shape.
inline const Shape kPlaylistSongShape = {{"AlbumId", Kind::Number},   {"DataType", Kind::Text},
                                         {"ProductCode", Kind::Text}, {"SongName", Kind::Text},
                                         {"href", Kind::Text},        {"SingerName", Kind::Text},
                                         {"SingerId", Kind::Number},  {"SongCode", Kind::Text}};
inline const Shape kSearchSingerShape = {
    {"singercode", Kind::Text}, {"singername", Kind::Text}, {"imagecode", Kind::Text}};
inline const Shape kSearchAlbumShape = {{"albumname", Kind::Text},
                                        {"albumcode", Kind::Text},
                                        {"imagecode", Kind::Text},
                                        {"singername", Kind::Text}};
// albumcode is an array here, while kSearchAlbumShape has a text under the same name.
inline const Shape kSearchSongShape = {{"songname", Kind::Text},       {"songcode", Kind::Text},
                                       {"singername", Kind::Text},     {"albumcode", Kind::Array},
                                       {"albumcodelist", Kind::Array}, {"albumid", Kind::Text},
                                       {"productcode", Kind::Text},    {"urllist", Kind::Array}};
inline const Shape kAccountStatusShape = {{"resultcode", Kind::Text}, {"message", Kind::Text}};
inline const Shape kDeviceShape = {{"deviceid", Kind::Number}, {"devicecode", Kind::Text}};
// An empty string is still text, so the empty e-mail of a guest fits.
inline const Shape kUserShape = {{"cuid", Kind::Text}, {"accounttype", Kind::Text}, {"email", Kind::Text}};

// Percent-encodes as the client's URL encoder does.
inline std::string urlEncoded(const std::string& text) {
    std::string out;
    // The unsigned type matters: bytes of UTF-8 text above 127 would be negative as plain char,
    // which isalnum() must not be given.
    for (unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char buffer[4];
            // Upper-case digits, padded to two: '@' is byte 0x40 and becomes %40, a blank becomes
            // %20 and not a plus sign.
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

}  // namespace service::testing
