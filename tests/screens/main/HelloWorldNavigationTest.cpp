/*
 * Drives the main scene through its navigation: the back key, the function menu, the settings
 * scene, start actions and the album page. Two things are checked side by side, the session's
 * stack of content indices with the first screen at the bottom, and the layer the multiplex really
 * shows. Back closes an open box or mask first, then pops the stack, and asks to leave when one
 * entry remains. Start actions and album codes are stored in the session before the scene enters,
 * because its entry steps pick them up, and those steps run again when a pushed scene is popped.
 */
#include <gtest/gtest.h>
#include <json/reader.h>

#include <string>
#include <vector>

#include "HelloWorldFixture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/TableView.h"
#include "screens/account/Setting.h"
#include "screens/browse/ActivityLayer.h"
#include "screens/browse/BillBoardLayer.h"
#include "screens/browse/RecommendLayer.h"
#include "screens/library/AddResultMessageLayer.h"
#include "screens/main/StartActions.h"
#include "screens/player/PlayerUIInfo.h"
#include "support/PushedScene.h"
#include "support/Screenshots.h"

namespace {

// Adds the settings scene and the exit box to the fixture. Tests that open the settings come back
// through returnToMainScene, which makes the main scene enter the stage again.
class HelloWorldNavigationTest : public HelloWorldFixture {
protected:
    // The settings screen while its scene is pushed over the main scene, else null.
    Setting* runningSetting() const { return screentest::layerOfPushedScene<Setting>(scene()); }

    // Touches the set button and lets the settings come in; the settings screen, or null.
    Setting* openSettings() {
        // The push takes effect on a step of the director, so the settings can be looked up after
        // the frames, not right after the touch.
        tapNode(m_main->setButton());
        runFrames(2);
        return runningSetting();
    }

    // A point of the exit box's picture, as fractions of its width and height from its lower left.
    engine::Point exitBoxPoint(float across, float up) const {
        // Adds the fractions of the unscaled content size to the picture's lower left corner in
        // world space, which holds while the picture is drawn at scale 1. An across of 21/28 lands
        // at three quarters of the width, on the right button, and 2/7 on the left one.
        const engine::Node* picture = m_main->exitBox()->getBackground();
        const engine::Size size = picture->getContentSize();
        return picture->convertToWorldSpace(engine::Point(0, 0)) +
               engine::Point(across * size.width, up * size.height);
    }
};

// The position in the multiplex is the content's number everywhere else: the stack, the session
// and the menu use it. A layer inserted or moved here would make navigation by index open the
// wrong screen.
TEST_F(HelloWorldNavigationTest, BuildsTheNineContentsInOrderAndRegistersItsNodes) {
    enterMainScene();
    const char* const expected[] = {
        "NewAlbumLayer", "BillBoardLayer", "ActivityLayer",          "RecommendLayer",   "VideoLayer",
        "FavoriteLayer", "SearchLayer",    "SearchAlbumShowContent", "SearchSingerAlbum"};
    engine::LayerMultiplex* content = m_main->mainContent();
    ASSERT_EQ(content->getLayerCount(), 9u);
    for (unsigned index = 0; index < 9; ++index) {
        EXPECT_STREQ(content->getLayer(index)->typeName(), expected[index]) << index;
    }
    // Other screens reach these nodes through the session, so each registered pointer has to be
    // the very node this scene built.
    EXPECT_EQ(session().getMainContent(), content);
    EXPECT_EQ(session().getFunctionMenu(), m_main->functionMenu());
    EXPECT_EQ(session().getSampleBox(), m_main->signInBox());
    EXPECT_EQ(session().getMinControlButton(), m_main->controlButton());
    EXPECT_EQ(session().getMinPlayerLoadingMask(), m_main->loadingMask());
    EXPECT_EQ(session().getAddMessageLayer(), m_main->addResultLayer());
    EXPECT_EQ(session().getPlayerUIInfo(), m_main->player());
    EXPECT_EQ(m_main->player()->getParent(), m_main.get());
    // The contents paint the whole screen: the menu, the player bar and the buttons lie above.
    const int contentZ = content->getZOrder();
    EXPECT_GT(m_main->functionMenu()->getZOrder(), contentZ);
    EXPECT_GT(m_main->player()->getZOrder(), contentZ);
    EXPECT_GT(m_main->controlButton()->getParent()->getZOrder(), contentZ);
    EXPECT_GT(m_main->searchBar()->getParent()->getZOrder(), contentZ);
    EXPECT_GT(m_main->setButton()->getParent()->getZOrder(), contentZ);
    // A fresh scene stands on the first content with one stack entry, the state in which the next
    // back key asks to leave.
    EXPECT_EQ(stack(), std::vector<int>({0}));
    EXPECT_EQ(session().getNowContent(), CONTENT_NEW_ALBUM);
    EXPECT_EQ(shownContent(), 0u);
    EXPECT_FALSE(m_main->exitBox()->isVisible());
    EXPECT_FALSE(m_main->rightArrow()->isVisible());
}

TEST_F(HelloWorldNavigationTest, TheSceneHoldsOneMainSceneAndABuiltSceneKeepsThePlayerOfTheRun) {
    enterMainScene();
    PlayerUIInfo* player = m_main->player();
    // Builds a second main scene while the first is still on the stage. The RefPtr keeps it alive
    // to the end of the test.
    engine::RefPtr<engine::Scene> again(HelloWorld::scene());
    ASSERT_EQ(again->getChildren().size(), 1u);
    auto* rebuilt = dynamic_cast<HelloWorld*>(again->getChildren().front());
    ASSERT_NE(rebuilt, nullptr);
    // The bar is shared, not rebuilt: both main scenes hand out the same player object.
    EXPECT_EQ(rebuilt->player(), player);
}

// The box is closed in two ways, by the back key and by its cancel button, and neither may end the
// director or call the host's exit.
TEST_F(HelloWorldNavigationTest, BackOnTheFirstScreenAsksToLeaveAndTheBackKeyClosesTheBoxFirst) {
    enterMainScene();
    pressBack();
    ASSERT_TRUE(m_main->exitBox()->isVisible());
    EXPECT_TRUE(screentest::hasLabelWithText(m_main->exitBox(), text(Texts::kConfirmExit)));
    EXPECT_TRUE(screentest::hasLabelWithText(m_main->exitBox(), text(Texts::kConfirm)));
    EXPECT_TRUE(screentest::hasLabelWithText(m_main->exitBox(), text(Texts::kCancel)));
    // Each word stands in the middle of its button's picture.
    for (const std::string& word : {text(Texts::kConfirm), text(Texts::kCancel)}) {
        engine::Label* label = nullptr;
        // Searches the labels on show for the word and leaves null when none carries it, which the
        // ASSERT below reports with the word.
        for (engine::Label* shown : shownLabels(m_main->exitBox())) {
            label = shown->getString() == word ? shown : label;
        }
        ASSERT_NE(label, nullptr) << word;
        // The label has to be a child of the button's item, since the centre is compared with that
        // item's normal picture.
        auto* item = dynamic_cast<engine::MenuItemSprite*>(label->getParent());
        ASSERT_NE(item, nullptr);
        const engine::Node* picture = item->getNormalImage();
        EXPECT_EQ(centreOf(label), centreOf(picture)) << word;
    }
    pressBack();
    EXPECT_FALSE(m_main->exitBox()->isVisible());
    EXPECT_FALSE(director()->isEnded());

    pressBack();
    ASSERT_TRUE(m_main->exitBox()->isVisible());
    // Cancel is the right button of the box.
    tap(exitBoxPoint(21.0f / 28, 3.0f / 14));
    runFrames(1);
    EXPECT_FALSE(m_main->exitBox()->isVisible());
    EXPECT_FALSE(director()->isEnded());
    EXPECT_TRUE(host().callsTo("exitApplication").empty());
}

// Signed in without automatic sign-in is the case where leaving must also drop the login, so both
// values are set before the scene is built.
TEST_F(HelloWorldNavigationTest, ConfirmingTheExitBoxLeavesAndSignsOutWithoutAutomaticSignIn) {
    session().setIsLogin(true);
    session().setAutoLogin(false);
    enterMainScene();
    pressBack();
    ASSERT_TRUE(m_main->exitBox()->isVisible());
    tap(exitBoxPoint(2.0f / 7, 3.0f / 14));  // the confirm button, the left one
    // The host call and the sign-out are checked right after the touch, while the director's end
    // is looked at after one more frame.
    EXPECT_EQ(host().callsTo("exitApplication").size(), 1u);
    EXPECT_FALSE(session().m_bIsLogin);
    runFrames(1);
    EXPECT_TRUE(director()->isEnded());
}

// Traces the stack down: {0, 1, 3} goes to {0, 1}, then to {0}, and the third back key finds a
// single entry and opens the exit box.
TEST_F(HelloWorldNavigationTest, BackFromTheThirdScreenShowsTheSecondAndTheMenuHighlightsIt) {
    enterMainScene();
    showContent(1);
    showContent(3);
    ASSERT_EQ(stack(), std::vector<int>({0, 1, 3}));
    // Popping has to move three things together: the stack, the shown layer and the menu's
    // highlight. The menu would mark entry 3 over content 1 if the last were left out.
    pressBack();
    EXPECT_EQ(stack(), std::vector<int>({0, 1}));
    EXPECT_EQ(shownContent(), 1u);
    EXPECT_EQ(session().getNowContent(), CONTENT_BILLBOARD);
    EXPECT_EQ(m_main->functionMenu()->getSelectedIndex(), 1);
    pressBack();
    EXPECT_EQ(stack(), std::vector<int>({0}));
    EXPECT_EQ(shownContent(), 0u);
    EXPECT_FALSE(m_main->exitBox()->isVisible());
    pressBack();
    EXPECT_TRUE(m_main->exitBox()->isVisible());
}

TEST_F(HelloWorldNavigationTest, PushingTheShownContentAgainLeavesOneBackStep) {
    enterMainScene();
    showContent(2);
    // A banner opens the events screen that is already shown.
    showContent(2);
    // The second push of 2 is absorbed. With {0, 2, 2} the first back key would seem to do
    // nothing, as it would show the same screen again.
    EXPECT_EQ(stack(), std::vector<int>({0, 2}));
    pressBack();
    EXPECT_EQ(shownContent(), 0u);
    pressBack();
    EXPECT_TRUE(m_main->exitBox()->isVisible());
}

// While the lock is set, the back key leaves both the stack and the shown content as they were.
TEST_F(HelloWorldNavigationTest, TheBackKeyDoesNotNavigateWhileAScreenLocksNavigation) {
    enterMainScene();
    showContent(1);
    session().setLock(true);
    pressBack();
    EXPECT_EQ(stack(), std::vector<int>({0, 1}));
    EXPECT_EQ(shownContent(), 1u);
    session().setLock(false);
}

TEST_F(HelloWorldNavigationTest, TheBackKeyHidesTheLoadingMaskBeforeNavigating) {
    enterMainScene();
    showContent(1);
    // Raised by hand, with content 1 already on the stack, so that hiding the mask and navigating
    // can be told apart.
    session().showMinPlayerLoadingMask(true);
    pressBack();
    EXPECT_FALSE(m_main->loadingMask()->isVisible());
    // The first back key is spent on the mask and the stack keeps {0, 1}. The second one, with no
    // mask in the way, goes back to {0}.
    EXPECT_EQ(stack(), std::vector<int>({0, 1}));
    pressBack();
    EXPECT_EQ(stack(), std::vector<int>({0}));
}

// Menu, arrow and button angle change together. The 40 frames let the turn finish, since the angle
// is compared with its end values, 45 when open and 0 when closed.
TEST_F(HelloWorldNavigationTest, TheControlButtonOpensAndClosesTheMenuAndTurns) {
    enterMainScene();
    engine::MenuItem* button = m_main->controlButton();
    tapNode(button);
    runFrames(40);
    EXPECT_TRUE(m_main->functionMenu()->isOpen());
    EXPECT_TRUE(m_main->rightArrow()->isVisible());
    EXPECT_FLOAT_EQ(button->getRotation(), 45);
    tapNode(button);
    runFrames(40);
    EXPECT_FALSE(m_main->functionMenu()->isOpen());
    EXPECT_FALSE(m_main->rightArrow()->isVisible());
    EXPECT_FLOAT_EQ(button->getRotation(), 0);
}

TEST_F(HelloWorldNavigationTest, AGuestAskingForFavoritesGetsTheSignInBoxWhichOpensTheSignInPage) {
    enterMainScene();
    ASSERT_TRUE(session().getAnonymous());
    // The favorites entry is touched as a guest, so the sign-in box comes up in place of the
    // favorites content.
    m_main->functionMenu()->tableCellTouched(FunctionMenu::kFavoriteEntry);
    runFrames(1);
    ASSERT_TRUE(m_main->signInBox()->isVisible());
    EXPECT_TRUE(screentest::hasLabelWithText(m_main->signInBox(), text(Texts::kSignInRequired)));
    // The back key closes it before it navigates or asks to leave.
    pressBack();
    EXPECT_FALSE(m_main->signInBox()->isVisible());
    EXPECT_FALSE(m_main->exitBox()->isVisible());

    m_main->functionMenu()->tableCellTouched(FunctionMenu::kFavoriteEntry);
    runFrames(1);
    ASSERT_TRUE(m_main->signInBox()->isVisible());
    // Looked up in the box and kept, because the same button is examined again after the return.
    engine::MenuItem* ok = screentest::findMenuItem(m_main->signInBox());
    ASSERT_NE(ok, nullptr);
    tapNode(ok);
    runFrames(2);
    EXPECT_FALSE(m_main->signInBox()->isVisible());
    Setting* setting = runningSetting();
    ASSERT_NE(setting, nullptr);
    // The box leads straight to the login page, while the set button opens the settings on their
    // main page.
    EXPECT_EQ(setting->currentPage(), Setting::kPageLogin);

    ASSERT_TRUE(returnToMainScene());
    // The button works again once the main scene has returned, so the box can be used another
    // time.
    EXPECT_TRUE(ok->isEnabled());
}

// The set button and the search bar are switched off while the settings lie on top, and the return
// to the stage switches both on again.
TEST_F(HelloWorldNavigationTest, TheSetButtonOpensTheSettingsAndIsEnabledAgainOnReturn) {
    enterMainScene();
    Setting* setting = openSettings();
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->currentPage(), Setting::kPageMain);
    EXPECT_FALSE(m_main->setButton()->isEnabled());
    EXPECT_FALSE(m_main->searchBar()->isEnabled());
    // The pop makes the main scene enter again, and the checks after it depend on those entry
    // steps having run.
    ASSERT_TRUE(returnToMainScene());
    EXPECT_TRUE(m_main->setButton()->isEnabled());
    EXPECT_TRUE(m_main->searchBar()->isEnabled());
    tapNode(m_main->controlButton());
    runFrames(30);
    EXPECT_TRUE(m_main->functionMenu()->isOpen()) << "the bottom band takes touches again";
}

// The open menu lies where the player bar is, so a drag there has to reach the strip and not the
// bar.
TEST_F(HelloWorldNavigationTest, AFingerScrollsTheOpenMenuOverThePlayerBar) {
    enterMainScene();
    tapNode(m_main->controlButton());
    runFrames(30);
    ASSERT_TRUE(m_main->functionMenu()->isOpen());
    engine::TableView* strip = m_main->functionMenu()->getTableView();
    // Dragging left lowers the offset. The finger travels 300 to the left, from 520 to 220, and a
    // fall of more than 100 is asked for, which leaves room for the strip stopping at its end.
    const float before = strip->getContentOffset().x;
    drag(engine::Point(520, 87), engine::Point(220, 87), 10);
    runFrames(60);
    EXPECT_LT(strip->getContentOffset().x, before - 100) << "the last entries come into the strip";
}

TEST_F(HelloWorldNavigationTest, TheSettingsEntryOfTheMenuOpensTheSettings) {
    enterMainScene();
    tapNode(m_main->controlButton());
    runFrames(40);
    // The last entries come into the strip with a finger.
    drag(engine::Point(520, 87), engine::Point(220, 87), 10);
    runFrames(60);
    engine::TableView* table = m_main->functionMenu()->getTableView();
    // Entries are laid out 90 apart, so 90 times the index plus 45 is the middle of one: entry 0
    // at 45, entry 1 at 135. Converting through the container takes the scrolled offset into
    // account, so this has to come after the drag has settled.
    tap(table->getContainer()->convertToWorldSpace(
        engine::Point(90 * FunctionMenu::kSettingsEntry + 45, 57)));
    runFrames(2);
    EXPECT_NE(runningSetting(), nullptr);
}

// Start actions: what a push message stores, and the screen the main scene opens for it.
struct StartCase {
    // The prefix as it stands in a push message, with its comma and space. The part before the
    // comma also becomes the name of the test.
    const char* name;
    // The content index the scene should show after its entry, also used to choose which checks
    // apply.
    int content;
};

// One run for each prefix, every run with a scene of its own, because a start action is used up by
// the entry that carries it out.
class HelloWorldStartActionTest : public HelloWorldFixture,
                                  public ::testing::WithParamInterface<StartCase> {};

// Stores an action as a push message would, lets the scene enter and checks both the screen and
// the item selected on it.
TEST_P(HelloWorldStartActionTest, EachPrefixOpensItsScreenOnce) {
    // Loaded before the scene is built, because the codes for the action are read from the session
    // lists and the lists must hold at least two items each.
    const Json::Value events = loadEventLists();
    ASSERT_GE(session().getSizeofPromoEventList(), 2u);
    ASSERT_GE(session().getSizeofRecommendedList(), 2u);
    // The second item is used on purpose: a screen that ignored the argument and stayed on its
    // first item would fail.
    const std::string eventCode = session().getPromoEventListByIndex(1).eventCode;
    const std::string recommendationCode = session().getRecommendedListByIndex(1).eventCode;
    const std::string albumCode = firstHotAlbumCode();
    ASSERT_FALSE(albumCode.empty());

    const std::string prefix = GetParam().name;
    // The argument has to fit its prefix: an event code, a recommendation code, a chart name or,
    // for the remaining prefix, an album code.
    const std::string argument = prefix == StartActions::kEventPrefix            ? eventCode
                                 : prefix == StartActions::kRecommendationPrefix ? recommendationCode
                                 : prefix == StartActions::kChartPrefix          ? "billboard"
                                                                                 : albumCode;
    // Stored before the entry, which is where the scene reads it.
    ASSERT_TRUE(StartActions::storePushAction(prefix + argument, session()));
    enterMainScene();
    settle();

    const int content = GetParam().content;
    EXPECT_EQ(static_cast<int>(shownContent()), content);
    EXPECT_EQ(session().getNowContent(), content);
    // Back at -1, the value for no pending action, so a later entry has nothing to repeat.
    EXPECT_EQ(session().getMainFunctionIndex(), -1);
    engine::Layer* shown = m_main->mainContent()->getLayer(static_cast<unsigned>(content));
    if (content == CONTENT_ACTIVITY) {
        EXPECT_EQ(stack(), std::vector<int>({0, 2}));
        // The banner number is the position in the event list, 1 for the second event, and the
        // shown event's code confirms it.
        EXPECT_EQ(session().getBannerID(), 1);
        EXPECT_EQ(dynamic_cast<ActivityLayer*>(shown)->shownEvent().eventCode, eventCode);
    } else if (content == CONTENT_RECOMMEND) {
        EXPECT_EQ(stack(), std::vector<int>({0, 3}));
        EXPECT_EQ(dynamic_cast<RecommendLayer*>(shown)->getSelectedIndex(), 1);
    } else if (content == CONTENT_BILLBOARD) {
        EXPECT_EQ(stack(), std::vector<int>({0, 1}));
        EXPECT_EQ(dynamic_cast<BillBoardLayer*>(shown)->shownChart(),
                  BillBoardLayer::getIndexFromBillboardCode("billboard"));
    } else {
        // The album page opens over the new albums; back returns to them.
        EXPECT_EQ(stack(), std::vector<int>({0, 7}));
        EXPECT_EQ(m_main->albumCode(), albumCode);
        EXPECT_FALSE(m_main->albumName().empty());
        EXPECT_GT(session().getSizeofSearchAlbumShowSong(), 0u);
        EXPECT_TRUE(session().getGoToAlbumCode().empty());
        // The page's picture is the largest size the music-play-info answer names.
        const Json::Value sizes = call([&](const ApiTaskHandler& handler) {
            // Asked independently of the scene, so the expected picture comes from the service and
            // not from the value under test.
            ApiMusicTaskHelper::GetSingleton()->doGetMusicPlayInfo(nullptr, handler,
                                                                   session().getChannelServiceId(), "",
                                                                   albumCode, "", session().getDeviceId());
        });
        std::string largest;
        // The first key with text wins. A key the answer lacks reads as a null value, whose text
        // is empty, so the loop goes on to the next one: without 180X180TILES it takes
        // 180X180INTRO.
        for (const char* key : {"180X180TILES", "180X180INTRO", "150X150ALBUM"}) {
            if (largest.empty()) {
                largest = sizes[key].asString();
            }
        }
        ASSERT_FALSE(largest.empty());
        EXPECT_EQ(m_main->albumImage(), largest);
        pressBack();
        EXPECT_EQ(shownContent(), 0u);
        EXPECT_EQ(stack(), std::vector<int>({0}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, HelloWorldStartActionTest,
    ::testing::Values(StartCase{"theme, ", CONTENT_ACTIVITY}, StartCase{"vod, ", CONTENT_SEARCH_ALBUM_SHOW},
                      StartCase{"p1, ", CONTENT_BILLBOARD}, StartCase{"p2, ", CONTENT_RECOMMEND}),
    [](const ::testing::TestParamInfo<StartCase>& info) {
        // Test names allow no comma or space, so the name is cut at the comma: "theme, " becomes
        // "theme" and "p1, " becomes "p1".
        return std::string(info.param.name).substr(0, std::string(info.param.name).find(','));
    });

// Works on the stored values alone, without a main scene. What is checked is the content index,
// the album code and the chart code in the session.
TEST_F(HelloWorldNavigationTest, AnActionWithoutArgumentPassesToTheNextPrefixAndAnUnknownOneStoresNothing) {
    // "vod, " comes before "p2, " but has nothing after it here.
    EXPECT_TRUE(StartActions::storePushAction("p2, vod, ", session()));
    // The prefix "vod, " is found but has no argument, so the search moves on and "p2, " takes
    // "vod, " as its argument. The album code stays empty.
    EXPECT_EQ(session().getMainFunctionIndex(), CONTENT_RECOMMEND);
    EXPECT_TRUE(session().getGoToAlbumCode().empty());
    // The argument is everything after the prefix that matched.
    EXPECT_TRUE(StartActions::storePushAction("theme, p1, radio", session()));
    // Two prefixes are present and "theme, " wins, so the chart code keeps "newsong" and is not
    // set to "radio".
    EXPECT_EQ(session().getMainFunctionIndex(), CONTENT_ACTIVITY);
    EXPECT_EQ(session().getBillBoardCode(), "newsong");
    // The prefix need not open the message: "p1, " is found behind "push: ", and the argument is
    // what follows it.
    EXPECT_TRUE(StartActions::storePushAction("push: p1, radio", session()));
    EXPECT_EQ(session().getMainFunctionIndex(), CONTENT_BILLBOARD);
    EXPECT_EQ(session().getBillBoardCode(), "radio");
    // The calls before left a chart action in place. Reset to -1, so the last check can show that
    // the two refused messages stored nothing.
    session().setMainFunctionIndex(-1);
    EXPECT_FALSE(StartActions::storePushAction("theme, ", session()));
    EXPECT_FALSE(StartActions::storePushAction("open the app", session()));
    EXPECT_EQ(session().getMainFunctionIndex(), -1);
}

TEST_F(HelloWorldNavigationTest, ReturningFromTheSettingsDoesNotRepeatAStartAction) {
    // The action puts the chart screen on the stack, giving {0, 1}, and content 4 is then opened
    // over it by hand.
    ASSERT_TRUE(StartActions::storePushAction("p1, radio", session()));
    enterMainScene();
    settle();
    ASSERT_EQ(stack(), std::vector<int>({0, 1}));
    showContent(4);
    settle();
    ASSERT_NE(openSettings(), nullptr);
    ASSERT_TRUE(returnToMainScene());
    // Returning runs the entry steps a second time. A repeated action would bring content 1 back,
    // so the unchanged stack and content 4 on show prove that it was used up.
    EXPECT_EQ(stack(), std::vector<int>({0, 1, 4}));
    EXPECT_EQ(shownContent(), 4u);
}

TEST_F(HelloWorldNavigationTest, EnteringAgainWithTheSelectedEntryAsStartActionDoesNotNavigate) {
    enterMainScene();
    showContent(1);
    settle();
    ASSERT_NE(openSettings(), nullptr);
    // Set while the settings cover the main scene, so the coming entry finds an action that names
    // the entry already selected, 1.
    session().setMainFunctionIndex(CONTENT_BILLBOARD);
    ASSERT_TRUE(returnToMainScene());
    // The stack gains no second 1 and the menu stays closed, so the action neither navigates nor
    // opens the strip.
    EXPECT_EQ(stack(), std::vector<int>({0, 1}));
    EXPECT_EQ(shownContent(), 1u);
    EXPECT_FALSE(m_main->functionMenu()->isOpen());
}

TEST_F(HelloWorldNavigationTest, AnAlbumPageThatCannotBeReadDoesNotOpen) {
    // An unknown code and an empty one. The first goes through the scene's entry, since no scene
    // exists yet, and the second calls goAlbumPage on the scene that is then there.
    for (const char* code : {"no-such-album", ""}) {
        SCOPED_TRACE(code);
        session().setGoToAlbumCode(code);
        if (!m_main) {
            enterMainScene();
        } else {
            m_main->goAlbumPage();
        }
        settle();
        EXPECT_EQ(shownContent(), 0u);
        EXPECT_EQ(stack(), std::vector<int>({0}));
        // Name and code stay empty, so a page that failed to load leaves no half-filled album
        // behind.
        EXPECT_TRUE(m_main->albumName().empty());
        EXPECT_TRUE(m_main->albumCode().empty());
    }
    const std::string albumCode = firstHotAlbumCode();
    // The code is real this time and was fetched before the fault is set, so it is the failing
    // getAlbumInfo that keeps the page shut.
    setServiceFault("status", "getAlbumInfo:500");
    session().setGoToAlbumCode(albumCode);
    m_main->goAlbumPage();
    settle();
    EXPECT_EQ(shownContent(), 0u);
    EXPECT_TRUE(m_main->albumCode().empty());
}

}  // namespace

namespace {

// The album information comes as the first element of an array or as the object itself.
TEST_F(HelloWorldNavigationTest, AlbumInformationIsReadAsAnArrayOrAsAnObject) {
    enterMainScene();
    settle();
    const std::string albumCode = firstHotAlbumCode();
    // An answer as the service might send it, and whether the album page should open for it.
    struct Case {
        const char* answer;
        bool opens;
    };
    // Two readable shapes and three refused ones: an empty array, an entry with an empty name, and
    // a value that is neither array nor object. The second answer has an extra empty element to
    // show that the first one is read.
    const Case cases[] = {
        {R"({"getAlbumInfo": {"AlbumName": "Object", "SingerName": "Singer", "Image": "i"}})", true},
        {R"({"getAlbumInfo": [{"AlbumName": "Array", "SingerName": "Singer", "Image": "i"}, {}]})", true},
        {R"({"getAlbumInfo": []})", false},
        {R"({"getAlbumInfo": [{"AlbumName": "", "SingerName": "Singer"}]})", false},
        {R"({"getAlbumInfo": "none"})", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.answer);
        // The cases share one scene, so each begins by popping back to a single entry and showing
        // the first content. Otherwise the page opened by the case before would still be on show.
        while (session().getSizeofStateStack() > 1) {
            session().popStateStack();
        }
        session().showMainContent(CONTENT_NEW_ALBUM);
        runFrames(1);
        Json::Value answer;
        ASSERT_TRUE(Json::Reader().parse(item.answer, answer));
        // A real album code, because an accepted answer goes on to load the album's songs, which
        // are checked below.
        session().setGoToAlbumCode(albumCode);
        m_main->goAlbumPage();
        // This answer stands for the service's, which is dropped from now on.
        m_main->onGetAlbumInfoDone(API_STATE_SUCCESS, answer, "");
        settle();
        if (item.opens) {
            EXPECT_EQ(shownContent(), static_cast<unsigned>(CONTENT_SEARCH_ALBUM_SHOW));
            // The name tells which shape was read, as the two accepted answers carry different
            // ones.
            EXPECT_EQ(m_main->albumName(), answer["getAlbumInfo"].isArray() ? "Array" : "Object");
            EXPECT_EQ(m_main->albumSingerName(), "Singer");
            EXPECT_GT(session().getSizeofSearchAlbumShowSong(), 0u);
        } else {
            EXPECT_EQ(shownContent(), 0u);
            EXPECT_TRUE(m_main->albumName().empty());
            EXPECT_TRUE(m_main->albumCode().empty());
            // A refused answer also ends the waiting. Were the flag left up, settle would keep
            // stepping for a page that is not coming.
            EXPECT_FALSE(m_main->isAlbumPageWaiting());
        }
    }
}

}  // namespace

namespace {

TEST_F(HelloWorldNavigationTest, ReturningAfterSongsWereAddedShowsTheResultAndFadesItOut) {
    enterMainScene();
    settle();
    // The message layer is there from the start but fully transparent, so opacity and not
    // visibility tells whether it is showing.
    EXPECT_EQ(m_main->addResultLayer()->getOpacity(), 0);
    ASSERT_NE(openSettings(), nullptr);
    // What the add-to-playlist scene leaves behind.
    session().setAddTitle("通勤歌單");
    session().setAddMessage("已加入 3 首歌曲");
    // The flag is what makes the next entry show the message. Title and text are set first, so
    // they are in place when the return runs the entry steps.
    session().setAddSongList(true);
    ASSERT_TRUE(returnToMainScene());
    // The flag is cleared once used, so a later return does not show the same message again.
    EXPECT_FALSE(session().getAddSongList());
    // Checked with a margin and not against full opacity, since frames have already run by the
    // time the return is complete.
    EXPECT_GT(m_main->addResultLayer()->getOpacity(), 200);
    EXPECT_EQ(m_main->addResultLayer()->getMessageLabel()->getString(), "已加入 3 首歌曲");
    runFrames(95);  // 1.5 s
    EXPECT_EQ(m_main->addResultLayer()->getOpacity(), 0);
}

}  // namespace
