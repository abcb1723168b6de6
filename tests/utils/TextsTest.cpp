/*
 * Checks the Big5 texts in Texts against the tab-separated table they are meant to match.
 * readSourceTable reads that table at run time from below CANTORA_SOURCE_DIR, and the entries of
 * Texts::kAll are compared with it by name. A second test pins single constants to fixed bytes and
 * texts, independent of the table.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "framework/FUtils.h"
#include "texts/Texts.h"

namespace {

// The table as the source file states it: name to UTF-8 text.
std::map<std::string, std::string> readSourceTable() {
    std::ifstream input(std::string(CANTORA_SOURCE_DIR) + "/tools/texts/texts.tsv", std::ios::binary);
    std::map<std::string, std::string> table;
    std::string line;
    while (std::getline(input, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t tab = line.find('\t');
        std::string text;
        for (size_t index = tab + 1; index < line.size(); ++index) {
            if (line[index] == '\\' && index + 1 < line.size()) {
                // The condition steps index first, so both branches see the escaped character: n
                // gives a line break, anything else stands for itself. A lone backslash at the end
                // of a line is kept.
                text.push_back(line[++index] == 'n' ? '\n' : line[index]);
            } else {
                text.push_back(line[index]);
            }
        }
        table[line.substr(0, tab)] = text;
    }
    return table;
}

TEST(TextsTest, EveryEntryConvertsBackToItsUtf8Source) {
    std::map<std::string, std::string> source = readSourceTable();
    // A file that can't be opened gives an empty map, which stops the test here.
    ASSERT_FALSE(source.empty());
    // The loop below only finds entries the source lacks; the equal counts cover names missing
    // from kAll.
    EXPECT_EQ(std::size(Texts::kAll), source.size());
    for (const Texts::Entry& entry : Texts::kAll) {
        auto found = source.find(entry.name);
        ASSERT_NE(found, source.end()) << entry.name;
        EXPECT_EQ(FUtils::String::AnsiToUtf8(entry.big5), found->second) << entry.name;
        EXPECT_EQ(entry.utf8, found->second) << entry.name;
    }
}

TEST(TextsTest, ConstantsAreBig5NotUtf8) {
    // 確定 is BD 54 A9 77 in Big5; a table that slipped through unconverted would differ.
    EXPECT_EQ(std::string(Texts::kConfirm), "\xBD\x54\xA9\x77");
    EXPECT_EQ(FUtils::String::AnsiToUtf8(Texts::kConnectionFailedPopup), "請確認連線\n連線失敗");
    EXPECT_EQ(FUtils::String::AnsiToUtf8(Texts::kEventTime), "活動時間：");
}

}  // namespace
