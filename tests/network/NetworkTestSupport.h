#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/ApiBaseTaskHelper.h"
#include "framework/FHttpClient.h"
#include "framework/FUtils.h"
#include "framework/TaskDataCache.h"
#include "host/FDeviceInfo.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPictures.h"

constexpr float kTick = 0.2f;  // one pump interval
constexpr const char* kTestVersion = "1.0.0";

// A fresh writable directory and an empty response cache per test, the HTTP client without
// transfers, the director without scenes, and the log captured.
class NetworkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePathForTesting(m_directory.path().string());
        FDeviceInfo::g_strAppVersion = kTestVersion;
        FDeviceInfo::g_strUserAgent = "CantoraTest/1.0";
        TaskDataCache::ClearCache();
        TaskDataCache::SetClock(nullptr);
        ApiBaseTaskHelper::s_bShowLog = false;
        TaskDataCache::s_bShowLog = false;
        FHttpClient::getInstance()->lazyFinalize();
        engine::Director::getInstance()->reset();
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }

    void TearDown() override {
        FHttpClient::getInstance()->lazyFinalize();
        FHttpClient::getInstance()->setTimeoutForRead(60);
        engine::Director::getInstance()->reset();
        TaskDataCache::ClearCache();
        engine::setLogSink(nullptr);
        TaskDataCache::SetClock(nullptr);
        ApiBaseTaskHelper::s_bShowLog = false;
        TaskDataCache::s_bShowLog = false;
        engine::FileUtils::getInstance()->setWritablePathForTesting("");
    }

    static void tick() { engine::Director::getInstance()->step(kTick); }
    static unsigned frame() { return engine::Director::getInstance()->getFrameCount(); }

    // Steps the engine one pump interval at a time until `done`; real I/O on loopback needs a
    // little wall time between ticks, bounded so that a fault fails instead of hanging.
    static bool stepUntil(const std::function<bool()>& done, double wallSeconds = 10) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            tick();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Runs a fresh scene and lets the scene change take effect.
    static engine::Scene* runNewScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        director->step(0);
        return scene;
    }

    bool logContains(const std::string& text) const {
        for (const std::string& line : m_log) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::string writablePath() const { return engine::FileUtils::getInstance()->getWritablePath(); }

    testsupport::ScratchDirectory m_directory{"network"};
    std::vector<std::string> m_log;
};

// Records every completion of an API request with the frame it arrived in.
class ApiRecorder : public engine::Ref {
public:
    struct Call {
        API_STATE_TOKEN_DEF outcome;
        Json::Value json;
        std::string tag;
        unsigned frame;
    };

    static engine::RefPtr<ApiRecorder> make() {
        return engine::RefPtr<ApiRecorder>::adopt(new ApiRecorder());
    }

    ApiTaskHandler handler() { return ApiTaskHandler(this, &ApiRecorder::onDone); }
    void onDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag) {
        calls.push_back({outcome, json, tag, engine::Director::getInstance()->getFrameCount()});
    }

    std::vector<Call> calls;
};

// A 2 x 2 PNG picture, all transparent.
inline std::string tinyPng() {
    return testsupport::paintedPngBytes(2, 2, [](int, int) { return engine::Color4B(0, 0, 0, 0); });
}

// A request key as the operations make them (the MD5 digest in hexadecimal) from a readable name;
// the cache keeps nothing under any other kind of name.
inline std::string cacheKey(const std::string& name) {
    return FUtils::Codec::md5(name);
}

// Raw bytes of an HTTP answer: the status line, a declared body length and the body bytes that
// are actually sent (fewer than declared for an answer cut short).
inline std::string rawHttpAnswer(const std::string& statusLine, const std::string& body,
                                 size_t declaredLength) {
    return statusLine +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(declaredLength) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// An answer that redirects to its own path, for ever.
inline std::string rawRedirectToItself() {
    return "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

inline std::string readWholeFile(const std::string& path) {
    return engine::FileUtils::getInstance()->getStringFromFile(path);
}
