#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ServiceTestData.h"
#include "engine/base/RefPtr.h"
#include "framework/ApiAuthTaskHelper.h"
#include "framework/ApiMusicTaskHelper.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"
#include "support/ApiReply.h"
#include "support/ServicePlaylist.h"
#include "tests/support/JniHelperTestHost.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/StageFixture.h"

class CustomPopUpBox;

namespace engine {
class Layer;
class LayerMultiplex;
}  // namespace engine

namespace service {
class CatalogueService;
}

// A screen's world in one test: a running 640 x 960 stage, the build's resources on the client's
// search paths, a fresh writable directory, the
// session objects the application owns (store, playback controller, API helpers), a recording
// host, the log captured, and the demo service on an ephemeral loopback port that the client's
// compiled-in addresses reach (through an HTTP proxy setting aimed at it).
class ScreenFixture : public testsupport::StageFixture {
protected:
    ScreenFixture();
    ~ScreenFixture() override;
    void SetUp() override;
    void TearDown() override;

    // Signs in as a guest the way the opening scene does and keeps the identity in the session.
    void signInAsGuest();
    // Signs in with the service's sample e-mail account, as the opening scene would.
    void signInAsDemoUser();

    // Sends one request through `send(handler)` straight to the service and returns its answer,
    // expecting it to arrive and succeed.
    template <class Send>
    Json::Value call(Send send) {
        auto reply = engine::RefPtr<ApiReply>::adopt(new ApiReply());
        send(ApiTaskHandler(reply.get(), &ApiReply::onDone));
        EXPECT_TRUE(stepUntil([&] { return reply->arrived; }));
        EXPECT_EQ(reply->outcome, API_STATE_SUCCESS);
        return reply->json;
    }

    // The signed-in user's playlists and the product codes of one of them, read from the service.
    std::vector<Playlist> servicePlaylists();
    std::vector<std::string> serviceSongsOf(const std::string& playlistId);
    // Product codes of the songs of the service's hot albums, in order, `count` at most.
    std::vector<std::string> songsOfHotAlbums(size_t count);

    // One of the service's fault switches ("latency", "status", "malformed", "drop", "reset").
    void setServiceFault(const std::string& name, const std::string& value);

    // Steps the engine a pump interval at a time until `done` (bounded in wall time, so that a
    // fault fails instead of hanging: answers come over real loopback sockets).
    bool stepUntil(const std::function<bool()>& done, double wallSeconds = 10);

    bool logContains(const std::string& text) const;

    // The main scene's multiplexer of `count` contents with `screen` at `index` (empty layers
    // elsewhere), added to the test scene and registered as the session's main content.
    engine::RefPtr<engine::LayerMultiplex> addMainContent(engine::Layer* screen, unsigned index,
                                                          unsigned count);

    // The main scene's sign-in box ("sign in first", one button), hidden, added to `scene` above
    // its contents and registered as the session's sample box.
    engine::RefPtr<CustomPopUpBox> addSignInBox(engine::Node* scene);

    // The middle of a node's box on the screen.
    static engine::Point centreOf(const engine::Node* node);
    // Touches the middle of the node and lets a frame pass.
    void tapNode(const engine::Node* node);
    // Replaces the text of the edit box that is open with `typed` and presses return.
    static void typeIntoActiveBox(const std::string& typed);

    DataManager& session() { return m_session; }
    service::CatalogueService& catalogueService() { return m_service->service(); }
    engine::JniHelperTestHost& host() { return m_host; }

    std::vector<std::string> m_log;
    // Requests the service allows per subject and step within its window; set before SetUp.
    int m_serviceRateLimit = 1000;

private:
    testsupport::ScratchDirectory m_writable{"screens"};
    std::unique_ptr<service::testing::ProxiedService> m_service;  // from SetUp to TearDown
    engine::JniHelperTestHost m_host;
    DataManager m_session;
    ApiMusicTaskHelper m_music;
    ApiAuthTaskHelper m_auth;
    UserInfo m_player;
};
