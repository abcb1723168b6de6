#pragma once

#include <memory>

#include "desktop/app/DesktopOptions.h"
#include "desktop/frontend/AppLifecycle.h"
#include "desktop/frontend/FramePacer.h"
#include "desktop/frontend/InputRouter.h"
#include "desktop/remote/PlayerRemote.h"
#include "desktop/script/ScriptRunner.h"
#include "desktop/services/DesktopHostMethods.h"

namespace engine {
class Application;
class Renderer;
}  // namespace engine

namespace desktop {

class FrontEnd;
class MprisService;

// The desktop program's frame loop: owns the front end (window or headless), the renderer the
// engine draws into, the host methods and the scripted run; starts the application and steps
// the engine at the option file's interval until the window closes, the script ends or the
// application exits.
class DesktopHost : public ScriptHost, public ApplicationExit {
public:
    explicit DesktopHost(DesktopOptions options);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Runs the application; answers the process's exit code (non-zero when the window cannot
    // be opened or the script fails).
    int run(engine::Application& application);
    void requestExit() override { m_exitRequested = true; }

    void injectInput(const FrontEndEvent& event) override;
    bool saveScreenshot(const std::string& pngPath) override;

    const DesktopOptions& options() const { return m_options; }
    AppLifecycle& lifecycle() { return m_lifecycle; }
    DesktopHostMethods* hostMethods() { return m_hostMethods.get(); }  // null before run()
    const FrontEnd* frontEnd() const { return m_frontEnd.get(); }      // null before run()

private:
    bool prepare();
    void startHostMethods();
    // One frame: input, the engine's step, drawing and showing; false when the loop should end.
    bool runFrame();
    // The window's title and the session bus's media controls follow the player.
    void showNowPlaying();

    DesktopOptions m_options;
    AppLifecycle m_lifecycle;
    InputRouter m_router{m_lifecycle};
    std::unique_ptr<FrontEnd> m_frontEnd;
    std::unique_ptr<engine::Renderer> m_renderer;
    std::unique_ptr<DesktopHostMethods> m_hostMethods;
    std::unique_ptr<ScriptRunner> m_script;
    PlayerRemote m_remote;
    std::unique_ptr<MprisService> m_mpris;  // windowed runs: the user's desktop session
    FramePacer m_pacer;
    bool m_exitRequested = false;
    int m_exitCode = 0;
};

}  // namespace desktop
