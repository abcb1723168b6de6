#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Scene.h"
#include "framework/FHttpClient.h"
#include "framework/FUtils.h"
#include "framework/TaskDataCache.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/main/PromoEvents.h"
#include "screens/tiles/DownloadPic.h"
#include "session/ContentLayer.h"
#include "support/NodeSearch.h"
#include "support/PlaybackScreenFixture.h"

// A content screen as the main scene hosts it: `Screen` at its index `kContent` of the main
// content's multiplexer (empty layers at the other contents), the session's loading mask above
// the contents, the main scene's sign-in box, a probe for the player, and a guest session against
// the demo service.
template <class Screen, ContentLayer kContent>
class ContentLayerFixture : public PlaybackScreenFixture {
protected:
    // The message of a request that failed, as the screens show it.
    static constexpr const char* kConnectionFailed = "請確認連線\n連線失敗";
    // The content the tests leave the screen for.
    static constexpr ContentLayer kOtherContent =
        kContent == CONTENT_NEW_ALBUM ? CONTENT_BILLBOARD : CONTENT_NEW_ALBUM;

    void SetUp() override {
        PlaybackScreenFixture::SetUp();
        signInAsGuest();
        DownloadPic::m_iNowDownloadPicCount = 0;
        m_mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), 640, 960);
        m_mask->setVisible(false);
        session().setMinPlayerLoadingMask(engine::WeakRef<engine::Node>(m_mask.get()));
        m_mainScene = scene();
        m_signInBox = addSignInBox(m_mainScene);
        ASSERT_NE(m_signInBox, nullptr);
    }

    void TearDown() override {
        session().clearDownloadQueue();
        FHttpClient::getInstance()->setTimeoutForRead(60);  // tests shorten it to make answers time out
        m_content = nullptr;
        m_screen = nullptr;
        PlaybackScreenFixture::TearDown();
        DownloadPic::m_iNowDownloadPicCount = 0;
    }

    // Builds the main content with the screen in it and the mask above, the new albums at the
    // bottom of the state stack. The screen shows at once only when it is the first content.
    void buildContent() {
        m_screen = engine::RefPtr<Screen>(engine::create<Screen>(&Screen::init));
        ASSERT_TRUE(m_screen) << "the screen did not build: " << testing::PrintToString(m_log);
        m_content = addMainContent(m_screen.get(), kContent, CONTENT_LAYER_COUNT);
        scene()->addChild(m_mask.get(), 100);
        session().pushStateStack(CONTENT_NEW_ALBUM);
    }

    // The main scene's backdrop around its contents, in plain colours: the background and the
    // player bar's band at the bottom.
    void addMainSceneBackdrop() {
        m_mainScene->addChild(engine::LayerColor::create(engine::Color4B(0x12, 0x16, 0x1F, 255), 640, 960));
        m_mainScene->addChild(engine::LayerColor::create(engine::Color4B(0x1C, 0x22, 0x30, 255), 640, 190),
                              5);
    }

    // Shows the screen the way the function menu does.
    void showScreen() {
        session().pushStateStack(kContent);
        session().showMainContent(kContent);
        runFrames(1);
    }
    void showOtherScreen() {
        session().showMainContent(kOtherContent);
        runFrames(1);
    }

    // Runs frames until `done`, `frames` of them at the most (animations run on engine time).
    bool runFramesUntil(const std::function<bool()>& done, int frames = 600) {
        for (int frame = 0; frame < frames && !done(); ++frame) {
            runFrames(1);
        }
        return done();
    }

    // Presses the button of the screen's message box; the box goes at once.
    void closeMessage() {
        engine::Node* box = m_screen->messageBox();
        ASSERT_NE(box, nullptr) << "the screen shows no message";
        engine::MenuItem* ok = screentest::findMenuItem(box);
        ASSERT_NE(ok, nullptr) << "the message has no button";
        tap(centreOf(ok));
        ASSERT_EQ(m_screen->messageBox(), nullptr) << "the message stays after its button was pressed";
        runFrames(1);
    }

    // From now on the service fails this way (every other fault off), past the client's cache.
    void failAnswers(const char* fault, const char* value) {
        TaskDataCache::ClearCache();
        setServiceFault("reset", "1");
        setServiceFault(fault, value);
    }
    // The service answers well again, and the client asks it again instead of its cache.
    void healService() {
        setServiceFault("reset", "1");
        TaskDataCache::ClearCache();
    }

    // No request of the client's HTTP client runs or waits to be handled.
    static bool transfersDone() {
        FHttpClient* client = FHttpClient::getInstance();
        return client->getRunningRequestCount() == 0 && client->getWaitingResponseCount() == 0;
    }
    // Every picture asked for is fetched, or given up (the service serves some pictures broken).
    bool picturesSettled() {
        return DownloadPic::m_iNowDownloadPicCount == 0 && session().getDownloadQueueSize() == 0;
    }

    // The service's promotion events in the session's lists, as the main scene reads them: no
    // event without a code or with the withheld code, type "06" to the recommendations.
    void loadPromoEvents() {
        Json::Value answer = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetPromoEvent(
                nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(), "1606", "",
                "ap");
        });
        PromoEvents::fillSessionLists(answer, session());
    }

    // The add-to-playlist scene the screen pushed over the main scene, or null.
    AddToSongListScene* pushedAddScene() const {
        engine::Scene* running = director()->getRunningScene();
        if (running == m_mainScene || running->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<AddToSongListScene*>(running->getChildren().front());
    }
    // Touches the first playlist's row of the pushed add-to-playlist scene once its list shows,
    // and waits for the main scene again.
    void addToFirstPlaylist() {
        ASSERT_TRUE(runFramesUntil([&] { return pushedAddScene() != nullptr; }, 10))
            << "no add-to-playlist scene was pushed";
        AddToSongListScene* addScene = pushedAddScene();
        ASSERT_TRUE(stepUntil([&] { return !addScene->loadingLayer()->isVisible(); }));
        ASSERT_FALSE(addScene->playlistIds().empty());
        engine::Node* list = addScene->getChildByTag(AddToSongListScene::kListTag);
        ASSERT_NE(list, nullptr);
        // The rows stand in one menu, the first playlist first: the first item breadth first.
        engine::MenuItem* first = nullptr;
        std::vector<engine::Node*> pending(list->getChildren().begin(), list->getChildren().end());
        for (size_t next = 0; next < pending.size() && !first; ++next) {
            engine::Node* node = pending[next];
            first = dynamic_cast<engine::MenuItem*>(node);
            pending.insert(pending.end(), node->getChildren().begin(), node->getChildren().end());
        }
        ASSERT_NE(first, nullptr);
        tap(first->getParent()->convertToWorldSpace(first->getPosition()));
        ASSERT_TRUE(stepUntil([&] { return director()->getRunningScene() == m_mainScene; }));
    }

    static std::string text(const char* big5) { return FUtils::String::AnsiToUtf8(big5); }

    engine::RefPtr<Screen> m_screen;
    engine::RefPtr<engine::LayerMultiplex> m_content;
    engine::RefPtr<engine::LayerColor> m_mask;
    engine::RefPtr<CustomPopUpBox> m_signInBox;
    engine::Scene* m_mainScene = nullptr;  // the test scene; the stage owns it
};
