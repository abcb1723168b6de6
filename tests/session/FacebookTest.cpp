/*
 * Drives the Facebook facade from both ends. Calls made on it are checked as host calls recorded
 * by m_host, and the host's answer is fed in through HostEntryPoints::nativeFBLoginUserData. The
 * tests let the Director take a step before they look at what the screen received. Calls reach the
 * host only between Initialize and Finalize.
 */
#include "SessionTestSupport.h"
#include "engine/scene/Node.h"
#include "host/HostEntryPoints.h"
#include "host/HostMethods.h"
#include "session/Facebook.h"
#include "tests/support/JniHelperTestHost.h"

namespace {

using engine::JniValue;

// Stands in for a sign-in screen: records the answers it receives.
class SignInScreen : public engine::Node {
public:
    void onSignedIn(bool success, const std::string& userId, const std::string& email) {
        // Puts success and both texts in one string; a failure with two empty texts becomes
        // "failed" followed by two spaces.
        answers.push_back((success ? "ok " : "failed ") + userId + " " + email);
    }
    std::vector<std::string> answers;
};

class FacebookTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // The host methods are declared before a test can call them.
        for (const HostMethod& method :
             {HostMethods::kDoFBLogin, HostMethods::kDoFBLogout, HostMethods::kTriggerFacebook}) {
            m_host.define(method.classPath, method.name, method.signature);
        }
    }
    void TearDown() override {
        // Clears the callbacks a test has registered, so none is left behind to receive an answer
        // in the next test.
        HostCallbacks::getInstance().clear();
        SessionFixture::TearDown();
    }

    engine::RefPtr<SignInScreen> screen() { return engine::RefPtr<SignInScreen>::adopt(new SignInScreen()); }

    engine::JniHelperTestHost m_host;
};

TEST_F(FacebookTest, OnlyTheLastTargetThatAskedIsAnswered) {
    Facebook facebook;
    facebook.Initialize();
    auto first = screen();
    auto second = screen();
    facebook.doFaceBook(first.get(), &SignInScreen::onSignedIn);
    facebook.doFaceBook(second.get(), &SignInScreen::onSignedIn);
    // Both requests do go out to the host; only the target for the answer is replaced by the
    // second one.
    EXPECT_EQ(m_host.callsTo("doFBLogin").size(), 2u);

    HostEntryPoints::nativeFBLoginUserData(true, "fb-1001", "fan@example.com");
    engine::Director::getInstance()->step(0);
    EXPECT_TRUE(first->answers.empty());
    EXPECT_EQ(second->answers, (std::vector<std::string>{"ok fb-1001 fan@example.com"}));

    HostEntryPoints::nativeFBLoginUserData(false, "", "");
    engine::Director::getInstance()->step(0);
    EXPECT_EQ(second->answers.back(), "failed  ") << "a cancelled sign-in arrives as failure";
}

TEST_F(FacebookTest, InitializeTwiceKeepsOneImplementation) {
    Facebook facebook;
    EXPECT_EQ(Facebook::GetSingleton(), &facebook);
    facebook.doFaceBookLogout();
    EXPECT_TRUE(m_host.calls().empty()) << "nothing to call before Initialize";

    EXPECT_EQ(facebook.Initialize(), 1);
    // If a repeated Initialize added a second implementation, the one logout below would reach the
    // host twice.
    EXPECT_EQ(facebook.Initialize(), 1);
    facebook.doFaceBookLogout();
    EXPECT_EQ(m_host.callsTo("doFBLogout").size(), 1u);

    facebook.Finalize();
    facebook.doFaceBookLogout();
    // Still one call in total: after Finalize the logout does nothing, just as before Initialize.
    EXPECT_EQ(m_host.callsTo("doFBLogout").size(), 1u);
}

TEST_F(FacebookTest, ShareHandsTheSixTextsInOrder) {
    Facebook facebook;
    facebook.Initialize();
    facebook.doFBShare("歌名", "歌手", "", "http://m.facebook.com/cantora.music", "http://127.0.0.1/pic.png",
                       "");
    auto shares = m_host.callsTo("triggerFacebook");
    ASSERT_EQ(shares.size(), 1u);
    // Empty texts are handed over in their places, not left out, so the ones after them keep their
    // positions.
    EXPECT_EQ(shares[0].args, (engine::JniArgs{JniValue("歌名"), JniValue("歌手"), JniValue(""),
                                               JniValue("http://m.facebook.com/cantora.music"),
                                               JniValue("http://127.0.0.1/pic.png"), JniValue("")}));
}

TEST_F(FacebookTest, SingletonIsClearedWithTheFacade) {
    {
        Facebook facebook;
        facebook.Initialize();
    }
    EXPECT_EQ(Facebook::GetSingleton(), nullptr);
}

}  // namespace
