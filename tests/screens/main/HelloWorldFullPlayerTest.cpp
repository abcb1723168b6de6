/*
 * Follows the single player bar as it moves between the main scene and the full player pushed over
 * it. Each test starts from a settled main scene, opens the full player through the bar's resize
 * node and returns by the back key or by a menu entry. expectPlayerBack then checks that parent,
 * look, depth and the session's pointer all fit the main scene again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HelloWorldFixture.h"
#include "engine/scene/Scene.h"
#include "screens/player/FullPlayerLayer.h"
#include "screens/player/PlayerUIInfo.h"
#include "support/PushedScene.h"

namespace {

// The player bar handed to the full player and back: the full player is pushed from the bar and
// the main scene takes the bar back when it enters the stage again.
class HelloWorldFullPlayerTest : public HelloWorldFixture {
protected:
    void SetUp() override {
        HelloWorldFixture::SetUp();
        enterMainScene();
        settle();
    }

    FullPlayerLayer* runningFullPlayer() const {
        return screentest::layerOfPushedScene<FullPlayerLayer>(scene());
    }

    // A failed ASSERT in here ends just this helper, not the calling test.
    void openFullPlayer() {
        tapNode(m_main->player()->getNode("playerResize"));
        runFrames(30);
        ASSERT_NE(runningFullPlayer(), nullptr);
    }

    // The menu highlight is compared with the session's current content, so the check holds
    // whichever content the return leads to.
    void expectPlayerBack() {
        PlayerUIInfo* player = m_main->player();
        EXPECT_EQ(player->getParent(), m_main.get());
        EXPECT_EQ(player->getType(), PlayerUIInfo::kSmallLook);
        EXPECT_EQ(player->getZOrder(), HelloWorld::kPlayerZOrder);
        EXPECT_EQ(session().getPlayerUIInfo(), player);
        EXPECT_EQ(m_main->functionMenu()->getSelectedIndex(), static_cast<int>(session().getNowContent()));
    }
};

TEST_F(HelloWorldFullPlayerTest, TheBarGoesToTheFullPlayerAndComesBackOnTheBackKey) {
    // Taken before the bar moves: the later checks compare this pointer, so they prove that the
    // same object changes parents.
    PlayerUIInfo* player = m_main->player();
    openFullPlayer();
    EXPECT_EQ(player->getParent(), runningFullPlayer());
    EXPECT_EQ(player->getType(), PlayerUIInfo::kMaximisedLook);

    pressBack();
    runFrames(30);
    ASSERT_TRUE(mainSceneRuns());
    expectPlayerBack();
    // Opening the full player adds nothing to the navigation stack, so its back step leaves the
    // first screen's entry alone.
    EXPECT_EQ(stack(), std::vector<int>({0}));
    tapNode(m_main->controlButton());
    runFrames(30);
    EXPECT_TRUE(m_main->functionMenu()->isOpen()) << "the bottom band takes touches again";
    // Closes the menu again, so the second trip starts from the same state as the first.
    tapNode(m_main->controlButton());
    runFrames(30);

    // And again: the bar makes the round trip as often as the user likes.
    openFullPlayer();
    pressBack();
    runFrames(30);
    ASSERT_TRUE(mainSceneRuns());
    expectPlayerBack();
}

TEST_F(HelloWorldFullPlayerTest, AnEntryOfTheFullPlayersMenuShowsItsContentWithoutPushingIt) {
    openFullPlayer();
    FunctionMenu* menu = runningFullPlayer()->functionMenu();
    ASSERT_NE(menu, nullptr);
    tapNode(runningFullPlayer()->controlButton());
    runFrames(40);
    ASSERT_TRUE(menu->isOpen());
    // Calls the cell handler directly, so the test does not depend on where the entry lies in the
    // strip.
    menu->tableCellTouched(CONTENT_VIDEO);
    runFrames(30);
    ASSERT_TRUE(mainSceneRuns());
    EXPECT_EQ(shownContent(), static_cast<unsigned>(CONTENT_VIDEO));
    // The video content is shown while the stack still holds just 0, unlike the fixture's
    // showContent, which pushes the index before showing it.
    EXPECT_EQ(stack(), std::vector<int>({0}));
    expectPlayerBack();
    EXPECT_FALSE(m_main->functionMenu()->isOpen());
}

}  // namespace
