// Big5 to UTF-8 over arbitrary bytes: never reads or writes out of bounds, and answers either ""
// (a broken sequence) or well-formed UTF-8 that converts back to Big5.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Utf8.h"
#include "framework/FUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string big5(reinterpret_cast<const char*>(data), size);
    std::string utf8 = FUtils::String::AnsiToUtf8(big5);
    if (utf8.empty()) {
        return 0;
    }
    if (!engine::isWellFormedUtf8(utf8) || utf8.size() > 4 * big5.size()) {
        std::abort();
    }
    // What Big5 decoded to, Big5 can encode again.
    if (FUtils::String::strConv(utf8, "big5", "utf-8").empty()) {
        std::abort();
    }
    return 0;
}
