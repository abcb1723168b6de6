#pragma once

#include <json/value.h>

#include <string>

#include "engine/base/RefPtr.h"
#include "framework/FBaseScene.h"
#include "screens/common/RequestGate.h"
#include "session/SessionSignIn.h"

namespace engine {
class Label;
class MenuItem;
class Node;
class Scene;
class UserDefault;
}  // namespace engine
class CustomPopUpBox;

// The first scene: the opening picture with a turning loading indicator while it signs in with
// what the settings store remembers (an e-mail account, a social identity, or the device alone as
// a guest), preloads the hot albums and the events into the session store, turns a stored push
// action into the main scene's start action and then replaces itself by the main scene. A sign-in
// the service refuses falls back to a guest session after the user confirms; no connection (or a
// guest sign-in refused) leaves the connection box, whose button ends the application.
class OpenScene : public FBaseScene {
public:
    static constexpr float kIndicatorTurnSeconds = 0.1f;
    static constexpr float kChangeSceneDelay = 0.1f;
    static constexpr float kFadeSeconds = 0.5f;

    OpenScene();
    ~OpenScene() override;
    static engine::Scene* scene();  // a new scene holding one OpenScene
    static OpenScene* create();
    const char* typeName() const override { return "OpenScene"; }

    void onEnter() override;  // starts the sign-in
    void onExit() override;   // drops the box, every child, every timer and unused textures
    void keyBackClicked() override;

    // The indicator's step: 30 degrees a tick.
    void loading(float dt);

    void onDoLoginDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onGetHotAlbumDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onGetPromoEventListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                 const std::string& tag);

    // Turns the stored push action ("pushact") into the main scene's start action; true when one
    // applied. The push keys are emptied once read.
    static bool checkFromPushNotification(engine::UserDefault* store);

    // What the tests look at.
    CustomPopUpBox* connectionBox() const { return m_box.get(); }
    engine::Node* loadingIndicator() const { return m_indicator.get(); }
    engine::Label* loadingLabel() const { return m_loadingLabel.get(); }
    const std::string& boxMessage() const { return m_boxMessage; }

private:
    bool init() override;
    void buildBox();

    void loginProcess();
    void logoutProcess();  // the guest sign-in by the device alone
    void sendSignIn(const SessionSignIn::Credentials& credentials);
    void preload();
    void allApiDone();
    void callBackChangeScene(engine::Node* sender);
    void leaveCallback(engine::Ref* sender);

    // Shows the box with its message and button word (UTF-8), its button enabled again.
    void showBox(const std::string& message, const std::string& buttonWord);
    void showConnectionBox();
    void onRequestFailed(const std::string& text);  // any answer but a success: the connection box
    void showLoading(bool visible);

    engine::RefPtr<engine::Node> m_indicator;
    engine::RefPtr<engine::Label> m_loadingLabel;
    engine::RefPtr<CustomPopUpBox> m_box;
    engine::RefPtr<engine::MenuItem> m_boxButton;
    std::string m_boxMessage;  // UTF-8; what the box's button does depends on it
    int m_iCount = 0;          // the indicator's angle in steps of 30 degrees
    bool m_bHotAlbumLoaded = false;
    bool m_bPromoEventLoaded = false;
    bool m_bPreloadFailed = false;  // the main scene is not shown under the connection box

    SessionSignIn::Credentials m_credentials;  // of the sign-in on its way; empty for a guest's
    RequestGate m_signIn;
    RequestGate m_hotAlbums;
    RequestGate m_events;
};
