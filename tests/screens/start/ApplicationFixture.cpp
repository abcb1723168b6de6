#include "start/ApplicationFixture.h"

#include <chrono>
#include <cstdlib>

#include "CatalogueService.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Keystore.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "framework/FHttpClient.h"
#include "framework/TaskDataCache.h"
#include "host/FDeviceInfo.h"
#include "host/HostMethods.h"
#include "screens/main/HelloWorld.h"
#include "screens/start/OpenScene.h"

namespace {

engine::Director* director() {
    return engine::Director::getInstance();
}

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
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePathForTesting(m_writable.path().string());
    files->setResourceRoot(CANTORA_RESOURCE_DIR);
    files->setSearchPaths({});  // the application sets its own
    engine::UserDefault::destroyInstance();
    engine::Keystore::destroyInstance();
    FDeviceInfo::g_strAppVersion = "1.0.0";
    FDeviceInfo::g_strUserAgent = "CantoraApplicationTest/1.0";
    FDeviceInfo::g_strImei = "imei-application-test";
    TaskDataCache::ClearCache();
    FHttpClient::getInstance()->lazyFinalize();
    director()->setFrameSize(engine::Size(640, 960));
    engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });

    service::ServiceOptions options;
    options.port = 0;
    options.dataDirectory = m_serviceData.path();
    options.rateLimitRequests = 1000;
    m_service = std::make_unique<service::CatalogueService>(options);
    const int port = m_service->start();
    for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) {
        ::unsetenv(name);
    }
    ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
    for (const HostMethod& method : HostMethods::kAll) {
        m_host.define(method.classPath, method.name, method.signature,
                      engine::JniHelperTestHost::neutralResultFor(method.signature));
    }
}

void ApplicationFixture::TearDown() {
    stopApplication();
    ::unsetenv("http_proxy");
    m_service->stop();
    TaskDataCache::ClearCache();
    engine::setLogSink(nullptr);
    engine::UserDefault::destroyInstance();
    engine::Keystore::destroyInstance();
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setWritablePathForTesting("");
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
    for (const std::string& line : m_log) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void ApplicationFixture::tapNode(const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Size& size = node->getContentSize();
    const engine::Point centre = node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    director()->getTouchDispatcher()->touchBegan(1, centre);
    director()->getTouchDispatcher()->touchEnded(1, centre);
    runFrames(2);
}
