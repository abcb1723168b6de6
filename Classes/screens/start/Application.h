#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "framework/ApiAuthTaskHelper.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FBaseApp.h"
#include "session/DataManager.h"
#include "session/Facebook.h"
#include "session/UserInfo.h"

namespace engine {
class Scene;
}  // namespace engine
class PlayerUIInfo;

// The application object the host drives: owns the long-lived service objects (each the one
// instance its class hands out), starts them in a fixed order, sets the resource search paths,
// reads the option file and runs the opening scene; when the application comes back to the
// foreground it restarts the opening scene for a launch link, a push action or a "ReLogin"
// request that the host left in the settings store.
class Application : public FBaseApp {
public:
    static constexpr int kOpeningSceneTag = 666;

    Application();
    ~Application() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The application's own resource folder: "LM".
    std::string GetResourcePath() const;
    // Runs the opening scene when nothing runs yet; restarts it for a stored launch link, push
    // action or "ReLogin" while another scene runs; leaves an opening scene that is showing alone.
    void RunWithScene();

    // The player node of the run, kept across restarts of the opening scene.
    PlayerUIInfo* player() const { return m_player.get(); }

private:
    bool isOpeningSceneShowing() const;
    void startOpeningScene();
    void restartOpeningScene();

    // Constructed in this order, destroyed in the reverse order.
    DataManager m_dataManager;
    ApiMusicTaskHelper m_musicApi;
    ApiAuthTaskHelper m_authApi;
    UserInfo m_userInfo;
    Facebook m_facebook;

    // The one player node: built at start-up, so that its event handler is registered with the
    // session store before anything can start a song; every main scene takes it over.
    engine::RefPtr<PlayerUIInfo> m_player;
    engine::WeakRef<engine::Scene> m_openingScene;  // the last one started; null once it has gone
};
