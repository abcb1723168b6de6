/*
 * Drives PushNotification's static functions and checks their effects in three places: the
 * preferences stored in UserDefault, the calls recorded by a fake host, and the captured log
 * lines. The fixture registers the one host method these paths call, on top of the fresh settings
 * store that SessionFixture opens. The last test runs the other way, from a host entry point
 * through a Director step into the stored token.
 */
#include "SessionTestSupport.h"
#include "host/HostEntryPoints.h"
#include "host/HostMethods.h"
#include "session/PushNotification.h"
#include "tests/support/JniHelperTestHost.h"

namespace {

using engine::JniValue;
using engine::UserDefault;

class PushNotificationTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // The fake is registered under the class path, name and signature of this constant, and
        // updates() filters by the same name, so the two can't drift apart.
        const HostMethod& update = HostMethods::kPushNotificationUpdateDeviceToken;
        m_host.define(update.classPath, update.name, update.signature);
    }

    void TearDown() override {
        // The receiver and the token are set through static functions, so they aren't tied to the
        // fixture's lifetime. The token test expects an empty token at first, and both are reset
        // while the settings store is still open.
        HostEntryPoints::setPushTokenReceiver(nullptr);
        PushNotification::SaveDeviceToken("");
        SessionFixture::TearDown();
    }

    std::vector<engine::JniHelperTestHost::Call> updates() const {
        return m_host.callsTo(HostMethods::kPushNotificationUpdateDeviceToken.name);
    }

    engine::JniHelperTestHost m_host;
};

TEST_F(PushNotificationTest, WithoutAStoredPreferenceNotificationsAreOpen) {
    EXPECT_FALSE(PushNotification::LoadCloseNotification());
    UserDefault::getInstance()->setStringForKey("PUSHCLOSEN", "N");
    EXPECT_FALSE(PushNotification::LoadCloseNotification());
    UserDefault::getInstance()->setStringForKey("PUSHCLOSEN", "Y");
    EXPECT_TRUE(PushNotification::LoadCloseNotification());
}

TEST_F(PushNotificationTest, OpeningRefreshesTheHostOnceAndClosingNotAtAll) {
    PushNotification::ChangeCloseNotification(true, PushNotification::kGroupCode, "U42");
    EXPECT_TRUE(PushNotification::LoadCloseNotification());
    EXPECT_TRUE(updates().empty()) << "closing only writes the preference";
    EXPECT_EQ(m_log, (std::vector<std::string>{"ChangeCloseNotification: 1"}));

    PushNotification::ChangeCloseNotification(false, PushNotification::kGroupCode, "U42");
    EXPECT_FALSE(PushNotification::LoadCloseNotification());
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("PUSHCLOSEN", ""), "N");
    // Recorded calls aren't cleared in between, so the single call counts for closing and opening
    // together.
    auto calls = updates();
    ASSERT_EQ(calls.size(), 1u);
    // Opening sends two empty strings, not the group and user id passed in; the group is only kept
    // on this side, as the next check shows.
    EXPECT_EQ(calls[0].args, (engine::JniArgs{JniValue(""), JniValue("")}));
    EXPECT_EQ(PushNotification::GetGroupCode(), PushNotification::kGroupCode);
}

TEST_F(PushNotificationTest, GroupCodeGoesToTheHostAndTheUserIdIsStored) {
    PushNotification::ChangeGroupCode(PushNotification::kGroupCode, "U42");
    auto calls = updates();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (engine::JniArgs{JniValue(PushNotification::kGroupCode), JniValue("U42")}));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("PUSHOPT", ""), "U42");
    EXPECT_EQ(m_log, (std::vector<std::string>{std::string("ChangeGroupCode: ") +
                                               PushNotification::kGroupCode + " (U42)"}));
}

TEST_F(PushNotificationTest, EmptyUserIdLeavesTheStoredOneUnchanged) {
    PushNotification::ChangeGroupCode("g1", "U42");
    // The second call changes the group but has no user id, so "U42" from the first must survive.
    PushNotification::ChangeGroupCode("g2", "");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("PUSHOPT", ""), "U42");
    PushNotification::ChangeCloseNotification(true, "g3", "");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("PUSHOPT", ""), "U42");
    EXPECT_EQ(PushNotification::GetGroupCode(), "g3") << "the group is kept either way";
}

TEST_F(PushNotificationTest, HostTokenIsKeptOnTheEngineThread) {
    PushNotification::Initialize();
    HostEntryPoints::nativePushNotificationObtainDeviceToken("token-abc");
    EXPECT_EQ(PushNotification::GetDeviceToken(), "") << "handed over at the next frame";
    // The entry point only queues the token; this step delivers it, and without it the token would
    // still read as empty.
    engine::Director::getInstance()->step(0);
    EXPECT_EQ(PushNotification::GetDeviceToken(), "token-abc");
}

}  // namespace
