#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Keystore.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "tests/support/ScratchDirectory.h"

// A fresh writable directory per test, with the settings store and the keystore opened anew
// in it, and the log captured. restart() closes both as the end of a process would.
class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePathForTesting(m_directory.path().string());
        restart();
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }

    void TearDown() override {
        engine::setLogSink(nullptr);
        restart();
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->setWritablePathForTesting("");
    }

    static void restart() {
        engine::UserDefault::destroyInstance();
        engine::Keystore::destroyInstance();
    }

    testsupport::ScratchDirectory m_directory{"session"};
    std::vector<std::string> m_log;
};
