#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "framework/FAssert.h"

namespace {

// Captures the diagnostic lines while a test runs.
class FAssertTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { engine::setLogSink({}); }

    std::vector<std::string> lines;
};

// A screen's lookup of a node its layout lacks; `line` is the line of the check.
bool lookUpMissingNode(int& line) {
    const void* songTable = nullptr;
    line = __LINE__ + 1;
    return F_ASSERT(songTable, "songTable is missing");
}

TEST_F(FAssertTest, AFailedCheckLogsWhereItFailedAndTheCallerCarriesOn) {
    int line = 0;
    EXPECT_FALSE(lookUpMissingNode(line));
    ASSERT_EQ(lines.size(), 1u);
    const std::string& logged = lines.front();
    for (const std::string& part : {std::string("songTable is missing"), std::string("FAssertTest.cpp"),
                                    std::string("lookUpMissingNode"), ":" + std::to_string(line)}) {
        EXPECT_NE(logged.find(part), std::string::npos) << part << " in: " << logged;
    }
}

TEST_F(FAssertTest, AHoldingCheckLogsNothing) {
    int node = 1;
    EXPECT_TRUE(F_ASSERT(&node, "node is missing"));
    EXPECT_TRUE(lines.empty());
}

}  // namespace
