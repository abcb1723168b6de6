/*
 * Turns catalogue records and product codes into the picture and stream addresses that answers
 * carry. Picture names follow the pattern code_WIDTHxHEIGHT.extension, which PictureMaker::draw
 * takes apart again, so the two have to change together. Stream addresses also carry the caller's
 * cuid, reduced by cuidValue.
 */
#include "http/MediaLinks.h"

#include <algorithm>
#include <cctype>

namespace service {

namespace {

std::string sizeSuffix(int width, int height) {
    return "_" + std::to_string(width) + "x" + std::to_string(height);
}

// The cuid goes into the query as it came; anything but letters and digits is left out, so that a
// request cannot shape the addresses it is answered with.
std::string cuidValue(const std::string& cuid) {
    std::string clean;
    std::copy_if(cuid.begin(), cuid.end(), std::back_inserter(clean),
                 [](unsigned char c) { return std::isalnum(c) != 0; });
    // An empty or fully stripped cuid becomes "0", so that the parameter has a value; "a-b&c=1"
    // becomes "abc1".
    return clean.empty() ? "0" : clean;
}

}  // namespace

std::string MediaLinks::albumCover(const AlbumRecord& album, int side) const {
    std::string address = m_base + "/img/album/" + album.code + sizeSuffix(side, side);
    switch (album.cover) {
        case CoverStyle::Gif:
            return address + ".gif";
        case CoverStyle::PngWithQuery:
            return address + ".png?v=2";
        // Leaves the switch for the plain address below, such as /img/album/A1_150x150.png for
        // code A1 and side 150.
        case CoverStyle::Png:
            break;
    }
    return address + ".png";
}

std::string MediaLinks::singerPicture(const SingerRecord& singer, int side) const {
    return m_base + "/img/singer/" + singer.code + sizeSuffix(side, side) + ".jpg";
}

// The slot follows the id with no separator: id 12 and slot "a" give E12a_300x200.png.
// PictureMaker accepts only letters and digits there, at most 24 counting the E and the id.
std::string MediaLinks::eventPicture(const EventRecord& event, const std::string& slot, int width, int height,
                                     bool gif) const {
    return m_base + "/img/event/E" + std::to_string(event.id) + slot + sizeSuffix(width, height) +
           (gif ? ".gif" : ".png");
}

std::string MediaLinks::videoPicture(const std::string& productCode, int side) const {
    return m_base + "/img/video/" + productCode + sizeSuffix(side, side) + ".jpg";
}

std::string MediaLinks::songStream(const std::string& productCode, const std::string& cuid) const {
    return m_base + "/stream/audio/" + productCode + ".wav?cuid=" + cuidValue(cuid);
}

std::string MediaLinks::videoStream(const std::string& productCode, const std::string& cuid) const {
    return m_base + "/stream/video/" + productCode + ".avi?cuid=" + cuidValue(cuid);
}

}  // namespace service
