// Big5 to UTF-8 over arbitrary bytes: never reads or writes out of bounds, and answers either ""
// (a broken sequence) or well-formed UTF-8 that converts back to Big5.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/FUtils.h"

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isWellFormedUtf8(const std::string& text) {
    size_t index = 0;
    while (index < text.size()) {
        auto byte = static_cast<unsigned char>(text[index]);
        size_t length = byte < 0x80           ? 1
                        : (byte >> 5) == 0x6  ? 2
                        : (byte >> 4) == 0xE  ? 3
                        : (byte >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || index + length > text.size()) {
            return false;
        }
        uint32_t codePoint = length == 1 ? byte : byte & (0x7F >> length);
        for (size_t next = 1; next < length; ++next) {
            auto continuation = static_cast<unsigned char>(text[index + next]);
            if ((continuation & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (continuation & 0x3F);
        }
        static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        index += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string big5(reinterpret_cast<const char*>(data), size);
    std::string utf8 = FUtils::String::AnsiToUtf8(big5);
    if (utf8.empty()) {
        return 0;
    }
    if (!isWellFormedUtf8(utf8) || utf8.size() > 4 * big5.size()) {
        std::abort();
    }
    // What Big5 decoded to, Big5 can encode again.
    if (FUtils::String::strConv(utf8, "big5", "utf-8").empty()) {
        std::abort();
    }
    return 0;
}
