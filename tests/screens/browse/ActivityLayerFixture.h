#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/TableViewCell.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "host/FDeviceInfo.h"
#include "screens/browse/ActivityLayer.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/MoveLineBar.h"
#include "screens/main/PromoEvents.h"
#include "support/ScreenFixture.h"
#include "texts/Texts.h"

// The events screen as the main scene hosts it: content 2 of a multiplexer of content layers,
// the session's loading mask and sign-in box, a player that hears the screen's events, and the
// session's event list filled from the demo service's answer the way the main scene fills it.
class ActivityScreenFixture : public ScreenFixture {
protected:
    static constexpr unsigned kActivityContent = 2;
    static constexpr unsigned kOtherContent = 0;

    struct PlayerProbe : engine::Ref {
        void onEvent(bool fromHost, int state, int value) { events.push_back({fromHost, state, value}); }
        struct Event {
            bool fromHost;
            int state;
            int value;
        };
        std::vector<Event> events;
    };
    static std::string text(const char* big5) { return FUtils::String::AnsiToUtf8(big5); }

    void SetUp() override {
        ScreenFixture::SetUp();
        signInAsGuest();
        DownloadPic::m_iNowDownloadPicCount = 0;
        m_mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), 640, 960);
        m_mask->setVisible(false);
        m_player = engine::RefPtr<PlayerProbe>::adopt(new PlayerProbe());
        session().setPlayerEventHandler(
            DataManager::PlayerEventHandler(m_player.get(), &PlayerProbe::onEvent));
        session().setMinPlayerLoadingMask(engine::WeakRef<engine::Node>(m_mask.get()));
        m_signInBox = addSignInBox(scene());
        ASSERT_NE(m_signInBox, nullptr);
        m_mainScene = scene();
    }

    void TearDown() override {
        session().clearDownloadQueue();
        session().setPlayerEventHandler(DataManager::PlayerEventHandler());
        m_content = nullptr;
        m_screen = nullptr;
        ScreenFixture::TearDown();
        DownloadPic::m_iNowDownloadPicCount = 0;
    }

    // The event list answer into the session's lists, with the main scene's rules: no event
    // without a code or with the withheld code, type "06" to the recommendations.
    void loadEvents() {
        Json::Value answer = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetPromoEvent(
                nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(), "1606", "",
                "ap");
        });
        PromoEvents::fillSessionLists(answer, session());  // as the main scene reads it
        ASSERT_GT(session().getSizeofPromoEventList(), 3u);
    }

    // Builds the main content with the events screen in it, without showing it yet.
    void buildContent() {
        m_screen = engine::RefPtr<ActivityLayer>(engine::create<ActivityLayer>(&ActivityLayer::init));
        ASSERT_TRUE(m_screen) << "the events screen did not build: " << testing::PrintToString(m_log);
        m_content = addMainContent(m_screen.get(), kActivityContent, kActivityContent + 1);
        scene()->addChild(m_mask.get(), 100);
        session().pushStateStack(0);
    }

    void showEvents() {
        session().setNowContent(CONTENT_ACTIVITY);
        session().pushStateStack(kActivityContent);
        m_content->switchTo(kActivityContent);
        runFrames(1);
    }
    void showOtherScreen() {
        session().setNowContent(CONTENT_NEW_ALBUM);
        m_content->switchTo(kOtherContent);
        runFrames(1);
    }

    void openScreen(int bannerIndex = 0) {
        session().setBannerID(bannerIndex);
        buildContent();
        showEvents();
    }

    // The first event of the list that passes `test`, or -1.
    template <class Test>
    int findEvent(Test test) {
        for (size_t index = 0; index < session().getSizeofPromoEventList(); ++index) {
            if (test(session().getPromoEventListByIndex(index))) {
                return static_cast<int>(index);
            }
        }
        return -1;
    }

    void showSongs() {
        tapNode(m_screen->switchButton());
        runFrames(30);  // the 0.25 s slide
    }

    // The play (or add) button of a song row, or null.
    engine::MenuItem* rowButton(unsigned row, bool play) const {
        engine::TableViewCell* cell = m_screen->songList()->table()->cellAtIndex(row);
        if (!cell) {
            return nullptr;
        }
        for (engine::Node* child : cell->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
                auto items = menu->getChildren();
                if (items.empty()) {
                    return nullptr;
                }
                // The play button comes last; the add button, when there is one, first.
                engine::Node* item = play ? items.back() : (items.size() > 1 ? items.front() : nullptr);
                return dynamic_cast<engine::MenuItem*>(item);
            }
        }
        return nullptr;
    }
    static bool hasFrame(engine::TableViewCell* cell) {
        for (engine::Node* child : cell->getChildren()) {
            if (dynamic_cast<engine::Sprite*>(child) && !dynamic_cast<DownloadPic*>(child)) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> detailTexts() const {
        std::vector<std::string> texts;
        for (engine::Node* child : m_screen->details()->getContainer()->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }

    struct Started {
        std::string address;
        bool audio;
    };
    std::vector<Started> started() {
        std::vector<Started> calls;
        for (const auto& c : host().callsTo("setMediaPlayerDataSource")) {
            calls.push_back({c.args.at(0).asString(), c.args.at(1).asBool()});
        }
        return calls;
    }
    std::vector<std::string> nowPlayingCodes() {
        std::vector<std::string> codes;
        for (size_t i = 0; i < session().getSizeofNowPlayingList(); ++i) {
            codes.push_back(session().getNowPlayingListByIndex(i).productCode);
        }
        return codes;
    }
    static std::vector<std::string> audioCodesOf(const PromoEventData& event) {
        std::vector<std::string> codes;
        for (const EventContent& content : event.contents) {
            if (content.mediaType == "audio") {
                codes.push_back(content.productCode);
            }
        }
        return codes;
    }

    engine::RefPtr<ActivityLayer> m_screen;
    engine::RefPtr<engine::LayerMultiplex> m_content;
    engine::RefPtr<engine::LayerColor> m_mask;
    engine::RefPtr<PlayerProbe> m_player;
    engine::RefPtr<CustomPopUpBox> m_signInBox;
    engine::Scene* m_mainScene = nullptr;
};
