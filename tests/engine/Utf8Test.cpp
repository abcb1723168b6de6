/*
 * Checks UTF-8 handling on raw bytes: measuring one sequence, validating a string, splitting it
 * into characters, and finding character boundaries. Malformed input is reported as length 0 or
 * skipped.
 */
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

namespace {

struct SequenceCase {
    const char* name;
    std::string bytes;
    size_t expectedLength;   // of the sequence at offset 0; 0 when it is not a character
};

TEST(Utf8Test, SequenceLengthAcceptsOnlyShortestFormScalarValues) {
    // The rejected values are well shaped but forbidden: C0 AF spells U+002F in two bytes where
    // one is enough, ED A0 80 is U+D800, and F4 90 80 80 is U+110000.
    const SequenceCase cases[] = {
        {"ASCII", "a", 1},
        {"two bytes", "\xC3\xA9", 2},
        {"three bytes", "\xE6\xAD\x8C", 3},
        {"four bytes", "\xF0\x9F\x8E\xB5", 4},
        {"lone continuation", "\x80", 0},
        {"cut short", "\xE6\xAD", 0},
        {"overlong slash", "\xC0\xAF", 0},
        {"surrogate", "\xED\xA0\x80", 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"bad continuation", "\xE6\x41\x8C", 0},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(engine::utf8SequenceLength(testCase.bytes, 0), testCase.expectedLength) << testCase.name;
        // Holds because a case consists of a single sequence or a broken one.
        EXPECT_EQ(engine::isWellFormedUtf8(testCase.bytes), testCase.expectedLength != 0) << testCase.name;
    }
}

TEST(Utf8Test, CharactersDropStrayBytes) {
    std::vector<std::string> expected{"歌", "a", "♪"};
    EXPECT_EQ(engine::utf8Characters("\x80歌a\xFF♪\xE6\xAD"), expected);
}

TEST(Utf8Test, CharacterStartsNeverSplitACharacter) {
    std::string text = "a歌b";   // 'a', three bytes, 'b'
    EXPECT_EQ(engine::utf8CharacterStarts(text), (std::vector<size_t>{0, 1, 4}));
    // Offset 3 is the last byte of the character that starts at 1.
    EXPECT_EQ(engine::utf8CharacterStart(text, 3), 1u);
    EXPECT_EQ(engine::utf8CharacterStart(text, 4), 4u);
    EXPECT_EQ(engine::utf8CharacterStart(text, text.size()), text.size()) << "the end is a boundary";
}

}  // namespace
