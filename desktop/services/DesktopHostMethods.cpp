/*
 * Answers the calls that the application's core makes to its phone host, using desktop services
 * instead. The constructor registers a handler with JniHelper for each host method, the handlers
 * pass their arguments on to media, device, browser and web view objects, and the destructor takes
 * the registrations back. Answers that the core expects later, such as a sign-in result or a push
 * token, travel the other way through HostEntryPoints. The main loop's part is
 * applicationStarted(), update() and drawOverlay().
 */
#include "desktop/services/DesktopHostMethods.h"

#include "desktop/media/VideoFrameSink.h"
#include "desktop/services/GifToPng.h"
#include "desktop/services/TextShortener.h"
#include "engine/base/Log.h"
#include "engine/platform/JniHelper.h"
#include "engine/render/Renderer.h"
#include "host/HostEntryPoints.h"
#include "host/HostMethods.h"

namespace desktop {
namespace {

using engine::JniArgs;
using engine::JniValue;

// Class path, name and signature together identify a method; the destructor uses the same three to
// remove it.
void define(const HostMethod& method, engine::JniStaticMethod body) {
    engine::JniHelper::registerStaticMethod(method.classPath, method.name, method.signature, std::move(body));
}

// Runs `action` and answers nothing, for the void host methods.
template <class Action>
engine::JniStaticMethod returningVoid(Action action) {
    // The action is copied into the handler, because the handler outlives this call. Whatever the
    // action itself captures by reference must live as long as the registration.
    return [action](const JniArgs& args) {
        action(args);
        return JniValue();
    };
}

}  // namespace

// m_media receives a raw pointer to the frame sink, so m_videoFrames has to be declared before
// m_media in the class: members are built in order of declaration and destroyed in reverse. In a
// headless run there is no sink, the pointer is null and sound goes to the null output.
DesktopHostMethods::DesktopHostMethods(const Settings& settings, ApplicationExit& exit)
    : m_settings(settings),
      m_exit(exit),
      m_videoFrames(settings.headless ? nullptr : std::make_unique<VideoFrameSink>()),
      m_media(std::make_unique<MediaHost>(
          settings.headless ? GstMediaPlayer::AudioOutput::Null : GstMediaPlayer::AudioOutput::Device,
          m_videoFrames.get())),
      m_device(settings.modelName, settings.tablet),
      m_browser(!settings.headless) {
    registerMusicAndDeviceMethods();
    registerHelperMethods();
}

// The handlers hold this object and its media host by pointer or reference, so they are removed
// before the members are destroyed. A method registered above must also be listed in kAll to be
// removed here.
DesktopHostMethods::~DesktopHostMethods() {
    for (const HostMethod& method : HostMethods::kAll) {
        engine::JniHelper::unregisterStaticMethod(method.classPath, method.name, method.signature);
    }
}

void DesktopHostMethods::registerMusicAndDeviceMethods() {
    // Handlers capture this reference and not the unique_ptr, so m_media must keep the same object
    // for as long as they are registered.
    MediaHost& media = *m_media;
    define(HostMethods::kExitApplication, returningVoid([this](const JniArgs&) {
               engine::log("[desktop] the application asks to exit");
               m_exit.requestExit();
           }));
    define(HostMethods::kGetNowVolume, [&media](const JniArgs&) { return JniValue(media.volume()); });
    define(HostMethods::kGetMaxVolume, [](const JniArgs&) { return JniValue(MediaHost::kMaxVolume); });
    // Arguments are read by position, here and in the handlers below, so the indexes and the
    // as...() conversions have to agree with the method's signature.
    define(HostMethods::kSetMediaPlayerDataSource, returningVoid([&media](const JniArgs& args) {
               media.setDataSource(args[0].asString(), args[1].asBool());
           }));
    define(HostMethods::kSetNextMediaPlayerDataSource,
           returningVoid([&media](const JniArgs& args) { media.setNextDataSource(args[0].asString()); }));
    define(HostMethods::kStartMediaPlayer, returningVoid([&media](const JniArgs&) { media.start(); }));
    define(HostMethods::kPauseMediaPlayer, returningVoid([&media](const JniArgs&) { media.pause(); }));
    define(HostMethods::kSetSeekTime,
           returningVoid([&media](const JniArgs& args) { media.seekTo(args[0].asInt()); }));
    define(HostMethods::kSyncEndTime, [&media](const JniArgs&) { return JniValue(media.positionSeconds()); });
    define(
        HostMethods::kSentVideoList, returningVoid([&media](const JniArgs& args) {
            media.addVideo({args[0].asString(), args[1].asString(), args[2].asString(), args[3].asString()});
        }));
    // The two sizes arrive as ints and are widened to the floats that shorten() takes.
    define(HostMethods::kGetStringWithEllipsis, [](const JniArgs& args) {
        return JniValue(TextShortener::shorten(args[0].asString(), static_cast<float>(args[1].asInt()),
                                               static_cast<float>(args[2].asInt()), args[3].asBool()));
    });
    // signIn() reports its result before this handler returns, so the core gets the answer while
    // it is still inside its own sign-in call.
    define(HostMethods::kDoFBLogin, returningVoid([this](const JniArgs&) { signIn(); }));
    define(HostMethods::kDoFBLogout,
           returningVoid([](const JniArgs&) { engine::log("[social] signed out"); }));
    // Sharing has no desktop counterpart here: the six texts are written to the log and nothing is
    // posted.
    define(HostMethods::kTriggerFacebook, returningVoid([](const JniArgs& args) {
               engine::log("[social] share \"%s\" \"%s\" \"%s\" \"%s\" \"%s\" \"%s\"",
                           args[0].asString().c_str(), args[1].asString().c_str(), args[2].asString().c_str(),
                           args[3].asString().c_str(), args[4].asString().c_str(),
                           args[5].asString().c_str());
           }));
    // Only stored; the user agent the core asks for through kDeviceUserAgent comes from m_device.
    define(HostMethods::kDoSetUserAgent,
           returningVoid([this](const JniArgs& args) { m_userAgentFromCore = args[0].asString(); }));
}

void DesktopHostMethods::registerHelperMethods() {
    define(HostMethods::kDeviceImei, [this](const JniArgs&) { return JniValue(m_device.identity()); });
    define(HostMethods::kDeviceUserAgent,
           [this](const JniArgs& args) { return JniValue(m_device.userAgent(args[0].asBool())); });
    define(HostMethods::kDeviceAppVersion,
           [](const JniArgs&) { return JniValue(DeviceFacts::appVersion()); });
    define(HostMethods::kDeviceName, [this](const JniArgs&) { return JniValue(m_device.modelName()); });
    define(HostMethods::kDeviceContentScaleFactor,
           [](const JniArgs&) { return JniValue(DeviceFacts::kContentScaleFactor); });
    define(HostMethods::kDeviceTablet, [this](const JniArgs&) { return JniValue(m_device.isTablet()); });
    define(HostMethods::kDoGifConverPng,
           returningVoid([](const JniArgs& args) { GifToPng::convertInPlace(args[0].asString()); }));
    // The result of open() is dropped, since the host method is void; a refused address shows up
    // only in the log.
    define(HostMethods::kOpenRequestUrl,
           returningVoid([this](const JniArgs& args) { m_browser.open(args[0].asString()); }));
    define(HostMethods::kWebViewRectCreate, returningVoid([this](const JniArgs& args) {
               m_webView.create(args[0].asInt(), args[1].asInt(), args[2].asInt(), args[3].asInt());
           }));
    define(HostMethods::kWebViewDestory, returningVoid([this](const JniArgs&) { m_webView.destroy(); }));
    define(HostMethods::kWebViewRectUpdate, returningVoid([this](const JniArgs& args) {
               m_webView.update(args[0].asInt(), args[1].asInt(), args[2].asInt(), args[3].asInt());
           }));
    define(HostMethods::kWebViewRectVisible,
           returningVoid([this](const JniArgs& args) { m_webView.setVisible(args[0].asBool()); }));
    define(HostMethods::kWebViewLoadRequest,
           returningVoid([this](const JniArgs& args) { m_webView.load(args[0].asString()); }));
    // The group and user are logged and sent nowhere.
    define(HostMethods::kPushNotificationUpdateDeviceToken, returningVoid([](const JniArgs& args) {
               engine::log("[push] registration update: group \"%s\", user \"%s\"",
                           args[0].asString().c_str(), args[1].asString().c_str());
           }));
}

void DesktopHostMethods::signIn() {
    // The stand-in answers at once, as a social network's sign-in would after the user agreed.
    const std::string& identity = m_settings.socialIdentity;
    // A missing identity is answered with a failure and not with silence, so the core still
    // receives a result for its request.
    if (identity.empty()) {
        engine::log(
            "[social] no identity configured (--social-identity or CANTORA_SOCIAL_IDENTITY): sign-in fails");
        HostEntryPoints::nativeFBLoginUserData(false, "", "");
        return;
    }
    // The identity is a user id, optionally followed by a comma and an email: "42,me" gives "42"
    // and "me", while "42" alone gives an empty email. Only the first comma splits, so later ones
    // stay in the email.
    size_t comma = identity.find(',');
    std::string userId = identity.substr(0, comma);
    std::string email = comma == std::string::npos ? "" : identity.substr(comma + 1);
    engine::log("[social] signed in as %s", userId.c_str());
    HostEntryPoints::nativeFBLoginUserData(true, userId, email);
}

// Hands the push token to the core, as a phone's host does after registering. An empty token is
// not passed on.
void DesktopHostMethods::applicationStarted() {
    std::string token = DeviceFacts::persistentToken(kPushTokenFile);
    if (!token.empty()) {
        HostEntryPoints::nativePushNotificationObtainDeviceToken(token);
    }
}

void DesktopHostMethods::update() {
    m_media->update();
}

void DesktopHostMethods::drawOverlay(engine::Renderer& renderer) {
    // The sink is null in a headless run, so it is tested before the media host is asked.
    if (m_videoFrames && m_media->isVideoShowing()) {
        m_videoFrames->paintLatest(renderer.context(), renderer.frameWidth(), renderer.frameHeight());
        // Cairo may still hold drawing back; the flush completes it before the surface's pixels
        // are used by other means.
        cairo_surface_flush(renderer.surface());
    }
    // Drawn after the video so that the web view's overlay lies on top where the two overlap.
    m_webView.drawOverlay(renderer);
}

}  // namespace desktop
