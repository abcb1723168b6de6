// The media player against the demo catalogue service, the peer it plays from in a real run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CatalogueService.h"
#include "LoopbackMediaServer.h"
#include "ServiceData.h"
#include "desktop/media/GstMediaPlayer.h"
#include "media/ToneMaker.h"

namespace {

using desktop::GstMediaPlayer;
using desktop::PlayerState;

class Reports : public desktop::MediaPlayerListener {
public:
    void mediaPlayerReported(PlayerState state, int durationSeconds) override {
        states.push_back(state);
        durations.push_back(durationSeconds);
    }
    std::vector<PlayerState> states;
    std::vector<int> durations;
};

class DemoServiceMediaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_directory =
            std::filesystem::temp_directory_path() / ("cantora-media-" + std::to_string(::getpid()));
        service::ServiceOptions options;
        options.host = "127.0.0.1";
        options.port = 0;
        options.dataDirectory = s_directory.string();
        s_service = new service::CatalogueService(options);
        s_service->start();
        service::ServiceData& data = s_service->data();
        s_cuid = data.accounts().signInAsGuest("desktop-test-imei", "desktop-test").session->cuid;
        s_productCode =
            data.catalogue().songsOfAlbum(data.catalogue().hotAlbums(1).at(0).id).at(0).productCode;
    }
    static void TearDownTestSuite() {
        delete s_service;
        s_service = nullptr;
        std::filesystem::remove_all(s_directory);
    }

    std::string songUrl(const std::string& productCode) const {
        return s_service->baseUrl() + "/stream/audio/" + productCode + ".wav?cuid=" + s_cuid;
    }

    bool pollUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            player.pollEvents(std::chrono::milliseconds(20));
        }
        return true;
    }

    static std::filesystem::path s_directory;
    static service::CatalogueService* s_service;
    static std::string s_cuid;
    static std::string s_productCode;

    Reports reports;
    GstMediaPlayer player{reports, GstMediaPlayer::AudioOutput::Null, GstMediaPlayer::VideoOutput::None};
};

std::filesystem::path DemoServiceMediaTest::s_directory;
service::CatalogueService* DemoServiceMediaTest::s_service = nullptr;
std::string DemoServiceMediaTest::s_cuid;
std::string DemoServiceMediaTest::s_productCode;

TEST_F(DemoServiceMediaTest, SongPlaysWithItsDurationPositionAndEnd) {
    player.setDataSource(songUrl(s_productCode));
    ASSERT_TRUE(pollUntil([&] { return !reports.states.empty(); }));
    EXPECT_EQ(reports.states[0], PlayerState::Playing);
    EXPECT_EQ(reports.durations[0], service::ToneMaker::durationSeconds(s_productCode));

    ASSERT_TRUE(pollUntil([&] { return player.positionSeconds() >= 1; }));
    ASSERT_TRUE(pollUntil([&] { return reports.states.size() >= 2; }));
    EXPECT_EQ(reports.states[1], PlayerState::Stopped);
}

TEST_F(DemoServiceMediaTest, SeekLandsWithinASecond) {
    player.setDataSource(songUrl(s_productCode));
    ASSERT_TRUE(pollUntil([&] { return !reports.states.empty(); }));
    int target = service::ToneMaker::durationSeconds(s_productCode) - 2;

    player.seekTo(target);
    ASSERT_TRUE(pollUntil([&] { return reports.states.size() >= 2; }));
    EXPECT_EQ(reports.states[1], PlayerState::Playing);
    EXPECT_NEAR(player.positionSeconds(), target, 1);
}

TEST_F(DemoServiceMediaTest, UnplayableAddressesReportTheirStates) {
    struct Case {
        const char* name;
        std::string address;
        PlayerState expected;
    };
    const Case cases[] = {
        {"unknown song (404)", songUrl("NOSUCHSONG"), PlayerState::Error},
        {"no session (403)", s_service->baseUrl() + "/stream/audio/" + s_productCode + ".wav?cuid=nobody",
         PlayerState::Error},
        {"closed port", LoopbackMediaServer::closedPortUrl("/stream/audio/" + s_productCode + ".wav"),
         PlayerState::ConnectionError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.states.clear();
        player.setDataSource(c.address);
        ASSERT_TRUE(pollUntil([&] { return !reports.states.empty(); }));
        EXPECT_EQ(reports.states[0], c.expected);
    }
}

}  // namespace
