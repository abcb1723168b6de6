/*
 * Computes an MD5 digest over bytes supplied in pieces and renders it as 32 lowercase hexadecimal
 * digits. update hands whole 64-byte blocks to transform, which folds each into the four words of
 * m_state, and keeps the remainder in m_buffer for the next call. finalize sends the padding and
 * length down the same path, then copies the state into m_digest for hexdigest to read. Input
 * after finalize is ignored, and hexdigest returns an empty string before it.
 */
#include "framework/lmcode/MD5.h"

#include <algorithm>
#include <cstring>

namespace lmcode {
namespace {

// Per-round shift amounts and the sine-derived constants T[i] = floor(2^32 * |sin(i + 1)|).
constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// count must stay within 1 to 31, since a shift by 32 is undefined; kShift holds 4 to 23.
uint32_t rotateLeft(uint32_t value, uint32_t count) {
    return (value << count) | (value >> (32 - count));
}

}  // namespace

MD5::MD5() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, m_buffer{}, m_digest{} {}

MD5::MD5(const std::string& text) : MD5() {
    update(text.data(), text.size());
    finalize();
}

void MD5::update(const char* bytes, size_t length) {
    update(reinterpret_cast<const unsigned char*>(bytes), length);
}

void MD5::update(const unsigned char* bytes, size_t length) {
    if (m_finalized) {
        return;
    }
    // The fill level of m_buffer is not stored but follows from the byte count, so it must be read
    // before the count grows. With 60 bytes held and 10 arriving, 4 complete the block and 6 end
    // up in the buffer.
    size_t buffered = static_cast<size_t>(m_byteCount % 64);
    m_byteCount += length;
    size_t offset = 0;
    if (buffered > 0) {
        size_t take = std::min(length, 64 - buffered);
        std::memcpy(m_buffer + buffered, bytes, take);
        offset = take;
        if (buffered + take < 64) {
            return;
        }
        transform(m_buffer);
    }
    for (; offset + 64 <= length; offset += 64) {
        transform(bytes + offset);
    }
    std::memcpy(m_buffer, bytes + offset, length - offset);
}

MD5& MD5::finalize() {
    if (m_finalized) {
        return *this;
    }
    // Pad with one 1 bit and zeros to 56 bytes modulo 64, then the message length in bits,
    // least significant byte first.
    uint64_t bitCount = m_byteCount * 8;
    uint8_t padding[72] = {0x80};
    size_t buffered = static_cast<size_t>(m_byteCount % 64);
    // Leaves 8 bytes of the last block for the length: 3 buffered bytes take 53 of padding, while
    // 60 take 60 and spill into a second block. The longest case, 56 buffered, takes 64.
    size_t paddingLength = buffered < 56 ? 56 - buffered : 120 - buffered;
    uint8_t length[8];
    for (int index = 0; index < 8; ++index) {
        length[index] = static_cast<uint8_t>(bitCount >> (8 * index));
    }
    // This call advances m_byteCount, so the bit count and the padding length had to be taken
    // beforehand.
    update(padding, paddingLength);
    update(length, sizeof(length));
    for (int word = 0; word < 4; ++word) {
        for (int index = 0; index < 4; ++index) {
            m_digest[word * 4 + index] = static_cast<uint8_t>(m_state[word] >> (8 * index));
        }
    }
    // Set only now, because update returns at once when the flag is set and would have dropped the
    // padding.
    m_finalized = true;
    return *this;
}

std::string MD5::hexdigest() const {
    if (!m_finalized) {
        return "";
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (uint8_t byte : m_digest) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0f]);
    }
    return hex;
}

void MD5::transform(const uint8_t block[64]) {
    uint32_t words[16];
    for (int index = 0; index < 16; ++index) {
        // Assembled byte by byte as little-endian, so the result does not depend on the host's
        // byte order or the block's alignment.
        words[index] = static_cast<uint32_t>(block[index * 4]) |
                       static_cast<uint32_t>(block[index * 4 + 1]) << 8 |
                       static_cast<uint32_t>(block[index * 4 + 2]) << 16 |
                       static_cast<uint32_t>(block[index * 4 + 3]) << 24;
    }
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (uint32_t step = 0; step < 64; ++step) {
        uint32_t mixed;
        uint32_t word;
        switch (step / 16) {
            case 0:
                mixed = (b & c) | (~b & d);
                word = step;
                break;
            case 1:
                mixed = (d & b) | (~d & c);
                // Each round reads all 16 words in its own order; here steps 16, 17 and 18 take
                // words 1, 6 and 11.
                word = (5 * step + 1) % 16;
                break;
            case 2:
                mixed = b ^ c ^ d;
                word = (3 * step + 5) % 16;
                break;
            default:
                mixed = c ^ (b | ~d);
                word = (7 * step) % 16;
                break;
        }
        // The unsigned sums wrap modulo 2^32, as the algorithm requires.
        uint32_t next = b + rotateLeft(a + mixed + kSine[step] + words[word], kShift[step]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

std::string md5(const std::string& text) {
    return MD5(text).hexdigest();
}

}  // namespace lmcode
