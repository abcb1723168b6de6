/*
 * Runs the real application object inside a test against a local demo service, with the director
 * stepped by hand. Settings, log sink, HTTP client and director belong to the process, so SetUp
 * prepares them and TearDown clears them. A test writes any remembered sign-in first, then starts
 * the application, then steps frames until the scene it wants is running. It may stop and start
 * again, since the writable directory and the service outlive the application object.
 */
#include "start/ApplicationFixture.h"

#include <chrono>

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "framework/FHttpClient.h"
#include "host/FDeviceInfo.h"
#include "screens/main/HelloWorld.h"
#include "screens/start/OpenScene.h"
#include "support/ClientState.h"

namespace {

engine::Director* director() {
    return engine::Director::getInstance();
}

// Looks at the scene's direct children and returns the first of the wanted type. A layer nested
// deeper is not found, and a null scene gives null.
template <class Layer>
Layer* layerOf(engine::Scene* scene) {
    if (!scene) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<Layer*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

}  // namespace

void ApplicationFixture::SetUp() {
    // No search paths: the application sets its own.
    screentest::resetClientState(m_writable.path().string(), {}, "CantoraApplicationTest/1.0");
    FDeviceInfo::g_strImei = "imei-application-test";
    director()->setFrameSize(engine::Size(640, 960));
    engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    m_service = std::make_unique<service::testing::ProxiedService>(1000);
    screentest::defineNeutralHostMethods(m_host);
}

void ApplicationFixture::TearDown() {
    // The client stops while the service still stands. The log sink, which captures this fixture,
    // stays until clearClientState so that lines logged during the stop are kept.
    stopApplication();
    m_service.reset();
    screentest::clearClientState();
}

void ApplicationFixture::rememberEmailSignIn(const std::string& account, const std::string& password) {
    // The store of an earlier run, written through the session store's own setters.
    DataManager earlierRun;
    earlierRun.Initialize();
    earlierRun.setAutoLogin(true);
    earlierRun.setIsLogin(true);
    earlierRun.setLoginType("email");
    earlierRun.setAccount(account);
    earlierRun.setPassword(password);
    earlierRun.Finalize();
}

void ApplicationFixture::startApplication() {
    m_application = std::make_unique<Application>();
    ASSERT_TRUE(m_application->applicationDidFinishLaunching());
}

void ApplicationFixture::stopApplication() {
    FHttpClient::getInstance()->lazyFinalize();
    director()->reset();
    m_application.reset();
    engine::UserDefault::destroyInstance();
}

void ApplicationFixture::sendToBackgroundAndBack(const std::function<void()>& beforeRestore) {
    m_application->applicationDidEnterBackground();
    runFrames(3);
    beforeRestore();
    m_application->applicationWillEnterForeground();
}

bool ApplicationFixture::stepUntil(const std::function<bool()>& done, double wallSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        // The condition is tested before the deadline, so one that already holds steps no frame.
        // Engine time moves 1/60 second per step whatever the wall clock says, so the two can
        // drift far apart.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        director()->step(kFrame);
    }
    return true;
}

void ApplicationFixture::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        director()->step(kFrame);
    }
}

engine::Scene* ApplicationFixture::runningScene() const {
    return director()->getRunningScene();
}

OpenScene* ApplicationFixture::openingLayer() const {
    return layerOf<OpenScene>(runningScene());
}

HelloWorld* ApplicationFixture::mainLayer() const {
    return layerOf<HelloWorld>(runningScene());
}

bool ApplicationFixture::mainSceneShown() {
    return stepUntil([&] { return mainLayer() != nullptr; });
}

bool ApplicationFixture::logContains(const std::string& text) const {
    return screentest::anyLineContains(m_log, text);
}

void ApplicationFixture::tapNode(const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Size& size = node->getContentSize();
    // A node of 100 by 40 is touched at (50, 20) in its own space, converted to world coordinates
    // for the dispatcher.
    const engine::Point centre = node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    director()->getTouchDispatcher()->touchBegan(1, centre);
    director()->getTouchDispatcher()->touchEnded(1, centre);
    runFrames(2);
}
