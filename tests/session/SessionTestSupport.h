#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Keystore.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"

// A fresh writable directory per test, with the settings store and the keystore opened anew
// in it, and the log captured. restart() closes both as the end of a process would.
class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_directory =
            std::filesystem::temp_directory_path() /
            ("session-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(::getpid()));
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
        engine::FileUtils::getInstance()->setWritablePathForTesting(m_directory.string());
        restart();
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }

    void TearDown() override {
        engine::setLogSink(nullptr);
        restart();
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->setWritablePathForTesting("");
        std::filesystem::remove_all(m_directory);
    }

    static void restart() {
        engine::UserDefault::destroyInstance();
        engine::Keystore::destroyInstance();
    }

    std::filesystem::path m_directory;
    std::vector<std::string> m_log;
};
