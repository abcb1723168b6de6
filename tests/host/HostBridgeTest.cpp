/*
 * Runs the outgoing bridge functions against a test host and checks what crosses in both
 * directions. One shared table pairs each host method with a call, the arguments the host should
 * receive, the answer it gives and the default expected without it. Three tests walk that table:
 * one compares it with HostMethods::kAll, one defines the host method before each call, and one
 * defines nothing. A last test checks that registering player callbacks sends nothing to the host.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "host/HostMethods.h"
#include "host/JNIObject.h"
#include "host/LmCodeHelper.h"
#include "tests/support/JniHelperTestHost.h"

namespace {

using engine::JniArgs;
using engine::JniValue;

// For functions that return nothing, both the host's answer and the default are the empty
// JniValue, so the same comparisons work for void and non-void methods.
struct OutgoingCase {
    HostMethod method;
    std::function<JniValue()> call;  // calls the bridge function; answers what it returned
    JniArgs expectedArgs;
    JniValue hostAnswer;      // what the host answers (void for void methods)
    JniValue missingDefault;  // what the bridge function answers without the host method
};

// Lets a void bridge function fit the common signature: in "f(), none()" the comma operator runs
// the call first and then yields this empty value.
JniValue none() {
    return JniValue();
}

// The table is built on the first call and lives until the program ends, so the tests can share it
// by reference. A new entry in HostMethods::kAll needs a case here, or EveryHostMethodHasACase
// fails.
const std::vector<OutgoingCase>& outgoingCases() {
    // A null text with the type const char*. Being static, it can be used in the lambdas without a
    // capture.
    static const char* const kNull = nullptr;
    // Null texts are expected to arrive as empty strings, as in the third argument of
    // sentVideoListJNI, and UTF-8 bytes are expected unchanged. The first argument of
    // webViewRectCreateJNI is not sent: five go in and the host gets four. The defaults are zero,
    // false or an empty text, except for the content scale factor, which falls back to 1.0.
    static const std::vector<OutgoingCase> cases = {
        {HostMethods::kExitApplication, [] { return exitApplicationJNI(), none(); }, {}, {}, {}},
        {HostMethods::kGetNowVolume,
         [] { return JniValue(getNowVolumeJNI(HostCallbacks::VolumeHandler())); },
         {},
         JniValue(7),
         JniValue(0)},
        {HostMethods::kGetMaxVolume,
         [] { return JniValue(getMaxVolumeJNI()); },
         {},
         JniValue(15),
         JniValue(0)},
        {HostMethods::kSetMediaPlayerDataSource,
         [] { return setMediaPlayerDataSourceJNI("http://127.0.0.1/song.mp3?uid=9", true, false), none(); },
         {JniValue("http://127.0.0.1/song.mp3?uid=9"), JniValue(true), JniValue(false)},
         {},
         {}},
        {HostMethods::kSetNextMediaPlayerDataSource,
         [] { return setNextMediaPlayerDataSourceJNI("http://127.0.0.1/next.wav"), none(); },
         {JniValue("http://127.0.0.1/next.wav")},
         {},
         {}},
        {HostMethods::kStartMediaPlayer, [] { return startMediaPlayerJNI(), none(); }, {}, {}, {}},
        {HostMethods::kPauseMediaPlayer, [] { return pauseMediaPlayerJNI(), none(); }, {}, {}, {}},
        {HostMethods::kSetSeekTime, [] { return setSeekTimeJNI(61), none(); }, {JniValue(61)}, {}, {}},
        {HostMethods::kSyncEndTime,
         [] { return JniValue(syncEndTimeJNI()); },
         {},
         JniValue(245),
         JniValue(0)},
        {HostMethods::kSentVideoList,
         [] { return sentVideoListJNI("a", "\xE4\xBD\xA0", kNull, "d"), none(); },
         {JniValue("a"), JniValue("\xE4\xBD\xA0"), JniValue(""), JniValue("d")},
         {},
         {}},
        {HostMethods::kGetStringWithEllipsis,
         [] { return JniValue(getStringWithEllipsisJNI("a long title", 120, 24, true)); },
         {JniValue("a long title"), JniValue(120), JniValue(24), JniValue(true)},
         JniValue("a lo..."),
         JniValue("")},
        {HostMethods::kDoFBLogin,
         [] { return doFBLoginJNI(HostCallbacks::SignInHandler()), none(); },
         {},
         {},
         {}},
        {HostMethods::kDoFBLogout, [] { return doFBLogoutJNI(), none(); }, {}, {}, {}},
        {HostMethods::kTriggerFacebook,
         [] { return fbShareJNI("1", "2", "3", "4", "5", kNull), none(); },
         {JniValue("1"), JniValue("2"), JniValue("3"), JniValue("4"), JniValue("5"), JniValue("")},
         {},
         {}},
        {HostMethods::kDoSetUserAgent,
         [] { return setUserAgentJNI("Cantora/1.0"), none(); },
         {JniValue("Cantora/1.0")},
         {},
         {}},
        {HostMethods::kDeviceImei,
         [] { return JniValue(deviceImeiJNI()); },
         {},
         JniValue("35-209900-176148-1"),
         JniValue("")},
        {HostMethods::kDeviceUserAgent,
         [] { return JniValue(deviceUserAgentJNI(true)); },
         {JniValue(true)},
         JniValue("agent/tablet"),
         JniValue("")},
        {HostMethods::kDeviceAppVersion,
         [] { return JniValue(deviceAppVersionJNI()); },
         {},
         JniValue("2.4.1"),
         JniValue("")},
        {HostMethods::kDeviceName,
         [] { return JniValue(deviceNameJNI()); },
         {},
         JniValue("XY-T805"),
         JniValue("")},
        {HostMethods::kDeviceContentScaleFactor,
         [] { return JniValue(deviceContentScaleFactorJNI()); },
         {},
         JniValue(2.0f),
         JniValue(1.0f)},
        {HostMethods::kDeviceTablet,
         [] { return JniValue(deviceTabletJNI()); },
         {},
         JniValue(true),
         JniValue(false)},
        {HostMethods::kDoGifConverPng,
         [] { return doGifConverPngJNI("/tmp/cover.gif"), none(); },
         {JniValue("/tmp/cover.gif")},
         {},
         {}},
        {HostMethods::kOpenRequestUrl,
         [] { return openRequestUrlJNI(kNull), none(); },
         {JniValue("")},
         {},
         {}},
        {HostMethods::kWebViewRectCreate,
         [] { return webViewRectCreateJNI(nullptr, 1, 2, 300, 400), none(); },
         {JniValue(1), JniValue(2), JniValue(300), JniValue(400)},
         {},
         {}},
        {HostMethods::kWebViewDestory, [] { return webViewDestoryJNI(), none(); }, {}, {}, {}},
        {HostMethods::kWebViewRectUpdate,
         [] { return webViewRectUpdateJNI(5, 6, 7, 8), none(); },
         {JniValue(5), JniValue(6), JniValue(7), JniValue(8)},
         {},
         {}},
        {HostMethods::kWebViewRectVisible,
         [] { return webViewRectVisibleJNI(false), none(); },
         {JniValue(false)},
         {},
         {}},
        {HostMethods::kWebViewLoadRequest,
         [] { return webViewLoadRequestJNI("http://127.0.0.1/event"), none(); },
         {JniValue("http://127.0.0.1/event")},
         {},
         {}},
        {HostMethods::kPushNotificationUpdateDeviceToken,
         [] { return PushNotificationUpdateDeviceTokenJNI("token", "device"), none(); },
         {JniValue("token"), JniValue("device")},
         {},
         {}},
    };
    return cases;
}

// The loop finds methods that lack a case, and the size comparison finds cases for methods outside
// kAll. The key is class path and name without the signature, so two overloads in kAll would
// collapse into one key and make the sizes differ.
TEST(HostBridgeTest, EveryHostMethodHasACase) {
    std::set<std::string> covered;
    for (const auto& testCase : outgoingCases()) {
        covered.insert(std::string(testCase.method.classPath) + "." + testCase.method.name);
    }
    for (const HostMethod& method : HostMethods::kAll) {
        EXPECT_EQ(covered.count(std::string(method.classPath) + "." + method.name), 1u) << method.name;
    }
    EXPECT_EQ(covered.size(), std::size(HostMethods::kAll));
}

TEST(HostBridgeTest, EachCallReachesItsHostMethodWithItsArgumentsAndAnswersTheResult) {
    for (const auto& testCase : outgoingCases()) {
        // A new host for each pass keeps the record to this case's call and removes its method
        // before the next one.
        engine::JniHelperTestHost host;
        host.define(testCase.method.classPath, testCase.method.name, testCase.method.signature,
                    testCase.hostAnswer);
        JniValue answer = testCase.call();
        auto calls = host.calls();
        // This has to be an ASSERT, because calls[0] below would read past the end of an empty
        // list. A failure here ends the test, so the remaining cases do not run.
        ASSERT_EQ(calls.size(), 1u) << testCase.method.name;
        EXPECT_EQ(calls[0].args, testCase.expectedArgs) << testCase.method.name;
        // Values of different types are unequal even if both mean one, so this also catches a
        // result returned in the wrong type.
        EXPECT_EQ(answer, testCase.hostAnswer) << testCase.method.name << " answered " << answer.describe();
    }
}

// No test host exists here, so no call finds its method and each function must supply its own
// default. A method left registered by another test would break this.
TEST(HostBridgeTest, MissingHostMethodsGiveTheDefaults) {
    for (const auto& testCase : outgoingCases()) {
        JniValue answer = testCase.call();
        EXPECT_EQ(answer, testCase.missingDefault)
            << testCase.method.name << " answered " << answer.describe();
    }
}

TEST(HostBridgeTest, PlayerCallbackRegistrationDoesNotCallTheHost) {
    engine::JniHelperTestHost host;
    // All methods are defined so that a call to any of them would be recorded; a call to an
    // undefined method would leave no trace and the test would prove nothing.
    for (const HostMethod& method : HostMethods::kAll) {
        host.define(method.classPath, method.name, method.signature);
    }
    // Empty handlers are enough, since only the act of registering is examined.
    setMediaPlayerPreparedDoneCallbackJNI(HostCallbacks::PreparedHandler(), HostCallbacks::TimeHandler());
    EXPECT_TRUE(host.calls().empty());
}

}  // namespace
