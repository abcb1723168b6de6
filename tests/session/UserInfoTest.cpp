/*
 * Exercises UserInfo between a fake host and a fake player. Requests go from the controller to
 * JniHelperTestHost, which records the arguments and answers with fixed values; reports go from
 * HostEntryPoints through a Director step to the registered player. The fixture also owns the
 * DataManager whose ids and agent the controller reads or fills. Host callbacks, device
 * information and the frame size live outside the fixture, so it resets them around each test.
 */
#include "SessionTestSupport.h"
#include "host/FDeviceInfo.h"
#include "host/HostEntryPoints.h"
#include "host/HostMethods.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"
#include "tests/support/JniHelperTestHost.h"

namespace {

using engine::JniValue;

// Stands in for the mini player: records its events and the host's reports.
class FakePlayer : public engine::Node {
public:
    // The flag becomes 0 or 1 so that an event fits in one vector of ints: {0, 3, -1} is state 3
    // with value -1, not from the host.
    void addPlayerEvent(bool fromHost, int state, int value) {
        events.push_back({fromHost ? 1 : 0, state, value});
    }
    void mediaPlayerPreparedDone(int state, int duration) { prepared.push_back({state, duration}); }
    void mediaCurrentTime(int seconds) { times.push_back(seconds); }

    std::vector<std::vector<int>> events;
    std::vector<std::vector<int>> prepared;
    std::vector<int> times;
};

class UserInfoTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // Every method in the table gets an answer, so a test can call any of them and find the
        // call recorded; define() needs a result of the signature's type.
        for (const HostMethod& method : HostMethods::kAll) {
            m_host.define(method.classPath, method.name, method.signature, resultFor(method));
        }
        // These are static members and outlive a test. Clearing them keeps one test from seeing
        // values that an earlier one fetched from its host.
        FDeviceInfo::g_strImei.clear();
        FDeviceInfo::g_strUserAgent.clear();
        FDeviceInfo::g_strDeviceSetting.clear();
        FDeviceInfo::g_bSetTabletDone = false;
        m_session.Initialize();
        m_player = engine::RefPtr<FakePlayer>::adopt(new FakePlayer());
        m_session.setPlayerEventHandler({m_player.get(), &FakePlayer::addPlayerEvent});
    }

    void TearDown() override {
        // Callbacks registered for m_player sit in a singleton. They are dropped here, before the
        // fixture's members, the player among them, are destroyed.
        HostCallbacks::getInstance().clear();
        // The size test changes the frame size on the Director singleton; 640x960 is the design
        // size, for which no axis is corrected.
        engine::Director::getInstance()->setFrameSize(engine::Size(640, 960));
        SessionFixture::TearDown();
    }

    // Gives the methods whose answers matter to the tests recognisable values, such as 6 and 15
    // for the two volumes, and leaves the others to the neutral answer of their signature.
    static JniValue resultFor(const HostMethod& method) {
        const std::string name = method.name;
        if (name == "deviceImei")
            return JniValue("356938035643809");
        if (name == "deviceUserAgent")
            return JniValue("Cantora/1.0 (phone)");
        if (name == "deviceTablet")
            return JniValue(false);
        if (name == "deviceContentScaleFactor")
            return JniValue(1.0f);
        if (name == "getNowVolume")
            return JniValue(6);
        if (name == "getMaxVolume")
            return JniValue(15);
        if (name == "syncEndTime")
            return JniValue(0);
        return engine::JniHelperTestHost::neutralResultFor(method.signature);
    }

    // Returns the address of the latest source call. "(none)" makes a comparison fail with
    // readable text when no call was made, instead of reading from an empty list.
    std::string sentAddress() const {
        auto calls = m_host.callsTo("setMediaPlayerDataSource");
        return calls.empty() ? "(none)" : calls.back().args.at(0).asString();
    }

    engine::JniHelperTestHost m_host;
    DataManager m_session;
    engine::RefPtr<FakePlayer> m_player;
};

TEST_F(UserInfoTest, InitializeFillsTheSessionAndTellsTheHostTheAgent) {
    UserInfo controller;
    ASSERT_TRUE(controller.Initialize());
    EXPECT_EQ(m_session.getDeviceImei(), "356938035643809");
    EXPECT_EQ(m_session.getUserAgent(), "Cantora/1.0 (phone)");
    auto agentCalls = m_host.callsTo("doSetUserAgent");
    ASSERT_EQ(agentCalls.size(), 1u);
    // The agent makes a round trip: the host's own answer is stored in the session and then sent
    // back through doSetUserAgent.
    EXPECT_EQ(agentCalls[0].args, (engine::JniArgs{JniValue("Cantora/1.0 (phone)")}));
    EXPECT_TRUE(FDeviceInfo::g_bSetTabletDone) << "the tablet question is decided during start-up";
    EXPECT_TRUE(controller.getSyncTime());
    EXPECT_FALSE(controller.getBackground());
    EXPECT_FALSE(controller.isReloadBillboard());
    EXPECT_FALSE(controller.isReloadActivityAndRecommand());
}

TEST_F(UserInfoTest, AdjustSizeCorrectsTheMoreStretchedAxis) {
    struct Case {
        float width, height;
        float x, y;
    };
    // The more stretched axis gets the smaller ratio divided by the larger, and the other stays 1.
    // For 720x1280, gx = 720/640 = 1.125 and gy = 1280/960 = 1.3333, so y = 1.125/1.3333 =
    // 0.84375. For 1536x2048, x = 2.1333/2.4 = 0.888889.
    const Case cases[] = {
        {720, 1280, 1, 0.84375f},    // gx 1.125 < gy 1.333: taller than the design
        {640, 960, 1, 1},            // the design itself
        {1280, 1920, 1, 1},          // same aspect, bigger
        {1536, 2048, 0.888889f, 1},  // gx 2.4 > gy 2.133: wider than the design
    };
    for (const Case& testCase : cases) {
        // The size is set before a new controller is initialised, so each case is computed from
        // its own frame.
        engine::Director::getInstance()->setFrameSize(engine::Size(testCase.width, testCase.height));
        UserInfo controller;
        controller.Initialize();
        // The rounded 0.888889 is about 1.1e-7 from 8/9, roughly two float steps at that size,
        // which EXPECT_FLOAT_EQ's four allow.
        EXPECT_FLOAT_EQ(controller.adjustSize().x, testCase.x) << testCase.width << "x" << testCase.height;
        EXPECT_NEAR(controller.adjustSize().y, testCase.y, 1e-6) << testCase.width << "x" << testCase.height;
    }
}

TEST_F(UserInfoTest, UserIdReplacesTheCuidItem) {
    struct Case {
        const char* name;
        const char* address;
        const char* expected;
    };
    // Only the value is replaced, up to the next '&' or the end, and an absent item is not added.
    // In the last case no '?' or '&' precedes "cuid=", so it doesn't count as an item.
    const Case cases[] = {
        {"in the middle", "http://127.0.0.1/play?id=5&cuid=old&x=1",
         "http://127.0.0.1/play?id=5&cuid=U42&x=1"},
        {"last item", "http://127.0.0.1/play?id=5&cuid=old", "http://127.0.0.1/play?id=5&cuid=U42"},
        {"empty value", "http://127.0.0.1/play?cuid=&id=5", "http://127.0.0.1/play?cuid=U42&id=5"},
        {"absent", "http://127.0.0.1/play?id=5&x=1", "http://127.0.0.1/play?id=5&x=1"},
        {"at the very start", "cuid=old&id=5", "cuid=old&id=5"},
    };
    m_session.setChannelUserId("U42");
    // The controller is given no session and isn't initialised: it has to find the id set above by
    // itself.
    UserInfo controller;
    for (const Case& testCase : cases) {
        controller.setMediaPlayerDataSource(testCase.address, true);
        EXPECT_EQ(sentAddress(), testCase.expected) << testCase.name;
    }
}

TEST_F(UserInfoTest, UserIdCannotAddItemsOfItsOwn) {
    m_session.setChannelUserId("U42&admin=1");
    UserInfo controller;
    controller.setMediaPlayerDataSource("http://127.0.0.1/play?cuid=old&x=1", true);
    // '&' becomes %26 and '=' becomes %3D, so the whole id stays the value of cuid and admin is no
    // item of its own.
    EXPECT_EQ(sentAddress(), "http://127.0.0.1/play?cuid=U42%26admin%3D1&x=1");
}

TEST_F(UserInfoTest, SettingASourceTellsTheHostAndThePlayer) {
    UserInfo controller;
    controller.Initialize();
    controller.setMediaPlayerDataSource("http://127.0.0.1/song/1.wav", true);
    auto calls = m_host.callsTo("setMediaPlayerDataSource");
    ASSERT_EQ(calls.size(), 1u);
    // The second argument repeats the flag passed in, which is false for the video below; the
    // third is true for both.
    EXPECT_EQ(calls[0].args,
              (engine::JniArgs{JniValue("http://127.0.0.1/song/1.wav"), JniValue(true), JniValue(true)}));
    EXPECT_FALSE(controller.getSyncTime());
    EXPECT_EQ(m_player->events, (std::vector<std::vector<int>>{{0, 3, -1}})) << "a song is loading";
    EXPECT_FALSE(controller.getVideoPlaying());

    controller.setMediaPlayerDataSource("http://127.0.0.1/video/1.avi", false);
    calls = m_host.callsTo("setMediaPlayerDataSource");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].args.at(1), JniValue(false));
    EXPECT_EQ(calls[1].args.at(2), JniValue(true));
    // The events aren't cleared between the two sources, so an unchanged count of one means the
    // video added none.
    EXPECT_EQ(m_player->events.size(), 1u) << "a video does not show the song loading";
    EXPECT_TRUE(controller.getVideoPlaying());
}

TEST_F(UserInfoTest, PlaybackCallsForwardToTheHostInSeconds) {
    UserInfo controller;
    controller.startMediaPlayer();
    controller.pauseMediaPlayer();
    controller.setSeekTime(187);
    controller.sentVideoList("img", "http://127.0.0.1/v.avi", "name", "singer");
    EXPECT_EQ(m_host.callsTo("startMediaPlayer").size(), 1u);
    EXPECT_EQ(m_host.callsTo("pauseMediaPlayer").size(), 1u);
    auto seeks = m_host.callsTo("setSeekTime");
    ASSERT_EQ(seeks.size(), 1u);
    // 187 arrives as it was passed, without conversion to milliseconds.
    EXPECT_EQ(seeks[0].args, (engine::JniArgs{JniValue(187)}));
    auto lists = m_host.callsTo("sentVideoList");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].args, (engine::JniArgs{JniValue("img"), JniValue("http://127.0.0.1/v.avi"),
                                              JniValue("name"), JniValue("singer")}));
}

TEST_F(UserInfoTest, HostReportsReachTheLastRegisteredPlayer) {
    UserInfo controller;
    // Registered first and then replaced. Holding it here keeps it alive, so the checks at the end
    // can show that it received nothing.
    auto earlier = engine::RefPtr<FakePlayer>::adopt(new FakePlayer());
    controller.setMediaPlayerPreparedDoneCallback(earlier.get(), &FakePlayer::mediaPlayerPreparedDone,
                                                  &FakePlayer::mediaCurrentTime);
    controller.setMediaPlayerPreparedDoneCallback(m_player.get(), &FakePlayer::mediaPlayerPreparedDone,
                                                  &FakePlayer::mediaCurrentTime);
    HostEntryPoints::nativeMediaPlayerPreparedDone(1, 187);
    HostEntryPoints::nativeMediaCurrentTime(42);
    // The player is checked only after this step, since host reports are handed over to the engine
    // at a frame.
    engine::Director::getInstance()->step(0);
    EXPECT_EQ(m_player->prepared, (std::vector<std::vector<int>>{{1, 187}}));
    EXPECT_EQ(m_player->times, (std::vector<int>{42}));
    EXPECT_TRUE(earlier->prepared.empty());
    EXPECT_TRUE(earlier->times.empty());
}

TEST_F(UserInfoTest, DeviceRequestsForwardToTheHost) {
    UserInfo controller;
    EXPECT_EQ(controller.getNowVolume(m_player.get(), &FakePlayer::mediaCurrentTime), 6);
    EXPECT_EQ(controller.getMaxVolume(), 15);
    // Defining the method again replaces its neutral "" answer. The shortened text can then only
    // come from the host, which shows that the controller passes it through.
    m_host.define(HostMethods::kGetStringWithEllipsis.classPath, HostMethods::kGetStringWithEllipsis.name,
                  HostMethods::kGetStringWithEllipsis.signature, JniValue("Long ti…"));
    EXPECT_EQ(controller.getStringWithEllipsis("Long title", 177, 30, true), "Long ti…");
    auto ellipsis = m_host.callsTo("getStringWithEllipsis");
    ASSERT_EQ(ellipsis.size(), 1u);
    EXPECT_EQ(ellipsis[0].args,
              (engine::JniArgs{JniValue("Long title"), JniValue(177), JniValue(30), JniValue(true)}));
    controller.exitApplication();
    EXPECT_EQ(m_host.callsTo("exitApplication").size(), 1u);
}

TEST_F(UserInfoTest, SingletonIsTheOwnedController) {
    EXPECT_EQ(UserInfo::GetSingleton(), nullptr);
    {
        // The inner block ends the controller's life before the last check. Construction alone
        // sets the singleton, without Initialize, and destruction resets it to null.
        UserInfo controller;
        EXPECT_EQ(UserInfo::GetSingleton(), &controller);
    }
    EXPECT_EQ(UserInfo::GetSingleton(), nullptr);
}

}  // namespace
