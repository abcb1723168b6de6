/*
 * Stores settings through UserDefault in a scratch directory and reads them back, after reopening,
 * through a second database connection, and after the file has been damaged. The store is a
 * singleton that is created on demand, so destroying it and asking for it again stands for an
 * application restart. The fixture redirects the writable path around each test to keep the
 * settings file apart from real ones.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;
using engine::UserDefault;

class UserDefaultTest : public ::testing::Test {
protected:
    // An instance left from earlier would still be tied to its old file. Dropping it after the
    // path is set makes the next getInstance() open the store in the scratch directory.
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePathForTesting(m_directory.path().string());
        UserDefault::destroyInstance();
    }
    // The store closes before the scratch directory goes, since fixture members are destroyed
    // after TearDown().
    void TearDown() override {
        UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePathForTesting("");
        engine::setLogSink(nullptr);
    }

    fs::path storePath() const { return m_directory.path() / UserDefault::kFileName; }

    testsupport::ScratchDirectory m_directory{"userdefault"};
};

TEST_F(UserDefaultTest, ValuesSurviveReopening) {
    UserDefault* store = UserDefault::getInstance();
    store->setBoolForKey("ISLOGIN", true);
    store->setIntegerForKey("LOGINTYPE", 3);
    store->setFloatForKey("VOLUME", 0.75f);
    store->setStringForKey("ACCOUNT", "user@example.com");
    store->setStringForKey("EMPTY", "");
    // From here on the values can come only from the file, not from memory.
    UserDefault::destroyInstance();

    store = UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("ISLOGIN", false));
    EXPECT_EQ(store->getIntegerForKey("LOGINTYPE", 0), 3);
    EXPECT_FLOAT_EQ(store->getFloatForKey("VOLUME", 0), 0.75f);
    EXPECT_EQ(store->getStringForKey("ACCOUNT", "none"), "user@example.com");
    EXPECT_EQ(store->getStringForKey("EMPTY", "none"), "") << "an empty value is a value, not a miss";
}

TEST_F(UserDefaultTest, MissingKeysAnswerTheirDefaults) {
    UserDefault* store = UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("absent", true));
    EXPECT_EQ(store->getIntegerForKey("absent", -4), -4);
    EXPECT_EQ(store->getStringForKey("absent", "dflt"), "dflt");
}

TEST_F(UserDefaultTest, EveryWriteIsOnDiskBeforeTheStoreCloses) {
    UserDefault::getInstance()->setStringForKey("pushact", "vod, 12345");
    // Another connection sees the value while the store is still open: nothing is buffered.
    sqlite3* reader = nullptr;
    // The temporary path lives until the end of the full expression, so c_str() stays valid
    // throughout the open.
    ASSERT_EQ(sqlite3_open(storePath().c_str(), &reader), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT value FROM settings WHERE key = 'pushact'", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    // A column can be read only while the statement stands on a row, hence the assertion before
    // the text is used.
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // SQLite owns this text and frees it when the statement is finalized, so the comparison comes
    // first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "vod, 12345");
    sqlite3_finalize(statement);
    sqlite3_close(reader);
}

TEST_F(UserDefaultTest, DamagedStoreIsSetAsideAndRecreated) {
    UserDefault::getInstance()->setStringForKey("ACCOUNT", "kept?");
    UserDefault::destroyInstance();
    // The store is closed first, then its whole content is replaced by 4096 equal bytes. That
    // wipes the header by which SQLite recognises a database.
    std::ofstream(storePath(), std::ios::binary | std::ios::trunc) << std::string(4096, '\x5a');

    std::vector<std::string> lines;
    // Installed just before reopening, so the captured lines begin with the recovery.
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getStringForKey("ACCOUNT", "default"), "default");
    // The replacement store must accept writes, not merely answer defaults.
    store->setStringForKey("ACCOUNT", "after");
    EXPECT_EQ(store->getStringForKey("ACCOUNT", ""), "after");
    // The damage is reported once, on opening, and the later calls add no lines.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("moved aside"), std::string::npos) << lines[0];

    int asideFiles = 0;
    for (const auto& entry : fs::directory_iterator(m_directory.path())) {
        // The comparison adds 1 for a match and 0 otherwise; searching for the middle part leaves
        // the rest of the name free.
        asideFiles += entry.path().filename().string().find(".damaged-") != std::string::npos;
    }
    EXPECT_EQ(asideFiles, 1) << "the damaged file is kept for inspection";
}

}  // namespace
