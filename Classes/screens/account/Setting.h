#pragma once

#include <json/value.h>

#include <deque>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/EditBox.h"
#include "screens/common/RequestGate.h"
#include "screens/common/ScreenLayer.h"
#include "session/SessionSignIn.h"

namespace engine {
class ControlButton;
class Label;
class Layer;
class LayerMultiplex;
class MenuItem;
class MenuItemToggle;
class Scene;
}  // namespace engine
class LayerLoading;
class WebView;

// The settings and account screen, pushed over the current scene: sign-in with an e-mail account
// or a social identity, sign-out back to a guest session, account creation, a forgotten password,
// a new activation mail, the automatic sign-in and notification switches, the account in use and
// the customer-service page. Built from "Setting.xml"; its pages are the layers of a multiplexer.
class Setting : public ScreenLayer, public engine::EditBoxDelegate {
public:
    // How the screen was opened: from a settings entry (starts on the main page) or from a
    // sign-in prompt (starts on the sign-in page).
    enum Mode { kModeSettings = 0, kModeSignInPrompt = 2 };

    // Page indices of the multiplexer; 2 is unused.
    enum Page {
        kPageMain = 0,
        kPageUser = 1,
        kPageClientService = 3,
        kPageLogin = 4,
        kPageCreate = 5,
        kPageForgotPassword = 6,
        kPageActivationMail = 7,
    };

    // The edit boxes by their layout tags.
    enum Input {
        kInputLoginAccount = 0,
        kInputLoginPassword,
        kInputForgotAccount,
        kInputNewAccount,
        kInputNewPassword,
        kInputConfirmPassword,
        kInputActivationAccount,
        kInputCount
    };

    Setting();
    ~Setting() override;
    static engine::Scene* scene(int mode);
    static Setting* create(int mode);
    bool initWithMode(int mode);
    const char* typeName() const override { return "Setting"; }

    int currentPage() const { return m_iCurrentPage; }

    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;
    void OnClick(engine::Ref* sender) override;

    // The host's answer to the social sign-in; the rest runs 0.1 s later on the engine's timer.
    void getFBLoginUserData(bool success, const std::string& userId, const std::string& email);

    // Edit-box delegate: the field's label follows what is typed.
    void editBoxTextChanged(engine::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(engine::EditBox* editBox) override;

private:
    struct InputField {
        engine::ControlButton* field = nullptr;  // the touch target; the layout owns all three
        engine::Label* text = nullptr;
        engine::EditBox* box = nullptr;
        int page = kPageMain;
        bool masked = false;
        const char* hint = nullptr;  // Big5
    };

    bool lookUpNodes();
    bool lookUpInput(Input input, const char* name, int page, bool masked, const char* hint);
    bool buildPages();

    void showPage(int page);
    void pushPage(int page);
    void back();
    void showServicePage(bool visible);

    void activateEditBox(int tag);
    const InputField* inputOf(const engine::EditBox* editBox) const;  // null for another box
    void showInputText(const InputField& input, bool finished);
    void resetInput(Input input);
    void clearCreate();
    const std::string& inputText(Input input) const;

    void reloadUserInformation();
    void refreshSwitches();
    void loginProcess();
    void memberLogin();
    void facebookLoginCallback();
    void continueSocialSignIn(float);
    void sendSignIn(const SessionSignIn::Credentials& credentials);
    void logoutProcess();
    void registCallback();
    void forgotPassword();
    void lostActivationMail();
    void switchAutoLogin();
    void switchNotifications();

    void onDoLoginDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onDoLogoutDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onDoCreateDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onForgotPasswordProcesser(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                   const std::string& tag);
    void onLostActivateMailProcesser(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                     const std::string& tag);

    void reset();
    void afterLogin();
    void returnToMainContent();
    bool isBusy() const;

    int m_iMode = kModeSettings;
    int m_iCurrentPage = kPageMain;
    std::deque<int> m_pageStack;  // the pages opened, the current one last

    engine::RefPtr<engine::LayerMultiplex> m_pages;
    engine::RefPtr<LayerLoading> m_loading;
    engine::RefPtr<WebView> m_serviceView;  // only while the customer-service page is shown
    RequestGate m_request;                  // every account request; one runs at a time

    // Looked up once from the layout; the node tree owns them.
    engine::MenuItem* m_back = nullptr;
    engine::ControlButton* m_login = nullptr;
    engine::Label* m_loginWord = nullptr;
    engine::MenuItemToggle* m_notiSwitch = nullptr;
    engine::ControlButton* m_userInformation = nullptr;
    engine::ControlButton* m_client = nullptr;
    engine::ControlButton* m_oldver = nullptr;
    engine::Label* m_accountResult = nullptr;
    engine::Label* m_identityResult = nullptr;
    engine::MenuItemToggle* m_autoSwitch = nullptr;
    engine::Node* m_serviceFrame = nullptr;
    engine::ControlButton* m_memberLogin = nullptr;
    engine::ControlButton* m_newMember = nullptr;
    engine::ControlButton* m_facebookLogin = nullptr;
    engine::ControlButton* m_passwordAsk = nullptr;
    engine::ControlButton* m_register = nullptr;
    engine::ControlButton* m_facebookCreate = nullptr;
    engine::ControlButton* m_noActivationMail = nullptr;
    engine::ControlButton* m_forgetPWSure = nullptr;
    engine::ControlButton* m_forgetPWBack = nullptr;
    engine::ControlButton* m_activateMailSure = nullptr;
    InputField m_inputs[kInputCount];

    // What the pending sign-in sends; stored only once the service accepted it.
    SessionSignIn::Credentials m_pendingSignIn;
    bool m_bSocialSignInSucceeded = false;
};
