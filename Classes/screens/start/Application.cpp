#include "screens/start/Application.h"

#include <cstdlib>  // names the C library (__GLIBC__)
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "framework/ApiBaseTaskHelper.h"
#include "framework/FServiceAddresses.h"
#include "framework/ResourceLoader.h"
#include "host/FDeviceInfo.h"
#include "screens/player/PlayerUIInfo.h"
#include "screens/start/OpenScene.h"
#include "session/PushNotification.h"

namespace {

constexpr const char* kResourceFolder = "LM";
constexpr const char* kSharedResourceFolder = "public";
constexpr const char* kOptionFile = "HelloWorldProj.xml";
constexpr float kPlayerRefreshDelay = 0.1f;

// What the host leaves in the settings store for the application to act on.
struct StartRequest {
    std::string vcode;  // a launch link's parameters
    std::string pcode;
    std::string act;
    std::string ptype;  // a push message's parameters
    std::string pushact;

    static StartRequest read(engine::UserDefault* store) {
        return {store->getStringForKey("vcode", ""), store->getStringForKey("pcode", ""),
                store->getStringForKey("act", ""), store->getStringForKey("ptype", ""),
                store->getStringForKey("pushact", "")};
    }
    // The push keys stay: the opening scene reads and empties them.
    bool restartsSignIn() const { return !vcode.empty() || !pushact.empty() || act == "ReLogin"; }
};

// A launch link is acted on once: left in the store, it would restart the sign-in on every
// return to the foreground.
void forgetLaunchLink(engine::UserDefault* store) {
    store->setStringForKey("vcode", "");
    store->setStringForKey("pcode", "");
    store->setStringForKey("act", "");
    store->flush();
}

engine::Scene* newOpeningScene() {
    engine::Scene* scene = OpenScene::scene();
    scene->setTag(Application::kOpeningSceneTag);
    return scene;
}

}  // namespace

Application::Application() = default;

Application::~Application() {
    m_player = nullptr;  // before the session store that knows it
}

bool Application::applicationDidFinishLaunching() {
    // 1. The device-layout table is named by the last path segment of its address.
    const std::string tableAddress = kPlayerPropertiesURL;
    FDeviceInfo::g_strDeviceSetting = tableAddress.substr(tableAddress.rfind('/') + 1);
    FDeviceInfo::g_bSetTabletDone = false;
    // 2. The session store, which the API framework sees from now on.
    m_dataManager.Initialize();
    DataBaseManager::s_DataBaseManager = &m_dataManager;
    //    The now-playing list, song, repeat mode and position of the last run, before the player
    //    that shows them paused is built below.
    m_dataManager.restorePlayback();
    // 3. The service objects; the playback controller decides the tablet question here, while
    //    the device-layout table is found at the resource root alone.
    m_musicApi.Initialize();
    m_authApi.Initialize();
    m_userInfo.Initialize();
    m_facebook.Initialize();
    // The receiver of the host's device token, before the host can deliver one.
    PushNotification::Initialize();
    // 4. No diagnostic logging of requests and downloads.
    ApiBaseTaskHelper::s_bShowLog = false;
    ResourceLoader::s_bShowLog = false;
    // 5. The response cache's index.
    ApiBaseTaskHelper::InitCacheInfo();
    // 6. Files are looked up at the resource root, then in the application's folder, then in
    //    the shared one.
    const std::string resourceFolder = GetResourcePath();
    m_dataManager.setResourcePath(resourceFolder);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->addSearchPath(resourceFolder);
    files->addSearchPath(kSharedResourceFolder);
    // 7. Frame interval and design resolution.
    LoadFromFile(kOptionFile);
    // The player exists (and hears the host) before any screen can start a song.
    m_player = PlayerUIInfo::sharedPlayer();
    // 8.
    RunWithScene();
    return true;
}

void Application::applicationDidEnterBackground() {
    FBaseApp::applicationDidEnterBackground();
    m_userInfo.setBackground(true);
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
#ifdef __GLIBC__
    // What the textures and the screens freed goes back to the system while the client waits in
    // the background, instead of staying in the allocator's free lists.
    malloc_trim(0);
#endif
}

void Application::applicationWillEnterForeground() {
    FBaseApp::applicationWillEnterForeground();
    m_userInfo.setBackground(false);
    if (PlayerUIInfo* player = m_dataManager.getPlayerUIInfo()) {
        player->scheduleOnce(engine::Handler<float>(player, &PlayerUIInfo::setUpPlayerUIInfo),
                             kPlayerRefreshDelay);
    }
    RunWithScene();
}

std::string Application::GetResourcePath() const {
    return kResourceFolder;
}

void Application::RunWithScene() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const StartRequest request = StartRequest::read(store);
    if (ApiBaseTaskHelper::s_bShowLog) {
        engine::log("[Uri]v:%s p:%s a:%s", request.vcode.c_str(), request.pcode.c_str(), request.act.c_str());
        engine::log("[Push]p:%s act:%s", request.ptype.c_str(), request.pushact.c_str());
    }
    engine::Director* director = engine::Director::getInstance();
    if (!director->getRunningScene() && !m_openingScene) {
        forgetLaunchLink(store);
        startOpeningScene();
        return;
    }
    if (isOpeningSceneShowing() || !request.restartsSignIn()) {
        return;
    }
    forgetLaunchLink(store);
    restartOpeningScene();
}

bool Application::isOpeningSceneShowing() const {
    // An opening scene started this frame is not running yet, and one that has handed over is
    // still alive while it fades out: both count as showing.
    const engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return m_openingScene || (running && running->getTag() == kOpeningSceneTag);
}

void Application::startOpeningScene() {
    engine::Scene* scene = newOpeningScene();
    m_openingScene = scene;
    engine::Director::getInstance()->runWithScene(scene);
}

void Application::restartOpeningScene() {
    // One main scene at a time: the old one and everything pushed over it go, and the session
    // store forgets their nodes and their pending work. The player node stays; the next main
    // scene takes it over.
    if (PlayerUIInfo* player = m_dataManager.getPlayerUIInfo()) {
        m_player = player;
    }
    if (m_player && m_player->getParent()) {
        m_player->removeFromParentAndCleanup(false);
    }
    m_dataManager.clearMainSceneNodes();
    m_dataManager.clearStateStack();
    m_dataManager.clearDownloadQueue();
    engine::Director* director = engine::Director::getInstance();
    if (director->getSceneStackSize() > 1) {
        director->popToRootScene();
    }
    engine::Scene* scene = newOpeningScene();
    m_openingScene = scene;
    director->replaceScene(scene);
}
