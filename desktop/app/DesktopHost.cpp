/*
 * Runs the desktop program from setup to exit code. run() prepares the script, resource root,
 * renderer and front end, then builds the host methods, stores the launch parameters, starts the
 * application and repeats runFrame() until that answers false. In a frame, input passes from the
 * front end through the router, the engine steps, the overlay goes on top and the front end shows
 * the result. A script gets its turn last, so input it injects is delivered when the next frame
 * pumps events.
 */
#include "desktop/app/DesktopHost.h"

#include "desktop/frontend/HeadlessFrontEnd.h"
#include "desktop/frontend/SdlWindow.h"
#include "desktop/remote/MprisService.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace desktop {

DesktopHost::DesktopHost(DesktopOptions options) : m_options(std::move(options)) {}

// The director outlives this object, and run() can return early with the renderer still set, so
// the pointer is cleared here before m_renderer is destroyed. The comparison leaves a renderer set
// by someone else alone.
DesktopHost::~DesktopHost() {
    m_mpris.reset();
    engine::Director* director = engine::Director::getInstance();
    if (director->getRenderer() == m_renderer.get()) {
        director->setRenderer(nullptr);
    }
}

// The script is loaded first, so an unreadable one ends the run before a window opens. m_frontEnd
// is filled in only on success and stays null when this answers false.
bool DesktopHost::prepare() {
    if (!m_options.scriptPath.empty()) {
        m_script = std::make_unique<ScriptRunner>();
        std::string error;
        if (!m_script->load(m_options.scriptPath, error)) {
            engine::log("[script] %s", error.c_str());
            return false;
        }
    }
    engine::FileUtils::getInstance()->setResourceRoot(
        m_options.resourceRoot.empty() ? CANTORA_DEFAULT_RESOURCE_DIR : m_options.resourceRoot);
    engine::Director::getInstance()->setFrameSize(
        engine::Size(static_cast<float>(m_options.frameWidth), static_cast<float>(m_options.frameHeight)));
    m_renderer = std::make_unique<engine::Renderer>(m_options.frameWidth, m_options.frameHeight);
    if (m_options.headless) {
        m_frontEnd = std::make_unique<HeadlessFrontEnd>();
        return true;
    }
    auto window = std::make_unique<SdlWindow>();
    std::string error;
    if (!window->open("Cantora", m_options.frameWidth, m_options.frameHeight, error)) {
        engine::log("[desktop] cannot open a window (%s); --headless runs a script without one",
                    error.c_str());
        return false;
    }
    m_frontEnd = std::move(window);
    return true;
}

// The host methods must exist before the router is wired, since volume and back keys go to their
// media object. The play/pause key goes to m_remote instead.
void DesktopHost::startHostMethods() {
    DesktopHostMethods::Settings settings;
    settings.headless = m_options.headless;
    settings.modelName = m_options.modelName;
    settings.tablet = m_options.tablet;
    settings.socialIdentity = m_options.socialIdentity;
    m_hostMethods = std::make_unique<DesktopHostMethods>(settings, *this);
    m_router.setVolumeKeyListener(&m_hostMethods->media());
    m_router.setBackKeyInterceptor(&m_hostMethods->media());
    m_router.setPlayPauseListener(&m_remote);
    // A headless run (a script, a test) is nobody's desktop: it stays off the session bus.
    if (!m_options.headless) {
        m_mpris = std::make_unique<MprisService>(m_remote);
    }
}

int DesktopHost::run(engine::Application& application) {
    if (!prepare()) {
        return 1;
    }
    startHostMethods();
    // A phone's host leaves the parameters of the link or notification that opened the
    // application in the settings store before the application looks at them.
    if (m_options.link) {
        m_options.link->writeToSettings();
    }
    if (m_options.push) {
        m_options.push->writeToSettings();
    }
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(m_renderer.get());
    if (!application.applicationDidFinishLaunching()) {
        engine::log("[desktop] the application did not start");
        return 1;
    }
    m_hostMethods->applicationStarted();
    // Without pacing the loop skips only the wait; each step still advances the engine by the same
    // interval.
    while (runFrame()) {
        if (m_options.paced) {
            m_pacer.waitForNextFrame(director->getAnimationInterval());
        }
    }
    director->setRenderer(nullptr);
    return m_exitCode;
}

bool DesktopHost::runFrame() {
    engine::Director* director = engine::Director::getInstance();
    if (!m_frontEnd->pumpEvents(m_router)) {
        return false;
    }
    m_hostMethods->update();
    showNowPlaying();
    // The step gets the nominal interval and not measured time, so scripted runs advance alike on
    // fast and slow machines: at an interval of 1/60, sixty frames are one second to the engine.
    double interval = director->getAnimationInterval();
    director->step(static_cast<float>(interval));
    m_hostMethods->drawOverlay(*m_renderer);
    m_frontEnd->present(*m_renderer);
    if (m_script) {
        // This comes after present(), so a screenshot taken by the script shows the frame just
        // drawn. A finished script leaves m_exitCode as it is, while a failed one sets it to 1.
        switch (m_script->afterFrame(*this, interval)) {
            case ScriptRunner::Progress::Running:
                break;
            case ScriptRunner::Progress::Finished:
                return false;
            case ScriptRunner::Progress::Failed:
                engine::log("[script] %s", m_script->error().c_str());
                m_exitCode = 1;
                return false;
        }
    }
    // An exit requested during the frame takes effect only here, once the frame has been shown.
    return !director->isEnded() && !m_exitRequested;
}

void DesktopHost::showNowPlaying() {
    const std::string title = PlayerRemote::windowTitle(m_remote.nowPlaying());
    // The title is worked out every frame but handed to the front end only when it differs.
    if (title != m_frontEnd->title()) {
        m_frontEnd->setTitle(title);
    }
    if (m_mpris) {
        m_mpris->pump();
    }
}

void DesktopHost::injectInput(const FrontEndEvent& event) {
    m_frontEnd->inject(event);
}

bool DesktopHost::saveScreenshot(const std::string& pngPath) {
    return m_frontEnd->saveScreenshot(*m_renderer, pngPath);
}

}  // namespace desktop
