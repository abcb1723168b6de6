#pragma once

#include <memory>
#include <string>

#include "desktop/services/BrowserOpener.h"
#include "desktop/services/DeviceFacts.h"
#include "desktop/services/MediaHost.h"
#include "desktop/services/WebViewStandIn.h"

namespace engine {
class Renderer;
}

namespace desktop {

class VideoFrameSink;

// Ends the run when the core asks the host to exit the application.
class ApplicationExit {
public:
    virtual ~ApplicationExit() = default;
    virtual void requestExit() = 0;
};

// Every host method the core calls, registered in the bridge's in-process registry under the
// host classes' paths, names and signatures for as long as this object lives, with the desktop's
// answers: media and video player, volume, text shortening, browser, web view stand-in, GIF
// conversion, device facts, application exit, social sign-in stand-in and push registration.
class DesktopHostMethods {
public:
    struct Settings {
        bool headless = true;  // no window: media into null sinks, no browser, no video picture
        std::string modelName = "Linux desktop";
        bool tablet = false;
        std::string socialIdentity;  // "USERID" or "USERID,EMAIL"; empty: sign-in fails
    };
    static constexpr const char* kPushTokenFile = "push-token";

    DesktopHostMethods(const Settings& settings, ApplicationExit& exit);
    ~DesktopHostMethods();
    DesktopHostMethods(const DesktopHostMethods&) = delete;
    DesktopHostMethods& operator=(const DesktopHostMethods&) = delete;

    // Once the application has started: the push service's device token, made once per
    // installation, reaches the core as a phone's push manager hands it over.
    void applicationStarted();
    // Every frame before the engine's step, and after its drawing: the video picture and the
    // web view placeholder over the frame.
    void update();
    void drawOverlay(engine::Renderer& renderer);

    MediaHost& media() { return *m_media; }
    const WebViewStandIn& webView() const { return m_webView; }
    const std::string& userAgentFromCore() const { return m_userAgentFromCore; }

private:
    void registerMusicAndDeviceMethods();
    void registerHelperMethods();
    void signIn();

    Settings m_settings;
    ApplicationExit& m_exit;                        // not owned: the desktop host owns this object
    std::unique_ptr<VideoFrameSink> m_videoFrames;  // only with a window
    std::unique_ptr<MediaHost> m_media;
    DeviceFacts m_device;
    BrowserOpener m_browser;
    WebViewStandIn m_webView;
    std::string m_userAgentFromCore;
};

}  // namespace desktop
