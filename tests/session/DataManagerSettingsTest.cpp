/*
 * Checks which parts of a DataManager outlive a run and which start afresh with Initialize.
 * Settings written through the setters go to UserDefault and are read back by the next Initialize,
 * while the session values and lists return to their initial state. The password is looked at in
 * three places: in clear in the field, under the PASSWORD key in UserDefault, and in the raw bytes
 * of the store file. A restart() stands between two runs, and m_log gathers what was logged, so an
 * empty log is an expectation of its own.
 */
#include <fstream>
#include <iterator>

#include "SessionTestSupport.h"
#include "session/DataManager.h"

namespace {

using engine::UserDefault;

class DataManagerSettingsTest : public SessionFixture {
protected:
    // Joins the settings file with its -journal and -wal companions, because SQLite may still hold
    // recent writes there and not in the main file. A companion that doesn't exist opens as a
    // failed stream, which yields no bytes, so no check for existence is needed.
    std::string storeFileBytes() const {
        std::string bytes;
        for (const char* suffix : {"", "-journal", "-wal"}) {
            std::ifstream file(m_directory.path() / (std::string(UserDefault::kFileName) + suffix),
                               std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(file), {});
        }
        return bytes;
    }
};

TEST_F(DataManagerSettingsTest, SingletonIsTheOwnedInstanceOnly) {
    EXPECT_EQ(DataManager::GetSingleton(), nullptr) << "GetSingleton creates nothing";
    {
        DataManager store;
        // Construction alone registers the singleton; the second pointer, the one the hook uses,
        // waits for Initialize. Leaving the block must clear both.
        EXPECT_EQ(DataManager::GetSingleton(), &store);
        EXPECT_EQ(DataBaseManager::s_DataBaseManager, nullptr) << "the hook's store is set by Initialize";
        store.Initialize();
        EXPECT_EQ(DataBaseManager::s_DataBaseManager, &store);
    }
    EXPECT_EQ(DataManager::GetSingleton(), nullptr);
    EXPECT_EQ(DataBaseManager::s_DataBaseManager, nullptr);
}

TEST_F(DataManagerSettingsTest, EmptyStoreGivesTheInitialSession) {
    DataManager store;
    ASSERT_TRUE(store.Initialize());

    EXPECT_TRUE(store.m_bAutoLogin);
    EXPECT_FALSE(store.m_bIsLogin);
    EXPECT_EQ(store.m_strLoginType, "");
    EXPECT_EQ(store.m_strAccount, "");
    EXPECT_EQ(store.m_strPassword, "");
    EXPECT_EQ(store.m_strFBUserID, "");
    EXPECT_EQ(store.m_strFBEmail, "");
    EXPECT_TRUE(store.getAnonymous());
    EXPECT_EQ(store.getNowContent(), CONTENT_NEW_ALBUM);
    EXPECT_EQ(store.getMainFunctionIndex(), -1);
    EXPECT_EQ(store.getNowPlayingSongID(), -1);
    EXPECT_EQ(store.getBillBoardCode(), "newsong");
    EXPECT_TRUE(store.getIsReady());
    EXPECT_FALSE(store.getLock());
    EXPECT_EQ(store.getSearchSongTotalCount(), 0u);
    EXPECT_EQ(store.m_iIgnoreResponseCount, 0);
    EXPECT_EQ(store.getNotificationInfo(), "");
    // With no password stored there is nothing that could fail to open, so a first start must stay
    // silent.
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DataManagerSettingsTest, InitializeAgainResetsTheSessionAndEmptiesTheLists) {
    DataManager store;
    store.Initialize();
    // Each value set here differs from its initial one, so the checks after the second Initialize
    // can't pass on a value that was simply left alone.
    store.setBillBoardCode("hotsong");
    store.setMainFunctionIndex(2);
    store.setAnonymous(false);
    store.setLock(true);
    store.setIsReady(false);
    store.m_iIgnoreResponseCount = 3;
    store.addDataToHotAlbumData(AlbumData{});
    store.addDataToMAPPlayingList("P1", true);
    store.addDataToAlbumImage("A1", "/covers/a1.png");
    store.pushStateStack(4);
    store.setAutoLogin(false);

    store.Initialize();
    EXPECT_EQ(store.getBillBoardCode(), "newsong");
    EXPECT_EQ(store.getMainFunctionIndex(), -1);
    EXPECT_TRUE(store.getAnonymous());
    EXPECT_FALSE(store.getLock());
    EXPECT_TRUE(store.getIsReady());
    EXPECT_EQ(store.m_iIgnoreResponseCount, 0);
    EXPECT_EQ(store.getSizeofHotAlbumData(), 0u);
    EXPECT_FALSE(store.isAlreadyInPlayingList("P1"));
    EXPECT_FALSE(store.AlbumImageIsExist("A1"));
    EXPECT_EQ(store.getSizeofStateStack(), 0u);
    EXPECT_FALSE(store.m_bAutoLogin) << "persisted settings are loaded again, not reset";
}

TEST_F(DataManagerSettingsTest, SettingsWrittenByOneRunAreReadByTheNext) {
    {
        DataManager store;
        store.Initialize();
        store.setIsLogin(true);
        store.setLoginType("email");
        store.setAutoLogin(false);
        store.setAccount("listener@example.com");
        // The non-ASCII character makes sure that bytes outside the ASCII range survive the way
        // through storage and back.
        store.setPassword("pa55-wörd");
        store.setFBUserID("fb-1001");
        store.setFBEmail("fb@example.com");
        EXPECT_EQ(store.m_strPassword, "pa55-wörd") << "the field keeps the clear password for sign-in";
    }
    restart();

    DataManager store;
    store.Initialize();
    EXPECT_TRUE(store.m_bIsLogin);
    EXPECT_EQ(store.m_strLoginType, "email");
    EXPECT_FALSE(store.m_bAutoLogin);
    EXPECT_EQ(store.m_strAccount, "listener@example.com");
    EXPECT_EQ(store.m_strPassword, "pa55-wörd");
    EXPECT_EQ(store.m_strFBUserID, "fb-1001");
    EXPECT_EQ(store.m_strFBEmail, "fb@example.com");
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DataManagerSettingsTest, StoreFileHoldsNoTraceOfTheClearPassword) {
    const std::string password = "Correct-Horse-Battery-Staple";
    {
        DataManager store;
        store.Initialize();
        store.setAccount("listener@example.com");
        store.setPassword(password);
    }
    restart();

    const std::string bytes = storeFileBytes();
    // Without this check an empty or wrong file would satisfy the searches below, which only
    // expect text to be absent.
    ASSERT_NE(bytes.find("listener@example.com"), std::string::npos) << "the file read is the settings store";
    EXPECT_EQ(bytes.find(password), std::string::npos);
    // A fragment is searched too, since a password stored in pieces would slip past the search for
    // the whole text.
    EXPECT_EQ(bytes.find("Horse"), std::string::npos);
    // Reads the entry directly from UserDefault, past the DataManager, which would hand back the
    // clear text.
    EXPECT_NE(UserDefault::getInstance()->getStringForKey("PASSWORD", ""), password);
}

TEST_F(DataManagerSettingsTest, ClearingThePasswordStoresNothing) {
    DataManager store;
    store.Initialize();
    store.setPassword("first");
    store.setPassword("");
    // The default differs from the expected answer, so a passing check means that the key holds an
    // empty string, not some sealed form of it.
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("PASSWORD", "missing"), "");
    restart();
    store.Initialize();
    EXPECT_EQ(store.m_strPassword, "");
    // Loading an empty password must not take the path that reports an unreadable one.
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DataManagerSettingsTest, UnreadableStoredPasswordReadsEmptyAndIsNotLogged) {
    struct Case {
        const char* name;
        std::string stored;
    };
    // The first value has no prefix at all; the second has the v1: prefix but a body that the key
    // doesn't accept. Both must end the same way.
    const Case cases[] = {
        {"clear text of an older version", "OldClearSecret99"},
        {"sealed value changed", "v1:QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9w"},
    };
    for (const Case& testCase : cases) {
        // Written past the DataManager, because setPassword would seal the text and make it
        // readable again.
        UserDefault::getInstance()->setStringForKey("PASSWORD", testCase.stored);
        m_log.clear();
        DataManager store;
        store.Initialize();
        EXPECT_EQ(store.m_strPassword, "") << testCase.name;
        // The size is asserted before m_log[0] is read, as indexing an empty vector is undefined.
        ASSERT_EQ(m_log.size(), 1u) << testCase.name;
        EXPECT_EQ(m_log[0].find(testCase.stored), std::string::npos) << testCase.name;
        // The log entry may not quote even a part of the value: "Secret" is a piece of the first
        // case, "QUJD" of the second.
        EXPECT_EQ(m_log[0].find("Secret"), std::string::npos) << testCase.name;
        EXPECT_EQ(m_log[0].find("QUJD"), std::string::npos) << testCase.name;
    }
}

TEST_F(DataManagerSettingsTest, PasswordSealedUnderALostKeyReadsEmpty) {
    {
        DataManager store;
        store.Initialize();
        store.setPassword("s3cret");
    }
    restart();
    // The file goes after restart() and before the next Initialize, so the password has to be
    // opened with a key other than the one that sealed it.
    std::filesystem::remove(m_directory.path() / engine::Keystore::kFileName);

    DataManager store;
    store.Initialize();
    EXPECT_EQ(store.m_strPassword, "");
    EXPECT_EQ(m_log.size(), 1u);
}

TEST_F(DataManagerSettingsTest, HookReturnsTheOutcomeUnchanged) {
    // The store isn't initialised here, so passing the outcome through can't depend on loaded
    // settings.
    DataManager store;
    for (API_STATE_TOKEN_DEF outcome :
         {API_STATE_SUCCESS, API_STATE_REQUEST_FAIL, API_STATE_HTTP_FAIL, API_STATE_JSON_ERROR}) {
        Json::Value json;
        json["msg"] = "x";
        EXPECT_EQ(store.onTaskDone(outcome, json, "tag"), outcome);
    }
}

}  // namespace
