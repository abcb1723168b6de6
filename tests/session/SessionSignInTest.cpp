/*
 * Checks how SessionSignIn turns a server answer and the credentials used into session state. Each
 * test builds a JSON answer, applies it to a DataManager and reads the fields back, in memory and,
 * after a restart of the stores, from what was saved. The DataManager is initialised after the
 * fixture has opened the stores and finalised before they are closed.
 */
#include <gtest/gtest.h>

#include "SessionTestSupport.h"
#include "session/DataManager.h"
#include "session/SessionSignIn.h"

namespace {

class SessionSignInTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        m_session.Initialize();
    }
    void TearDown() override {
        m_session.Finalize();
        SessionFixture::TearDown();
    }

    // Builds an accepted answer in which only the account type and email vary. The device id and
    // csid are JSON numbers here, while the session is expected to return them as the strings "42"
    // and "1".
    static Json::Value answer(const char* accountType, const char* email) {
        Json::Value json;
        // A reference into json: writing through it creates the nested members in the object that
        // is returned.
        Json::Value& response = json["response"];
        response["status"]["resultcode"] = "0000000";
        response["device"]["deviceid"] = 42;
        response["device"]["devicecode"] = "device-code";
        response["service"]["csid"] = 1;
        response["user"]["cuid"] = "cuid-1";
        response["user"]["accounttype"] = accountType;
        response["user"]["email"] = email;
        return json;
    }

    static SessionSignIn::Credentials email() {
        return {SessionSignIn::kLoginTypeEmail, "demo@cantora.test", "demo1234", "", ""};
    }
    static SessionSignIn::Credentials social() {
        return {SessionSignIn::kLoginTypeSocial, "", "", "100000000000001", "fan@cantora.test"};
    }

    DataManager m_session;
};

TEST_F(SessionSignInTest, OnlyTheResultCodesOfASignInCountAsAccepted) {
    EXPECT_TRUE(SessionSignIn::isAccepted("0000000"));
    EXPECT_TRUE(SessionSignIn::isAccepted("0070001"));
    // Near misses such as "0000001" are refused too, so a code has to match as a whole.
    for (const char* refused : {"", "03", "0001004", "0071002", "0000001"}) {
        EXPECT_FALSE(SessionSignIn::isAccepted(refused)) << refused;
    }
    EXPECT_EQ(SessionSignIn::resultCodeOf(answer("01", "")), "0000000");
    // An answer without a code gives "", which isAccepted refuses above.
    EXPECT_EQ(SessionSignIn::resultCodeOf(Json::Value()), "");
}

TEST_F(SessionSignInTest, SignedInOnlyWhenTheAccountTypeIsTheKindOfTheCredentials) {
    struct Case {
        const char* accountType;
        SessionSignIn::Credentials credentials;
        bool signedIn;
    };
    // "01" fits only email credentials and "02" only social ones; "00" fits neither, and the
    // crossed pairs are refused.
    const Case cases[] = {
        {"01", email(), true},   {"02", social(), true}, {"00", email(), false},
        {"00", social(), false}, {"02", email(), false}, {"01", social(), false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string(entry.accountType) + " " + entry.credentials.loginType);
        SessionSignIn::forgetStoredSignIn(m_session);  // what the case before stored
        // All six cases share m_session, so each starts signed out; the second ends with true and
        // the third expects false.
        m_session.setIsLogin(false);
        const bool signedIn = SessionSignIn::applyAcceptedSignIn(
            m_session, answer(entry.accountType, "user@cantora.test"), entry.credentials);
        EXPECT_EQ(signedIn, entry.signedIn);
        EXPECT_EQ(m_session.m_bIsLogin, entry.signedIn);
        EXPECT_EQ(m_session.getAnonymous(), !entry.signedIn);
        // The device and channel ids are expected in the refused cases as well: they are taken
        // from the answer whatever the account type.
        EXPECT_EQ(m_session.getDeviceId(), "42");
        EXPECT_EQ(m_session.getDeviceCode(), "device-code");
        EXPECT_EQ(m_session.getChannelServiceId(), "1");
        EXPECT_EQ(m_session.getChannelUserId(), "cuid-1");
        EXPECT_EQ(m_session.getIdentity(), entry.signedIn ? "user@cantora.test" : "訪客");
        EXPECT_EQ(m_session.m_strLoginType, entry.signedIn ? entry.credentials.loginType : "");
        EXPECT_EQ(m_session.m_strAccount, entry.signedIn ? entry.credentials.account : "");
        EXPECT_EQ(m_session.m_strFBUserID, entry.signedIn ? entry.credentials.socialUserId : "");
        // Closing the stores and initialising again makes the next checks read what was saved, not
        // what the call left in memory.
        SessionFixture::restart();
        m_session.Initialize();
        EXPECT_EQ(m_session.m_bIsLogin, entry.signedIn);
        EXPECT_EQ(m_session.m_strPassword, entry.signedIn ? entry.credentials.password : "");
    }
}

TEST_F(SessionSignInTest, AGuestSessionKeepsTheStoredSignInUntilItIsForgotten) {
    // The answer carries no email, so the identity falls back to the account of the credentials.
    ASSERT_TRUE(SessionSignIn::applyAcceptedSignIn(m_session, answer("01", ""), email()));
    EXPECT_EQ(m_session.getIdentity(), "demo@cantora.test");
    // Turning into a guest changes the login flag, the anonymity and the identity, but leaves the
    // account in place.
    SessionSignIn::applyGuestSession(m_session, answer("00", ""));
    EXPECT_FALSE(m_session.m_bIsLogin);
    EXPECT_TRUE(m_session.getAnonymous());
    EXPECT_EQ(m_session.getIdentity(), "訪客");
    EXPECT_EQ(m_session.m_strAccount, "demo@cantora.test");
    SessionSignIn::forgetStoredSignIn(m_session);
    // After the restart, the empty fields show that the saved sign-in is gone too, not just its
    // copy in memory.
    SessionFixture::restart();
    m_session.Initialize();
    EXPECT_EQ(m_session.m_strLoginType, "");
    EXPECT_EQ(m_session.m_strAccount, "");
    EXPECT_EQ(m_session.m_strPassword, "");
    EXPECT_FALSE(m_session.m_bIsLogin);
}

}  // namespace
