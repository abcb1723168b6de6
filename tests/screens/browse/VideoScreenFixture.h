#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemToggle.h"
#include "framework/FHttpClient.h"
#include "framework/widgets/myScrollView.h"
#include "screens/browse/VideoLayer.h"
#include "screens/tiles/AlbumButton.h"
#include "screens/tiles/DownloadPic.h"
#include "support/ScreenFixture.h"

// Stands for the mini player: the events screens send it, in order.
class PlayerEventProbe : public engine::Ref {
public:
    struct Event {
        bool fromHost;
        int state;
        int value;
        bool operator==(const Event& other) const {
            return fromHost == other.fromHost && state == other.state && value == other.value;
        }
    };
    void onEvent(bool fromHost, int state, int value) { events.push_back({fromHost, state, value}); }
    std::vector<Event> events;
};

// The video screen as the main scene hosts it: content 4 of a multiplexer of content layers,
// the session's loading mask and a player that hears the screen's events; a guest session
// against the demo service.
class VideoScreenFixture : public ScreenFixture {
protected:
    static constexpr unsigned kVideoContent = 4;
    static constexpr unsigned kOtherContent = 0;

    void SetUp() override {
        ScreenFixture::SetUp();
        signInAsGuest();
        DownloadPic::m_iNowDownloadPicCount = 0;
        m_mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), 640, 960);
        m_mask->setVisible(false);
        m_player = engine::RefPtr<PlayerEventProbe>::adopt(new PlayerEventProbe());
        session().setPlayerEventHandler(
            DataManager::PlayerEventHandler(m_player.get(), &PlayerEventProbe::onEvent));
        session().setMinPlayerLoadingMask(engine::WeakRef<engine::Node>(m_mask.get()));
    }

    void TearDown() override {
        session().clearDownloadQueue();
        session().setPlayerEventHandler(DataManager::PlayerEventHandler());
        m_content = nullptr;
        m_screen = nullptr;
        ScreenFixture::TearDown();
        DownloadPic::m_iNowDownloadPicCount = 0;
    }

    // Builds the main content with the video screen in it, without showing it yet.
    void buildContent() {
        m_screen = engine::RefPtr<VideoLayer>(engine::create<VideoLayer>(&VideoLayer::init));
        ASSERT_TRUE(m_screen) << "the video screen did not build";
        m_content = addMainContent(m_screen.get(), kVideoContent, kVideoContent + 1);
        scene()->addChild(m_mask.get(), 100);
        session().pushStateStack(0);
    }

    // Shows the video screen the way the function menu does.
    void showVideoScreen() {
        session().setNowContent(CONTENT_VIDEO);
        session().pushStateStack(kVideoContent);
        m_content->switchTo(kVideoContent);
        runFrames(1);
    }
    void showOtherScreen() {
        session().setNowContent(CONTENT_NEW_ALBUM);
        m_content->switchTo(kOtherContent);
        runFrames(1);
    }

    // Builds and shows the screen and waits for its first wall.
    void openScreenWithWall() {
        buildContent();
        showVideoScreen();
        ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
        ASSERT_FALSE(m_screen->tiles().empty());
    }

    // Turns to the category page, picks a category and waits for its wall.
    void chooseCategory(int tag) {
        if (m_screen->pageToggle()->getSelectedIndex() == 0) {
            tapNode(m_screen->pageToggle());
            runFrames(30);
        }
        engine::Node* item = m_screen->categoryMenu()->getChildByTag(tag);
        ASSERT_NE(item, nullptr);
        tapNode(item);
        ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
        runFrames(30);  // the page turns back to the wall
    }

    // The first concert with sections whose tile shows in the view, or -1.
    int visibleConcertWithSections() const {
        const engine::Rect view = m_screen->wallView()->getViewRect();
        for (size_t index = 0; index < m_screen->tiles().size(); ++index) {
            const engine::Point centre = centreOf(m_screen->tiles()[index]->getTileItem());
            if (!m_screen->concertSections()[index].empty() && view.containsPoint(centre) && centre.y > 200) {
                return static_cast<int>(index);
            }
        }
        return -1;
    }

    void openConcert(int index) {
        tapNode(m_screen->tiles()[index]->getTileItem());
        for (int frame = 0; frame < 600 && !m_screen->isConcertOpen(); ++frame) {
            runFrames(1);
        }
        ASSERT_TRUE(m_screen->isConcertOpen());
        runFrames(10);
    }

    // The host's video list and the addresses it was asked to play, with their audio flags.
    std::vector<std::string> videoListAddresses() {
        std::vector<std::string> addresses;
        for (const auto& call : host().callsTo("sentVideoList")) {
            addresses.push_back(call.args.at(1).asString());
        }
        return addresses;
    }
    struct Started {
        std::string address;
        bool audio;
    };
    std::vector<Started> started() {
        std::vector<Started> calls;
        for (const auto& call : host().callsTo("setMediaPlayerDataSource")) {
            calls.push_back({call.args.at(0).asString(), call.args.at(1).asBool()});
        }
        return calls;
    }

    static bool transfersDone() {
        FHttpClient* client = FHttpClient::getInstance();
        return client->getRunningRequestCount() == 0 && client->getWaitingResponseCount() == 0;
    }

    engine::RefPtr<VideoLayer> m_screen;
    engine::RefPtr<engine::LayerMultiplex> m_content;
    engine::RefPtr<engine::LayerColor> m_mask;
    engine::RefPtr<PlayerEventProbe> m_player;
};
