// Arbitrary bytes through the picture decoder that checks every download.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/textures/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::Image image;
    bool decoded = image.initWithData(bytes);
    if (decoded != engine::Image::isDecodable(bytes)) {
        __builtin_trap();  // the check and the decoder must agree on every input
    }
    if (decoded && image.pixels().size() != static_cast<size_t>(image.width()) * image.height()) {
        __builtin_trap();
    }
    return 0;
}
