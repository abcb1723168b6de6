/*
 * Checks the log from both ends: what reaches the console, through a captured sink, and what lands
 * in the log file, inside a scratch directory. The fixture points the process-wide file utilities
 * at that directory, so logPath() and logText() see the same file that the code under test writes.
 * The size tests plant a file first and then append one record to see how much of the old contents
 * is kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "host/LMLog.h"
#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

class LMLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePathForTesting(m_directory.path().string());
        // The sink captures this, so TearDown has to remove it before the fixture is destroyed.
        engine::setLogSink([this](const std::string& line) { m_console.push_back(line); });
    }
    void TearDown() override { engine::setLogSink(nullptr); }
    std::string logPath() const { return (m_directory.path() / kLMLogFilename).string(); }
    std::string logText() const { return engine::FileUtils::getInstance()->getStringFromFile(logPath()); }

    testsupport::ScratchDirectory m_directory{"lmlog"};
    std::vector<std::string> m_console;
};

// The message group is lazy, so a search stops at the first "||" that ends a line, and [\s\S] lets
// a message span several lines.
const std::regex kRecord(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\|([\s\S]*?)\|\|\n)");

TEST_F(LMLogTest, MessageGoesToTheConsoleOnlyWhileTheSwitchIsOff) {
    ASSERT_FALSE(kLMLogSaveMode);
    LMLog("playing %s at %d", "song", 42);
    EXPECT_EQ(m_console, std::vector<std::string>{"playing song at 42"});
    EXPECT_FALSE(fs::exists(logPath()));
}

TEST_F(LMLogTest, LongMessagesAreCutAt16384Bytes) {
    std::string longText(20000, 'x');
    LMLog("%s", longText.c_str());
    ASSERT_EQ(m_console.size(), 1u);
    // The limit of 16384 includes the terminating null, so 16383 characters remain.
    EXPECT_EQ(m_console[0], std::string(16383, 'x'));
}

TEST_F(LMLogTest, RecordsAreAppendedWithTimestampAndSeparator) {
    LMLogSaveToFile("first");
    LMLogSaveToFile("second\nline");
    std::string text = logText();
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, kRecord));
    EXPECT_EQ(match[1], "first");
    std::string rest = match.suffix();
    // Matching the whole remainder shows that the second record follows the first with nothing
    // between them.
    ASSERT_TRUE(std::regex_match(rest, match, kRecord)) << rest;
    EXPECT_EQ(match[1], "second\nline");
}

TEST_F(LMLogTest, FileAboveTheLimitLosesExactlyItsFirstRecord) {
    const std::string firstRecord = "2020-01-01 00:00:00|oldest||\n";
    const std::string secondRecord = "2020-01-01 00:00:01|second||\n";
    std::string contents = firstRecord + secondRecord;
    // The filler brings the total to one byte over the limit: the 3 bytes subtracted here come
    // back as the closing "||\n".
    contents += std::string(kMaxFileLen + 1 - contents.size() - 3, 'p') + "||\n";
    ASSERT_EQ(contents.size(), 4194305u);
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeFileAtomically(logPath(), contents));

    LMLogSaveToFile("newest");
    std::string text = logText();
    ASSERT_EQ(text.compare(0, secondRecord.size(), secondRecord), 0);
    std::string expectedBody = contents.substr(firstRecord.size());
    ASSERT_EQ(text.compare(0, expectedBody.size(), expectedBody), 0);
    std::string appended = text.substr(expectedBody.size());
    std::smatch match;
    ASSERT_TRUE(std::regex_match(appended, match, kRecord)) << appended;
    EXPECT_EQ(match[1], "newest");
}

TEST_F(LMLogTest, FileAtTheLimitKeepsEverything) {
    std::string contents = "2020-01-01 00:00:00|oldest||\n";
    // Exactly at the limit nothing may be cut; trimming starts one byte later.
    contents += std::string(kMaxFileLen - contents.size(), 'p');
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeFileAtomically(logPath(), contents));
    LMLogSaveToFile("newest");
    EXPECT_EQ(logText().compare(0, contents.size(), contents), 0);
}

TEST_F(LMLogTest, OversizedFileWithoutRecordEndStartsAfresh) {
    // Without a "||\n" there is no end of a first record to cut at, so the old contents go
    // entirely.
    ASSERT_TRUE(
        engine::FileUtils::getInstance()->writeFileAtomically(logPath(), std::string(kMaxFileLen + 10, 'z')));
    LMLogSaveToFile("newest");
    EXPECT_TRUE(std::regex_match(logText(), kRecord));
}

TEST_F(LMLogTest, UnwritableDirectoryIsSkippedSilently) {
    // With a regular file in the directory's place, "logs" below it cannot be created.
    fs::remove_all(m_directory.path());
    std::ofstream(m_directory.path().string()) << "a file where the directory should be";
    engine::FileUtils::getInstance()->setWritablePathForTesting((m_directory.path() / "logs").string());
    LMLogSaveToFile("lost");
    EXPECT_FALSE(fs::exists(m_directory.path() / "logs" / kLMLogFilename));
    EXPECT_TRUE(fs::is_regular_file(m_directory.path()));
}

}  // namespace
