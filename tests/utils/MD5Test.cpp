/*
 * Checks lmcode::MD5 and its one-call form lmcode::md5 against known digests. The piecewise test
 * takes the one-call form as its reference for digests built with several updates. The last test
 * pins the order of calls: update, then finalize, then hexdigest.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/lmcode/MD5.h"

namespace {

struct DigestCase {
    std::string text;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const DigestCase kRfc1321Cases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5Test, Rfc1321TestSuite) {
    for (const auto& testCase : kRfc1321Cases) {
        EXPECT_EQ(lmcode::md5(testCase.text), testCase.digest) << '"' << testCase.text << '"';
    }
}

TEST(MD5Test, PieceByPieceEqualsWhole) {
    // Splits at every offset, so the block buffering is crossed in every way (lengths around 55,
    // 56 and 64 bytes take the padding into a second block).
    std::string text;
    for (int index = 0; index < 200; ++index) {
        // The factor 7 is odd, so the 200 bytes all differ even after the cast wraps them at 256;
        // a block used twice or out of order can't go unnoticed.
        text.push_back(static_cast<char>(index * 7 + 3));
    }
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 200u}) {
        std::string whole = lmcode::md5(text.substr(0, length));
        // Runs up to and including length, so the first or the second update is also given zero
        // bytes once.
        for (size_t split = 0; split <= length; ++split) {
            lmcode::MD5 digest;
            digest.update(text.data(), split);
            digest.update(text.data() + split, length - split);
            ASSERT_EQ(digest.finalize().hexdigest(), whole) << "length " << length << " split " << split;
        }
    }
}

TEST(MD5Test, BytesAboveAsciiAndZeros) {
    // The text begins with a zero byte, so without the length of 3 it would be empty.
    EXPECT_EQ(lmcode::md5(std::string("\x00\xff\x80", 3)), "4fd64cb80c3f86e1e9d0f559af8b370f");
    EXPECT_EQ(lmcode::md5(std::string(1000000, 'a')), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(MD5Test, DigestOnlyAfterFinalizeWhichHappensOnce) {
    lmcode::MD5 digest;
    digest.update("abc", 3);
    // Before finalize the digest is an empty string, not a digest of the bytes so far.
    EXPECT_EQ(digest.hexdigest(), "");
    digest.finalize();
    digest.update("more", 4);  // ignored once finalized
    digest.finalize();
    EXPECT_EQ(digest.hexdigest(), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
