#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace service {

// One part of a body that a Range header asks for, both ends inside the body.
struct ByteRange {
    std::size_t first;
    std::size_t last;  // inclusive
};

// A range as the HTTP layer parsed it: (first, last) with -1 for an end left open, (-1, n) for the
// last n bytes.
using RequestedRange = std::pair<int64_t, int64_t>;

// The parts to serve of a body of `length` bytes, in the order asked; empty when none were asked.
// None when the request must be answered 416: a part outside the body, parts that overlap (each byte
// is sent at most once, so an answer is never larger than the body and its part headings), or more
// than kMaxRanges parts. An end past the body is cut to the body.
class ByteRanges {
public:
    static constexpr std::size_t kMaxRanges = 8;

    static std::optional<std::vector<ByteRange>> accept(const std::vector<RequestedRange>& requested,
                                                        std::size_t length);
};

}  // namespace service
