// The host bridge against a real Java virtual machine started in this process: the Java peer
// under java/ stands in for the phone's host classes.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/JniHelperJavaVm.h"
#include "engine/platform/Keystore.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "host/HostCallbacks.h"
#include "host/HostEntryPoints.h"
#include "host/HostMethods.h"
#include "host/JNIObject.h"
#include "host/JniEntryPoints.h"
#include "host/LmCodeHelper.h"
#include "session/DataManager.h"
#include "session/PushNotification.h"
#include "tests/support/ScratchDirectory.h"

namespace {

using engine::JniHelper;
using engine::JniValue;

// Written as UTF-8 bytes so that the tests do not depend on the compiler's source encoding. This
// character takes 3 bytes and one UTF-16 unit in Java, the note below takes 4 bytes and two units.
// JNI's own modified UTF-8 writes the note differently from standard UTF-8, so it exposes a
// conversion that mixes the two up.
const std::string kSong = "\xE6\xAD\x8C";      // 歌
const std::string kNote = "\xF0\x9F\x8E\xB5";  // a musical note, outside the basic plane
const std::string kConcert = "\xE6\xBC\x94\xE5\x94\xB1\xE6\x9C\x83";  // 演唱會

// Calls a static Java method that takes nothing and returns a String. A failed call is recorded as
// a test failure and answered with an empty string, so the caller goes on to its own checks.
std::string javaCall(const char* classPath, const char* method) {
    auto answer = JniHelper::callStatic(classPath, method, "()Ljava/lang/String;");
    EXPECT_TRUE(answer) << classPath << "." << method;
    return answer ? answer->asString() : "";
}

// Returns the calls the Java host has recorded since the last take and empties the record. Tests
// therefore also use it just to discard earlier calls before the part they check.
std::string takeJavaCalls() {
    return javaCall("com/larimo/peer/Calls", "take");
}

// All tests share one virtual machine, because a process can hold only one and cannot dependably
// start another after destroying it. What the tests change in process-wide state is therefore
// undone in TearDown, not by a restart.
class JvmBridgeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The options hold bare pointers into this string, so it has to stay alive until
        // JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + CANTORA_JVM_CLASSES;
        // JNI declares the option text as non-const char*, hence the casts. The second option
        // makes the virtual machine check the arguments and state of JNI calls, so misuse by the
        // bridge shows up while the tests run.
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr}};
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_8;
        arguments.nOptions = static_cast<jint>(std::size(options));
        arguments.options = options;
        void* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&s_vm, &env, &arguments), JNI_OK);
        // A JNIEnv belongs to one thread. This one is for the thread that created the virtual
        // machine, which also runs the test bodies.
        s_env = static_cast<JNIEnv*>(env);

        // The peer loads the core as the statically linked library "cantora", whose
        // JNI_OnLoad_cantora hands the virtual machine to the bridge.
        jclass peer = s_env->FindClass("com/larimo/peer/Peer");
        ASSERT_NE(peer, nullptr);
        s_env->CallStaticVoidMethod(peer, s_env->GetStaticMethodID(peer, "loadCore", "()V"));
        // A void Java call has no result to inspect, so a failed load shows only as a pending
        // exception.
        ASSERT_FALSE(s_env->ExceptionCheck());
        s_env->DeleteLocalRef(peer);
    }

    void TearDown() override {
        // Checked before anything else, because takeJavaCalls() below calls into Java and most JNI
        // functions must not be called while an exception is pending.
        EXPECT_FALSE(s_env->ExceptionCheck()) << "the bridge left a Java exception pending";
        HostCallbacks::getInstance().clear();
        HostEntryPoints::setNotificationInfoProvider(nullptr);
        HostEntryPoints::setPushTokenReceiver(nullptr);
        engine::Director::getInstance()->reset();
        // Empties the Java record so that the next test starts without calls left over from this
        // one.
        takeJavaCalls();
    }

    static JavaVM* s_vm;
    static JNIEnv* s_env;
};

JavaVM* JvmBridgeTest::s_vm = nullptr;
JNIEnv* JvmBridgeTest::s_env = nullptr;

TEST_F(JvmBridgeTest, CoreIsLoadedUnderTheJavaNamesOfItsEntryPoints) {
    // Shows that JNI_OnLoad_cantora ran and handed over this very virtual machine.
    EXPECT_EQ(JniHelper::getJavaVM(), s_vm);
    // The virtual machine binds native methods by looking these names up in the process.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "Java_com_larimo_zadivezar_Portal_nativeGetVolume"),
              reinterpret_cast<void*>(&Java_com_larimo_zadivezar_Portal_nativeGetVolume));
    // Comparing addresses shows more than that the name exists: it resolves to the function linked
    // into this program. This needs the symbols to be exported from the executable under their
    // plain C names.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "JNI_OnLoad_cantora"), reinterpret_cast<void*>(&JNI_OnLoad_cantora));
}

struct OutgoingCase {
    // Bridge functions that return nothing are wrapped as "call(), JniValue()": the comma operator
    // runs the call first and then yields an empty value, so every case can be compared in the
    // same way.
    std::function<JniValue()> call;  // calls the bridge function; answers what it returned
    const char* javaSaw;             // the call as the Java host recorded it
    JniValue answer;                 // what the bridge function returned
};

TEST_F(JvmBridgeTest, EveryOutgoingCallArrivesWithItsArgumentsAndItsResultComesBack) {
    // Static, so that lambdas with an empty capture list can use it too. The expected texts show
    // that a null string reaches Java as an empty one: "sentVideoList(a, 歌, , ...)" has nothing in
    // third place.
    static const char* const kNull = nullptr;
    const std::string title = kConcert + kNote;
    // The Java host's answer for the title 演唱會 plus the note: two characters and U+2026. The case
    // thus checks multi-byte text in both directions.
    const std::string ellipsis = "\xE6\xBC\x94\xE5\x94\xB1\xE2\x80\xA6";  // 演唱…
    // The cases run in order on one virtual machine. Lambdas that use the local title or the
    // global strings capture by reference, which works because they are called within this
    // function.
    const std::vector<OutgoingCase> cases = {
        {[] { return exitApplicationJNI(), JniValue(); }, "exitApplication()", JniValue()},
        {[] { return JniValue(getNowVolumeJNI(HostCallbacks::VolumeHandler())); }, "getNowVolume()",
         JniValue(7)},
        {[] { return JniValue(getMaxVolumeJNI()); }, "getMaxVolume()", JniValue(15)},
        {[] {
             return setMediaPlayerDataSourceJNI("http://127.0.0.1:18480/s.mp3?uid=9", true, false),
                    JniValue();
         },
         "setMediaPlayerDataSource(http://127.0.0.1:18480/s.mp3?uid=9, true, false)", JniValue()},
        {[] { return setNextMediaPlayerDataSourceJNI("http://127.0.0.1:18480/t.wav"), JniValue(); },
         "setNextMediaPlayerDataSource(http://127.0.0.1:18480/t.wav)", JniValue()},
        {[] { return startMediaPlayerJNI(), JniValue(); }, "startMediaPlayer()", JniValue()},
        {[] { return pauseMediaPlayerJNI(), JniValue(); }, "pauseMediaPlayer()", JniValue()},
        {[] { return setSeekTimeJNI(61), JniValue(); }, "setSeekTime(61)", JniValue()},
        {[] { return JniValue(syncEndTimeJNI()); }, "syncEndTime()", JniValue(245)},
        {[&] { return sentVideoListJNI("a", kSong.c_str(), kNull, kNote.c_str()), JniValue(); },
         "sentVideoList(a, \xE6\xAD\x8C, , \xF0\x9F\x8E\xB5)", JniValue()},
        {[&] { return JniValue(getStringWithEllipsisJNI(title.c_str(), 120, 24, true)); },
         "getStringWithEllipsis(\xE6\xBC\x94\xE5\x94\xB1\xE6\x9C\x83\xF0\x9F\x8E\xB5, 120, 24, true)",
         JniValue(ellipsis)},
        {[] { return doFBLoginJNI(HostCallbacks::SignInHandler()), JniValue(); }, "doFBLogin()", JniValue()},
        {[] { return doFBLogoutJNI(), JniValue(); }, "doFBLogout()", JniValue()},
        {[] {
             return fbShareJNI("t", "d", "c", "http://127.0.0.1/p", "http://127.0.0.1/a", kNull), JniValue();
         },
         "triggerFacebook(t, d, c, http://127.0.0.1/p, http://127.0.0.1/a, )", JniValue()},
        {[] { return setUserAgentJNI("Cantora/2.4"), JniValue(); }, "doSetUserAgent(Cantora/2.4)",
         JniValue()},
        {[] { return JniValue(deviceImeiJNI()); }, "deviceImei()", JniValue("35-209900-176148-1")},
        {[] { return JniValue(deviceUserAgentJNI(true)); }, "deviceUserAgent(true)",
         JniValue("Cantora/2.4 (tablet)")},
        {[] { return JniValue(deviceAppVersionJNI()); }, "deviceAppVersion()", JniValue("2.4.1")},
        {[] { return JniValue(deviceNameJNI()); }, "deviceName()", JniValue("XY-T805 " + kSong + kNote)},
        {[] { return JniValue(deviceContentScaleFactorJNI()); }, "deviceContentScaleFactor()",
         JniValue(2.5f)},
        {[] { return JniValue(deviceTabletJNI()); }, "deviceTablet()", JniValue(true)},
        {[] { return doGifConverPngJNI("/tmp/cover.gif"), JniValue(); }, "doGifConverPng(/tmp/cover.gif)",
         JniValue()},
        {[] { return openRequestUrlJNI("http://127.0.0.1/info"), JniValue(); },
         "openRequestUrl(http://127.0.0.1/info)", JniValue()},
        {[] { return webViewRectCreateJNI(nullptr, 1, 2, 300, 400), JniValue(); },
         "webViewRectCreate(1, 2, 300, 400)", JniValue()},
        {[] { return webViewDestoryJNI(), JniValue(); }, "webViewDestory()", JniValue()},
        {[] { return webViewRectUpdateJNI(5, 6, 7, 8), JniValue(); }, "webViewRectUpdate(5, 6, 7, 8)",
         JniValue()},
        {[] { return webViewRectVisibleJNI(false), JniValue(); }, "webViewRectVisible(false)", JniValue()},
        {[] { return webViewLoadRequestJNI("http://127.0.0.1/e"), JniValue(); },
         "webViewLoadRequest(http://127.0.0.1/e)", JniValue()},
        {[] { return PushNotificationUpdateDeviceTokenJNI("token", kNull), JniValue(); },
         "PushNotificationUpdateDeviceToken(token, )", JniValue()},
    };
    // Ties the table to the bridge's list of host methods: a method added there without a case
    // here fails at this line. It compares the counts only, so the entries themselves still have
    // to be matched by hand.
    ASSERT_EQ(cases.size(), std::size(HostMethods::kAll));
    takeJavaCalls();
    for (const auto& testCase : cases) {
        JniValue answer = testCase.call();
        // Taking the record after each case makes the comparison exact: one call with these
        // arguments, and no further call beside it.
        EXPECT_EQ(takeJavaCalls(), testCase.javaSaw);
        EXPECT_EQ(answer, testCase.answer) << testCase.javaSaw << " answered " << answer.describe();
    }
}

TEST_F(JvmBridgeTest, MissingClassOrMethodAnswersNothingAndTheBridgeGoesOn) {
    EXPECT_FALSE(JniHelper::callStatic(HostMethods::kJNIObject, "noSuchMethod", "()I"));
    // JNI looks a method up by name and full signature, return type included, so asking for a
    // boolean does not find the method that returns an int.
    EXPECT_FALSE(JniHelper::callStatic(HostMethods::kJNIObject, "getNowVolume", "()Z"));  // other signature
    EXPECT_FALSE(JniHelper::callStatic("com/larimo/zadivezar/NoSuchClass", "getNowVolume", "()I"));
    // A failed lookup leaves a Java exception pending, which the bridge has to clear; otherwise
    // the ordinary call below could not be made.
    EXPECT_FALSE(s_env->ExceptionCheck());
    EXPECT_EQ(getMaxVolumeJNI(), 15);
}

TEST_F(JvmBridgeTest, CallsFromAnotherThreadAttachIt) {
    std::string imei;
    // A new native thread has no JNIEnv until it is attached to the virtual machine. The lambda
    // writes imei and the test reads it after join(), so the two accesses cannot overlap.
    std::thread other([&imei] { imei = deviceImeiJNI(); });
    other.join();
    EXPECT_EQ(imei, "35-209900-176148-1");
    EXPECT_EQ(takeJavaCalls(), "deviceImei()");
}

// Records what the slots delivered.
class Receiver : public engine::Ref {
public:
    void onVolume(int volume) { log.push_back("volume " + std::to_string(volume)); }
    void onPrepared(int first, int second) {
        log.push_back("prepared " + std::to_string(first) + " " + std::to_string(second));
    }
    void onTime(int seconds) { log.push_back("time " + std::to_string(seconds)); }
    void onSignedIn(bool success, const std::string& first, const std::string& second) {
        log.push_back(std::string("sign-in ") + (success ? "true" : "false") + " [" + first + "] [" + second +
                      "]");
    }
    // One list for all slots, so the order between different kinds of delivery is checked too.
    std::vector<std::string> log;
};

TEST_F(JvmBridgeTest, EveryEntryPointCalledFromJavaReachesItsReceiverWithConvertedValues) {
    auto receiver = engine::RefPtr<Receiver>::adopt(new Receiver());
    getNowVolumeJNI(receiver.get(), &Receiver::onVolume);
    setMediaPlayerPreparedDoneCallbackJNI(receiver.get(), &Receiver::onPrepared, &Receiver::onTime);
    doFBLoginJNI(receiver.get(), &Receiver::onSignedIn);
    std::vector<std::string> tokens;
    HostEntryPoints::setPushTokenReceiver([&tokens](const std::string& token) { tokens.push_back(token); });
    std::string notification;
    for (int index = 0; index < 200; ++index) {
        notification += kSong;  // 600 bytes: cut to 166 whole characters
    }
    // The provider captures the local text by reference; it is called while callEveryEntryPoint
    // runs, within the text's lifetime.
    HostEntryPoints::setNotificationInfoProvider([&notification] { return notification; });
    takeJavaCalls();

    // Calls from Java that need an answer get it at once, inside this call, while reports to
    // receivers wait for the next frame. That is why the answers are complete here although the
    // receiver's log is still empty.
    std::string answers = javaCall("com/larimo/peer/Peer", "callEveryEntryPoint");
    EXPECT_TRUE(receiver->log.empty()) << "receivers are reached on the engine's thread, in its next frame";
    engine::Director::getInstance()->step(0.0f);

    EXPECT_EQ(receiver->log, (std::vector<std::string>{
                                 "volume 12",
                                 "prepared 1 245",
                                 "time 61",
                                 "sign-in true [uid-" + kSong + "] [someone@" + kNote + ".example]",
                                 "sign-in false [] []",
                             }));
    EXPECT_EQ(tokens, std::vector<std::string>{"token-\xC3\xA9"});
    // With 3 bytes per character, 166 characters make 498 bytes and one more would make 501, past
    // the limit of 499. Java counts UTF-16 units, one for each of these characters, hence the
    // length 166.
    EXPECT_EQ(answers,
              "mayLoad=true\nnotification=" + notification.substr(0, 498) + "\nnotificationLength=166");
}

// The receivers the session store and the push manager install, reached from Java: the
// notification text of the current song, cut to 499 bytes without splitting a character, and
// the device token, kept on the engine's thread.
TEST_F(JvmBridgeTest, SessionStoreAndPushManagerAnswerTheJavaHost) {
    const testsupport::ScratchDirectory directory("jvm-session");
    engine::FileUtils::getInstance()->setWritablePathForTesting(directory.path().string());
    {
        DataManager store;
        store.Initialize();
        PushNotification::Initialize();
        NowPlayingListData song;
        song.productCode = "P1";
        song.singerName = "S";
        for (int index = 0; index < 125; ++index) {
            song.songName += kNote;  // 2 + 500 bytes: the last note does not fit
        }
        // The song is entered in both lists and then selected by its index 0, which makes it the
        // current song whose text the provider reports.
        store.addDataToMAPPlayingList(song.productCode, true);
        store.addDataToNowPlayingList(song);
        store.setNowPlayingSongID(0);

        std::string answers = javaCall("com/larimo/peer/Peer", "callEveryEntryPoint");
        engine::Director::getInstance()->step(0.0f);
        // Read after the step, since the token reported from Java is kept when the engine's frame
        // runs.
        EXPECT_EQ(PushNotification::GetDeviceToken(), "token-\xC3\xA9");
        // "S-" takes 2 bytes and each note 4: 124 notes give 2 + 496 = 498 bytes, and the 125th
        // would give 502. In UTF-16 a note counts as two units, so Java sees 2 + 248 = 250.
        const std::string expected = "S-" + song.songName.substr(0, 124 * kNote.size());
        EXPECT_EQ(answers, "mayLoad=true\nnotification=" + expected + "\nnotificationLength=250");
    }
    // The token is process-wide state, so it is overwritten while the scratch directory is still
    // the writable path. Only then are the singletons destroyed and the path reset, which keeps
    // later tests from meeting this test's data.
    PushNotification::SaveDeviceToken("");
    engine::UserDefault::destroyInstance();
    engine::Keystore::destroyInstance();
    engine::FileUtils::getInstance()->setWritablePathForTesting("");
}

}  // namespace
