#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ServiceTestData.h"
#include "screens/start/Application.h"
#include "tests/support/JniHelperTestHost.h"
#include "tests/support/ScratchDirectory.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine
class HelloWorld;
class OpenScene;

// The whole client in one test: a fresh writable directory, the build's resources, a recording
// host, the demo service on an ephemeral loopback port that the client's compiled-in addresses
// reach (through an HTTP proxy setting), and the application object started as the host starts
// it. Engine time is stepped, a frame at a time.
class ApplicationFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override;
    void TearDown() override;

    // What the settings store holds before start-up: a remembered e-mail sign-in.
    void rememberEmailSignIn(const std::string& account, const std::string& password);
    // Creates the application object and runs its start-up callback.
    void startApplication();
    // Ends the run as the process would end; the writable directory stays for the next start.
    void stopApplication();
    // The host's minimise and restore; `beforeRestore` is what the host leaves in the store.
    void sendToBackgroundAndBack(const std::function<void()>& beforeRestore);

    // Steps frames until `done` (bounded in wall time: answers come over real sockets).
    bool stepUntil(const std::function<bool()>& done, double wallSeconds = 20);
    void runFrames(int frames);

    engine::Scene* runningScene() const;
    OpenScene* openingLayer() const;  // of the running scene; null when another runs
    HelloWorld* mainLayer() const;    // of the running scene; null when another runs
    bool mainSceneShown();            // steps until the main scene runs alone

    bool logContains(const std::string& text) const;
    // Touches the middle of the node and lets two frames pass.
    void tapNode(const engine::Node* node);

    Application& application() { return *m_application; }
    DataManager& session() { return *DataManager::GetSingleton(); }
    engine::JniHelperTestHost& host() { return m_host; }
    service::CatalogueService& catalogueService() { return m_service->service(); }

    std::vector<std::string> m_log;

private:
    testsupport::ScratchDirectory m_writable{"application"};
    std::unique_ptr<service::testing::ProxiedService> m_service;  // from SetUp to TearDown
    engine::JniHelperTestHost m_host;
    std::unique_ptr<Application> m_application;
};
