/*
 * Loads option files into a bare FBaseApp and reads back what reached the shared Director and
 * TaskDataCache. SetUp makes a scratch directory the resource root, so the plain file name given
 * to LoadFromFile finds the XML a test has just written there. The Director and the cache limit
 * outlive each test, so tests set a telltale value first where a stale one could pass for a
 * result.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "framework/FBaseApp.h"
#include "framework/TaskDataCache.h"
#include "tests/support/ScratchDirectory.h"

namespace {

class TestApp : public FBaseApp {
public:
    bool applicationDidFinishLaunching() override { return true; }
};

class FBaseAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setResourceRoot(m_directory.path().string());
        engine::FileUtils::getInstance()->setSearchPaths({});
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // LoadFromFile opens it.
    void writeOptions(const std::string& xml) {
        std::ofstream(m_directory.path() / "HelloWorldProj.xml") << xml;
    }

    testsupport::ScratchDirectory m_directory{"fbaseapp"};
};

struct IntervalCase {
    const char* attribute;  // null: no attribute
    double expectedInterval;
};

TEST_F(FBaseAppTest, FrameIntervalFromAnimationInterval) {
    // Only a positive number counts: "30" gives 1/30 of a second, while zero, a negative, a word
    // or no attribute gives 1/60.
    const IntervalCase cases[] = {
        {"30", 1.0 / 30},    {"0", 1.0 / 60},    {"-5", 1.0 / 60},
        {nullptr, 1.0 / 60}, {"fast", 1.0 / 60}, {"24.5", 1.0 / 24.5},
    };
    for (const auto& testCase : cases) {
        std::string option = testCase.attribute
                                 ? std::string("<Option AnimationInterval=\"") + testCase.attribute + "\">"
                                 : std::string("<Option>");
        writeOptions("<Anything>" + option +
                     "<DesignSize Width=\"640\" Height=\"960\"/></Option></Anything>");
        TestApp app;
        app.LoadFromFile("HelloWorldProj.xml");
        EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), testCase.expectedInterval)
            << (testCase.attribute ? testCase.attribute : "(missing)");
        engine::Size design = engine::Director::getInstance()->getWinSize();
        EXPECT_EQ(design, engine::Size(640, 960));
    }
}

TEST_F(FBaseAppTest, MissingFileKeepsDefaults) {
    // Half a second is not the default, so the check proves that a missing file writes 1/60 over
    // the earlier value.
    engine::Director::getInstance()->setAnimationInterval(0.5);
    TestApp app;
    app.LoadFromFile("absent.xml");
    EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60);
}

TEST_F(FBaseAppTest, ShippedOptionFileDesignsFor640By960) {
    // Replaces the scratch root from SetUp, so the file read is the one in the source tree.
    engine::FileUtils::getInstance()->setResourceRoot(std::string(CANTORA_SOURCE_DIR) + "/resources");
    TestApp app;
    app.LoadFromFile("HelloWorldProj.xml");
    EXPECT_TRUE(engine::Director::getInstance()->hasDesignResolution());
    EXPECT_EQ(engine::Director::getInstance()->getWinSize(), engine::Size(640, 960));
    EXPECT_EQ(TaskDataCache::GetSizeLimit(), 200u * 1024 * 1024);
}

// The room of the response cache and the pictures, in megabytes; the default without a usable one.
TEST_F(FBaseAppTest, CacheSizeLimitFromTheOptionFile) {
    struct LimitCase {
        const char* element;
        std::uint64_t expectedBytes;
    };
    // Fractions of a megabyte count: 0.5 * 1024 * 1024 is 524288 bytes, or 512 * 1024.
    const LimitCase cases[] = {
        {"<Cache SizeLimitMB=\"50\"/>", 50u * 1024 * 1024},
        {"<Cache SizeLimitMB=\"0.5\"/>", 512u * 1024},
        {"<Cache SizeLimitMB=\"0\"/>", TaskDataCache::kDefaultSizeLimit},
        {"<Cache SizeLimitMB=\"-3\"/>", TaskDataCache::kDefaultSizeLimit},
        {"<Cache SizeLimitMB=\"lots\"/>", TaskDataCache::kDefaultSizeLimit},
        {"", TaskDataCache::kDefaultSizeLimit},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.element);
        // One byte matches no expected result, so a load that leaves the limit alone fails the
        // case.
        TaskDataCache::SetSizeLimit(1);
        writeOptions(std::string("<Anything><Option>") + c.element + "</Option></Anything>");
        TestApp app;
        app.LoadFromFile("HelloWorldProj.xml");
        EXPECT_EQ(TaskDataCache::GetSizeLimit(), c.expectedBytes);
    }
    // The limit is static and would carry over into later tests.
    TaskDataCache::SetSizeLimit(TaskDataCache::kDefaultSizeLimit);
}

}  // namespace
