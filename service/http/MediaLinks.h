#pragma once

#include <string>

#include "catalogue/CatalogueRecords.h"

namespace service {

// Builds the picture and stream addresses put into answers. Every address names something the server
// draws or plays (see PictureMaker, ToneMaker, AviClipMaker); the last path segment is unique per
// picture because the client stores pictures under that name.
class MediaLinks {
public:
    explicit MediaLinks(std::string base) : m_base(std::move(base)) {}  // "http://127.0.0.1:18480"

    const std::string& base() const { return m_base; }

    std::string albumCover(const AlbumRecord& album, int side) const;
    std::string singerPicture(const SingerRecord& singer, int side) const;
    std::string eventPicture(const EventRecord& event, const std::string& slot, int width, int height,
                             bool gif) const;
    std::string videoPicture(const std::string& productCode, int side) const;
    std::string songStream(const std::string& productCode, const std::string& cuid) const;
    std::string videoStream(const std::string& productCode, const std::string& cuid) const;

private:
    std::string m_base;
};

}  // namespace service
