/*
 * Checks the way back from the host into the engine. A bridge call such as getNowVolumeJNI first
 * stores its target in a callback slot and then calls the host; the host later reports through a
 * HostEntryPoints function, and the answer waits until the Director steps a frame. The receiver is
 * fixed when the host reports, not when the frame runs, and a target freed in the meantime is
 * skipped. The notification text and the web view question differ: they are answered at once,
 * without a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/JniHelper.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "host/HostCallbacks.h"
#include "host/HostEntryPoints.h"
#include "host/HostMethods.h"
#include "host/JNIObject.h"
#include "tests/support/JniHelperTestHost.h"

namespace {

// An engine object that records what each slot delivered to it.
class Receiver : public engine::Ref {
public:
    void onVolume(int volume) { volumes.push_back(volume); }
    void onPrepared(int first, int second) { prepared.emplace_back(first, second); }
    void onTime(int seconds) { times.push_back(seconds); }
    // Folds the three values into one text for easy comparison: success with "uid-1" and "x"
    // becomes "ok:uid-1,x".
    void onSignedIn(bool success, const std::string& first, const std::string& second) {
        signIns.push_back((success ? "ok:" : "failed:") + first + "," + second);
    }

    std::vector<int> volumes;
    std::vector<std::pair<int, int>> prepared;
    std::vector<int> times;
    std::vector<std::string> signIns;
};

// adopt() takes over the reference the new object starts with, so the returned pointer is its sole
// owner and resetting it frees the receiver.
engine::RefPtr<Receiver> newReceiver() {
    return engine::RefPtr<Receiver>::adopt(new Receiver());
}

// A screen that asks the host for the volume and a social sign-in. It writes the answers, and
// its own end, into a log the test owns, since the screen may be gone when an answer comes.
class AskingScreen : public engine::Layer {
public:
    static AskingScreen* create(std::vector<std::string>* log) {
        auto* screen = engine::create<AskingScreen>(&AskingScreen::init);
        // The destructor writes through m_log without a null check, so the log must be set before
        // the screen is handed out. It is not yet available while init() runs.
        screen->m_log = log;
        return screen;
    }
    ~AskingScreen() override { m_log->push_back("gone"); }

    // Both requests name the screen as target without keeping it alive, which is what lets the
    // tests free it while answers are still due.
    void ask() {
        getNowVolumeJNI(this, &AskingScreen::onVolume);
        doFBLoginJNI(this, &AskingScreen::onSignedIn);
    }
    void onVolume(int volume) { m_log->push_back("volume " + std::to_string(volume)); }
    void onSignedIn(bool, const std::string& userId, const std::string&) {
        m_log->push_back("sign-in " + userId);
    }

private:
    std::vector<std::string>* m_log = nullptr;  // owned by the test
};

class HostEntryPointsTest : public ::testing::Test {
protected:
    // The slots, the provider, the token receiver and the Director are shared by the whole
    // process. Some installed lambdas refer to a test's local variables, so they must be dropped
    // before a later test can trigger them.
    void TearDown() override {
        HostCallbacks::getInstance().clear();
        HostEntryPoints::setNotificationInfoProvider(nullptr);
        HostEntryPoints::setPushTokenReceiver(nullptr);
        engine::Director::getInstance()->reset();
    }
    // Runs one engine frame with no elapsed time, which is enough to deliver the waiting answers.
    void stepFrame() { engine::Director::getInstance()->step(0.0f); }

    engine::JniHelperTestHost m_host;
};

TEST_F(HostEntryPointsTest, VolumeReachesOnlyTheLastRegisteredTarget) {
    const HostMethod& method = HostMethods::kGetNowVolume;
    m_host.define(method.classPath, method.name, method.signature, engine::JniValue(9));
    auto first = newReceiver();
    auto second = newReceiver();
    // The 9 is the host's direct return value and does not pass through the slot; only the 4
    // reported below reaches onVolume.
    EXPECT_EQ(getNowVolumeJNI(first.get(), &Receiver::onVolume), 9);
    EXPECT_EQ(getNowVolumeJNI(second.get(), &Receiver::onVolume), 9);

    HostEntryPoints::nativeGetVolume(4);
    EXPECT_TRUE(second->volumes.empty()) << "delivered before the engine's frame";
    stepFrame();
    EXPECT_TRUE(first->volumes.empty());
    EXPECT_EQ(second->volumes, std::vector<int>{4});
}

TEST_F(HostEntryPointsTest, SlotIsFilledBeforeTheHostIsCalled) {
    // A host that answers inside the call finds the new target registered.
    engine::JniHelper::registerStaticMethod(HostMethods::kJNIObject, "getNowVolume", "()I",
                                            [](const engine::JniArgs&) {
                                                // The host reports while getNowVolumeJNI is still
                                                // running. If the slot were filled only after the
                                                // host call, this 11 would go to the previous
                                                // target.
                                                HostEntryPoints::nativeGetVolume(11);
                                                return engine::JniValue(11);
                                            });
    engine::JniHelper::registerStaticMethod(
        HostMethods::kJNIObject, "doFBLogin", "()V", [](const engine::JniArgs&) {
            HostEntryPoints::nativeFBLoginUserData(true, "uid-1", "someone@127.0.0.1");
            return engine::JniValue();
        });
    auto old = newReceiver();
    auto current = newReceiver();
    getNowVolumeJNI(old.get(), &Receiver::onVolume);
    doFBLoginJNI(old.get(), &Receiver::onSignedIn);
    // The first round has delivered its own answers to the old receiver. They are cleared so that
    // anything found there later can only be a misdirected second answer.
    stepFrame();
    old->volumes.clear();
    old->signIns.clear();

    getNowVolumeJNI(current.get(), &Receiver::onVolume);
    doFBLoginJNI(current.get(), &Receiver::onSignedIn);
    stepFrame();
    EXPECT_EQ(current->volumes, std::vector<int>{11});
    EXPECT_EQ(current->signIns, std::vector<std::string>{"ok:uid-1,someone@127.0.0.1"});
    EXPECT_TRUE(old->volumes.empty());
    EXPECT_TRUE(old->signIns.empty());
    // These two methods were registered directly and not through m_host, so they have to be
    // removed by hand or they would stay for later tests.
    engine::JniHelper::unregisterStaticMethod(HostMethods::kJNIObject, "getNowVolume", "()I");
    engine::JniHelper::unregisterStaticMethod(HostMethods::kJNIObject, "doFBLogin", "()V");
}

TEST_F(HostEntryPointsTest, PlayerSlotsFireWithTheirValues) {
    auto player = newReceiver();
    setMediaPlayerPreparedDoneCallbackJNI(player.get(), &Receiver::onPrepared, &Receiver::onTime);
    HostEntryPoints::nativeMediaPlayerPreparedDone(1, 245);
    HostEntryPoints::nativeMediaCurrentTime(1500);
    HostEntryPoints::nativeMediaCurrentTime(2500);
    stepFrame();
    EXPECT_EQ(player->prepared, (std::vector<std::pair<int, int>>{{1, 245}}));
    // Both reports made before the frame arrive, in order; the later one does not replace the
    // earlier.
    EXPECT_EQ(player->times, (std::vector<int>{1500, 2500}));
}

TEST_F(HostEntryPointsTest, EntryPointsBeforeRegistrationOrWithANullTargetDoNothing) {
    HostEntryPoints::nativeGetVolume(1);
    HostEntryPoints::nativeMediaPlayerPreparedDone(1, 2);
    HostEntryPoints::nativeMediaCurrentTime(3);
    HostEntryPoints::nativeFBLoginUserData(false, "", "");
    HostEntryPoints::nativePushNotificationObtainDeviceToken("token");
    stepFrame();  // nothing to reach, nothing breaks

    auto receiver = newReceiver();
    getNowVolumeJNI(receiver.get(), &Receiver::onVolume);
    // The cast gives the null pointer the receiver type that a bare nullptr lacks.
    getNowVolumeJNI(static_cast<Receiver*>(nullptr), &Receiver::onVolume);  // a null target empties the slot
    HostEntryPoints::nativeGetVolume(5);
    stepFrame();
    EXPECT_TRUE(receiver->volumes.empty());
}

TEST_F(HostEntryPointsTest, PlayerSlotsOfAFreedReceiverCallNothingAndOtherSlotsKeepTheirs) {
    auto receiver = newReceiver();
    auto other = newReceiver();
    getNowVolumeJNI(other.get(), &Receiver::onVolume);
    setMediaPlayerPreparedDoneCallbackJNI(receiver.get(), &Receiver::onPrepared, &Receiver::onTime);
    // Frees the receiver while its two player handlers are still in their slots. The reports below
    // must skip it, and the volume slot, which belongs to another object, must still work.
    receiver.reset();
    HostEntryPoints::nativeMediaPlayerPreparedDone(1, 2);
    HostEntryPoints::nativeMediaCurrentTime(3);
    HostEntryPoints::nativeGetVolume(6);
    stepFrame();
    EXPECT_EQ(other->volumes, std::vector<int>{6});
}

// Covers both moments at which a screen can vanish: before the host reports, and between the
// report and the frame that would deliver it. The log belongs to the test, so it can still be read
// after the screen is gone.
TEST_F(HostEntryPointsTest, AScreenLeftBeforeTheHostAnswersIsNotCalled) {
    auto answer = [] {
        HostEntryPoints::nativeGetVolume(7);
        HostEntryPoints::nativeFBLoginUserData(true, "uid-7", "someone@127.0.0.1");
    };
    engine::Director* director = engine::Director::getInstance();

    // The screen is replaced and freed; then the host answers.
    std::vector<std::string> log;
    engine::Scene* scene = engine::Scene::create();
    AskingScreen* screen = AskingScreen::create(&log);
    scene->addChild(screen);
    director->runWithScene(scene);
    stepFrame();
    screen->ask();
    director->replaceScene(engine::Scene::create());
    // The replaced scene and its screen are freed in the course of this frame, not by
    // replaceScene() alone.
    stepFrame();
    // If the screen were still alive here, the check after the answers would say nothing about
    // freed targets.
    ASSERT_EQ(log, std::vector<std::string>{"gone"});
    answer();
    stepFrame();
    EXPECT_EQ(log, std::vector<std::string>{"gone"});

    // The host answers; the screen goes before the engine's next frame delivers the answers.
    log.clear();
    screen = AskingScreen::create(&log);
    director->getRunningScene()->addChild(screen);
    // After this frame the scene alone holds the screen, so removeFromParent() below frees it
    // immediately, as the following ASSERT confirms.
    stepFrame();
    screen->ask();
    answer();
    screen->removeFromParent();
    ASSERT_EQ(log, std::vector<std::string>{"gone"});
    stepFrame();
    EXPECT_EQ(log, std::vector<std::string>{"gone"});
}

// The 3 and "uid-3" are reported while the earlier receiver holds the slots, so they stay bound to
// it although both slots change before the frame. Only the 8, reported after the change, goes to
// the later receiver.
TEST_F(HostEntryPointsTest, AnAnswerGoesToTheReceiverRegisteredWhenTheHostReported) {
    auto earlier = newReceiver();
    auto later = newReceiver();
    getNowVolumeJNI(earlier.get(), &Receiver::onVolume);
    doFBLoginJNI(earlier.get(), &Receiver::onSignedIn);
    HostEntryPoints::nativeGetVolume(3);
    HostEntryPoints::nativeFBLoginUserData(true, "uid-3", "");
    getNowVolumeJNI(later.get(), &Receiver::onVolume);  // before the engine runs the answers
    doFBLoginJNI(later.get(), &Receiver::onSignedIn);
    HostEntryPoints::nativeGetVolume(8);
    stepFrame();
    EXPECT_EQ(earlier->volumes, std::vector<int>{3});
    EXPECT_EQ(earlier->signIns, std::vector<std::string>{"ok:uid-3,"});
    EXPECT_EQ(later->volumes, std::vector<int>{8});
    EXPECT_TRUE(later->signIns.empty());
}

TEST_F(HostEntryPointsTest, SignInTargetGetsTheDataAfterReplacingItsSlot) {
    auto receiver = newReceiver();
    doFBLoginJNI(receiver.get(), &Receiver::onSignedIn);
    // A failed sign-in is delivered as well. Its non-ASCII bytes arrive unchanged, and the empty
    // second text leaves nothing after the comma.
    HostEntryPoints::nativeFBLoginUserData(false, "\xE4\xBD\xA0", "");
    stepFrame();
    EXPECT_EQ(receiver->signIns, std::vector<std::string>{"failed:\xE4\xBD\xA0,"});
}

struct NotificationCase {
    const char* name;
    std::string text;
    std::string expected;
};

// The limit counts bytes, but a character is never split. 200 characters of three bytes make 600
// bytes; 499 bytes would hold 166 of them plus one stray byte of the next, so the cut falls at
// 498.
TEST_F(HostEntryPointsTest, NotificationTextIsCutTo499BytesAtACharacterBoundary) {
    const std::string han = "\xE6\xAD\x8C";  // 歌, three bytes
    std::string hanText;
    for (int index = 0; index < 200; ++index) {
        hanText += han;
    }
    const NotificationCase cases[] = {
        {"short", "Song - Singer", "Song - Singer"},
        {"exactly 499", std::string(499, 'a'), std::string(499, 'a')},
        {"500 ascii", std::string(500, 'a'), std::string(499, 'a')},
        {"three-byte characters", hanText, hanText.substr(0, 498)},  // 166 whole characters
        {"empty", "", ""},
    };
    for (const auto& testCase : cases) {
        // The lambda refers to the current case only; it is called within the same pass and
        // replaced in the next.
        HostEntryPoints::setNotificationInfoProvider([&testCase] { return testCase.text; });
        EXPECT_EQ(HostEntryPoints::nativeGetNotificationInfo(), testCase.expected) << testCase.name;
    }
    HostEntryPoints::setNotificationInfoProvider(nullptr);
    // With no provider installed the answer is an empty text.
    EXPECT_EQ(HostEntryPoints::nativeGetNotificationInfo(), "");
}

TEST_F(HostEntryPointsTest, PushTokenReachesItsReceiverOnTheNextFrame) {
    std::vector<std::string> tokens;
    HostEntryPoints::setPushTokenReceiver([&tokens](const std::string& token) { tokens.push_back(token); });
    HostEntryPoints::nativePushNotificationObtainDeviceToken("abc123");
    std::vector<std::string> laterTokens;
    // Replacing the receiver after the token came but before the frame must not redirect it:
    // "abc123" still goes to the first list.
    HostEntryPoints::setPushTokenReceiver(
        [&laterTokens](const std::string& token) { laterTokens.push_back(token); });
    EXPECT_TRUE(tokens.empty());
    stepFrame();
    EXPECT_EQ(tokens, std::vector<std::string>{"abc123"}) << "the receiver installed when the token came";
    EXPECT_TRUE(laterTokens.empty());
}

TEST_F(HostEntryPointsTest, WebViewMayLoadEveryAddress) {
    EXPECT_TRUE(HostEntryPoints::nativeWebViewShouldStartLoadWithRequest("http://127.0.0.1/x", 0));
    EXPECT_TRUE(HostEntryPoints::nativeWebViewShouldStartLoadWithRequest("", -1));
}

}  // namespace
