/*
 * Drives the settings screen as a user would, by tapping, typing and pressing back, against a
 * catalogue service on the local machine. A test opens the screen, sends a form, waits for the
 * answer and then compares three places: the message on the screen, the values in the store and
 * the state of the session. The helpers of the fixture bundle those comparisons for a refused
 * sign-in, a successful one and a failed sign-out. Mails are read from the service's outbox, and
 * faults are switched on in the service, so the client runs its normal path throughout. Loops over
 * cases pop the screen or empty its fields before the next case, since a leftover would change
 * what the next one sees.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/reader.h>

#include <functional>
#include <string>
#include <vector>

#include "CatalogueService.h"
#include "SettingFixture.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/MenuItemToggle.h"
#include "framework/FHttpClient.h"
#include "framework/FServiceAddresses.h"
#include "host/HostMethods.h"
#include "texts/Texts.h"

namespace {

constexpr const char* kDemoAccount = "demo@cantora.test";
constexpr const char* kDemoPassword = "demo1234";

struct FaultCase {
    const char* name;
    const char* value;
};

// Three of the faults name the login operation, yet they serve the sign-out tests as well, because
// signing out sends a guest sign-in to the service. The latency fault names no operation, only how
// long the answer is held back.
const FaultCase kFaults[] = {
    {"status", "login:500"},
    {"malformed", "login"},
    {"drop", "login"},
    {"latency", "1500"},  // past the client's read time-out of one second
};

class SettingTest : public SettingFixture {
protected:
    // The mails in the service's outbox, read through its loopback control path.
    Json::Value outbox() {
        httplib::Client control("127.0.0.1", catalogueService().port());
        httplib::Result answer = control.Get("/_control/outbox");
        Json::Value mails;
        // An ASSERT cannot stand in a function that returns a value, so failures are only recorded
        // here. Without an answer the caller gets a null value, over which a loop runs zero times
        // and whose size is 0.
        EXPECT_TRUE(answer && answer->status == 200);
        if (answer) {
            EXPECT_TRUE(Json::Reader().parse(answer->body, mails));
        }
        return mails;
    }

    // Follows the link that the last mail to `recipient` carries.
    void followMailLink(const std::string& recipient, const std::string& path) {
        std::string link;
        // The loop does not stop at the first match: a later mail replaces an earlier one, so
        // after a resend the newer link is followed.
        for (const Json::Value& mail : outbox()) {
            if (mail["recipient"].asString() == recipient) {
                link = mail["body"].asString();
            }
        }
        size_t start = link.find(path);
        ASSERT_NE(start, std::string::npos) << "no " << path << " link for " << recipient;
        httplib::Client service("127.0.0.1", catalogueService().port());
        // The host part in front of the path is cut off and the request goes to the port of this
        // test's service. Everything from the path to the end of the body is sent, so this relies
        // on the link being the last thing in the mail.
        httplib::Result answer = service.Get(link.substr(start));
        ASSERT_TRUE(answer);
        // The quotes belong to the searched text, so the seven zeros match only as a complete
        // string value and not as part of a longer number.
        EXPECT_NE(answer->body.find("\"0000000\""), std::string::npos) << answer->body;
    }

    // Holds for a client that never signed in and equally after a sign-out. The store and the
    // session are both checked, since a change could reach one and miss the other.
    void expectNothingStored() {
        EXPECT_FALSE(storedBool("ISLOGIN", false));
        EXPECT_EQ(storedString("LOGINTYPE"), "");
        EXPECT_EQ(storedString("ACCOUNT"), "");
        EXPECT_EQ(storedString("PASSWORD"), "");
        EXPECT_FALSE(session().m_bIsLogin);
        EXPECT_TRUE(session().getAnonymous());
    }

    // The stored sign-in, as a restarted client reads it.
    void expectStoredSignIn(const std::string& account, const std::string& password) {
        EXPECT_TRUE(storedBool("ISLOGIN", false));
        EXPECT_EQ(storedString("LOGINTYPE"), "email");
        EXPECT_EQ(storedString("ACCOUNT"), account);
        // The stored form must be there and must not contain the typed password, while the session
        // has to hold the plain one again.
        const std::string sealed = storedString("PASSWORD");
        EXPECT_FALSE(sealed.empty());
        EXPECT_EQ(sealed.find(password), std::string::npos) << "the password is stored in the clear";
        EXPECT_TRUE(session().m_bIsLogin);
        EXPECT_EQ(session().m_strPassword, password);
    }

    // Adds the live identity to the stored half. After a restart the tests check the stored half
    // alone.
    void expectSignedInAs(const std::string& account, const std::string& password) {
        expectStoredSignIn(account, password);
        EXPECT_FALSE(session().getAnonymous());
        EXPECT_EQ(session().getIdentity(), account);
    }

    // A sign-in the screen refused with the message (Big5): the form can be sent again, nothing is
    // stored and the song list is kept.
    void expectSignInRefused(const char* messageBig5) {
        // Expects that the caller added exactly one song before the sign-in; a successful sign-in
        // would have emptied the list to 0.
        EXPECT_EQ(boxMessage(), text(messageBig5));
        EXPECT_FALSE(isLoadingShown());
        EXPECT_TRUE(dynamic_cast<engine::ControlButton*>(screen()->getNode("memberLogin"))->isEnabled());
        expectNothingStored();
        EXPECT_EQ(session().getSizeofNowPlayingList(), 1u);
    }
    // A sign-out that could not reach the service: the demo user is still signed in.
    void expectSignOutFailed() {
        EXPECT_EQ(boxMessage(), text(Texts::kConnectionFailedPopup));
        EXPECT_FALSE(isLoadingShown());
        EXPECT_TRUE(screen()->getNode("login")->isVisible());
        expectSignedInAs(kDemoAccount, kDemoPassword);
    }

    // Runs `attempt` once under each fault of the service, each time on a new settings screen with
    // a song in the now-playing list; the client's read time-out is one second meanwhile.
    void underEachFault(const std::function<void()>& attempt) {
        // With a limit of one second the held-back answer of 1500 counts as a failure soon,
        // instead of arriving late and signing the user in.
        FHttpClient::getInstance()->setTimeoutForRead(1);
        for (const FaultCase& fault : kFaults) {
            SCOPED_TRACE(fault.name);
            // Faults stay on in the service until they are reset, so without this the second round
            // would run under two of them.
            setServiceFault("reset", "");
            setServiceFault(fault.name, fault.value);
            addNowPlayingSong();
            open(Setting::kModeSettings);
            attempt();
            // An ASSERT that fails inside the attempt only leaves the attempt, so the loop has to
            // ask for itself. It breaks instead of returning, so that the fault and the time-out
            // below are still put back for whatever runs next.
            if (HasFatalFailure()) {
                break;
            }
            director()->popScene();
            runFrames(1);
        }
        setServiceFault("reset", "");
        FHttpClient::getInstance()->setTimeoutForRead(60);
    }

    // Signs the demo user in from the main page and waits until the screen has gone.
    void signInAsDemo() {
        // A successful sign-in empties the now-playing list, so a test that needs a song
        // afterwards adds it after this call. A failed ASSERT in here ends only the helper, not
        // the test that called it.
        open(Setting::kModeSettings);
        signInWithEmail(kDemoAccount, kDemoPassword);
        ASSERT_TRUE(waitForAnswer());
        ASSERT_FALSE(screenIsShown()) << boxMessage();
    }
};

struct SignInCase {
    const char* account;
    const char* password;
    const char* message;  // Big5
};

TEST_F(SettingTest, EveryRefusedSignInShowsItsMessageAndChangesNothing) {
    // Each account draws a different refusal from the service, and the expected message follows
    // the result code noted beside it.
    const SignInCase cases[] = {
        {"listener@cantora.test", "wrong-one", Texts::kSignInCheckPassword},  // 0071002
        {"nobody@cantora.test", "whatever1", Texts::kSignInBadAccount},       // 0071001
        {"pending@cantora.test", "pending123", Texts::kSignInNotActivated},   // 0071003
        {"blocked@cantora.test", "blocked123", Texts::kSignInBlacklisted},    // 0071004
    };
    for (const SignInCase& refused : cases) {
        SCOPED_TRACE(refused.account);
        addNowPlayingSong();
        open(Setting::kModeSettings);
        signInWithEmail(refused.account, refused.password);
        ASSERT_TRUE(waitForAnswer());
        ASSERT_TRUE(screenIsShown());
        expectSignInRefused(refused.message);
        // A refusal leaves the current song at 0 and the player alone. A successful sign-in would
        // set the song to -1 and ask for a player reset, as the sign-in test below checks.
        EXPECT_EQ(session().getNowPlayingSongID(), 0);
        EXPECT_FALSE(session().getResetPlayer());
        closeBox();
        EXPECT_EQ(screen()->messageBox(), nullptr);
        EXPECT_EQ(screen()->currentPage(), Setting::kPageLogin);
        director()->popScene();
        runFrames(1);
    }
}

TEST_F(SettingTest, AnEmptyPasswordSendsNothing) {
    open(Setting::kModeSettings);
    tapNode("login");
    // The account is filled in and only the password is left out, so the refusal can have no other
    // cause than the missing password.
    typeInto("loginAccount", kDemoAccount);
    tapNode("memberLogin");
    EXPECT_EQ(boxMessage(), text(Texts::kSignInMissingInput));
    EXPECT_FALSE(isLoadingShown());
    EXPECT_FALSE(screen()->getNode("memberLogin") == nullptr);
    // No answer ever comes: the box is the only thing that happened.
    closeBox();
    EXPECT_FALSE(stepUntil([this] { return screen()->messageBox() != nullptr; }, 0.5));
    expectNothingStored();
}

TEST_F(SettingTest, TypedTextShowsInTheFieldAndPasswordsAreMasked) {
    open(Setting::kModeSettings);
    tapNode("login");
    // Before anything is typed the label shows the hint, which the typed text then replaces.
    EXPECT_EQ(labelText("loginAccountText"), text(Texts::kEnterEmailAccount));
    typeInto("loginAccount", kDemoAccount);
    typeInto("loginPassword", "pa55wörd");
    EXPECT_EQ(labelText("loginAccountText"), kDemoAccount);
    // The typed word has eight characters but nine bytes in UTF-8, because of the ö. Eight
    // asterisks therefore show that the mask counts characters; a mask counting bytes would show
    // nine.
    EXPECT_EQ(labelText("loginPasswordText"), "********");
    tapNode("memberLogin");
    ASSERT_TRUE(waitForAnswer());
    // The search uses only the plain ASCII start of the password, so a line is found even if the ö
    // was written in another encoding. The sign-in was sent first, so that the log covers the
    // request too.
    for (const std::string& line : m_log) {
        EXPECT_EQ(line.find("pa55w"), std::string::npos) << "a password reached the log: " << line;
    }
}

// Runs one user through four stages: sign-in, restart, sign-out and a second restart. Each restart
// shows whether the stage before it reached the store and not just the running session.
TEST_F(SettingTest, SignInStoresTheIdentityAndSignOutClearsItAcrossRestarts) {
    addNowPlayingSong();
    signInAsDemo();
    expectSignedInAs(kDemoAccount, kDemoPassword);
    EXPECT_EQ(session().getSizeofNowPlayingList(), 0u);
    EXPECT_EQ(session().getNowPlayingSongID(), -1);
    EXPECT_TRUE(session().getResetPlayer());
    EXPECT_TRUE(session().getAdjustFavorite());
    EXPECT_FALSE(session().getChannelUserId().empty());

    open(Setting::kModeSettings);
    tapNode("userInformation");
    EXPECT_EQ(labelText("accountResult"), kDemoAccount);
    EXPECT_EQ(labelText("IdentityResult"), kDemoAccount);
    director()->popScene();
    runFrames(1);

    // From here on the session can only know the user from what was stored.
    restartClient();
    expectStoredSignIn(kDemoAccount, kDemoPassword);

    open(Setting::kModeSettings);
    EXPECT_EQ(labelText("loginWord"), text(Texts::kSignOut));
    tapNode("userInformation");
    EXPECT_EQ(labelText("accountResult"), kDemoAccount);
    pressBack();
    ASSERT_EQ(screen()->currentPage(), Setting::kPageMain);

    addNowPlayingSong();
    // Kept for comparison: the guest who takes over at the sign-out must get a different channel
    // user ID.
    const std::string signedInUser = session().getChannelUserId();
    // Moved away from the new albums on purpose; otherwise the check that the sign-out switches
    // back to them would hold without any switch.
    session().setNowContent(CONTENT_BILLBOARD);
    tapNode("login");
    // The button is hidden as soon as the sign-out starts, so it cannot be tapped a second time
    // while the answer is pending.
    EXPECT_FALSE(screen()->getNode("login")->isVisible());
    ASSERT_TRUE(waitForAnswer());
    ASSERT_FALSE(screenIsShown()) << boxMessage();
    expectNothingStored();
    EXPECT_EQ(session().getIdentity(), text(Texts::kGuest));
    EXPECT_NE(session().getChannelUserId(), signedInUser);
    EXPECT_EQ(session().getSizeofNowPlayingList(), 0u);
    EXPECT_TRUE(session().getStatusChange());
    EXPECT_EQ(session().getNowContent(), CONTENT_NEW_ALBUM);
    EXPECT_EQ(director()->getRunningScene(), scene());

    // The second restart shows that the cleared values were stored too, so the old user does not
    // come back.
    restartClient();
    expectNothingStored();
}

TEST_F(SettingTest, ASignInSwitchesTheMainContentBackAndAsksScreensToReload) {
    auto* content = engine::LayerMultiplex::create({engine::Layer::create(), engine::Layer::create()});
    scene()->addChild(content);
    // Starts on the second layer, index 1, with the billboard as content, so that the return to
    // layer 0 and to the new albums can be seen. The sign-in reaches this node through the
    // session.
    content->switchTo(1);
    session().setMainContent(content);
    session().setNowContent(CONTENT_BILLBOARD);
    signInAsDemo();
    EXPECT_EQ(director()->getRunningScene(), scene());
    EXPECT_EQ(content->getEnabledLayer(), 0u);
    EXPECT_EQ(session().getNowContent(), CONTENT_NEW_ALBUM);
    EXPECT_TRUE(UserInfo::GetSingleton()->isReloadBillboard());
    EXPECT_TRUE(UserInfo::GetSingleton()->isReloadActivityAndRecommand());
}

TEST_F(SettingTest, FromASignInPromptTheScreenStartsOnTheSignInPageAndPopsAfterwards) {
    director()->pushScene(engine::Scene::create());  // the scene that showed the prompt
    runFrames(1);
    // Three scenes are stacked once the settings open: the fixture's, this one and the settings.
    // The sign-in may remove only the top one, so this scene has to be the running one again.
    engine::Scene* prompting = director()->getRunningScene();
    open(Setting::kModeSignInPrompt);
    EXPECT_EQ(screen()->currentPage(), Setting::kPageLogin);
    typeInto("loginAccount", kDemoAccount);
    typeInto("loginPassword", kDemoPassword);
    tapNode("memberLogin");
    ASSERT_TRUE(waitForAnswer());
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), prompting);
    expectSignedInAs(kDemoAccount, kDemoPassword);
}

TEST_F(SettingTest, ARefusedSignOutKeepsTheSessionAndShowsTheCode) {
    signInAsDemo();
    // Added after the sign-in, which would have emptied the list, so that the count of 1 below
    // shows that the refused sign-out kept it.
    addNowPlayingSong();
    session().setDeviceImei("");  // the service refuses a guest sign-in without a device
    open(Setting::kModeSettings);
    tapNode("login");
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(screenIsShown());
    // This result code has no wording of its own on a sign-out, so the box shows the general title
    // and then the bare code, 0001004.
    EXPECT_EQ(boxMessage(),
              text(Texts::kSystemMessageTitle) + "\n" + text(Texts::kUnknownResultCode) + "0001004");
    EXPECT_TRUE(screen()->getNode("login")->isVisible());
    EXPECT_FALSE(isLoadingShown());
    expectSignedInAs(kDemoAccount, kDemoPassword);
    EXPECT_EQ(session().getSizeofNowPlayingList(), 1u);
    EXPECT_TRUE(host().callsTo(HostMethods::kDoFBLogout.name).empty());
}

// Follows one account from registration to its first sign-in. The order matters: the sign-in is
// tried once before the link is followed, to show that an account without activation is refused
// with the right password too.
TEST_F(SettingTest, ANewAccountIsActivatedFromItsMailAndThenSignsIn) {
    const std::string account = "newcomer@cantora.test";
    const std::string password = "fresh123";
    open(Setting::kModeSettings);
    tapNode("login");
    tapNode("newMember");
    ASSERT_EQ(screen()->currentPage(), Setting::kPageCreate);
    typeInto("createAccount", account);
    typeInto("createPassword", password);
    typeInto("createConfirm", password);
    EXPECT_EQ(labelText("createConfirmText"), "********");
    tapNode("register");
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(boxMessage(), text(Texts::kRegisterDone));
    closeBox();
    // A successful registration empties the form, so the hints are back in all three fields.
    EXPECT_EQ(labelText("createAccountText"), text(Texts::kAccountHint));
    EXPECT_EQ(labelText("createPasswordText"), text(Texts::kPasswordHint));
    EXPECT_EQ(labelText("createConfirmText"), text(Texts::kConfirmPasswordHint));
    expectNothingStored();

    // Not yet activated: the lost-mail page sends the link again.
    tapNode("noActivationMail");
    ASSERT_EQ(screen()->currentPage(), Setting::kPageActivationMail);
    typeInto("activateAccount", account);
    tapNode("activateMailSure");
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(boxMessage(), text(Texts::kActivationMailSent));
    closeBox();
    EXPECT_EQ(labelText("activateAccountText"), text(Texts::kEnterEmailAccount));
    // One mail came from the registration and one from the resend, which makes two.
    EXPECT_EQ(outbox().size(), 2u);

    // The lost-mail page was opened from the create page, so it takes two steps back to reach the
    // sign-in page.
    pressBack();
    pressBack();
    ASSERT_EQ(screen()->currentPage(), Setting::kPageLogin);
    typeInto("loginAccount", account);
    typeInto("loginPassword", password);
    tapNode("memberLogin");
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(boxMessage(), text(Texts::kSignInNotActivated));
    closeBox();

    followMailLink(account, "/v1/account/activate?token=");
    // The refused attempt left the account and password in their fields, so another tap on the
    // button is enough.
    tapNode("memberLogin");
    ASSERT_TRUE(waitForAnswer());
    ASSERT_FALSE(screenIsShown()) << boxMessage();
    expectSignedInAs(account, password);
}

struct RegisterCase {
    const char* account;
    const char* password;
    const char* confirmation;
    const char* message;  // Big5
    bool sent;            // the request went to the service
};

TEST_F(SettingTest, AccountCreationChecksItsInputsAndShowsTheServiceAnswers) {
    // The first three cases are stopped by the screen itself, the other four by the service. The
    // inputs are kept valid apart from one point: in the third case, for example, abcd1234 and
    // abcd1235 differ in the last character only.
    const RegisterCase cases[] = {
        {"", "abcd1234", "abcd1234", Texts::kRegisterBadAccount, false},
        {"short@cantora.test", "abc", "abc", Texts::kRegisterShortPassword, false},
        {"typo@cantora.test", "abcd1234", "abcd1235", Texts::kRegisterPasswordMismatch, false},
        {kDemoAccount, "abcd1234", "abcd1234", Texts::kRegisterAccountTaken, true},          // 0051003
        {"0912345678", "abcd1234", "abcd1234", Texts::kSystemPhoneRegistered, true},         // 0051002
        {"not-an-address", "abcd1234", "abcd1234", Texts::kSystemBadAccountFormat, true},    // 0051001
        {"spaced@cantora.test", "abcd 1234", "abcd 1234", Texts::kSystemBadPassword, true},  // 0001005
    };
    open(Setting::kModeSettings);
    tapNode("login");
    tapNode("newMember");
    for (const RegisterCase& entry : cases) {
        SCOPED_TRACE(entry.account + std::string(" / ") + entry.password);
        typeInto("createAccount", entry.account);
        typeInto("createPassword", entry.password);
        typeInto("createConfirm", entry.confirmation);
        tapNode("register");
        // Read straight after the tap, before any answer can be handled: the loading sign shows if
        // and only if a request went out.
        EXPECT_EQ(isLoadingShown(), entry.sent);
        // Also succeeds for the cases that send nothing, since their message box is already open.
        ASSERT_TRUE(waitForAnswer());
        EXPECT_EQ(boxMessage(), text(entry.message));
        EXPECT_FALSE(isLoadingShown());
        closeBox();
        // Clear the three boxes for the next case by erasing what was typed.
        for (const char* field : {"createAccount", "createPassword", "createConfirm"}) {
            tapNode(field);
            for (int erase = 0; erase < 20; ++erase) {
                m_input.handle(desktop::FrontEndEvent::key(desktop::FrontEndEvent::Kind::Erase));
            }
        }
    }
    // None of the seven registrations was accepted, so no activation mail may have gone out.
    EXPECT_EQ(outbox().size(), 0u);

    // A device the service has never seen cannot create an account.
    session().setUserAgent("UnknownDevice/0");
    typeInto("createAccount", "stranger@cantora.test");
    typeInto("createPassword", "abcd1234");
    typeInto("createConfirm", "abcd1234");
    tapNode("register");
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(boxMessage(), text(Texts::kSystemImeiNotFound));
}

struct AccountStepCase {
    const char* page;  // the button on the sign-in page that opens it; "" for the lost-mail page
    const char* account;
    const char* message;  // Big5
};

TEST_F(SettingTest, ForgottenPasswordAndActivationMailShowTheServiceAnswers) {
    // Both pages are taken through the same three inputs: an account that is accepted, one that is
    // refused and none at all.
    const AccountStepCase cases[] = {
        {"passwordAsk", kDemoAccount, Texts::kPasswordSent},
        {"passwordAsk", "nobody@cantora.test", Texts::kPasswordBadAccount},  // 0061001
        {"passwordAsk", "", Texts::kPasswordEnterAccount},                   // 0001004
        {"", "pending@cantora.test", Texts::kActivationMailSent},
        {"", kDemoAccount, Texts::kActivationBadAccount},  // 0081001
        {"", "", Texts::kActivationEnterAccount},          // 0001004
    };
    for (const AccountStepCase& entry : cases) {
        SCOPED_TRACE(entry.page + std::string(" ") + entry.account);
        // The prompt mode starts on the sign-in page, which saves the tap on login from the main
        // page.
        open(Setting::kModeSignInPrompt);
        const bool forgotten = std::string(entry.page) == "passwordAsk";
        if (forgotten) {
            tapNode("passwordAsk");
        } else {
            tapNode("newMember");
            tapNode("noActivationMail");
        }
        const std::string field = forgotten ? "forgetPWAccount" : "activateAccount";
        // For an empty account the field is left untouched, as a user would who taps the button at
        // once.
        if (*entry.account) {
            typeInto(field, entry.account);
        }
        tapNode(forgotten ? "forgetPWSure" : "activateMailSure");
        ASSERT_TRUE(waitForAnswer());
        EXPECT_EQ(boxMessage(), text(entry.message));
        EXPECT_FALSE(isLoadingShown());
        director()->popScene();
        runFrames(1);
    }
    // Only the first and the fourth case are accepted, and each of them sends one mail; refused
    // accounts must not add any.
    EXPECT_EQ(outbox().size(), 2u);
}

class RateLimitedSettingTest : public SettingTest {
protected:
    // gtest constructs the fixture before it calls SetUp, so the limit is already in place when
    // the set-up begins.
    RateLimitedSettingTest() { m_serviceRateLimit = 2; }
};

TEST_F(RateLimitedSettingTest, TooManyRequestsShowEachStepsMessage) {
    open(Setting::kModeSettings);
    tapNode("login");
    typeInto("loginAccount", "listener@cantora.test");
    typeInto("loginPassword", "wrong-one");
    // With a limit of 2, attempts 0 and 1 still get the answer about the password, and attempt 2
    // gets the one about too many requests. The fields keep their text between attempts.
    for (int attempt = 0; attempt < 3; ++attempt) {
        tapNode("memberLogin");
        ASSERT_TRUE(waitForAnswer());
        if (attempt < 2) {
            EXPECT_EQ(boxMessage(), text(Texts::kSignInCheckPassword));
        } else {
            EXPECT_EQ(boxMessage(), text(Texts::kSignInTooManyQueries));
        }
        closeBox();
    }
    expectNothingStored();

    // Each step counts its own subject: answers that change nothing until the limit is reached.
    struct StepCase {
        const char* opener;  // the sign-in page's button that leads there
        const char* page;    // the page's button on the way, or ""
        const char* field;
        const char* account;
        const char* sure;
        const char* message;
    };
    const StepCase steps[] = {
        {"passwordAsk", "", "forgetPWAccount", "nobody@cantora.test", "forgetPWSure",
         Texts::kPasswordTooManyQueries},
        {"newMember", "", "createAccount", "not-an-address", "register", Texts::kSystemTooManyQueries},
        {"newMember", "noActivationMail", "activateAccount", "nobody@cantora.test", "activateMailSure",
         Texts::kSystemTooManyQueries},
    };
    for (const StepCase& step : steps) {
        SCOPED_TRACE(step.sure);
        tapNode(step.opener);
        if (*step.page) {
            tapNode(step.page);
        }
        typeInto(step.field, step.account);
        if (std::string(step.sure) == "register") {
            typeInto("createPassword", "abcd1234");
            typeInto("createConfirm", "abcd1234");
        }
        for (int attempt = 0; attempt < 3; ++attempt) {
            tapNode(step.sure);
            ASSERT_TRUE(waitForAnswer());
            // Comparing the two truth values checks both directions: attempts 0 and 1 must show
            // some other message, and attempt 2 must show this one.
            EXPECT_EQ(boxMessage() == text(step.message), attempt == 2) << boxMessage();
            closeBox();
        }
        // The way back is one page for the first two steps and two pages for the lost-mail page,
        // so it goes by the page reached and not by a fixed count. The next step needs the sign-in
        // page to find its opener.
        while (screen()->currentPage() != Setting::kPageLogin) {
            pressBack();
        }
    }
}

TEST_F(SettingTest, ServiceFaultsOnSignInAreConnectionFailuresThatChangeNothing) {
    // The helper has already added the song and opened the screen, which gives the refusal check
    // the one song it expects.
    underEachFault([&] {
        signInWithEmail(kDemoAccount, kDemoPassword);
        ASSERT_TRUE(waitForAnswer());
        ASSERT_TRUE(screenIsShown());
        expectSignInRefused(Texts::kConnectionFailedPopup);
    });
}

TEST_F(SettingTest, ServiceFaultsOnSignOutKeepTheUserSignedIn) {
    // Signs in before any fault is on. The user then stays signed in through all four rounds,
    // since none of the sign-outs may succeed, and every round starts from the same state.
    signInAsDemo();
    underEachFault([&] {
        tapNode("login");
        ASSERT_TRUE(waitForAnswer());
        ASSERT_TRUE(screenIsShown());
        expectSignOutFailed();
        EXPECT_EQ(session().getSizeofNowPlayingList(), 1u);
    });
}

TEST_F(SettingTest, ARequestThatCannotBeSentIsAConnectionFailure) {
    // An address past what libcurl takes (8 000 000 bytes) cannot be sent.
    const std::string oversized(8000001, 'a');
    const std::string userAgent = session().getUserAgent();
    session().setUserAgent(oversized);
    addNowPlayingSong();
    open(Setting::kModeSettings);
    signInWithEmail(kDemoAccount, kDemoPassword);
    // There is no wait for an answer here: the request fails while it is being handed over, so the
    // box is open as soon as the tap returns.
    expectSignInRefused(Texts::kConnectionFailedPopup);
    director()->popScene();
    runFrames(1);

    // The normal user agent has to be back before the demo user can sign in. The device ID is made
    // too long only after that, so that it spoils the guest sign-in of the sign-out alone.
    session().setUserAgent(userAgent);
    signInAsDemo();
    session().setDeviceImei(oversized);
    open(Setting::kModeSettings);
    tapNode("login");
    expectSignOutFailed();
}

TEST_F(SettingTest, ServiceFaultsOnTheAccountStepsAreConnectionFailures) {
    struct StepFault {
        const char* operation;
        const char* opener;
        const char* field;
        const char* sure;
    };
    const StepFault steps[] = {
        {"forgotpassword", "passwordAsk", "forgetPWAccount", "forgetPWSure"},
        {"create", "newMember", "createAccount", "register"},
    };
    for (const StepFault& step : steps) {
        SCOPED_TRACE(step.operation);
        setServiceFault("reset", "");
        // The fault is tied to the operation of this step, so the connection is dropped for
        // exactly the request under test.
        setServiceFault("drop", step.operation);
        open(Setting::kModeSignInPrompt);
        tapNode(step.opener);
        typeInto(step.field, "someone@cantora.test");
        if (std::string(step.sure) == "register") {
            typeInto("createPassword", "abcd1234");
            typeInto("createConfirm", "abcd1234");
        }
        tapNode(step.sure);
        ASSERT_TRUE(waitForAnswer());
        EXPECT_EQ(boxMessage(), text(Texts::kConnectionFailedPopup));
        EXPECT_FALSE(isLoadingShown());
        director()->popScene();
        runFrames(1);
    }
    setServiceFault("reset", "");
    // The dropped requests must not have led to a mail, neither for the password nor for the
    // registration.
    EXPECT_EQ(outbox().size(), 0u);
}

TEST_F(SettingTest, PagesOpenFromTheirButtonsAndBackReturnsThroughThem) {
    open(Setting::kModeSettings);
    tapNode("userInformation");
    EXPECT_EQ(screen()->currentPage(), Setting::kPageUser);
    EXPECT_EQ(labelText("accountResult"), text(Texts::kNoAccountYet));
    EXPECT_EQ(labelText("IdentityResult"), text(Texts::kGuest));
    tapNode("back");
    EXPECT_EQ(screen()->currentPage(), Setting::kPageMain);

    tapNode("client");
    EXPECT_EQ(screen()->currentPage(), Setting::kPageClientService);
    // The size is asserted first because the next line reads element 0, which does not exist if
    // the page made no call.
    ASSERT_EQ(host().callsTo(HostMethods::kWebViewLoadRequest.name).size(), 1u);
    EXPECT_EQ(host().callsTo(HostMethods::kWebViewLoadRequest.name)[0].args[0].asString(),
              kCustomerServiceURL);
    pressBack();
    EXPECT_EQ(screen()->currentPage(), Setting::kPageMain);
    // The web view belongs to the host and not to the page, so leaving the page has to end it, and
    // just once.
    EXPECT_EQ(host().callsTo(HostMethods::kWebViewDestory.name).size(), 1u);

    tapNode("oldver");
    ASSERT_EQ(host().callsTo(HostMethods::kOpenRequestUrl.name).size(), 1u);
    EXPECT_EQ(host().callsTo(HostMethods::kOpenRequestUrl.name)[0].args[0].asString(),
              kOldVersionDownloadURL);

    // A field of a page that is not shown opens nothing.
    tapNode("loginAccount");
    EXPECT_EQ(engine::EditBox::activeEditBox(), nullptr);
    tapNode("login");
    tapNode("passwordAsk");
    EXPECT_EQ(screen()->currentPage(), Setting::kPageForgotPassword);
    // The button on the page and the back key must lead to the same place; the key is tried from
    // the create page next.
    tapNode("forgetPWBack");
    EXPECT_EQ(screen()->currentPage(), Setting::kPageLogin);
    tapNode("newMember");
    pressBack();
    EXPECT_EQ(screen()->currentPage(), Setting::kPageLogin);
    pressBack();
    EXPECT_EQ(screen()->currentPage(), Setting::kPageMain);
    // The main page is the first one in this mode, so one more step back closes the screen and the
    // scene below runs again.
    pressBack();
    EXPECT_FALSE(screenIsShown());
    EXPECT_EQ(director()->getRunningScene(), scene());
}

TEST_F(SettingTest, BackFromTheFirstPageOfAPromptLeavesAndBackWaitsWhileBusy) {
    open(Setting::kModeSignInPrompt);
    tapNode("memberLogin");  // nothing typed: the message box
    ASSERT_NE(screen()->messageBox(), nullptr);
    // While the message box is open the back key must not leave the screen, although this is the
    // first page of a prompt.
    pressBack();
    EXPECT_TRUE(screenIsShown());
    closeBox();

    // The delay keeps the request open long enough for the back key to arrive while the loading
    // sign shows. It is short enough for the answer still to come, so the refusal can be closed
    // normally.
    setServiceFault("latency", "300");
    typeInto("loginAccount", "listener@cantora.test");
    typeInto("loginPassword", "wrong-one");
    tapNode("memberLogin");
    ASSERT_TRUE(isLoadingShown());
    pressBack();
    EXPECT_TRUE(screenIsShown());
    ASSERT_TRUE(waitForAnswer());
    closeBox();

    tapNode("newMember");
    pressBack();
    EXPECT_EQ(screen()->currentPage(), Setting::kPageLogin);
    // In prompt mode nothing lies below the sign-in page, so this step leaves the screen. In
    // settings mode the same step would lead to the main page.
    pressBack();
    EXPECT_FALSE(screenIsShown());
}

TEST_F(SettingTest, SwitchesStoreAutomaticSignInAndTheNotificationPreference) {
    open(Setting::kModeSettings);
    auto* notifications = dynamic_cast<engine::MenuItemToggle*>(screen()->getNode("notiSwitch"));
    ASSERT_NE(notifications, nullptr);
    EXPECT_EQ(notifications->getSelectedIndex(), 1u);  // no preference stored: open
    // Forgets the calls made so far, so that the counts below come from the two taps alone.
    host().clearCalls();
    tapNode("notiSwitch");
    EXPECT_EQ(storedString("PUSHCLOSEN"), "Y");
    EXPECT_EQ(notifications->getSelectedIndex(), 0u);
    // Switching off stores Y, since the key says whether notifications are closed, and sends no
    // device token. Switching on stores N and sends the token once.
    EXPECT_TRUE(host().callsTo(HostMethods::kPushNotificationUpdateDeviceToken.name).empty());
    tapNode("notiSwitch");
    EXPECT_EQ(storedString("PUSHCLOSEN"), "N");
    EXPECT_EQ(notifications->getSelectedIndex(), 1u);
    EXPECT_EQ(host().callsTo(HostMethods::kPushNotificationUpdateDeviceToken.name).size(), 1u);

    tapNode("userInformation");
    auto* automatic = dynamic_cast<engine::MenuItemToggle*>(screen()->getNode("autoSwitch"));
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(automatic->getSelectedIndex(), 1u);
    tapNode("autoSwitch");
    // The default is the opposite of what is expected, so a missing key fails the check here and
    // again below, where the switch is turned back on.
    EXPECT_FALSE(storedBool("AUTOLOGIN", true));
    EXPECT_EQ(automatic->getSelectedIndex(), 0u);
    restartClient();
    // The restarted session must have read the choice from the store, so the switch-off outlives
    // the client that made it.
    EXPECT_FALSE(session().m_bAutoLogin);
    tapNode("autoSwitch");
    EXPECT_TRUE(storedBool("AUTOLOGIN", false));
    EXPECT_EQ(automatic->getSelectedIndex(), 1u);
}

}  // namespace
