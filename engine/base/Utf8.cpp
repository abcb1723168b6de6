/*
 * Walks UTF-8 text by whole characters. utf8SequenceLength() does the strict decoding that the
 * validity check and the splitting into characters rely on, while the two functions that find
 * character starts look only at whether a byte is a continuation byte, and so do not validate.
 */
#include "engine/base/Utf8.h"

#include <cstdint>

namespace engine {
namespace {

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

size_t utf8SequenceLength(const std::string& text, size_t index) {
    if (index >= text.size()) {
        return 0;
    }
    auto lead = static_cast<unsigned char>(text[index]);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || index + length > text.size()) {
        return 0;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. E2 82 AC starts as 0x2, then becomes 0x82 and finally 0x20AC.
    uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t next = 1; next < length; ++next) {
        auto continuation = static_cast<unsigned char>(text[index + next]);
        if ((continuation & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (continuation & 0x3F);
    }
    // Indexed by length, the smallest code point that needs that many bytes. C0 80 decodes to 0,
    // below 0x80, and is refused as overlong.
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool scalarValue =
        codePoint >= kSmallest[length] && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
    return scalarValue ? length : 0;
}

bool isWellFormedUtf8(const std::string& text) {
    for (size_t index = 0; index < text.size();) {
        size_t length = utf8SequenceLength(text, index);
        if (length == 0) {
            return false;
        }
        index += length;
    }
    return true;
}

std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (size_t index = 0; index < text.size();) {
        size_t length = utf8SequenceLength(text, index);
        if (length == 0) {
            // Skipping one byte, not a whole sequence, lets a valid character right after a broken
            // one still be found.
            ++index;
            continue;
        }
        characters.push_back(text.substr(index, length));
        index += length;
    }
    return characters;
}

// An index at or past the end comes back unchanged.
size_t utf8CharacterStart(const std::string& text, size_t index) {
    while (index > 0 && index < text.size() && isContinuationByte(text[index])) {
        --index;
    }
    return index;
}

std::vector<size_t> utf8CharacterStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t index = 0; index < text.size(); ++index) {
        if (!isContinuationByte(text[index])) {
            starts.push_back(index);
        }
    }
    return starts;
}

}  // namespace engine
