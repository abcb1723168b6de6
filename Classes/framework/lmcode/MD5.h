#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lmcode {

// The MD5 message digest of RFC 1321. Feed bytes with update(), close with finalize() (once;
// later calls and later updates do nothing), read the digest with hexdigest().
class MD5 {
public:
    MD5();
    explicit MD5(const std::string& text);  // update with the whole text, then finalize

    void update(const unsigned char* bytes, size_t length);
    void update(const char* bytes, size_t length);
    MD5& finalize();
    // The 16 digest bytes as 32 lower-case hexadecimal digits; "" before finalize().
    std::string hexdigest() const;

private:
    void transform(const uint8_t block[64]);

    uint32_t m_state[4];
    uint64_t m_byteCount = 0;  // bytes fed so far
    uint8_t m_buffer[64];      // the incomplete block
    uint8_t m_digest[16];
    bool m_finalized = false;
};

// The digest of the text as 32 lower-case hexadecimal digits.
std::string md5(const std::string& text);

}  // namespace lmcode
