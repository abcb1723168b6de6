#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: premultiplied ARGB pixels in native byte order, rows top to bottom, ready
// to become a Cairo image surface. Decodes PNG (libpng) and JPEG (libjpeg); GIF data is only
// recognised, since the host converts GIF pictures to PNG before they are shown.
class Image {
public:
    enum class Format { Unknown, Png, Jpeg, Gif };

    // The format named by the data's signature; says nothing about whether the rest is sound.
    static Format detectFormat(const std::string& bytes);
    static bool isGif(const std::string& bytes) { return detectFormat(bytes) == Format::Gif; }
    // True only when the bytes decode completely as PNG or JPEG; downloaded bytes are checked
    // with this before they are kept as a picture.
    static bool isDecodable(const std::string& bytes);

    // False, leaving the image empty, when the data is not a complete PNG or JPEG.
    bool initWithData(const std::string& bytes);
    bool initWithFile(const std::string& path);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_pixels.empty(); }
    const std::vector<uint32_t>& pixels() const { return m_pixels; }  // width * height values

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};

}  // namespace engine
