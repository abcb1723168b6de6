#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace service {

// Rows of the generated catalogue as the answers need them, joined with their singer and album.

struct SingerRecord {
    int64_t id = 0;
    std::string code;
    std::string name;
    std::string description;
};

enum class CoverStyle { Png = 0, PngWithQuery = 1, Gif = 2 };

struct AlbumRecord {
    int64_t id = 0;
    std::string code;
    std::string name;
    std::string description;
    std::string released;
    std::string language;
    CoverStyle cover = CoverStyle::Png;
    SingerRecord singer;
};

struct SongRecord {
    int64_t id = 0;
    std::string code;
    std::string productCode;
    std::string name;
    int seq = 0;
    AlbumRecord album;
};

struct MusicVideoRecord {
    int64_t id = 0;
    std::string productCode;
    std::string name;
    SingerRecord singer;
};

struct ConcertClipRecord {
    std::string productCode;
    std::string name;
    std::string section;
    SingerRecord singer;
};

struct EventContentRecord {
    std::optional<SongRecord> song;         // an audio content
    std::optional<MusicVideoRecord> video;  // a video content
    std::string message;
};

struct EventRecord {
    int64_t id = 0;
    std::string code;
    std::string type;
    std::string title;
    std::string date;
    std::string text;
    std::vector<std::string> prizes;
    std::vector<EventContentRecord> contents;
};

// One page of search results and the number of all matches.
template <typename T>
struct SearchPage {
    int total = 0;
    std::vector<T> items;
};

}  // namespace service
