/*
 * Two tables pin the rules for file names: one checks the name cut from an address, the other
 * which names count as pictures. The first also compares two functions, so neither can change its
 * rule alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/DownloadImage.h"
#include "screens/tiles/FileNames.h"

namespace {

TEST(FileNamesTest, FileNameIsTheNameTheDownloadStoresUnder) {
    struct NameCase {
        const char* path;
        const char* expected;
    };
    const NameCase cases[] = {
        {"a/b/c.png", "c.png"},
        {"http://127.0.0.1:18480/img/album/A1_212x212.png?v=2", "A1_212x212.png"},
        {"http://host/img/cover.jpg?v=2", "cover.jpg"},
        {"c.png", ""},  // no folder part: the download stores nothing under such an address
        {"", ""},
        {"http://host/img/", ""},
        {"http://host/?v=2", "?v=2"},  // a "?" at the start of the name is part of it
    };
    for (const NameCase& c : cases) {
        // The fixed answer catches both functions going wrong together; the comparison below
        // catches them drifting apart.
        EXPECT_EQ(getFileName(c.path), c.expected) << c.path;
        EXPECT_EQ(getFileName(c.path), DownloadImage::GetFilenameFromUrl(c.path)) << c.path;
    }
}

TEST(FileNamesTest, DecentFilesArePngAndJpg) {
    struct DecentCase {
        const char* name;
        bool decent;
    };
    // The text after the last dot decides, in lower case only. Without a dot the whole name is
    // compared, so "png" passes and "xpng" fails.
    const DecentCase cases[] = {
        {"x.jpg", true},   {"x.png", true},  {"x.gif", false}, {"x.jpeg", false},
        {"a.b.png", true}, {"png", true},    {"jpg", true},    {"xpng", false},
        {"", false},       {"x.PNG", false}, {"x.", false},    {"x.png.gif", false},
    };
    for (const DecentCase& c : cases) {
        EXPECT_EQ(isDecentFile(c.name), c.decent) << c.name;
    }
}

}  // namespace
