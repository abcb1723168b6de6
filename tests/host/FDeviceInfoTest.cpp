/*
 * Checks how FDeviceInfo decides between tablet and phone, and which of the host's answers it
 * keeps. Each test gets a scratch directory with separate resource and writable roots, plus a test
 * host whose answers it defines itself. A decision takes the layout table from the resource root,
 * copies it to the writable root, reads it there and matches its entries against the device name;
 * if no entry decides, the host's own tablet flag counts. FDeviceInfo holds its results in static
 * fields, so the fixture clears them before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/FileUtils.h"
#include "host/DeviceLayoutTable.h"
#include "host/FDeviceInfo.h"
#include "host/HostMethods.h"
#include "tests/support/JniHelperTestHost.h"
#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;
using Layout = DeviceLayoutTable::Layout;

class FDeviceInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_root.path() / "resources");
        fs::create_directories(m_root.path() / "writable");
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot((m_root.path() / "resources").string());
        // FileUtils is a singleton, so search paths set by other tests in the same process would
        // otherwise still apply here.
        files->setSearchPaths({});
        files->setWritablePathForTesting((m_root.path() / "writable").string());
        resetCache();
        // This must follow resetCache(), which clears the table name too. With an empty name the
        // table is not consulted and the host alone decides.
        FDeviceInfo::g_strDeviceSetting = "Cantora_player.properties";
    }
    void TearDown() override { resetCache(); }
    // The static fields outlive the fixture, so one test's answers would leak into the next. An
    // empty text and a zero scale factor mean "not known yet"; the tablet decision needs its own
    // flag because false is a valid result.
    static void resetCache() {
        FDeviceInfo::g_strImei.clear();
        FDeviceInfo::g_strAppVersion.clear();
        FDeviceInfo::g_strUserAgent.clear();
        FDeviceInfo::g_fContentScaleFactor = 0.0f;
        FDeviceInfo::g_strDeviceSetting.clear();
        FDeviceInfo::g_bSetTabletDone = false;
        FDeviceInfo::g_bIsTablet = false;
    }

    // Opening the stream truncates the file, so a second call replaces the table. The temporary
    // stream closes at the end of the statement, which leaves the file complete before the test
    // goes on.
    void shipTable(const std::string& json) {
        std::ofstream(m_root.path() / "resources" / "Cantora_player.properties") << json;
    }
    // May be called again within a test: the newer definitions replace the earlier ones.
    void defineDevice(const std::string& model, bool hostSaysTablet) {
        define(HostMethods::kDeviceName, engine::JniValue(model));
        define(HostMethods::kDeviceTablet, engine::JniValue(hostSaysTablet));
    }
    void define(const HostMethod& method, engine::JniValue answer) {
        m_host.define(method.classPath, method.name, method.signature, std::move(answer));
    }

    testsupport::ScratchDirectory m_root{"fdeviceinfo"};
    engine::JniHelperTestHost m_host;
};

struct TableCase {
    const char* name;
    const char* table;
    const char* model;
    bool hostSaysTablet;
    bool expectedTablet;
};

TEST_F(FDeviceInfoTest, TabletDecision) {
    // The model in an entry is searched for inside the device name: "XY-T" occurs in "XY-T805",
    // while "xy-t" does not because case counts. Entries are tried in order, and only the layouts
    // "tablet" and "phone" decide; "desktop" is passed over, so the later "T805" entry makes the
    // device a tablet. Where nothing decides, or the table cannot be used, the expected value
    // equals the host's flag.
    const TableCase cases[] = {
        {"substring match makes a tablet", R"({"App":[{"model":"XY-T","layout":"tablet"}]})", "XY-T805",
         false, true},
        {"match is case-sensitive", R"({"App":[{"model":"xy-t","layout":"tablet"}]})", "XY-T805", true, true},
        {"case-sensitive, host says phone", R"({"App":[{"model":"xy-t","layout":"tablet"}]})", "XY-T805",
         false, false},
        {"phone entry overrides the host", R"({"App":[{"model":"XY","layout":"phone"}]})", "XY-T805", true,
         false},
        {"other layout skipped, next match decides",
         R"({"App":[{"model":"XY","layout":"desktop"},{"model":"T805","layout":"tablet"}]})", "XY-T805",
         false, true},
        {"first decisive match wins",
         R"({"App":[{"model":"XY","layout":"phone"},{"model":"T805","layout":"tablet"}]})", "XY-T805", true,
         false},
        {"members of the wrong type skipped",
         R"({"App":[{"model":5,"layout":"tablet"},{"model":"XY","layout":true},"XY",{"model":"XY"}]})",
         "XY-T805", false, false},
        {"no match leaves the host", R"({"App":[{"model":"AB","layout":"phone"}]})", "XY-T805", true, true},
        {"malformed JSON leaves the host", R"({"App":[{"model":"XY","layout":"phone"})", "XY-T805", true,
         true},
        {"App not an array leaves the host", R"({"App":{"model":"XY","layout":"phone"}})", "XY-T805", true,
         true},
        {"table not an object leaves the host", R"([{"model":"XY","layout":"phone"}])", "XY-T805", true,
         true},
        {"empty table leaves the host", "", "XY-T805", true, true},
    };
    for (const auto& testCase : cases) {
        // The copy made by the previous case would be read instead of the newly shipped table, so
        // it has to go first.
        fs::remove(m_root.path() / "writable" / "Cantora_player.properties");
        shipTable(testCase.table);
        defineDevice(testCase.model, testCase.hostSaysTablet);
        // Without this, the second and later cases would only get the first case's remembered
        // decision.
        FDeviceInfo::g_bSetTabletDone = false;
        EXPECT_EQ(FDeviceInfo::IsTablet(), testCase.expectedTablet) << testCase.name;
        EXPECT_TRUE(FDeviceInfo::g_bSetTabletDone) << testCase.name;
    }
}

TEST_F(FDeviceInfoTest, DecidedOncePerRun) {
    shipTable(R"({"App":[{"model":"XY-T","layout":"tablet"}]})");
    defineDevice("XY-T805", false);
    EXPECT_TRUE(FDeviceInfo::IsTablet());
    // A new decision would now be false, since "Other" matches no entry and the host says phone.
    // Getting true again, with a single request for the name, shows that the first decision was
    // kept.
    defineDevice("Other", false);
    EXPECT_TRUE(FDeviceInfo::IsTablet());
    EXPECT_EQ(m_host.callsTo("deviceName").size(), 1u);
}

TEST_F(FDeviceInfoTest, WithoutTableNameTheHostAloneDecides) {
    // The table would make this model a phone, so a true result can only come from the host.
    shipTable(R"({"App":[{"model":"XY-T","layout":"phone"}]})");
    defineDevice("XY-T805", true);
    FDeviceInfo::g_strDeviceSetting.clear();
    EXPECT_TRUE(FDeviceInfo::IsTablet());
    EXPECT_TRUE(m_host.callsTo("deviceName").empty());
}

TEST_F(FDeviceInfoTest, ShippedTableIsCopiedOnceAndTheCopyIsRead) {
    const std::string table = R"({"App":[{"model":"XY-T","layout":"tablet"}]})";
    shipTable(table);
    defineDevice("XY-T805", false);
    EXPECT_TRUE(FDeviceInfo::IsTablet());
    fs::path copy = m_root.path() / "writable" / "Cantora_player.properties";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(copy.string()), table);

    // The copy, not the shipped file, decides from now on.
    std::ofstream(copy) << R"({"App":[{"model":"XY-T","layout":"phone"}]})";
    // Clearing only the flag forces a new decision. The shipped file still says tablet, so a false
    // result proves that the writable copy was read.
    FDeviceInfo::g_bSetTabletDone = false;
    EXPECT_FALSE(FDeviceInfo::IsTablet());
}

TEST_F(FDeviceInfoTest, ShippedTableOfTheProjectIsValid) {
    // Points at the project's real resources instead of the scratch ones; the next SetUp() sets
    // the root again.
    engine::FileUtils::getInstance()->setResourceRoot(std::string(CANTORA_SOURCE_DIR) + "/resources");
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(
        engine::FileUtils::getInstance()->fullPathForFilename("Cantora_player.properties"));
    DeviceLayoutTable table;
    ASSERT_TRUE(table.parse(text));
    EXPECT_EQ(table.layoutFor("SM-T510"), Layout::Tablet);
    EXPECT_EQ(table.layoutFor("Pixel 7"), Layout::Undecided);
}

// An empty text or a zero factor is not kept, so the second request goes to the host again. The
// first real answers, "35-209900" and 1.5, are then kept, and the later "changed" and 3.0 are not
// seen. That makes two host calls for the IMEI.
TEST_F(FDeviceInfoTest, EmptyAndZeroAnswersAreAskedAgain) {
    define(HostMethods::kDeviceImei, engine::JniValue(""));
    define(HostMethods::kDeviceContentScaleFactor, engine::JniValue(0.0f));
    EXPECT_EQ(FDeviceInfo::GetImei(), "");
    EXPECT_EQ(FDeviceInfo::GetContentScaleFactor(), 0.0f);
    define(HostMethods::kDeviceImei, engine::JniValue("35-209900"));
    define(HostMethods::kDeviceContentScaleFactor, engine::JniValue(1.5f));
    EXPECT_EQ(FDeviceInfo::GetImei(), "35-209900");
    EXPECT_EQ(FDeviceInfo::GetContentScaleFactor(), 1.5f);
    define(HostMethods::kDeviceImei, engine::JniValue("changed"));
    define(HostMethods::kDeviceContentScaleFactor, engine::JniValue(3.0f));
    EXPECT_EQ(FDeviceInfo::GetImei(), "35-209900");
    EXPECT_EQ(FDeviceInfo::GetContentScaleFactor(), 1.5f);
    EXPECT_EQ(m_host.callsTo("deviceImei").size(), 2u);
}

// The default text is empty and so counts as unknown, which lets the version be fetched once the
// host method exists. The scale factor defaults to 1.0, not zero.
TEST_F(FDeviceInfoTest, MissingHostGivesDefaultsThatAreNotCachedForTexts) {
    EXPECT_EQ(FDeviceInfo::GetAppVersion(), "");
    EXPECT_EQ(FDeviceInfo::GetContentScaleFactor(), 1.0f);
    define(HostMethods::kDeviceAppVersion, engine::JniValue("2.4.1"));
    EXPECT_EQ(FDeviceInfo::GetAppVersion(), "2.4.1");
}

// The host's flag is false and the table says tablet, so the argument true shows that the table's
// decision is passed on, not the host's flag.
TEST_F(FDeviceInfoTest, UserAgentTellsTheHostTheTabletDecision) {
    shipTable(R"({"App":[{"model":"XY-T","layout":"tablet"}]})");
    defineDevice("XY-T805", false);
    define(HostMethods::kDeviceUserAgent, engine::JniValue("Cantora tablet"));
    EXPECT_EQ(FDeviceInfo::GetUserAgent(), "Cantora tablet");
    auto calls = m_host.callsTo("deviceUserAgent");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, engine::JniArgs{engine::JniValue(true)});
}

}  // namespace
