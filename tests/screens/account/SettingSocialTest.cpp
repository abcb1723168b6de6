/*
 * Checks signing in and out of the settings screen through a social identity, from the tap on a
 * button to what the store and the session hold afterwards. Each test first picks the identity
 * that the desktop host hands back, then opens the screen and taps a social button, which must
 * show the loading sign at once. The test then waits for the outcome before it reads the message
 * box, the stored values and the session. Tests that run several identities pop the screen and
 * drop the host methods after each round, so that every round starts afresh.
 */
#include <gtest/gtest.h>

#include <string>

#include "SettingFixture.h"
#include "session/Facebook.h"
#include "support/WithDesktopHost.h"
#include "texts/Texts.h"

namespace {

// The social sign-in through the desktop host's stand-in, which answers with the identity it is
// given ("USERID,EMAIL") as a social network does once the user agreed.
class SettingSocialTest : public screentest::WithDesktopHost<SettingFixture> {
protected:
    void SetUp() override {
        WithDesktopHost::SetUp();
        m_social.Initialize();
    }
    // Undoes the set-up backwards: the host methods go first, then the social session, and the
    // base fixture last because the other two were set up on top of it.
    void TearDown() override {
        m_methods.reset();
        m_social.Finalize();
        WithDesktopHost::TearDown();
    }

    // The desktop host's methods in place of the recording host's, with that social identity.
    void useSocialIdentity(const std::string& identity) {
        desktop::DesktopHostMethods::Settings settings;
        settings.headless = true;
        settings.socialIdentity = identity;
        startDesktopHost(settings);
    }

    // Returns while the request is still under way, so callers wait for the outcome themselves.
    // The button facebookCreate sits one page beyond the sign-in page, hence the extra tap on
    // newMember.
    void signInSocially(const char* button) {
        open(Setting::kModeSettings);
        tapNode("login");
        if (std::string(button) == "facebookCreate") {
            tapNode("newMember");
        }
        tapNode(button);
        EXPECT_TRUE(isLoadingShown());
    }

    // The defaults are those of a store without these keys, so this holds for a user who never
    // signed in as well as after a sign-out.
    void expectNoSocialSignInStored() {
        EXPECT_FALSE(storedBool("ISLOGIN", false));
        EXPECT_EQ(storedString("LOGINTYPE"), "");
        EXPECT_EQ(storedString("FBUSERID"), "");
        EXPECT_EQ(storedString("FBEMAIL"), "");
        EXPECT_TRUE(session().getAnonymous());
    }

    Facebook m_social;
};

TEST_F(SettingSocialTest, ASocialSignInStoresTheIdentityAndItsSignOutEndsTheSocialSession) {
    useSocialIdentity("100000000000001,fan@cantora.test");
    addNowPlayingSong();
    signInSocially("facebookLogin");
    ASSERT_TRUE(waitForAnswer());
    ASSERT_FALSE(screenIsShown()) << boxMessage();
    EXPECT_TRUE(storedBool("ISLOGIN", false));
    EXPECT_EQ(storedString("LOGINTYPE"), "facebook");
    EXPECT_EQ(storedString("FBUSERID"), "100000000000001");
    EXPECT_EQ(storedString("FBEMAIL"), "fan@cantora.test");
    EXPECT_EQ(storedString("ACCOUNT"), "");
    EXPECT_FALSE(session().getAnonymous());
    EXPECT_EQ(session().getIdentity(), "fan@cantora.test");
    // The song added before the sign-in is gone, because a change of user empties the list.
    EXPECT_EQ(session().getSizeofNowPlayingList(), 0u);

    open(Setting::kModeSettings);
    tapNode("userInformation");
    EXPECT_EQ(labelText("accountResult"), "fan@cantora.test");
    pressBack();
    // Looked for before the sign-out too, so that the line found afterwards can only come from it.
    // With a user signed in, the login button signs out.
    EXPECT_FALSE(logContains("[social] signed out"));
    tapNode("login");
    ASSERT_TRUE(waitForAnswer());
    ASSERT_FALSE(screenIsShown()) << boxMessage();
    EXPECT_TRUE(logContains("[social] signed out"));
    expectNoSocialSignInStored();
    EXPECT_EQ(session().getIdentity(), text(Texts::kGuest));
}

TEST_F(SettingSocialTest, AMergedAccountIsToldBeforeTheScreenGoesOn) {
    useSocialIdentity("100000000000002,merge@cantora.test");
    signInSocially("facebookCreate");
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(screenIsShown());
    EXPECT_EQ(boxMessage(), text(Texts::kAccountMerged));
    EXPECT_FALSE(isLoadingShown());
    EXPECT_TRUE(storedBool("ISLOGIN", false));
    EXPECT_EQ(storedString("LOGINTYPE"), "facebook");
    EXPECT_TRUE(session().getAdjustFavorite());
    // The sign-in is already stored here; the screen stays only until the user has closed the box.
    closeBox();
    EXPECT_FALSE(screenIsShown());
    EXPECT_EQ(director()->getRunningScene(), scene());
}

TEST_F(SettingSocialTest, ARefusedSocialIdentityShowsItsMessageAndChangesNothing) {
    struct RefusedCase {
        const char* identity;
        const char* message;  // Big5
    };
    const RefusedCase cases[] = {
        {"100000000000009,who@cantora.test", Texts::kSignInBadAccount},       // 0071001
        {"100000000000001,other@cantora.test", Texts::kSignInCheckPassword},  // 0071002
        {"100000000000003,blocked@cantora.test", Texts::kSignInBlacklisted},  // 0071004
    };
    for (const RefusedCase& refused : cases) {
        SCOPED_TRACE(refused.identity);
        useSocialIdentity(refused.identity);
        addNowPlayingSong();
        signInSocially("facebookLogin");
        ASSERT_TRUE(waitForAnswer());
        ASSERT_TRUE(screenIsShown());
        EXPECT_EQ(boxMessage(), text(refused.message));
        EXPECT_FALSE(isLoadingShown());
        expectNoSocialSignInStored();
        EXPECT_EQ(session().getSizeofNowPlayingList(), 1u);
        EXPECT_FALSE(logContains("[social] signed out"));
        // The next identity needs a new screen and new host methods, so both are dropped at the
        // end of the round.
        director()->popScene();
        runFrames(1);
        m_methods.reset();
    }
}

TEST_F(SettingSocialTest, AFailedOrIncompleteSocialSignInSendsNothing) {
    // No identity: the stand-in reports a failed sign-in; an identity without its e-mail cannot
    // sign in at the account service either.
    for (const char* identity : {"", "100000000000001"}) {
        SCOPED_TRACE(identity);
        useSocialIdentity(identity);
        signInSocially("facebookLogin");
        // The loading sign has to go first; only then does the second wait show that no message
        // box turns up late.
        EXPECT_TRUE(stepUntil([this] { return !isLoadingShown(); }, 2));
        EXPECT_FALSE(stepUntil([this] { return screen()->messageBox() != nullptr; }, 0.5));
        EXPECT_EQ(screen()->currentPage(), Setting::kPageLogin);
        expectNoSocialSignInStored();
        director()->popScene();
        runFrames(1);
        m_methods.reset();
    }
}

}  // namespace
