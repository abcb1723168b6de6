/*
 * Shows the opening picture while it signs in and preloads, then fades to the main scene. onEnter
 * starts loginProcess, which picks a stored or a guest sign-in; an accepted answer leads to
 * preload, and once both preload answers are in, allApiDone schedules the change of scene. Each
 * request has its own gate, so onExit can give up whichever is still waiting. Failures end in one
 * shared box, whose button leaves the application or, after a refused stored sign-in, goes on as
 * guest.
 */
#include "screens/start/OpenScene.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/scheduler/Actions.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "framework/ApiAuthTaskHelper.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "host/DeviceInfo.h"
#include "screens/common/AnswerFields.h"
#include "screens/main/HelloWorld.h"
#include "screens/main/PromoEvents.h"
#include "screens/main/StartActions.h"
#include "session/DataManager.h"
#include "session/Facebook.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

namespace {

constexpr const char* kServiceCode = "cantora";
constexpr const char* kEventDeviceId = "1606";
constexpr const char* kEventUserAgent = "ap";

constexpr float kIndicatorY = 125;
constexpr float kLoadingLabelY = 89;
constexpr float kLoadingLabelWidth = 450;
constexpr int kLoadingZOrder = 150;
constexpr int kBoxZOrder = 10;
constexpr float kBoxWidth = 580;
constexpr float kBoxHeight = 300;
constexpr float kStepDegrees = 30;
constexpr int kStepsPerTurn = 360;  // the counter stays below this (the angle repeats every 12)

const engine::Color3B kLoadingTextColor(47, 189, 70);
const engine::Color3B kBoxTextColor(0xF2, 0xF4, 0xF8);
const engine::Color4B kBoxMaskColor(0, 0, 0, 160);

std::string utf8(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

DataManager& session() {
    return *DataManager::GetSingleton();
}

}  // namespace

engine::Scene* OpenScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (OpenScene* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

OpenScene::OpenScene()
    : m_signIn(utf8(Texts::kCheckConnection)),
      m_hotAlbums(utf8(Texts::kCheckConnection)),
      m_events(utf8(Texts::kCheckConnection)) {}

OpenScene::~OpenScene() = default;

OpenScene* OpenScene::create() {
    return engine::create<OpenScene>(&OpenScene::init);
}

bool OpenScene::init() {
    if (!FBaseScene::init()) {
        return false;
    }
    const engine::Size size = getContentSize();
    if (engine::Sprite* background = engine::Sprite::create("OpenScene.png")) {
        background->setPosition(engine::Point(size.width / 2, size.height / 2));
        addChild(background);
    }
    engine::Scale9Sprite* indicator = engine::Scale9Sprite::create("loading.png");
    indicator->setPosition(engine::Point(size.width / 2, kIndicatorY));
    addChild(indicator, kLoadingZOrder);
    // The child list owns the indicator and the label below; these members only point at them, and
    // onExit sets them to null once the children are gone.
    m_indicator = indicator;

    engine::Label* label =
        engine::Label::create("loading...", "Helvetica", 30, engine::Size(kLoadingLabelWidth, 0),
                              engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setFontSize(24);
    label->setColor(kLoadingTextColor);
    label->setPosition(engine::Point(size.width / 2, kLoadingLabelY));
    addChild(label, kLoadingZOrder);
    m_loadingLabel = label;

    buildBox();

    // The requests share one failure handler, so a failure in any of them brings up the same
    // connection box.
    for (RequestGate* gate : {&m_signIn, &m_hotAlbums, &m_events}) {
        gate->setFailureHandler(RequestGate::FailureHandler(this, &OpenScene::onRequestFailed));
    }
    setKeypadEnabled(true);
    schedule(engine::Handler<float>(this, &OpenScene::loading), kIndicatorTurnSeconds);
    return true;
}

void OpenScene::buildBox() {
    engine::Scale9Sprite* background = engine::Scale9Sprite::create("popup.png");
    background->setPreferredSize(engine::Size(kBoxWidth, kBoxHeight));
    const engine::Point adjust =
        UserInfo::GetSingleton() ? UserInfo::GetSingleton()->adjustSize() : engine::Point(1, 1);
    engine::Label* message = engine::Label::create(
        utf8(Texts::kCheckConnection), "Helvetica", 28, engine::Size(kBoxWidth - 60, kBoxHeight - 130),
        engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    message->setScaleX(adjust.x);
    message->setScaleY(adjust.y);
    engine::MenuItem* button = engine::MenuItemImage::create(
        "popup_ok.png", "popup_ok.png", engine::Handler<engine::Ref*>(this, &OpenScene::leaveCallback));
    engine::Label* word = engine::Label::create(utf8(Texts::kLeave), "Helvetica", 28);
    word->setScaleX(adjust.x);
    word->setScaleY(adjust.y);
    CustomPopUpBox* box = CustomPopUpBox::createOKBox(kBoxMaskColor, background, message, button, word);
    // The scene goes on without a box: m_box stays null, and showBox then only hides the loading
    // display and records the message.
    if (!box) {
        engine::log("OpenScene: cannot build the connection box");
        return;
    }
    // The box colours its words for a light background; the opening picture is dark.
    message->setColor(kBoxTextColor);
    word->setColor(kBoxTextColor);
    box->setVisible(false);
    addChild(box, kBoxZOrder);
    m_box = box;
    m_boxButton = button;
}

void OpenScene::onEnter() {
    FBaseScene::onEnter();
    // Started here and not in init, because the requests are given getParent(), which is null
    // until scene() has added this layer.
    loginProcess();
    if (m_box) {
        m_box->setOKEnabled(true);
    }
}

void OpenScene::onExit() {
    m_bHotAlbumLoaded = false;
    m_bPromoEventLoaded = false;
    // The gates are given up before anything is taken down, so that a late answer does not act on
    // a scene that is being emptied.
    m_signIn.abandon();
    m_hotAlbums.abandon();
    m_events.abandon();
    if (m_box) {
        m_box->removeFromParentAndCleanup(true);
        m_box = nullptr;
        m_boxButton = nullptr;
    }
    // Ends the indicator's timer; stopAllActions then also cancels a change of scene that is still
    // waiting out its delay.
    unscheduleAllSelectors();
    stopAllActions();
    FBaseScene::onExit();
    removeAllChildrenWithCleanup(true);
    m_indicator = nullptr;
    m_loadingLabel = nullptr;
    // Comes after the children are removed: while sprites still hold their textures, those count
    // as used and would stay in the cache.
    engine::TextureCache::getInstance()->removeUnusedTextures();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

void OpenScene::keyBackClicked() {
    DeviceInfo::exitApplication();
}

void OpenScene::loading(float) {
    // 360 is a multiple of the 12 steps in a full turn, so the wrap is not visible: count 359
    // stands at 330 degrees, and the next count, 0, continues at 0 degrees.
    m_iCount = (m_iCount + 1) % kStepsPerTurn;
    if (m_indicator) {
        m_indicator->setRotation(kStepDegrees * static_cast<float>(m_iCount));
    }
}

void OpenScene::loginProcess() {
    DataManager& store = session();
    // A stored sign-in is used only if both flags are set and both values for its login type are
    // present; with an empty password, for instance, control falls through to the guest sign-in at
    // the end.
    if (store.m_bAutoLogin && store.m_bIsLogin) {
        SessionSignIn::Credentials credentials;
        credentials.loginType = store.m_strLoginType;
        if (store.m_strLoginType == SessionSignIn::kLoginTypeEmail && !store.m_strAccount.empty() &&
            !store.m_strPassword.empty()) {
            credentials.account = store.m_strAccount;
            credentials.password = store.m_strPassword;
            store.setAnonymous(false);
            sendSignIn(credentials);
            return;
        }
        if (store.m_strLoginType == SessionSignIn::kLoginTypeSocial && !store.m_strFBUserID.empty() &&
            !store.m_strFBEmail.empty()) {
            credentials.socialUserId = store.m_strFBUserID;
            credentials.socialEmail = store.m_strFBEmail;
            store.setAnonymous(false);
            sendSignIn(credentials);
            return;
        }
    }
    // Reached when the stored sign-in cannot be used. A social login type still ends its Facebook
    // session before the guest sign-in goes out.
    if (store.m_strLoginType == SessionSignIn::kLoginTypeSocial && Facebook::GetSingleton()) {
        Facebook::GetSingleton()->doFaceBookLogout();
    }
    logoutProcess();
}

void OpenScene::logoutProcess() {
    session().setAnonymous(true);
    // Empty credentials stand for the guest: onDoLoginDone recognises this sign-in by its empty
    // loginType.
    sendSignIn(SessionSignIn::Credentials());
}

void OpenScene::sendSignIn(const SessionSignIn::Credentials& credentials) {
    // Kept until the answer comes, because onDoLoginDone has to know which kind of sign-in was
    // sent and which values to apply.
    m_credentials = credentials;
    showLoading(true);
    DataManager& store = session();
    // The gate has to be open before the call, which takes its handler; that is why the failed
    // call below must give it up again.
    const ApiTaskHandler onDone = m_signIn.open(this, &OpenScene::onDoLoginDone);
    if (!ApiAuthTaskHelper::GetSingleton()->doLogin(
            getParent(), onDone, kServiceCode, credentials.account, credentials.password,
            credentials.socialUserId, credentials.socialEmail, store.getUserAgent(), store.getDeviceImei())) {
        // Nothing went out, so no answer comes: the same as no connection.
        m_signIn.abandon();
        showConnectionBox();
    }
}

void OpenScene::onDoLoginDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string&) {
    // Moved to a local and cleared at once, so the member does not keep the password after the
    // answer, whichever way this method ends.
    const SessionSignIn::Credentials credentials = m_credentials;
    m_credentials = SessionSignIn::Credentials();
    if (!m_signIn.close(outcome)) {
        return;
    }
    DataManager& store = session();
    const bool isGuestSignIn = credentials.loginType.empty();
    // A request that went through can still carry a refusal, so the result code in the answer is
    // checked separately from the outcome.
    if (!SessionSignIn::isAccepted(SessionSignIn::resultCodeOf(json))) {
        store.setAnonymous(true);
        store.setIsLogin(false);
        if (isGuestSignIn) {
            // Offering the guest sign-in again would only repeat the refusal.
            showConnectionBox();
            return;
        }
        // The login type is tested before forgetStoredSignIn works on the store.
        if (store.m_strLoginType == SessionSignIn::kLoginTypeSocial && Facebook::GetSingleton()) {
            Facebook::GetSingleton()->doFaceBookLogout();
        }
        SessionSignIn::forgetStoredSignIn(store);
        showBox(utf8(Texts::kSignInFailedAsGuest), utf8(Texts::kOk));
        return;
    }
    if (isGuestSignIn) {
        SessionSignIn::applyGuestSession(store, json);
    } else {
        SessionSignIn::applyAcceptedSignIn(store, json, credentials);
    }
    preload();
}

void OpenScene::preload() {
    DataManager& store = session();
    // Reset before either request goes out, so that a run after an earlier failure starts fresh.
    // The two requests are independent and may be answered in either order.
    m_bHotAlbumLoaded = false;
    m_bPromoEventLoaded = false;
    m_bPreloadFailed = false;
    ApiMusicTaskHelper* music = ApiMusicTaskHelper::GetSingleton();
    music->doGetHotAlbum(getParent(), m_hotAlbums.open(this, &OpenScene::onGetHotAlbumDone),
                         store.getChannelServiceId(), store.getDeviceId(), "");
    music->doGetPromoEvent(getParent(), m_events.open(this, &OpenScene::onGetPromoEventListDone),
                           store.getChannelServiceId(), store.getChannelUserId(), kEventDeviceId, "",
                           kEventUserAgent);
}

void OpenScene::onGetHotAlbumDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string&) {
    // Set for a failed answer too; m_bPreloadFailed is what then keeps allApiDone from going on,
    // until the next preload resets it.
    m_bHotAlbumLoaded = true;
    if (!m_hotAlbums.close(outcome)) {
        m_bPreloadFailed = true;
        return;
    }
    DataManager& store = session();
    // A restarted opening scene fills the list again: every tile once.
    store.clearHotAlbumData();
    for (const Json::Value& item : AnswerFields::objectsOf(json, "getHotAlbum")) {
        store.addDataToHotAlbumData(AnswerFields::wallAlbumOf(item));
    }
    allApiDone();
}

void OpenScene::onGetPromoEventListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                        const std::string&) {
    m_bPromoEventLoaded = true;
    showLoading(false);
    if (!m_events.close(outcome)) {
        m_bPreloadFailed = true;
        return;
    }
    // Both lists are replaced: a restarted opening scene shows every event once.
    PromoEvents::fillSessionLists(json, session());
    allApiDone();
}

void OpenScene::allApiDone() {
    // Both answers call this, and only the later one gets through: if the albums come first, their
    // call stops at the missing events, and the events' call goes on. One failure holds the scene
    // here with its box.
    if (!m_bHotAlbumLoaded || !m_bPromoEventLoaded || m_bPreloadFailed) {
        return;
    }
    // The push action has to be in the session before callBackChangeScene builds the main scene.
    // The result is not needed, since the main scene follows with or without an action.
    checkFromPushNotification(engine::UserDefault::getInstance());
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kChangeSceneDelay),
         engine::CallFuncN::create(engine::Handler<engine::Node*>(this, &OpenScene::callBackChangeScene))}));
}

bool OpenScene::checkFromPushNotification(engine::UserDefault* store) {
    const std::string action = store->getStringForKey("pushact", "");
    if (action.empty()) {
        return false;
    }
    // The keys are emptied and flushed before the action is stored, so one push message is acted
    // on once and not again at the next start.
    store->setStringForKey("ptype", "");
    store->setStringForKey("pushact", "");
    store->flush();
    return StartActions::storePushAction(action, session());
}

void OpenScene::callBackChangeScene(engine::Node*) {
    // The main scene is built only now, after the delay, when the session already holds the album
    // and event lists.
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeSeconds, HelloWorld::scene()));
}

void OpenScene::leaveCallback(engine::Ref*) {
    if (m_box) {
        // Disabled at the first touch, so a second one cannot send another guest sign-in or leave
        // twice.
        m_box->setOKEnabled(false);
    }
    // The message last shown decides what the button means, so this text must stay the one
    // onDoLoginDone passes to showBox. For other messages the button leaves the application.
    if (m_boxMessage == utf8(Texts::kSignInFailedAsGuest)) {
        m_box->setVisible(false);
        logoutProcess();
        return;
    }
    DeviceInfo::exitApplication();
}

void OpenScene::showBox(const std::string& message, const std::string& buttonWord) {
    showLoading(false);
    m_boxMessage = message;
    if (!m_box) {
        return;
    }
    m_box->setMessage(message);
    m_box->setOKButtonWord(buttonWord);
    // Needed when the box comes up a second time: after a refused sign-in the touch on OK disabled
    // the button, and if the guest sign-in then fails too, the same button must work again.
    m_box->setOKEnabled(true);
    m_box->setVisible(true);
}

void OpenScene::onRequestFailed(const std::string&) {
    // The text handed over by the gate is ignored; the box always shows the connection message
    // with the word for leaving.
    showConnectionBox();
}

void OpenScene::showConnectionBox() {
    showBox(utf8(Texts::kCheckConnection), utf8(Texts::kLeave));
}

void OpenScene::showLoading(bool visible) {
    if (m_indicator) {
        m_indicator->setVisible(visible);
    }
    if (m_loadingLabel) {
        m_loadingLabel->setVisible(visible);
    }
}
