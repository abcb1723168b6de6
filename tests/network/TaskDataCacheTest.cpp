#include <gtest/gtest.h>
#include <json/reader.h>
#include <sys/stat.h>

#include <filesystem>

#include "NetworkTestSupport.h"
#include "framework/FBaseApp.h"
#include "framework/TaskDataCache.h"

namespace {

constexpr std::time_t kBuild = 1700000000;

class TaskDataCacheTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        TaskDataCache::SetClock([this] { return m_now; });
    }

    // Index names and paths of the entries of readable names (their keys are MD5 digests).
    static std::string entry(const std::string& name) { return "data/" + cacheKey(name); }
    std::string bodyPath(const std::string& name) const { return writablePath() + entry(name); }
    std::string infoPath() const { return writablePath() + "data/cache"; }
    static bool store(const std::string& name, const std::string& body, unsigned minutes = 1920) {
        return TaskDataCache::StoreResponse("data", cacheKey(name), body, minutes);
    }
    void writeFile(const std::string& path, const std::string& contents) const {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeFileAtomically(path, contents));
    }
    bool fresh(const std::string& name) {
        std::string out;
        return TaskDataCache::InquireRequest("data", cacheKey(name), out);
    }
    // One info member: "data/<key of name>":{"build":...,"expired":...}
    static std::string infoMember(const std::string& name, std::time_t build, std::time_t expired) {
        return "\"" + entry(name) + "\":{\"build\":" + std::to_string(build) +
               ",\"expired\":" + std::to_string(expired) + "}";
    }
    static void step(float seconds) { engine::Director::getInstance()->step(seconds); }

    std::time_t m_now = kBuild;
};

TEST_F(TaskDataCacheTest, EntryIsFreshUntilItsExpirySecond) {
    ASSERT_TRUE(store("albums", "{\"a\":1}", 1920));
    const std::time_t expiry = kBuild + 115200;
    EXPECT_EQ(TaskDataCache::GetCacheInfo()[entry("albums")]["expired"].asInt64(), expiry);

    m_now = expiry - 1;
    std::string out;
    EXPECT_TRUE(TaskDataCache::InquireRequest("data", cacheKey("albums"), out));
    EXPECT_EQ(out, "{\"a\":1}");

    // Stale from the expiry second on, but kept as the offline copy until an answer replaces it.
    m_now = expiry;
    out.clear();
    EXPECT_FALSE(TaskDataCache::InquireRequest("data", cacheKey("albums"), out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(readWholeFile(bodyPath("albums")), "{\"a\":1}");
    EXPECT_TRUE(TaskDataCache::GetCacheInfo().isMember(entry("albums")));
    EXPECT_TRUE(TaskDataCache::InquireOfflineCopy("data", cacheKey("albums"), out));
    EXPECT_EQ(out, "{\"a\":1}");

    ASSERT_TRUE(store("albums", "{\"a\":2}", 1920));
    EXPECT_TRUE(fresh("albums"));
    EXPECT_EQ(TaskDataCache::GetCacheInfo()[entry("albums")]["expired"].asInt64(), expiry + 115200);
}

TEST_F(TaskDataCacheTest, OfflineCopyNeedsAStoredBodyOfTheCache) {
    ASSERT_TRUE(store("kept", "{\"k\":1}", 1));
    ASSERT_TRUE(store("emptied", "x", 1));
    writeFile(bodyPath("emptied"), "");
    writeFile(writablePath() + "data/" + cacheKey("unnamed"), "{}");
    m_now = kBuild + 3600;
    struct OfflineCase {
        const char* name;
        std::string folder;
        std::string key;
        bool served;
    };
    const OfflineCase cases[] = {
        {"a stale entry", "data", cacheKey("kept"), true},
        {"an emptied body", "data", cacheKey("emptied"), false},
        {"a body no entry names", "data", cacheKey("unnamed"), false},
        {"no key", "data", "", false},
        {"a name that is no entry's", "data", "../UserDefault.sqlite", false},
    };
    for (const OfflineCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_EQ(TaskDataCache::InquireOfflineCopy(c.folder, c.key, out), c.served);
        EXPECT_EQ(out.empty(), !c.served);
    }
}

TEST_F(TaskDataCacheTest, InfoFileIsTheCompactWriterForm) {
    ASSERT_TRUE(store("a", "one", 10));
    m_now = kBuild + 5;
    ASSERT_TRUE(store("b", "two", 1));
    TaskDataCache::flush();
    EXPECT_EQ(readWholeFile(infoPath()), "{\"APP_VERSION\":\"1.0.0\"," +
                                             infoMember("a", kBuild, kBuild + 600) + "," +
                                             infoMember("b", kBuild + 5, kBuild + 65) + "}\n");
    // Bodies and info are written beside and renamed: nothing else is left in the folder.
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(writablePath() + "data")) {
        names.push_back(file.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{cacheKey("a"), cacheKey("b"), "cache"}));
}

TEST_F(TaskDataCacheTest, EmptyBodyLeavesAnEmptyFileAndNoEntry) {
    ASSERT_TRUE(store("empty", "", 1920));
    EXPECT_TRUE(std::filesystem::exists(bodyPath("empty")));
    EXPECT_EQ(std::filesystem::file_size(bodyPath("empty")), 0u);
    EXPECT_FALSE(TaskDataCache::GetCacheInfo().isMember(entry("empty")));
    EXPECT_FALSE(fresh("empty"));
}

TEST_F(TaskDataCacheTest, BodyWithANulByteIsStoredWhole) {
    const std::string body("{\"a\":\"x\0y\"}", 11);
    ASSERT_TRUE(store("nul", body, 1920));
    std::string out;
    ASSERT_TRUE(TaskDataCache::InquireRequest("data", cacheKey("nul"), out));
    EXPECT_EQ(out, body);
}

TEST_F(TaskDataCacheTest, MissingOrEmptyBodyFileIsNotFound) {
    ASSERT_TRUE(store("deleted", "x", 1920));
    ASSERT_TRUE(store("emptied", "x", 1920));
    std::filesystem::remove(bodyPath("deleted"));
    writeFile(bodyPath("emptied"), "");
    TaskDataCache::s_bShowLog = true;  // the cache's own switch, whatever the API framework's says
    EXPECT_FALSE(fresh("deleted"));
    EXPECT_FALSE(fresh("emptied"));
    EXPECT_TRUE(logContains("not found cache(" + entry("deleted") + ")"));
    EXPECT_TRUE(logContains("not found cache(" + entry("emptied") + ")"));
    std::string out;
    EXPECT_FALSE(TaskDataCache::InquireRequest("data", "", out));
    EXPECT_FALSE(fresh("never-stored"));
}

TEST_F(TaskDataCacheTest, RemoveCacheFileDropsFileAndEntry) {
    ASSERT_TRUE(store("k", "x", 1920));
    EXPECT_FALSE(TaskDataCache::RemoveCacheFile("data", ""));
    EXPECT_TRUE(TaskDataCache::RemoveCacheFile("data", cacheKey("k")));
    EXPECT_FALSE(std::filesystem::exists(bodyPath("k")));
    EXPECT_FALSE(TaskDataCache::GetCacheInfo().isMember(entry("k")));
    EXPECT_TRUE(TaskDataCache::RemoveCacheFile("data", cacheKey("k")));  // a missing file is no error
    EXPECT_TRUE(logContains("RemoveCacheFile: " + bodyPath("k")));
}

TEST_F(TaskDataCacheTest, NewApplicationVersionWipesEverythingAtStart) {
    writeFile(infoPath(), "{\"APP_VERSION\":\"0.9\"," + infoMember("a", kBuild, 1800000000) + "," +
                              infoMember("b", kBuild, 1600000000) +
                              ",\"cover_1.png\":{\"build\":1,\"expired\":1800000000}}\n");
    writeFile(bodyPath("a"), "one");
    writeFile(bodyPath("b"), "two");
    writeFile(writablePath() + "cover_1.png", "png");

    TaskDataCache::LoadCacheInfo();
    EXPECT_FALSE(std::filesystem::exists(bodyPath("a")));
    EXPECT_FALSE(std::filesystem::exists(bodyPath("b")));
    EXPECT_FALSE(std::filesystem::exists(writablePath() + "cover_1.png"));
    EXPECT_FALSE(std::filesystem::exists(infoPath()));
    EXPECT_EQ(TaskDataCache::GetCacheInfo().size(), 0u);
    EXPECT_FALSE(fresh("a"));
}

// Answers past their expiry stay for offline use; pictures past their 14 days go.
TEST_F(TaskDataCacheTest, SameVersionDropsOnlyPicturesPastTheirLifetime) {
    const std::string stalePicture = entry("stale-cover") + ".png";
    const std::string freshPicture = entry("fresh-cover") + ".jpg";
    const std::string stalePlainPicture = "cover_7.jpg";
    writeFile(infoPath(), "{\"APP_VERSION\":\"1.0.0\"," + infoMember("fresh", 1, 1700000001) + "," +
                              infoMember("stale", 1, 1700000000) + ",\"" + stalePicture +
                              "\":{\"build\":1,\"expired\":1700000000},\"" + freshPicture +
                              "\":{\"build\":1,\"expired\":1700000001},\"" + stalePlainPicture +
                              "\":{\"build\":1,\"expired\":1600000000}," +
                              infoMember("stale-gone", 1, 1600000000) + ",\"" + entry("odd") + "\":5}\n");
    for (const std::string& name :
         {entry("fresh"), entry("stale"), stalePicture, freshPicture, stalePlainPicture}) {
        writeFile(writablePath() + name, "x");
    }
    TaskDataCache::LoadCacheInfo();

    const Json::Value& info = TaskDataCache::GetCacheInfo();
    for (const std::string& kept : {entry("fresh"), entry("stale"), freshPicture}) {
        EXPECT_TRUE(info.isMember(kept)) << kept;
        EXPECT_TRUE(std::filesystem::exists(writablePath() + kept)) << kept;
    }
    for (const std::string& gone : {stalePicture, stalePlainPicture}) {
        EXPECT_FALSE(info.isMember(gone)) << gone;
        EXPECT_FALSE(std::filesystem::exists(writablePath() + gone)) << gone;
        EXPECT_TRUE(logContains("ClearExpiredCache: " + writablePath() + gone)) << gone;
    }
    EXPECT_TRUE(info.isMember(entry("stale-gone")));
    EXPECT_FALSE(info.isMember(entry("odd")));
    EXPECT_FALSE(fresh("stale"));
    TaskDataCache::flush();
    Json::Value written;
    ASSERT_TRUE(Json::Reader().parse(readWholeFile(infoPath()), written, false));
    EXPECT_EQ(written.size(), 5u);  // the version and the four kept entries
    EXPECT_FALSE(written.isMember(stalePicture));
}

TEST_F(TaskDataCacheTest, InfoWithOnlyTheVersionIsLeftAlone) {
    const std::string text = "{\"APP_VERSION\":\"1.0.0\"}";  // no line feed: a rewrite would add one
    writeFile(infoPath(), text);
    TaskDataCache::LoadCacheInfo();
    TaskDataCache::flush();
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
        {"numbers of every kind", "{\"APP_VERSION\":\"1.0.0\",\"" + entry("a") + "\":{\"expired\":1e300},\"" +
                                      entry("b") + "\":{\"expired\":-1}}"},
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
        EXPECT_TRUE(store("after", "x", 1));  // still usable
    }
}

// The writable directory also holds the settings store (sign-in state) and the keystore key; an
// info file may name them, or other files of the cache folder, but the cache deletes only its
// own entry files and drops every other name from its index.
TEST_F(TaskDataCacheTest, InfoNamingOtherFilesDropsTheNamesAndKeepsTheFiles) {
    const std::string picture = "data/" + cacheKey("cover") + ".png";
    const std::vector<std::string> others = {"UserDefault.sqlite",
                                             "keystore.key",
                                             "pictures/cover.png",
                                             "cover.png.sqlite",
                                             "data/notes",
                                             "data/" + cacheKey("x") + "x",
                                             "data/" + cacheKey("y") + ".tar.gz",
                                             "data/" + cacheKey("z").substr(1)};
    struct VersionCase {
        const char* name;
        const char* version;
    };
    const VersionCase versions[] = {{"another version", "0.9"}, {"this version, past expiry", "1.0.0"}};
    for (const VersionCase& c : versions) {
        SCOPED_TRACE(c.name);
        TaskDataCache::ClearCache();
        std::string text = std::string("{\"APP_VERSION\":\"") + c.version + "\"";
        for (const std::string& name : others) {
            writeFile(writablePath() + name, "keep");
            text += ",\"" + name + "\":{\"build\":1,\"expired\":5}";
        }
        text += ",\"" + picture + "\":{\"build\":1,\"expired\":5}";
        // A NUL byte after the digits: the name must be dropped whole, not up to the NUL.
        text +=
            std::string(",\"data/") + std::string(32, 'a') + std::string("\0x", 2) + "\":{\"expired\":5}}";
        writeFile(writablePath() + picture, "png");
        writeFile(infoPath(), text);

        TaskDataCache::LoadCacheInfo();
        for (const std::string& name : others) {
            EXPECT_EQ(readWholeFile(writablePath() + name), "keep") << name;
            EXPECT_FALSE(TaskDataCache::GetCacheInfo().isMember(name)) << name;
        }
        EXPECT_FALSE(std::filesystem::exists(writablePath() + picture));  // a picture entry expires
        TaskDataCache::flush();
        const std::string written = readWholeFile(infoPath());
        EXPECT_EQ(TaskDataCache::GetCacheInfo().size(), c.version == std::string("1.0.0") ? 1u : 0u);
        EXPECT_EQ(written.find("sqlite"), std::string::npos);
        EXPECT_EQ(written.find(std::string(32, 'a')), std::string::npos);
    }
}

TEST_F(TaskDataCacheTest, KeysThatAreNoDigestAreRefused) {
    struct KeyCase {
        const char* name;
        std::string folder;
        std::string key;
    };
    const KeyCase cases[] = {
        {"leaving the folder", "data", "../escape"},
        {"a plain name", "data", "UserDefault.sqlite"},
        {"a digest in another folder", "other", cacheKey("k")},
        {"a digest cut short", "data", cacheKey("k").substr(1)},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        EXPECT_FALSE(TaskDataCache::StoreResponse(c.folder, c.key, "x", 10));
        EXPECT_TRUE(logContains("StoreResponseFail("));
        EXPECT_EQ(TaskDataCache::GetCacheInfo().size(), 0u);
        EXPECT_FALSE(std::filesystem::exists(writablePath() + c.folder + "/" + c.key));
    }
    EXPECT_FALSE(std::filesystem::exists(writablePath() + "escape"));
    writeFile(writablePath() + "UserDefault.sqlite", "keep");
    EXPECT_TRUE(TaskDataCache::RemoveCacheFile("data", "../UserDefault.sqlite"));
    EXPECT_EQ(readWholeFile(writablePath() + "UserDefault.sqlite"), "keep");
}

TEST_F(TaskDataCacheTest, StoresReachTheInfoFileOnceASecond) {
    runNewScene();
    ASSERT_TRUE(store("a", "one"));
    EXPECT_TRUE(fresh("a"));                            // in memory at once
    EXPECT_FALSE(std::filesystem::exists(infoPath()));  // the file waits
    EXPECT_EQ(readWholeFile(bodyPath("a")), "one");     // the body does not
    step(0.9f);
    EXPECT_FALSE(std::filesystem::exists(infoPath()));
    step(0.1f);
    ASSERT_TRUE(std::filesystem::exists(infoPath()));
    EXPECT_NE(readWholeFile(infoPath()).find(entry("a")), std::string::npos);

    // A burst of stores is one write, a second after the first of them.
    const auto written = std::filesystem::last_write_time(infoPath());
    step(0.5f);
    ASSERT_TRUE(store("b", "two"));
    step(0.5f);
    ASSERT_TRUE(store("c", "three"));
    step(0.4f);
    EXPECT_EQ(readWholeFile(infoPath()).find(entry("b")), std::string::npos);
    EXPECT_EQ(std::filesystem::last_write_time(infoPath()), written);
    step(0.1f);
    const std::string text = readWholeFile(infoPath());
    EXPECT_NE(text.find(entry("b")), std::string::npos);
    EXPECT_NE(text.find(entry("c")), std::string::npos);
    step(5);
    EXPECT_EQ(readWholeFile(infoPath()), text);  // nothing changed, nothing written
}

class CacheFlushingApp : public FBaseApp {
public:
    bool applicationDidFinishLaunching() override { return true; }
};

TEST_F(TaskDataCacheTest, BackgroundAndEndOfTheApplicationWriteTheInfoAtOnce) {
    auto app = std::make_unique<CacheFlushingApp>();
    ASSERT_TRUE(store("a", "one"));
    app->applicationDidEnterBackground();
    EXPECT_NE(readWholeFile(infoPath()).find(entry("a")), std::string::npos);
    ASSERT_TRUE(store("b", "two"));
    app.reset();
    EXPECT_NE(readWholeFile(infoPath()).find(entry("b")), std::string::npos);
}

// A crash between a store and the next write of the info file: the body is on disk, its line is
// not. The next start serves what the file names, and removes the bodies it does not name, with
// the leftovers of a write cut short; other files of the folder stay.
TEST_F(TaskDataCacheTest, LostInfoLinesCostARefetchAndTheirBodiesGoAtTheNextStart) {
    ASSERT_TRUE(store("kept", "one"));
    TaskDataCache::flush();
    ASSERT_TRUE(store("lost", "two"));
    const std::string lostPicture = writablePath() + "data/" + cacheKey("cover") + ".jpg";
    const std::string leftover = bodyPath("cut") + ".tmp4242";
    const std::string notes = writablePath() + "data/notes";
    writeFile(lostPicture, "jpg");
    writeFile(leftover, "half");
    writeFile(notes, "keep");

    TaskDataCache::LoadCacheInfo();  // the next start reads the file written before the crash
    EXPECT_TRUE(fresh("kept"));
    EXPECT_FALSE(fresh("lost"));
    EXPECT_FALSE(std::filesystem::exists(bodyPath("lost")));
    EXPECT_FALSE(std::filesystem::exists(lostPicture));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(readWholeFile(notes), "keep");
    EXPECT_EQ(readWholeFile(bodyPath("kept")), "one");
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

}  // namespace

namespace {

// Size-limit cases: each entry of a 1000-byte body costs the body, its name and its info line.
class TaskDataCacheLimitTest : public TaskDataCacheTest {
protected:
    void TearDown() override {
        TaskDataCache::SetSizeLimit(TaskDataCache::kDefaultSizeLimit);
        TaskDataCacheTest::TearDown();
    }
    static std::string body() { return std::string(1000, 'b'); }
    static bool held(const std::string& name) { return TaskDataCache::GetCacheInfo().isMember(entry(name)); }
    // Room for three entries and a little more; the fourth evicts down to nine tenths of it.
    static constexpr std::uint64_t kLimit = 4000;
};

TEST_F(TaskDataCacheLimitTest, LeastRecentlyUsedGoesFirst) {
    TaskDataCache::SetSizeLimit(kLimit);
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(store(name, body()));
        ++m_now;
    }
    EXPECT_TRUE(fresh("a"));  // a is used again: b is now the least recently used
    ASSERT_TRUE(store("d", body()));
    EXPECT_TRUE(held("a"));
    EXPECT_FALSE(held("b"));
    EXPECT_FALSE(std::filesystem::exists(bodyPath("b")));
    EXPECT_TRUE(held("c"));
    EXPECT_TRUE(held("d"));
    EXPECT_LE(TaskDataCache::GetStoredBytes(), kLimit);

    std::string out;
    EXPECT_TRUE(TaskDataCache::InquireOfflineCopy("data", cacheKey("c"), out));  // an offline use counts too
    ASSERT_TRUE(store("e", body()));
    EXPECT_TRUE(held("c"));
    EXPECT_FALSE(held("a"));
}

// The order of use outlives the process: it is read back from the files at the next start.
TEST_F(TaskDataCacheLimitTest, OrderOfUseSurvivesARestart) {
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(store(name, body()));
    }
    EXPECT_TRUE(fresh("a"));  // in the same second: the order within it is kept as well
    TaskDataCache::flush();
    TaskDataCache::LoadCacheInfo();
    TaskDataCache::SetSizeLimit(2500);  // room for two entries
    EXPECT_FALSE(held("b"));
    EXPECT_TRUE(held("c"));
    EXPECT_TRUE(held("a"));
    EXPECT_TRUE(std::filesystem::exists(bodyPath("a")));
}

TEST_F(TaskDataCacheLimitTest, PicturesShareTheLimitWithAnswers) {
    TaskDataCache::SetSizeLimit(kLimit);
    const std::string cover = writablePath() + "cover_3.jpg";
    writeFile(cover, std::string(3000, 'p'));
    TaskDataCache::RegisterPicture("cover_3.jpg");
    const Json::Value& picture = TaskDataCache::GetCacheInfo()["cover_3.jpg"];
    EXPECT_EQ(picture["expired"].asInt64() - picture["build"].asInt64(), TaskDataCache::kPictureLifetime);
    ++m_now;
    ASSERT_TRUE(store("a", body()));
    EXPECT_FALSE(std::filesystem::exists(cover));  // the older picture made room
    EXPECT_FALSE(TaskDataCache::GetCacheInfo().isMember("cover_3.jpg"));
    EXPECT_TRUE(held("a"));

    // Registering a name that is no picture of the cache's changes nothing on the disk.
    writeFile(writablePath() + "notes.txt", std::string(5000, 'n'));
    TaskDataCache::RegisterPicture("notes.txt");
    EXPECT_FALSE(TaskDataCache::GetCacheInfo().isMember("notes.txt"));
    EXPECT_TRUE(held("a"));
    EXPECT_TRUE(std::filesystem::exists(writablePath() + "notes.txt"));
}

// Pictures are cleaned at the start after their 14 days; answers of the same age stay.
TEST_F(TaskDataCacheLimitTest, PicturesGoAtTheStartAfterTheirFourteenDays) {
    writeFile(writablePath() + "cover_4.png", "png");
    TaskDataCache::RegisterPicture("cover_4.png");
    ASSERT_TRUE(store("answer", "{}", 1));
    TaskDataCache::flush();

    m_now = kBuild + TaskDataCache::kPictureLifetime - 1;
    TaskDataCache::LoadCacheInfo();
    EXPECT_TRUE(std::filesystem::exists(writablePath() + "cover_4.png"));

    m_now = kBuild + TaskDataCache::kPictureLifetime;
    TaskDataCache::LoadCacheInfo();
    EXPECT_FALSE(std::filesystem::exists(writablePath() + "cover_4.png"));
    EXPECT_FALSE(TaskDataCache::GetCacheInfo().isMember("cover_4.png"));
    EXPECT_TRUE(held("answer"));
    EXPECT_TRUE(std::filesystem::exists(bodyPath("answer")));
}

// A store larger than the whole limit does not stay, and takes nothing but older entries along.
TEST_F(TaskDataCacheLimitTest, AnAnswerLargerThanTheLimitIsNotKept) {
    TaskDataCache::SetSizeLimit(kLimit);
    ASSERT_TRUE(store("huge", std::string(5000, 'h')));
    EXPECT_FALSE(held("huge"));
    EXPECT_FALSE(std::filesystem::exists(bodyPath("huge")));
    EXPECT_LE(TaskDataCache::GetStoredBytes(), kLimit);
    ASSERT_TRUE(store("small", body()));
    EXPECT_TRUE(fresh("small"));
}

}  // namespace

namespace {

// An entry file that is a link to a file elsewhere: using the entry stamps the link, never the
// file it points at, and removing the entry removes the link alone.
TEST_F(TaskDataCacheTest, AnEntryThatIsALinkNeverTouchesItsTarget) {
    const std::string outside = writablePath() + "outside.txt";
    writeFile(outside, "keep");
    const auto before = std::filesystem::last_write_time(outside);
    std::filesystem::create_directories(writablePath() + "data");
    std::filesystem::create_symlink(outside, bodyPath("linked"));
    writeFile(infoPath(), "{\"APP_VERSION\":\"1.0.0\"," + infoMember("linked", kBuild, kBuild + 60) + "}");
    TaskDataCache::LoadCacheInfo();
    m_now = kBuild + 7;
    std::string out;
    TaskDataCache::InquireRequest("data", cacheKey("linked"), out);
    TaskDataCache::InquireOfflineCopy("data", cacheKey("linked"), out);
    TaskDataCache::NoteUse(bodyPath("linked"));
    EXPECT_EQ(std::filesystem::last_write_time(outside), before);
    TaskDataCache::ClearCache();
    EXPECT_FALSE(std::filesystem::is_symlink(bodyPath("linked")));
    EXPECT_EQ(readWholeFile(outside), "keep");
}

}  // namespace

namespace {

// Damaged entries with other members than their two times, or other values, some with bytes that
// are no UTF-8: only numeric times are kept and entries that are no objects go, so that the file
// written next reads back as what the cache holds.
TEST_F(TaskDataCacheTest, AnEntryKeepsOnlyItsTwoTimes) {
    writeFile(infoPath(), "{\"APP_VERSION\":\"1.0.0\",\"" + entry("odd") +
                              "\":{\"e\x02\xe8ired\":5,\"build\":1,\"expired\":1800000000,\"note\":[1]},\"" +
                              entry("nested") + "\":{\"build\":2,\"expired\":{\"e\x02\xe8ir\":1}},\"" +
                              entry("text") + "\":\"\xe8ir\"}");
    TaskDataCache::LoadCacheInfo();
    const Json::Value& info = TaskDataCache::GetCacheInfo();
    EXPECT_EQ(info[entry("odd")].getMemberNames(), (std::vector<std::string>{"build", "expired"}));
    EXPECT_EQ(info[entry("nested")].getMemberNames(), std::vector<std::string>{"build"});
    EXPECT_FALSE(info.isMember(entry("text")));
    TaskDataCache::flush();
    Json::Value written;
    ASSERT_TRUE(Json::Reader().parse(readWholeFile(infoPath()), written, false));
    EXPECT_EQ(written, TaskDataCache::GetCacheInfo());
}

}  // namespace
