/*
 * Runs the account screen as a stack of pages over one shared request gate. OnClick turns a
 * touched node into a page change, a switch or an account request. A request opens m_request to
 * get its answer handler, passes that to ApiAuthTaskHelper, and the handler closes the gate before
 * it reads the result code and shows a message. Typed text lives in hidden edit boxes, and the
 * visible labels are redrawn from them. Session changes go through DataManager and SessionSignIn,
 * and only after the service has accepted a sign-in or confirmed a sign-out.
 */
#include "screens/account/Setting.h"

#include <iterator>

#include "engine/base/Utf8.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemToggle.h"
#include "framework/ApiAuthTaskHelper.h"
#include "framework/FServiceAddresses.h"
#include "framework/FUtils.h"
#include "framework/widgets/LayerLoading.h"
#include "framework/widgets/WebView.h"
#include "host/LmCodeHelper.h"
#include "session/DataManager.h"
#include "session/Facebook.h"
#include "session/PushNotification.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

namespace {

constexpr const char* kServiceCode = "cantora";
constexpr const char* kLayoutFile = "Setting.xml";
// Must equal the number of entries in kPageNames and cover the highest Page value, 7.
constexpr int kPageCount = 8;
constexpr int kPagesZOrder = 1;
constexpr int kLoadingZOrder = 500;
constexpr float kSocialAnswerDelay = 0.1f;
// Item indices inside the two toggle nodes, so the layout has to list the "off" item first.
constexpr unsigned kSwitchOff = 0;
constexpr unsigned kSwitchOn = 1;

const engine::Color4B kLoadingMask(0, 0, 0, 200);
const engine::Color3B kTypedTextColor(0xF2, 0xF4, 0xF8);
const engine::Color3B kHintColor(195, 195, 195);

// The layout names of the pages, by page index; index 2 has none.
const char* const kPageNames[kPageCount] = {"MainSetting", "User",        nullptr,    "ClientService",
                                            "LoginLayer",  "createLogin", "forgetPW", "activateMail"};

// The Texts constants are Big5 while the labels take UTF-8, so each of them passes through here
// before it is shown.
std::string utf8(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

// Dereferences the singleton without a check: the DataManager must exist before this screen is
// created.
DataManager& session() {
    return *DataManager::GetSingleton();
}

// An account request that could not be sent gets no answer: its handler hears a failure at once.
void failUnsent(bool sent, const ApiTaskHandler& onDone) {
    // The handler runs inside this call, before the sending method returns. Senders therefore do
    // this as their last step, when the gate is open and everything the handler reads is stored.
    if (!sent) {
        onDone(API_STATE_REQUEST_FAIL, Json::Value(), std::string());
    }
}

// Counts characters rather than bytes, so a character of three UTF-8 bytes counts once, both for
// the password length and for the masking asterisks.
size_t numberOfCharacters(const std::string& text) {
    return engine::utf8CharacterStarts(text).size();
}

// A code outside the tables still tells the user something, with the code, under a heading.
std::string unknownCodeMessage(const char* heading, const std::string& code) {
    return utf8(heading) + "\n" + utf8(Texts::kUnknownResultCode) + (code.empty() ? "-" : code);
}

// A result code and the message that tells the user about it (Big5).
struct CodeMessage {
    const char* code;
    const char* message;
};

// Holds no success code, unlike the other tables: onDoLoginDone deals with accepted codes before
// it looks here.
const CodeMessage kSignInMessages[] = {
    {"03", Texts::kSignInTooManyQueries},     {"0001004", Texts::kSignInCheckPassword},
    {"0001006", Texts::kSignInUnknownError},  {"0071001", Texts::kSignInBadAccount},
    {"0071002", Texts::kSignInCheckPassword}, {"0071003", Texts::kSignInNotActivated},
    {"0071004", Texts::kSignInBlacklisted},
};

// Code "0001005" is left out because onDoCreateDone answers it first, with one of two messages.
const CodeMessage kCreateMessages[] = {
    {"0000000", Texts::kRegisterDone},           {"03", Texts::kSystemTooManyQueries},
    {"0001004", Texts::kSystemMissingParameter}, {"0051001", Texts::kSystemBadAccountFormat},
    {"0051002", Texts::kSystemPhoneRegistered},  {"0051003", Texts::kRegisterAccountTaken},
};

const CodeMessage kForgotPasswordMessages[] = {
    {"0000000", Texts::kPasswordSent},
    {"03", Texts::kPasswordTooManyQueries},
    {"0001004", Texts::kPasswordEnterAccount},
    {"0061001", Texts::kPasswordBadAccount},
};

const CodeMessage kActivationMailMessages[] = {
    {"0000000", Texts::kActivationMailSent},
    {"03", Texts::kSystemTooManyQueries},
    {"0001004", Texts::kActivationEnterAccount},
    {"0081001", Texts::kActivationBadAccount},
};

// The message of a result code; one outside the table gets the general message under `heading`.
template <size_t N>
std::string messageFor(const CodeMessage (&table)[N], const std::string& code, const char* heading) {
    // Codes are compared as whole strings, so "03" does not match "0001004". An empty code matches
    // no entry and ends up as the general message with "-" in place of the code.
    for (const CodeMessage& entry : table) {
        if (code == entry.code) {
            return utf8(entry.message);
        }
    }
    return unknownCodeMessage(heading, code);
}

std::string statusMessageOf(const Json::Value& json) {
    std::string message;
    // Indexing a const Json::Value yields a null value for a missing member instead of adding it,
    // so an answer without a status is left unchanged.
    FUtils::JSON::parse(json["response"]["status"], "message", message);
    return message;
}

}  // namespace

Setting::Setting() : ScreenLayer(false) {}
// Defined here, where LayerMultiplex, LayerLoading and WebView are complete types; the header only
// forward-declares what its RefPtr members hold.
Setting::~Setting() = default;

// When the layer cannot be built the caller still gets a scene, just without the layer in it.
engine::Scene* Setting::scene(int mode) {
    engine::Scene* scene = engine::Scene::create();
    if (Setting* layer = create(mode)) {
        scene->addChild(layer);
    }
    return scene;
}

Setting* Setting::create(int mode) {
    return engine::create<Setting>(&Setting::initWithMode, mode);
}

bool Setting::initWithMode(int mode) {
    // The order matters: the layout must exist before nodes are looked up, and the lookups must
    // come before buildPages, which takes the pages out of the layout and leaves only the shown
    // one attached.
    if (!init() || !buildLayout(kLayoutFile) || !lookUpNodes() || !buildPages()) {
        return false;
    }
    // Any value other than kModeSignInPrompt counts as kModeSettings, so a mode of 1 is stored as
    // 0 and starts on the main page.
    m_iMode = mode == kModeSignInPrompt ? kModeSignInPrompt : kModeSettings;

    m_loading = LayerLoading::create(kLoadingMask);
    if (!m_loading) {
        return false;
    }
    m_loading->setImgLoading("loadingIcon.png", 2);
    m_loading->setVisible(false);
    addChild(m_loading.get(), kLoadingZOrder);
    // The gate works with the same mask that isBusy() reads and that facebookLoginCallback() shows
    // by hand.
    m_request.setMask(m_loading.get());
    m_request.setFailureHandler(
        RequestGate::FailureHandler(static_cast<ScreenLayer*>(this), &ScreenLayer::showMessage));

    // Gives each label its hint and hint colour. It needs the hints and boxes that lookUpInput has
    // stored.
    for (int input = 0; input < kInputCount; ++input) {
        resetInput(static_cast<Input>(input));
    }
    setKeypadEnabled(true);
    // Puts the first entry on the page stack. back() relies on it: a stack of one page means that
    // the next step back leaves the screen.
    pushPage(m_iMode == kModeSignInPrompt ? kPageLogin : kPageMain);
    return true;
}

bool Setting::lookUpNodes() {
    // The chain stops at the first missing node and initialisation then fails, so after a
    // successful create() these pointers are not null and the other methods use them unchecked.
    const bool found =
        REQUIRE_NODE(m_back, "back") && REQUIRE_NODE(m_login, "login") &&
        REQUIRE_NODE(m_loginWord, "loginWord") && REQUIRE_NODE(m_notiSwitch, "notiSwitch") &&
        REQUIRE_NODE(m_userInformation, "userInformation") && REQUIRE_NODE(m_client, "client") &&
        REQUIRE_NODE(m_oldver, "oldver") && REQUIRE_NODE(m_accountResult, "accountResult") &&
        REQUIRE_NODE(m_identityResult, "IdentityResult") && REQUIRE_NODE(m_autoSwitch, "autoSwitch") &&
        REQUIRE_NODE(m_serviceFrame, "serviceFrame") && REQUIRE_NODE(m_memberLogin, "memberLogin") &&
        REQUIRE_NODE(m_newMember, "newMember") && REQUIRE_NODE(m_facebookLogin, "facebookLogin") &&
        REQUIRE_NODE(m_passwordAsk, "passwordAsk") && REQUIRE_NODE(m_register, "register") &&
        REQUIRE_NODE(m_facebookCreate, "facebookCreate") &&
        REQUIRE_NODE(m_noActivationMail, "noActivationMail") &&
        REQUIRE_NODE(m_forgetPWSure, "forgetPWSure") && REQUIRE_NODE(m_forgetPWBack, "forgetPWBack") &&
        REQUIRE_NODE(m_activateMailSure, "activateMailSure");
    // The page given for each input must be the page that holds it in the layout, because
    // activateEditBox opens the keyboard only for inputs of the current page.
    return found &&
           lookUpInput(kInputLoginAccount, "loginAccount", kPageLogin, false, Texts::kEnterEmailAccount) &&
           lookUpInput(kInputLoginPassword, "loginPassword", kPageLogin, true, Texts::kEnterPassword) &&
           lookUpInput(kInputForgotAccount, "forgetPWAccount", kPageForgotPassword, false,
                       Texts::kEnterEmailAccount) &&
           lookUpInput(kInputNewAccount, "createAccount", kPageCreate, false, Texts::kAccountHint) &&
           lookUpInput(kInputNewPassword, "createPassword", kPageCreate, true, Texts::kPasswordHint) &&
           lookUpInput(kInputConfirmPassword, "createConfirm", kPageCreate, true,
                       Texts::kConfirmPasswordHint) &&
           lookUpInput(kInputActivationAccount, "activateAccount", kPageActivationMail, false,
                       Texts::kEnterEmailAccount);
}

// An input is three layout nodes: NAME (the field the user touches), NAMEText (what it shows)
// and NAMEBox (the hidden edit box, tagged with its input).
bool Setting::lookUpInput(Input input, const char* name, int page, bool masked, const char* hint) {
    InputField& field = m_inputs[input];
    const std::string base(name);
    if (!REQUIRE_NODE(field.field, name) || !REQUIRE_NODE(field.text, (base + "Text").c_str()) ||
        !REQUIRE_NODE(field.box, (base + "Box").c_str())) {
        return false;
    }
    field.page = page;
    field.masked = masked;
    field.hint = hint;
    // The tag is the index into m_inputs; OnClick and inputOf both use it to get from a box to its
    // entry.
    field.box->setTag(input);
    field.box->setDelegate(this);
    // The flag covers only the edit box itself; the asterisks in the visible label come from
    // showInputText.
    if (masked) {
        field.box->setInputFlag(engine::EditBoxInputFlag::Password);
    }
    return true;
}

// The page layers come out of the layout into the multiplexer, which keeps only the shown one on
// the stage, so the controls of the other pages take no touches.
bool Setting::buildPages() {
    std::vector<engine::Layer*> pages;
    std::vector<engine::RefPtr<engine::Layer>> keep;  // each page between the layout and the multiplexer
    // The position in this list becomes the multiplexer index and must match the Page values. The
    // empty layer at index 2 keeps the later pages in place: without it "ClientService" would move
    // from 3 to 2.
    for (const char* name : kPageNames) {
        engine::Layer* page = nullptr;
        if (!name) {
            page = engine::Layer::create();
        } else if (!REQUIRE_NODE(page, name)) {
            return false;
        }
        // The reference is taken before the page leaves its parent, which may hold the only other
        // one. Passing false then detaches the page without the cleanup meant for nodes that are
        // finished with.
        keep.emplace_back(page);
        page->removeFromParentAndCleanup(false);
        page->setVisible(true);
        pages.push_back(page);
    }
    m_pages = engine::LayerMultiplex::create(pages);
    if (!m_pages) {
        return false;
    }
    addChild(m_pages.get(), kPagesZOrder);
    return true;
}

void Setting::onEnter() {
    ScreenLayer::onEnter();
    // The session may have changed since the screen was built, so the label, the switches and an
    // open user page are read from it again on each entry.
    m_loginWord->setString(utf8(session().m_bIsLogin ? Texts::kSignOut : Texts::kSignIn));
    session().setSettingCleanup(true);
    session().setEnterSetting(true);
    refreshSwitches();
    if (m_iCurrentPage == kPageUser) {
        reloadUserInformation();
    }
}

// Keeps the back key from leaving the page while a message is open or the loading mask is up, as
// it is during the social sign-in.
bool Setting::isBusy() const {
    return messageBox() != nullptr || m_loading->isVisible();
}

void Setting::onExit() {
    ScreenLayer::onExit();
    // Without this the host's web view would stay on top of whatever scene comes next.
    showServicePage(false);
}

void Setting::keyBackClicked() {
    if (!isBusy()) {
        back();
    }
}

void Setting::OnClick(engine::Ref* sender) {
    if (sender == m_back) {
        back();
    } else if (sender == m_login) {
        loginProcess();
    } else if (sender == m_notiSwitch) {
        switchNotifications();
    } else if (sender == m_userInformation) {
        // Filled in before the page is shown, so it never appears with the values of an earlier
        // session.
        reloadUserInformation();
        pushPage(kPageUser);
    } else if (sender == m_client) {
        pushPage(kPageClientService);
    } else if (sender == m_oldver) {
        openRequestUrlJNI(kOldVersionDownloadURL);
    } else if (sender == m_autoSwitch) {
        switchAutoLogin();
    } else if (sender == m_memberLogin) {
        memberLogin();
    } else if (sender == m_newMember) {
        pushPage(kPageCreate);
    } else if (sender == m_facebookLogin || sender == m_facebookCreate) {
        facebookLoginCallback();
    } else if (sender == m_passwordAsk) {
        pushPage(kPageForgotPassword);
    } else if (sender == m_register) {
        registCallback();
    } else if (sender == m_noActivationMail) {
        pushPage(kPageActivationMail);
    } else if (sender == m_forgetPWSure) {
        forgotPassword();
    } else if (sender == m_forgetPWBack) {
        back();
    } else if (sender == m_activateMailSure) {
        lostActivationMail();
    } else {
        // What remains are the input fields. A touch on the visible field opens the keyboard of
        // its hidden box, found by the box's tag.
        for (const InputField& input : m_inputs) {
            if (sender == input.field) {
                activateEditBox(input.box->getTag());
            }
        }
    }
}

// Pages

void Setting::showPage(int page) {
    // An open edit box belongs to the page being left, so it is closed before the current page
    // changes.
    if (engine::EditBox* editing = engine::EditBox::activeEditBox()) {
        editing->close();
    }
    m_iCurrentPage = page;
    m_pages->switchTo(static_cast<unsigned>(page));
    showServicePage(page == kPageClientService);
}

// Opening login and then the forgotten-password page from the main page gives the stack 0, 4, 6;
// back() then shows 4, then 0, and after that leaves the screen.
void Setting::pushPage(int page) {
    m_pageStack.push_back(page);
    showPage(page);
}

// Back leaves the screen from its first page and never pops the last page entry.
void Setting::back() {
    if (m_pageStack.size() <= 1) {
        engine::Director::getInstance()->popScene();
        return;
    }
    m_pageStack.pop_back();
    // A sign-in may have changed the account since this page was last on top, so its texts are
    // refreshed before it is shown.
    if (m_pageStack.back() == kPageUser) {
        reloadUserInformation();
    }
    showPage(m_pageStack.back());
}

// The host draws the web view above the engine's surface, so it exists only while its page is shown.
void Setting::showServicePage(bool visible) {
    // Can be called repeatedly: hiding with no view does nothing, and showing with a view present
    // keeps that one, so showPage need not know which page came before.
    if (!visible) {
        if (m_serviceView) {
            m_serviceView->removeFromParentAndCleanup(true);
            m_serviceView = nullptr;
        }
        return;
    }
    if (m_serviceView) {
        return;
    }
    // The frame's page fills the screen, so its corner in the page is its corner on the screen.
    const engine::Point origin =
        m_serviceFrame->getParent()->convertToWorldSpace(m_serviceFrame->getPosition());
    m_serviceView = WebView::create(engine::Rect(origin, m_serviceFrame->getContentSize()), false);
    if (!m_serviceView) {
        return;
    }
    // The rectangle starts at the frame's corner, so the anchor is put on the corner as well.
    m_serviceView->setAnchorPoint(engine::Point(0, 0));
    addChild(m_serviceView.get(), kPagesZOrder);
    m_serviceView->loadRequest(kCustomerServiceURL);
}

// Inputs

void Setting::activateEditBox(int tag) {
    // Refuses tags outside 0 to kInputCount - 1 and inputs that belong to a page other than the
    // shown one.
    if (tag < 0 || tag >= kInputCount || m_inputs[tag].page != m_iCurrentPage) {
        return;
    }
    m_inputs[tag].box->openKeyboard();
}

void Setting::editBoxTextChanged(engine::EditBox* editBox, const std::string&) {
    if (const InputField* input = inputOf(editBox)) {
        showInputText(*input, false);
    }
}

void Setting::editBoxReturn(engine::EditBox* editBox) {
    if (const InputField* input = inputOf(editBox)) {
        showInputText(*input, true);
    }
}

const Setting::InputField* Setting::inputOf(const engine::EditBox* editBox) const {
    const int tag = editBox->getTag();
    // The pointer is compared as well as the tag, so a foreign box that happens to carry tag 3 is
    // not taken for the new-account input.
    return tag >= 0 && tag < kInputCount && m_inputs[tag].box == editBox ? &m_inputs[tag] : nullptr;
}

// A password shows one "*" per character; the host shortens the text to the label's width,
// keeping its end while it is typed and its beginning once it is finished.
void Setting::showInputText(const InputField& input, bool finished) {
    const std::string& typed = input.box->getText();
    if (typed.empty()) {
        input.text->setString(utf8(input.hint));
        input.text->setColor(kHintColor);
        return;
    }
    // With "abcd" typed, a masked input shows "****"; the real text stays in the box, which is
    // where inputText reads it.
    std::string shown = input.masked ? std::string(numberOfCharacters(typed), '*') : typed;
    std::string shortened = UserInfo::GetSingleton()->getStringWithEllipsis(
        shown, static_cast<int>(input.text->getContentSize().width),
        static_cast<int>(input.text->getFontSize()), finished);
    // An empty answer from the shortening falls back to the full text, so typed input does not
    // vanish from the label.
    input.text->setString(shortened.empty() ? shown : shortened);
    input.text->setColor(kTypedTextColor);
}

void Setting::resetInput(Input input) {
    m_inputs[input].box->setText("");
    // The label is redrawn directly, without counting on the box to report a text set by code.
    // With the box now empty this shows the hint.
    showInputText(m_inputs[input], true);
}

void Setting::clearCreate() {
    resetInput(kInputNewAccount);
    resetInput(kInputNewPassword);
    resetInput(kInputConfirmPassword);
}

const std::string& Setting::inputText(Input input) const {
    // The reference points into the edit box, so it follows later changes such as resetInput. Copy
    // the text if it must outlive the call, as memberLogin does.
    return m_inputs[input].box->getText();
}

// User page and switches

void Setting::reloadUserInformation() {
    const DataManager& store = session();
    const bool isEmail = store.m_strLoginType == SessionSignIn::kLoginTypeEmail;
    // Any login type other than e-mail shows the social e-mail address.
    const std::string& stored = isEmail ? store.m_strAccount : store.m_strFBEmail;
    if (store.m_bIsLogin) {
        m_accountResult->setString(stored);
        m_loginWord->setString(utf8(Texts::kSignOut));
    } else {
        m_loginWord->setString(utf8(Texts::kSignIn));
        // Signed out, the text tells a user with stored account data from one who has never had an
        // account here.
        const bool anyStored = !store.m_strAccount.empty() || !store.m_strFBEmail.empty();
        m_accountResult->setString(utf8(anyStored ? Texts::kNotSignedIn : Texts::kNoAccountYet));
    }
    m_identityResult->setString(store.getIdentity().empty() ? utf8(Texts::kGuest) : store.getIdentity());
}

void Setting::refreshSwitches() {
    m_autoSwitch->setSelectedIndex(session().m_bAutoLogin ? kSwitchOn : kSwitchOff);
    // The stored flag means "notifications closed", the reverse of the switch: true selects index
    // 0, off.
    m_notiSwitch->setSelectedIndex(PushNotification::LoadCloseNotification() ? kSwitchOff : kSwitchOn);
}

void Setting::switchAutoLogin() {
    session().setAutoLogin(!session().m_bAutoLogin);
    // Both switches are set from the stored state, so what they show is what was saved, whatever
    // the touch did to the toggle.
    refreshSwitches();
}

void Setting::switchNotifications() {
    const bool closed = PushNotification::LoadCloseNotification();
    PushNotification::ChangeCloseNotification(!closed, PushNotification::kGroupCode,
                                              session().getChannelUserId());
    refreshSwitches();
}

// Sign-in and sign-out

void Setting::loginProcess() {
    if (!session().m_bIsLogin) {
        pushPage(kPageLogin);
        return;
    }
    // Hidden so that a second touch cannot start another sign-out; onDoLogoutDone shows it again
    // on success and failure alike, including a request that could not be sent.
    m_login->setVisible(false);
    logoutProcess();
}

void Setting::memberLogin() {
    UserInfo::GetSingleton()->pauseMediaPlayer();
    const std::string& account = inputText(kInputLoginAccount);
    const std::string& password = inputText(kInputLoginPassword);
    if (account.empty() || password.empty()) {
        showMessage(utf8(Texts::kSignInMissingInput));
        return;
    }
    SessionSignIn::Credentials credentials;
    credentials.loginType = SessionSignIn::kLoginTypeEmail;
    credentials.account = account;
    credentials.password = password;
    // Stays disabled until onDoLoginDone, which enables it before any early return.
    m_memberLogin->setEnabled(false);
    sendSignIn(credentials);
}

void Setting::facebookLoginCallback() {
    Facebook* social = Facebook::GetSingleton();
    if (!social) {
        return;
    }
    // Covers the screen while the social service is asked. continueSocialSignIn hides it on
    // failure; on success it stays up as the account request follows.
    m_loading->setVisible(true);
    social->doFaceBook(this, &Setting::getFBLoginUserData);
}

void Setting::getFBLoginUserData(bool success, const std::string& userId, const std::string& email) {
    // Both parts are needed: the account service takes a social identity only with its e-mail.
    m_bSocialSignInSucceeded = success && !userId.empty() && !email.empty();
    // Starting from empty credentials clears any account and password, so the request carries the
    // social identity alone.
    m_pendingSignIn = SessionSignIn::Credentials();
    m_pendingSignIn.loginType = SessionSignIn::kLoginTypeSocial;
    m_pendingSignIn.socialUserId = userId;
    m_pendingSignIn.socialEmail = email;
    scheduleOnce(engine::Handler<float>(this, &Setting::continueSocialSignIn), kSocialAnswerDelay);
}

void Setting::continueSocialSignIn(float) {
    if (!m_bSocialSignInSucceeded) {
        m_loading->setVisible(false);
        return;
    }
    // Passes the member itself, so the assignment at the start of sendSignIn copies it onto itself
    // and changes nothing.
    sendSignIn(m_pendingSignIn);
}

void Setting::sendSignIn(const SessionSignIn::Credentials& credentials) {
    // The answer handler receives only the outcome and the JSON, so the credentials wait here
    // until it can apply them. They must be in place before the request is sent, because an unsent
    // one is answered at once.
    m_pendingSignIn = credentials;
    DataManager& store = session();
    const ApiTaskHandler onDone = m_request.open(this, &Setting::onDoLoginDone);
    // The credentials decide the kind of sign-in: an e-mail sign-in leaves the social pair empty,
    // a social one leaves account and password empty.
    failUnsent(ApiAuthTaskHelper::GetSingleton()->doLogin(getParent(), onDone, kServiceCode,
                                                          credentials.account, credentials.password,
                                                          credentials.socialUserId, credentials.socialEmail,
                                                          store.getUserAgent(), store.getDeviceImei()),
               onDone);
}

void Setting::onDoLoginDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string&) {
    m_memberLogin->setEnabled(true);
    // Taken out before close() can end the handler, so a failed request leaves no password behind
    // in the member. The fresh assignment is needed because a moved-from string has no defined
    // content.
    SessionSignIn::Credentials credentials = std::move(m_pendingSignIn);
    m_pendingSignIn = SessionSignIn::Credentials();
    if (!m_request.close(outcome)) {
        return;
    }
    const std::string code = SessionSignIn::resultCodeOf(json);
    if (!SessionSignIn::isAccepted(code)) {
        showMessage(messageFor(kSignInMessages, code, Texts::kSignInFailedTitle));
        return;
    }
    if (!SessionSignIn::applyAcceptedSignIn(session(), json, credentials)) {
        // The service handed out a session of another kind than the credentials asked for.
        showMessage(utf8(Texts::kSignInUnknownError));
        return;
    }
    reset();
    session().setAdjustFavorite(true);
    // The account was merged and the user has to read that first. afterLogin leaves the screen, so
    // it is handed to the message box instead of being called right away.
    if (code == "0070001") {
        showMessage(utf8(Texts::kAccountMerged), engine::Handler<>(this, &Setting::afterLogin));
    } else {
        afterLogin();
    }
}

void Setting::logoutProcess() {
    DataManager& store = session();
    const ApiTaskHandler onDone = m_request.open(this, &Setting::onDoLogoutDone);
    // Four empty strings in place of account, password and social identity ask for a guest
    // session.
    failUnsent(ApiAuthTaskHelper::GetSingleton()->doLogin(getParent(), onDone, kServiceCode, "", "", "", "",
                                                          store.getUserAgent(), store.getDeviceImei()),
               onDone);
}

// The sign-out is a guest sign-in; only a confirmed one changes the session.
void Setting::onDoLogoutDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string&) {
    m_login->setVisible(true);
    if (!m_request.close(outcome)) {
        return;
    }
    const std::string code = SessionSignIn::resultCodeOf(json);
    // Both the code and the status text must confirm; otherwise the user stays signed in and
    // nothing in the session is touched.
    if (code != "0000000" || statusMessageOf(json) != "Success") {
        showMessage(unknownCodeMessage(Texts::kSystemMessageTitle, code));
        return;
    }
    // Read before the guest session is applied and the stored sign-in forgotten, since those calls
    // work on the same session data.
    const bool wasSocial = session().m_strLoginType == SessionSignIn::kLoginTypeSocial;
    reset();
    session().setAdjustFavorite(true);
    SessionSignIn::applyGuestSession(session(), json);
    SessionSignIn::forgetStoredSignIn(session());
    if (wasSocial && Facebook::GetSingleton()) {
        Facebook::GetSingleton()->doFaceBookLogout();
    }
    UserInfo::GetSingleton()->pauseMediaPlayer();
    session().setStatusChange(true);
    returnToMainContent();
}

// Empties the playing state of the previous user, with -1 standing for no current song, and flags
// the player for a reset. Called once a sign-in or sign-out has succeeded.
void Setting::reset() {
    DataManager& store = session();
    store.setNowPlayingSongID(-1);
    store.clearNowPlayingList();
    store.setResetPlayer(true);
}

void Setting::afterLogin() {
    UserInfo::GetSingleton()->setReloadBillboard(true);
    UserInfo::GetSingleton()->setReloadActivityAndRecommand(true);
    // Opened from a prompt, the screen pops only itself, so the user returns to the scene that
    // asked for the sign-in. From the settings it goes all the way back to the main content.
    if (m_iMode == kModeSignInPrompt) {
        engine::Director::getInstance()->popScene();
        return;
    }
    session().showMinPlayerLoadingMask(false);
    returnToMainContent();
}

void Setting::returnToMainContent() {
    session().setNowContent(CONTENT_NEW_ALBUM);
    // The main content may not exist; the choice is then only recorded in the session, and the
    // scenes are popped all the same.
    if (engine::LayerMultiplex* content = session().getMainContent()) {
        content->switchTo(CONTENT_NEW_ALBUM);
    }
    engine::Director::getInstance()->popToRootScene();
}

// Account creation, forgotten password and activation mail

void Setting::registCallback() {
    const std::string& account = inputText(kInputNewAccount);
    const std::string& password = inputText(kInputNewPassword);
    // The first failed check decides the message. A password of three characters, or none, is too
    // short; one of four goes on to the comparison with its confirmation.
    if (account.empty()) {
        showMessage(utf8(Texts::kRegisterBadAccount));
    } else if (numberOfCharacters(password) < 4) {
        showMessage(utf8(Texts::kRegisterShortPassword));
    } else if (password != inputText(kInputConfirmPassword)) {
        showMessage(utf8(Texts::kRegisterPasswordMismatch));
    } else {
        const ApiTaskHandler onDone = m_request.open(this, &Setting::onDoCreateDone);
        failUnsent(ApiAuthTaskHelper::GetSingleton()->doCreateAccountProcesser(
                       getParent(), onDone, kServiceCode, account, password, session().getUserAgent()),
                   onDone);
    }
}

void Setting::onDoCreateDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string&) {
    if (!m_request.close(outcome)) {
        return;
    }
    const std::string code = SessionSignIn::resultCodeOf(json);
    // One code stands for two causes that only the status text tells apart, so it is handled
    // before the table.
    if (code == "0001005") {
        const bool noImei = statusMessageOf(json) == "Invalid Parameter(auth.error.notfound.imei";
        showMessage(utf8(noImei ? Texts::kSystemImeiNotFound : Texts::kSystemBadPassword));
        return;
    }
    showMessage(messageFor(kCreateMessages, code, Texts::kSystemMessageTitle));
    // The fields are emptied only on success; after a refusal the user can correct what was typed.
    if (code == "0000000") {
        clearCreate();
    }
}

void Setting::forgotPassword() {
    // An empty account is not stopped here; the table has a message for code "0001004" that asks
    // for it. Note the argument order: the account comes before the service code, the reverse of
    // doLostActivateMailProcesser, and swapping the two would still compile.
    const ApiTaskHandler onDone = m_request.open(this, &Setting::onForgotPasswordProcesser);
    failUnsent(ApiAuthTaskHelper::GetSingleton()->doForgotPasswordProcesser(
                   getParent(), onDone, inputText(kInputForgotAccount), kServiceCode),
               onDone);
}

void Setting::onForgotPasswordProcesser(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                        const std::string&) {
    if (!m_request.close(outcome)) {
        return;
    }
    const std::string code = SessionSignIn::resultCodeOf(json);
    showMessage(messageFor(kForgotPasswordMessages, code, Texts::kPasswordNoticeTitle));
    if (code == "0000000") {
        resetInput(kInputForgotAccount);
    }
}

void Setting::lostActivationMail() {
    const ApiTaskHandler onDone = m_request.open(this, &Setting::onLostActivateMailProcesser);
    failUnsent(ApiAuthTaskHelper::GetSingleton()->doLostActivateMailProcesser(
                   getParent(), onDone, kServiceCode, inputText(kInputActivationAccount)),
               onDone);
}

void Setting::onLostActivateMailProcesser(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                          const std::string&) {
    if (!m_request.close(outcome)) {
        return;
    }
    const std::string code = SessionSignIn::resultCodeOf(json);
    showMessage(messageFor(kActivationMailMessages, code, Texts::kSystemMessageTitle));
    // As with the other forms, the typed account is kept unless the mail was sent, so a retry
    // needs no retyping.
    if (code == "0000000") {
        resetInput(kInputActivationAccount);
    }
}
