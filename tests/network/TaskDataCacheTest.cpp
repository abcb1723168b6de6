#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "NetworkTestSupport.h"
#include "framework/TaskDataCache.h"

namespace {

constexpr std::time_t kBuild = 1700000000;

class TaskDataCacheTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        TaskDataCache::SetClock([this] { return m_now; });
    }

    std::string bodyPath(const std::string& name) const { return writablePath() + "data/" + name; }
    std::string infoPath() const { return writablePath() + "data/cache"; }
    void writeFile(const std::string& path, const std::string& contents) const {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeFileAtomically(path, contents));
    }
    bool fresh(const std::string& key) {
        std::string out;
        return TaskDataCache::InquireRequest("data", key, out);
    }

    std::time_t m_now = kBuild;
};

TEST_F(TaskDataCacheTest, EntryIsFreshUntilItsExpirySecond) {
    ASSERT_TRUE(TaskDataCache::StoreResponse("data", "albums", "{\"a\":1}", 1920));
    const std::time_t expiry = kBuild + 115200;
    EXPECT_EQ(TaskDataCache::GetCacheInfo()["data/albums"]["expired"].asInt64(), expiry);

    m_now = expiry - 1;
    std::string out;
    EXPECT_TRUE(TaskDataCache::InquireRequest("data", "albums", out));
    EXPECT_EQ(out, "{\"a\":1}");

    m_now = expiry;
    EXPECT_FALSE(TaskDataCache::InquireRequest("data", "albums", out));
    EXPECT_FALSE(std::filesystem::exists(bodyPath("albums")));
    EXPECT_FALSE(TaskDataCache::GetCacheInfo().isMember("data/albums"));
    EXPECT_EQ(readWholeFile(infoPath()), "{\"APP_VERSION\":\"1.0.0\"}\n");
}

TEST_F(TaskDataCacheTest, InfoFileIsTheCompactWriterForm) {
    ASSERT_TRUE(TaskDataCache::StoreResponse("data", "k1", "one", 10));
    m_now = kBuild + 5;
    ASSERT_TRUE(TaskDataCache::StoreResponse("data", "k2", "two", 1));
    EXPECT_EQ(readWholeFile(infoPath()),
              "{\"APP_VERSION\":\"1.0.0\",\"data/k1\":{\"build\":1700000000,\"expired\":1700000600},"
              "\"data/k2\":{\"build\":1700000005,\"expired\":1700000065}}\n");
    // Written beside the info file and renamed over it: nothing else is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(writablePath() + "data")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cache", "k1", "k2"}));
}

TEST_F(TaskDataCacheTest, EmptyBodyLeavesAnEmptyFileAndNoEntry) {
    ASSERT_TRUE(TaskDataCache::StoreResponse("data", "empty", "", 1920));
    EXPECT_TRUE(std::filesystem::exists(bodyPath("empty")));
    EXPECT_EQ(std::filesystem::file_size(bodyPath("empty")), 0u);
    EXPECT_FALSE(TaskDataCache::GetCacheInfo().isMember("data/empty"));
    EXPECT_FALSE(fresh("empty"));
}

TEST_F(TaskDataCacheTest, BodyWithANulByteIsStoredWhole) {
    const std::string body("{\"a\":\"x\0y\"}", 11);
    ASSERT_TRUE(TaskDataCache::StoreResponse("data", "nul", body, 1920));
    std::string out;
    ASSERT_TRUE(TaskDataCache::InquireRequest("data", "nul", out));
    EXPECT_EQ(out, body);
}

TEST_F(TaskDataCacheTest, MissingOrEmptyBodyFileIsNotFound) {
    ASSERT_TRUE(TaskDataCache::StoreResponse("data", "deleted", "x", 1920));
    ASSERT_TRUE(TaskDataCache::StoreResponse("data", "emptied", "x", 1920));
    std::filesystem::remove(bodyPath("deleted"));
    writeFile(bodyPath("emptied"), "");
    ApiBaseTaskHelper::s_bShowLog = true;
    EXPECT_FALSE(fresh("deleted"));
    EXPECT_FALSE(fresh("emptied"));
    EXPECT_TRUE(logContains("not found cache(data/deleted)"));
    EXPECT_TRUE(logContains("not found cache(data/emptied)"));
    EXPECT_FALSE(fresh(""));
    EXPECT_FALSE(fresh("never-stored"));
}

TEST_F(TaskDataCacheTest, RemoveCacheFileDropsFileAndEntry) {
    ASSERT_TRUE(TaskDataCache::StoreResponse("data", "k", "x", 1920));
    EXPECT_FALSE(TaskDataCache::RemoveCacheFile("data", ""));
    EXPECT_TRUE(TaskDataCache::RemoveCacheFile("data", "k"));
    EXPECT_FALSE(std::filesystem::exists(bodyPath("k")));
    EXPECT_FALSE(TaskDataCache::GetCacheInfo().isMember("data/k"));
    EXPECT_TRUE(TaskDataCache::RemoveCacheFile("data", "k"));  // a missing file is no error
    EXPECT_TRUE(logContains("RemoveCacheFile: " + bodyPath("k")));
}

TEST_F(TaskDataCacheTest, NewApplicationVersionWipesEverythingAtStart) {
    ASSERT_TRUE(TaskDataCache::StoreResponse("data", "k1", "one", 1920));
    ASSERT_TRUE(TaskDataCache::StoreResponse("data", "k2", "two", 1920));
    TaskDataCache::ClearCache();  // a new process: nothing in memory yet
    writeFile(infoPath(),
              "{\"APP_VERSION\":\"0.9\",\"data/k1\":{\"build\":1700000000,\"expired\":1800000000},"
              "\"data/k2\":{\"build\":1700000000,\"expired\":1800000000}}\n");
    writeFile(bodyPath("k1"), "one");
    writeFile(bodyPath("k2"), "two");

    TaskDataCache::LoadCacheInfo();
    EXPECT_FALSE(std::filesystem::exists(bodyPath("k1")));
    EXPECT_FALSE(std::filesystem::exists(bodyPath("k2")));
    EXPECT_FALSE(std::filesystem::exists(infoPath()));
    EXPECT_EQ(TaskDataCache::GetCacheInfo().size(), 0u);
    EXPECT_FALSE(fresh("k1"));
}

TEST_F(TaskDataCacheTest, SameVersionDropsOnlyStaleEntries) {
    writeFile(infoPath(),
              "{\"APP_VERSION\":\"1.0.0\",\"data/fresh\":{\"build\":1,\"expired\":1700000001},"
              "\"data/stale\":{\"build\":1,\"expired\":1700000000},"
              "\"data/stale-gone\":{\"build\":1,\"expired\":1600000000},"
              "\"data/odd\":5}\n");
    writeFile(bodyPath("fresh"), "f");
    writeFile(bodyPath("stale"), "s");
    TaskDataCache::LoadCacheInfo();

    const Json::Value& info = TaskDataCache::GetCacheInfo();
    EXPECT_TRUE(info.isMember("data/fresh"));
    EXPECT_TRUE(std::filesystem::exists(bodyPath("fresh")));
    EXPECT_FALSE(info.isMember("data/stale"));
    EXPECT_FALSE(std::filesystem::exists(bodyPath("stale")));
    EXPECT_TRUE(info.isMember("data/stale-gone"));  // its file was gone already: kept for the stale hit
    EXPECT_FALSE(info.isMember("data/odd"));
    EXPECT_TRUE(logContains("ClearExpiredCache: " + bodyPath("stale")));
    EXPECT_EQ(readWholeFile(infoPath()),
              "{\"APP_VERSION\":\"1.0.0\",\"data/fresh\":{\"build\":1,\"expired\":1700000001},"
              "\"data/stale-gone\":{\"build\":1,\"expired\":1600000000}}\n");
}

TEST_F(TaskDataCacheTest, InfoWithOnlyTheVersionIsLeftAlone) {
    const std::string text = "{\"APP_VERSION\":\"1.0.0\"}";  // no line feed: a rewrite would add one
    writeFile(infoPath(), text);
    TaskDataCache::LoadCacheInfo();
    EXPECT_EQ(readWholeFile(infoPath()), text);
    EXPECT_EQ(TaskDataCache::GetCacheInfo().size(), 1u);
}

TEST_F(TaskDataCacheTest, DamagedInfoFilesNeverCrashOrReachOutsideTheCache) {
    const std::string outside = writablePath() + "outside.txt";
    const std::string home = writablePath() + "home.txt";
    struct DamagedCase {
        const char* name;
        std::string text;
    };
    const DamagedCase cases[] = {
        {"not json", "garbage{"},
        {"an array", "[1,2,3]"},
        {"nested too deep", std::string(4000, '[')},
        {"names leaving the folder (new version)",
         "{\"APP_VERSION\":\"0.1\",\"../outside.txt\":{},\"data/../home.txt\":{},\"/etc/hostname\":{}}"},
        {"names leaving the folder (stale)",
         "{\"APP_VERSION\":\"1.0.0\",\"../outside.txt\":{\"expired\":1},\"data/../"
         "home.txt\":{\"expired\":\"x\"}}"},
        {"numbers of every kind",
         "{\"APP_VERSION\":\"1.0.0\",\"data/a\":{\"expired\":1e300},\"data/b\":{\"expired\":-1}}"},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TaskDataCache::ClearCache();
        writeFile(outside, "keep");
        writeFile(home, "keep");
        writeFile(infoPath(), c.text);
        TaskDataCache::LoadCacheInfo();
        EXPECT_TRUE(TaskDataCache::GetCacheInfo().isObject());
        EXPECT_TRUE(std::filesystem::exists(outside));
        EXPECT_TRUE(std::filesystem::exists(home));
        EXPECT_TRUE(TaskDataCache::StoreResponse("data", "after", "x", 1));  // still usable
    }
}

TEST_F(TaskDataCacheTest, FilePathsAndFolders) {
    EXPECT_EQ(TaskDataCache::GetFilePath("data", "k", false, false), "data/k");
    EXPECT_EQ(TaskDataCache::GetFilePath("", "k", false, false), "k");
    EXPECT_EQ(TaskDataCache::GetFilePath("data", "k", true, false), writablePath() + "data/k");
    EXPECT_FALSE(std::filesystem::exists(writablePath() + "pictures"));
    EXPECT_EQ(TaskDataCache::GetFilePath("pictures", "p", true, true), writablePath() + "pictures/p");
    EXPECT_TRUE(std::filesystem::is_directory(writablePath() + "pictures"));
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(
        std::filesystem::status(writablePath() + "pictures").permissions() & std::filesystem::perms::all,
        std::filesystem::perms(0755 & ~mask));
    EXPECT_FALSE(TaskDataCache::ExistFilePath(writablePath() + "pictures/p"));
}

TEST_F(TaskDataCacheTest, KeysThatWouldLeaveTheFolderAreRefused) {
    EXPECT_FALSE(TaskDataCache::StoreResponse("data", "../escape", "x", 10));
    EXPECT_FALSE(std::filesystem::exists(writablePath() + "escape"));
    EXPECT_TRUE(logContains("StoreResponseFail("));
}

}  // namespace
