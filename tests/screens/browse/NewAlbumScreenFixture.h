#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/TableViewCell.h"
#include "framework/FHttpClient.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "framework/widgets/myScrollView.h"
#include "host/FDeviceInfo.h"
#include "screens/browse/NewAlbumLayer.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/tiles/AlbumButton.h"
#include "screens/tiles/BannerButton.h"
#include "screens/tiles/DownloadPic.h"
#include "support/ScreenFixture.h"
#include "support/Screenshots.h"
#include "texts/Texts.h"

// The new-albums screen as the main scene hosts it: content 0 of a multiplexer of content
// layers, the session's loading mask, the hot albums and promotion events the opening scene
// leaves in the session, and a guest session against the demo service.
class NewAlbumScreenFixture : public ScreenFixture {
protected:
    static constexpr unsigned kNewAlbumContent = 0;
    static constexpr unsigned kOtherContent = 1;
    static constexpr int kMandarin = 5;  // category tags of the category page
    static constexpr int kKorean = 0;

    void SetUp() override {
        ScreenFixture::SetUp();
        signInAsGuest();
        DownloadPic::m_iNowDownloadPicCount = 0;
        m_mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), 640, 960);
        m_mask->setVisible(false);
        session().setMinPlayerLoadingMask(engine::WeakRef<engine::Node>(m_mask.get()));
    }

    void TearDown() override {
        session().clearDownloadQueue();
        m_content = nullptr;
        m_screen = nullptr;
        m_signInBox = nullptr;
        ScreenFixture::TearDown();
        DownloadPic::m_iNowDownloadPicCount = 0;
    }

    Json::Value hotAlbumAnswer() {
        return call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetHotAlbum(
                nullptr, handler, session().getChannelServiceId(), session().getDeviceId(), "");
        });
    }
    Json::Value newAlbumAnswer(const std::string& code) {
        return call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetNewAlbum(
                nullptr, handler, code, session().getChannelServiceId(), session().getDeviceId(), "0");
        });
    }
    Json::Value albumSongAnswer(const std::string& albumId) {
        return call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetAlbumSong(
                nullptr, handler, albumId, "", session().getChannelServiceId(), session().getChannelUserId(),
                session().getDeviceId());
        });
    }
    static std::vector<std::string> idsOf(const Json::Value& albums) {
        std::vector<std::string> ids;
        for (const Json::Value& album : albums) {
            ids.push_back(album["AlbumId"].asString());
        }
        return ids;
    }
    static std::vector<std::string> idsOf(const std::vector<AlbumData>& albums) {
        std::vector<std::string> ids;
        for (const AlbumData& album : albums) {
            ids.push_back(album.albumId);
        }
        return ids;
    }
    static std::vector<std::string> codesOf(const std::vector<AlbumSongData>& songs) {
        std::vector<std::string> codes;
        for (const AlbumSongData& song : songs) {
            codes.push_back(song.productCode);
        }
        return codes;
    }

    // What the opening scene leaves in the session: the hot albums and the promotion events.
    void preloadSession() {
        const Json::Value hot = hotAlbumAnswer();
        for (const Json::Value& item : hot["getHotAlbum"]) {
            AlbumData album;
            album.albumId = item["AlbumId"].asString();
            album.albumName = item["AlbumName"].asString();
            album.singerName = item["SingerName"].asString();
            album.image = album.albumId;
            session().addDataToHotAlbumData(album);
        }
        const Json::Value events = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetPromoEvent(
                nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(),
                session().getDeviceId(), "", "ap");
        });
        for (const Json::Value& item : events["getPromoEvent"]) {
            PromoEventData event;
            event.title = item["Title"].asString();
            event.outsideImage = item["OutsideImage"].asString();
            session().addDataToPromoEventList(event);
        }
    }

    // Builds the main content with the screen shown in it (it is content 0, shown first).
    void openScreen() {
        preloadSession();
        m_screen = engine::RefPtr<NewAlbumLayer>(engine::create<NewAlbumLayer>(&NewAlbumLayer::init));
        ASSERT_TRUE(m_screen) << "the new-albums screen did not build";
        std::vector<engine::Layer*> layers{m_screen.get()};
        for (unsigned index = 1; index <= CONTENT_VIDEO; ++index) {
            layers.push_back(engine::Layer::create());
        }
        m_content = engine::RefPtr<engine::LayerMultiplex>(engine::LayerMultiplex::create(layers));
        session().setMainContent(engine::WeakRef<engine::LayerMultiplex>(m_content.get()));
        session().setNowContent(CONTENT_NEW_ALBUM);
        session().pushStateStack(CONTENT_NEW_ALBUM);
        scene()->addChild(m_content.get(), 4);
        scene()->addChild(m_mask.get(), 100);
        runFrames(1);
        ASSERT_FALSE(m_screen->tiles().empty());
    }

    void showNewAlbumScreen() {
        session().showMainContent(CONTENT_NEW_ALBUM);
        runFrames(1);
    }
    void showOtherScreen() {
        session().showMainContent(CONTENT_BILLBOARD);
        runFrames(1);
    }

    // The sign-in box of the main scene.
    void addSignInBox() {
        auto* okItem = engine::MenuItemSprite::create(
            engine::LayerColor::create(engine::Color4B(255, 90, 110, 255), 232, 80), nullptr);
        m_signInBox = engine::RefPtr<CustomPopUpBox>(CustomPopUpBox::createOKBox(
            engine::Color4B(0, 0, 0, 200),
            engine::LayerColor::create(engine::Color4B(38, 46, 63, 255), 580, 300),
            engine::Label::create("sign in", "Helvetica", 30), okItem,
            engine::Label::create("OK", "Helvetica", 26)));
        m_signInBox->setVisible(false);
        scene()->addChild(m_signInBox.get(), 151);
        session().setSampleBox(m_signInBox.get());
    }

    void turnToCategoryPage() {
        if (m_screen->pageToggle()->getSelectedIndex() == 0) {
            tapNode(m_screen->pageToggle());
            runFrames(30);
        }
    }

    // Turns to the category page, picks a category and waits for its wall.
    void chooseCategory(int tag) {
        turnToCategoryPage();
        engine::Node* item = m_screen->categoryMenu()->getChildByTag(tag);
        ASSERT_NE(item, nullptr);
        tapNode(item);
        ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
        runFrames(30);  // the page turns back to the wall
    }

    // The first tile whose picture shows well inside the wall's view, or -1.
    int visibleTile(int after = -1) const {
        const engine::Rect view = m_screen->wallView()->getViewRect();
        for (size_t index = static_cast<size_t>(after + 1); index < m_screen->tiles().size(); ++index) {
            const engine::Point centre = centreOf(m_screen->tiles()[index]->getTileItem());
            if (view.containsPoint(centre) && centre.y > 260 && centre.y < 800 && centre.x > 0 &&
                centre.x < 640) {
                return static_cast<int>(index);
            }
        }
        return -1;
    }

    bool waitUntil(const std::function<bool()>& done, int frames = 600) {
        for (int frame = 0; frame < frames && !done(); ++frame) {
            runFrames(1);
        }
        return done();
    }

    void openAlbum(int index) {
        tapNode(m_screen->tiles()[index]->getTileItem());
        ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
        ASSERT_TRUE(waitUntil([&] { return m_screen->isAlbumOpen(); }));
        runFrames(10);
    }
    void closeOpenAlbum(int index) {
        tapNode(m_screen->tiles()[index]->getTileItem());
        ASSERT_TRUE(waitUntil([&] { return !m_screen->isAlbumOpen() && !session().getLock(); }));
        runFrames(60);
    }

    // The button of a song row: 0 add, 1 play.
    engine::MenuItem* rowButton(unsigned row, size_t which) {
        engine::TableViewCell* cell = m_screen->songTable()->cellAtIndex(row);
        if (!cell) {
            return nullptr;
        }
        for (engine::Node* child : cell->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child); menu && menu->getChildren().size() > which) {
                return dynamic_cast<engine::MenuItem*>(menu->getChildren()[which]);
            }
        }
        return nullptr;
    }

    void closeMessage() {
        auto* box = dynamic_cast<CustomPopUpBox*>(m_screen->messageBox());
        ASSERT_NE(box, nullptr);
        const engine::Node* okItem = box->getButtonMenu()->getChildren().front();
        tap(okItem->getParent()->convertToWorldSpace(okItem->getPosition()));
        runFrames(1);
        ASSERT_EQ(m_screen->messageBox(), nullptr);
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
    std::vector<std::string> nowPlayingCodes(size_t count) {
        std::vector<std::string> codes;
        for (size_t i = 0; i < count && i < session().getSizeofNowPlayingList(); ++i) {
            codes.push_back(session().getNowPlayingListByIndex(i).productCode);
        }
        return codes;
    }

    static bool transfersDone() {
        FHttpClient* client = FHttpClient::getInstance();
        return client->getRunningRequestCount() == 0 && client->getWaitingResponseCount() == 0;
    }

    void saveScreenshot(const std::string& name) { ASSERT_TRUE(writeScreenshot(scene(), "newalbum", name)); }

    engine::RefPtr<NewAlbumLayer> m_screen;
    engine::RefPtr<engine::LayerMultiplex> m_content;
    engine::RefPtr<engine::LayerColor> m_mask;
    engine::RefPtr<CustomPopUpBox> m_signInBox;
};
