#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CatalogueService.h"
#include "db/SqliteStatement.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/MenuItem.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "framework/widgets/LayerLoading.h"
#include "screens/main/FunctionMenu.h"
#include "screens/main/HelloWorld.h"
#include "screens/main/PromoEvents.h"
#include "screens/tiles/DownloadPic.h"
#include "support/NodeSearch.h"
#include "support/ScreenFixture.h"
#include "support/StateStack.h"
#include "texts/Texts.h"

// The real main scene in the running test scene, for a guest of the demo service: its back key
// through the engine's keypad dispatcher, its buttons through touches.
class HelloWorldFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        signInAsGuest();
        DownloadPic::m_iNowDownloadPicCount = 0;
    }

    void TearDown() override {
        session().clearDownloadQueue();
        if (m_main) {
            m_main->removeFromParentAndCleanup(true);
        }
        m_main = nullptr;
        ScreenFixture::TearDown();
        DownloadPic::m_iNowDownloadPicCount = 0;
    }

    // Builds the main scene and puts it on the stage, where its entry steps run.
    void enterMainScene() {
        m_main = engine::RefPtr<HelloWorld>(HelloWorld::create());
        ASSERT_TRUE(m_main) << "the main scene did not build";
        scene()->addChild(m_main.get());
        runFrames(1);
    }

    // True while a loading mask under `node` (the scene's or a content's own) is on show.
    static bool maskShown(const engine::Node* node) {
        if (!node->isVisible()) {
            return false;
        }
        if (dynamic_cast<const LayerLoading*>(node)) {
            return true;
        }
        for (const engine::Node* child : node->getChildren()) {
            if (maskShown(child)) {
                return true;
            }
        }
        return false;
    }

    // Lets the answers the scene and its contents wait for arrive and the animations end.
    void settle() {
        EXPECT_TRUE(stepUntil([&] {
            return !maskShown(m_main.get()) && !m_main->isSearchWaiting() && !m_main->isAlbumPageWaiting() &&
                   !m_main->isEventListWaiting();
        }));
        runFrames(40);
    }

    void pressBack() {
        director()->getKeypadDispatcher()->dispatchBackClicked();
        runFrames(1);
    }

    unsigned shownContent() const { return m_main->mainContent()->getEnabledLayer(); }

    // The navigation stack, bottom first.
    std::vector<int> stack() { return screentest::stateStackOf(session()); }

    // Navigates the way the function menu does.
    void showContent(int index) {
        session().pushStateStack(index);
        session().showMainContent(ContentLayerFromIndex(index));
        m_main->functionMenu()->changeState();
        runFrames(1);
    }

    // The event list of the service, read into the session as the opening scene preloads it.
    Json::Value loadEventLists() {
        Json::Value answer = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetPromoEvent(
                nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(), "1606", "",
                "ap");
        });
        PromoEvents::fillSessionLists(answer, session());
        return answer;
    }

    // Touches the search bar, types the keyword and presses return, as a user does.
    void search(const std::string& keyword) {
        tapNode(m_main->searchBar());
        ASSERT_EQ(engine::EditBox::activeEditBox(), m_main->searchBox());
        typeIntoActiveBox(keyword);
        runFrames(1);
    }

    // The multi-search answer the service gives for the keyword.
    Json::Value serviceAnswer(const std::string& keyword) {
        return call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doSearch(
                nullptr, handler, session().getDeviceCode(), session().getChannelUserId(),
                session().getChannelServiceId(), "ap", keyword, 0, 4);
        })["response"];
    }

    // The code of the service's first hot album.
    std::string firstHotAlbumCode() {
        return call([&](const ApiTaskHandler& handler) {
                   ApiMusicTaskHelper::GetSingleton()->doGetHotAlbum(
                       nullptr, handler, session().getChannelServiceId(), session().getDeviceId(), "10");
               })["getHotAlbum"][0u]["AlbumCode"]
            .asString();
    }

    // A keyword the service finds more than three singers and more than three albums for.
    std::string busyKeyword() {
        service::SqliteStatement rows = catalogueService().data().database().prepare(
            "SELECT substr(name, 1, 1) FROM singers GROUP BY 1 ORDER BY COUNT(*) DESC LIMIT 20");
        while (rows.step()) {
            const std::string keyword = rows.text(0);
            const Json::Value answer = serviceAnswer(keyword);
            if (answer["singerlist"].size() > 3 && answer["albumlist"].size() > 3) {
                return keyword;
            }
        }
        return "";
    }

    // A scene pushed over the main scene is the running one (its change takes effect on a step).
    bool mainSceneRuns() const { return director()->getRunningScene() == scene(); }
    // Pops the scene pushed over the main scene and lets the change happen; true when the main
    // scene runs again.
    bool returnToMainScene() {
        director()->popScene();
        runFrames(2);
        return mainSceneRuns();
    }

    static std::string text(const char* big5) { return FUtils::String::AnsiToUtf8(big5); }

    engine::RefPtr<HelloWorld> m_main;
};
