/*
 * Tests how pictures are downloaded, stored and handed back, by running the loader against a
 * loopback server. Each fixture test gives the server an answer, asks for a URL on behalf of a
 * scene and steps the engine until the callbacks have come; then it checks things such as the
 * results, the server's request count, the stored files and the cache index. Screens write into
 * one vector owned by the fixture, which shows the order of answers across them. The cache clock
 * reads a fixture field, so lifetimes are tested without waiting.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "LoopbackServer.h"
#include "NetworkTestSupport.h"
#include "engine/ui/Sprite.h"
#include "framework/ApiResourceLoader.h"
#include "framework/FUtils.h"
#include "framework/ResourceLoader.h"
#include "tests/support/JniHelperTestHost.h"

namespace {

constexpr std::time_t kNow = 1700000000;

// A search screen's picture handler: remembers every answer in order.
class PictureScreen : public engine::Ref {
public:
    struct Result {
        std::string name;
        bool success;
        CallbackValue value;
    };
    static engine::RefPtr<PictureScreen> make(std::vector<Result>* results, const std::string& name) {
        auto screen = engine::RefPtr<PictureScreen>::adopt(new PictureScreen());
        screen->m_results = results;
        screen->m_name = name;
        return screen;
    }
    ResourceLoader::ResultHandler handler() { return {this, &PictureScreen::onImage}; }
    void onImage(bool success, CallbackValue& value) { m_results->push_back({m_name, success, value}); }

private:
    std::vector<Result>* m_results = nullptr;
    std::string m_name;
};

class ResourceLoaderTest : public NetworkFixture {
protected:
    // The base SetUp() comes first because it clears the clock and resets the director, which
    // would undo the clock and scene set here.
    void SetUp() override {
        NetworkFixture::SetUp();
        TaskDataCache::SetClock([this] { return m_now; });
        m_host.define("com/larimo/lmcode/lib/LmCodeHelper", "doGifConverPng", "(Ljava/lang/String;)V");
        m_scene = runNewScene();
    }
    void TearDown() override {
        m_scene.reset();
        NetworkFixture::TearDown();
    }

    // True when no transfer runs, no response waits and no picture request is pending. Tests wait
    // on this when some callback must not come, because a result count could be reached before a
    // wrong extra answer arrives.
    static bool idle() {
        return FHttpClient::getInstance()->getRunningRequestCount() == 0 &&
               FHttpClient::getInstance()->getWaitingResponseCount() == 0 &&
               ResourceLoader::waitingPictureCount() == 0;
    }
    engine::RefPtr<engine::Sprite> sprite() { return engine::Sprite::create(); }
    // The name is the MD5 of the whole URL with its query, so the same picture asked for with ?v=2
    // and ?v=3 has two different paths.
    std::string storedPath(const std::string& url, const std::string& extension) const {
        return writablePath() + "data/" + FUtils::Codec::md5(url) + extension;
    }

    std::time_t m_now = kNow;
    engine::JniHelperTestHost m_host;
    LoopbackServer m_server;
    engine::RefPtr<engine::Scene> m_scene;
    std::vector<PictureScreen::Result> m_results;
};

TEST(ResourceLoaderNameTest, ExtensionComesFromTheUrlWithoutQuery) {
    struct ExtensionCase {
        const char* url;
        const char* expected;
    };
    // The expected text keeps the case of the URL, so PNG stays PNG. An empty string means that no
    // usable extension was found.
    const ExtensionCase cases[] = {
        {"http://h/covers/cover.jpg?v=2", "jpg"},
        {"http://h/covers/cover.PNG", "PNG"},
        {"http://h.example/image", ""},           // the dot of the host name is no extension
        {"http://h/x.png/../../etc/passwd", ""},  // would reach into the path
        {"http://h/noextension", ""},
        {"http://h/a.gif?x=1?y=2", ""},  // cut before the last "?" only: "gif?x=1" stays
    };
    for (const ExtensionCase& c : cases) {
        EXPECT_EQ(ResourceLoader::GetFileExtnameFromUrl(c.url), c.expected) << c.url;
    }
}

TEST_F(ResourceLoaderTest, SimultaneousRequestsMakeOneDownloadAndAnswerInOrder) {
    const std::string png = tinyPng();
    m_server.setDefaultAnswer({200, png, "image/png", 0});
    const std::string url = m_server.url("/covers/cover.jpg?v=2");
    auto first = PictureScreen::make(&m_results, "first");
    auto second = PictureScreen::make(&m_results, "second");
    // Here a non-zero result means that a download was started, and 0 that this call started none.
    EXPECT_NE(ApiResourceLoader::doGetImage(m_scene, first->handler(), sprite(), url), 0);
    EXPECT_EQ(ApiResourceLoader::doGetImage(m_scene, second->handler(), sprite(), url), 0);  // joined
    ASSERT_TRUE(stepUntil([&] { return m_results.size() == 2; }));

    EXPECT_EQ(m_server.receivedCount(), 1u);
    EXPECT_EQ(m_results[0].name, "first");
    EXPECT_EQ(m_results[1].name, "second");
    const std::string path = storedPath(url, ".jpg");
    for (const PictureScreen::Result& result : m_results) {
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.value.path, path);
        EXPECT_EQ(result.value.entryName, "data/" + FUtils::Codec::md5(url) + ".jpg");
        EXPECT_EQ(result.value.index, -1);
    }
    EXPECT_EQ(readWholeFile(path), png);
    const Json::Value& entry = TaskDataCache::GetCacheInfo()[m_results[0].value.entryName];
    EXPECT_EQ(entry["build"].asInt64(), kNow);
    // 1209600 seconds are 14 days of 86400 seconds, so the entry expires at 1701209600.
    EXPECT_EQ(entry["expired"].asInt64(), kNow + 1209600);
    EXPECT_TRUE(idle());
}

TEST_F(ResourceLoaderTest, StoredPictureIsShownAtOnceWithoutCallback) {
    m_server.setDefaultAnswer({200, tinyPng(), "image/png", 0});
    const std::string url = m_server.url("/p/face.png");
    auto screen = PictureScreen::make(&m_results, "screen");
    // This first request only fills the store; its one callback is the count that must not grow
    // below.
    ApiResourceLoader::doGetImage(m_scene, screen->handler(), sprite(), url);
    ASSERT_TRUE(stepUntil([&] { return m_results.size() == 1; }));

    engine::RefPtr<engine::Sprite> node = sprite();
    EXPECT_EQ(ApiResourceLoader::doGetImage(m_scene, screen->handler(), node, url), 0);
    EXPECT_NE(node->getTexture(), nullptr);  // the picture is on the node
    // Three ticks, 0.6 seconds of engine time, give a late callback the chance to show up before
    // the count is checked.
    for (int i = 0; i < 3; ++i) {
        tick();
    }
    EXPECT_EQ(m_results.size(), 1u);
    EXPECT_EQ(m_server.receivedCount(), 1u);
}

TEST_F(ResourceLoaderTest, PagesAndFailuresAnswerFalseAndStoreNothing) {
    struct FailureCase {
        const char* name;
        LoopbackServer::Answer answer;
    };
    const FailureCase cases[] = {
        {"html page with status 200", {200, "<html>error</html>", "text/html", 0}},
        {"404", {404, "", "text/plain", 0}},
    };
    int index = 0;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own URL, /f0/cover.jpg and /f1/cover.jpg, so nothing kept for one can
        // answer the other. The log check after the loop relies on the 404 case being second.
        std::string path = "/f" + std::to_string(index++) + "/cover.jpg";
        m_server.setAnswer(path, c.answer);
        m_results.clear();
        auto screen = PictureScreen::make(&m_results, "screen");
        ApiResourceLoader::doGetImage(m_scene, screen->handler(), sprite(), m_server.url(path));
        ASSERT_TRUE(stepUntil([&] { return m_results.size() == 1; }));
        EXPECT_FALSE(m_results[0].success);
        EXPECT_FALSE(std::filesystem::exists(m_results[0].value.path));
        EXPECT_FALSE(TaskDataCache::GetCacheInfo().isMember(m_results[0].value.entryName));
    }
    EXPECT_TRUE(logContains("ResourceLoader::onDownloadFileTaskFail: (404)" + m_server.url("/f1/cover.jpg")));
}

TEST_F(ResourceLoaderTest, GifIsStoredAndConverted) {
    // The zero bytes are made by count, because a string built from a plain literal would end at
    // the first one. With the six header letters the body has 16 bytes.
    m_server.setDefaultAnswer({200, std::string("GIF87a") + std::string(10, '\0'), "image/gif", 0});
    auto screen = PictureScreen::make(&m_results, "screen");
    ApiResourceLoader::doGetImage(m_scene, screen->handler(), sprite(), m_server.url("/a/anim.gif"));
    ASSERT_TRUE(stepUntil([&] { return m_results.size() == 1; }));
    EXPECT_TRUE(m_results[0].success);
    auto conversions = m_host.callsTo("doGifConverPng");
    ASSERT_EQ(conversions.size(), 1u);
    EXPECT_EQ(conversions[0].args.at(0).asString(), m_results[0].value.path);
}

TEST_F(ResourceLoaderTest, EachRequestIsGatedByItsOwnOwner) {
    // The 300 ms delay keeps the download running while the scene changes and the second request
    // joins it.
    m_server.setDefaultAnswer({200, tinyPng(), "image/png", 300});
    const std::string url = m_server.url("/g/cover.png");
    engine::RefPtr<engine::Scene> left = m_scene;
    auto fromLeft = PictureScreen::make(&m_results, "left");
    auto fromCurrent = PictureScreen::make(&m_results, "current");
    ApiResourceLoader::doGetImage(left, fromLeft->handler(), sprite(), url);
    engine::RefPtr<engine::Scene> current = runNewScene();
    ApiResourceLoader::doGetImage(current, fromCurrent->handler(), sprite(), url);
    ASSERT_TRUE(stepUntil([&] { return idle(); }));
    // The download started for the left scene still serves the current one: one request reaches
    // the server, and only the second screen is told.
    ASSERT_EQ(m_results.size(), 1u);
    EXPECT_EQ(m_results[0].name, "current");
    EXPECT_EQ(m_server.receivedCount(), 1u);
}

TEST_F(ResourceLoaderTest, AnswerForAnotherPictureKeepsWaitingRequestsOfThisOne) {
    m_server.setAnswer("/quick/a.png", {200, tinyPng(), "image/png", 0});
    // With 400 ms here against 0 above, a.png should be answered while both requests for b.png
    // still wait.
    m_server.setAnswer("/slow/b.png", {200, tinyPng(), "image/png", 400});
    auto screen = PictureScreen::make(&m_results, "screen");
    const std::string slow = m_server.url("/slow/b.png");
    engine::RefPtr<engine::Scene> left = m_scene;
    // A request from a scene that is then left, for a quick picture...
    ApiResourceLoader::doGetImage(left, screen->handler(), sprite(), m_server.url("/quick/a.png"));
    engine::RefPtr<engine::Scene> current = runNewScene();
    // ...and two requests of the current scene for a slow one.
    ApiResourceLoader::doGetImage(current, screen->handler(), sprite(), slow);
    ApiResourceLoader::doGetImage(current, screen->handler(), sprite(), slow);
    ASSERT_TRUE(stepUntil([&] { return idle(); }));
    // Both results are expected from b.png, since the scene that asked for a.png was left. The
    // server sees two requests, one per URL, because the second for b.png joins the first.
    ASSERT_EQ(m_results.size(), 2u);
    EXPECT_EQ(m_server.receivedCount(), 2u);
}

TEST_F(ResourceLoaderTest, PictureOlderThanFourteenDaysGoesAtTheNextStart) {
    m_server.setDefaultAnswer({200, tinyPng(), "image/png", 0});
    auto screen = PictureScreen::make(&m_results, "screen");
    ApiResourceLoader::doGetImage(m_scene, screen->handler(), sprite(), m_server.url("/old/cover.png"));
    ASSERT_TRUE(stepUntil([&] { return m_results.size() == 1; }));
    const std::string path = m_results[0].value.path;
    ASSERT_TRUE(std::filesystem::exists(path));

    // One second short of the limit: the picture is 1209599 seconds old. The 15 days used next are
    // clearly past it, so the exact moment of expiry is not pinned down here.
    m_now = kNow + 14 * 24 * 3600 - 1;  // still within its lifetime
    // Loading the index again stands in for an app start, when expired entries and their files are
    // removed.
    TaskDataCache::LoadCacheInfo();
    EXPECT_TRUE(std::filesystem::exists(path));
    m_now = kNow + 15 * 24 * 3600;
    TaskDataCache::LoadCacheInfo();
    EXPECT_FALSE(std::filesystem::exists(path));

    // Shown again: fetched again.
    ApiResourceLoader::doGetImage(m_scene, screen->handler(), sprite(), m_server.url("/old/cover.png"));
    ASSERT_TRUE(stepUntil([&] { return m_results.size() == 2; }));
    EXPECT_EQ(m_server.receivedCount(), 2u);
}

}  // namespace
