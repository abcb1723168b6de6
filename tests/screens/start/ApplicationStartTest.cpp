// The client from start-up on: the opening scene's sign-in, its preloads and failure paths, the
// start actions of push messages, and restarts from the background.
#include <gtest/gtest.h>

#include "CatalogueService.h"
#include "desktop/app/LaunchParameters.h"
#include "engine/base/WeakRef.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Scene.h"
#include "framework/FHttpClient.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "framework/widgets/MyMenu.h"
#include "host/FDeviceInfo.h"
#include "http/FaultSwitches.h"
#include "screens/browse/NewAlbumLayer.h"
#include "screens/main/HelloWorld.h"
#include "screens/player/PlayerUIInfo.h"
#include "screens/start/OpenScene.h"
#include "start/ApplicationFixture.h"
#include "texts/Texts.h"

namespace {

// The text constants are Big5 while the session and the message box hold UTF-8, so a constant has
// to be converted before it is compared.
std::string utf8(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

// The default tells a missing key from an empty one: a check against "" passes only when the key
// exists and holds an empty string.
std::string stored(const char* key) {
    return engine::UserDefault::getInstance()->getStringForKey(key, "<absent>");
}

// Goes through the desktop host's own parser, so a malformed action fails with the parser's
// message before the empty optional is dereferenced and nothing is written.
void leavePush(const std::string& action) {
    std::string error;
    std::optional<desktop::PushAction> push = desktop::PushAction::parse(action, error);
    ASSERT_TRUE(push) << error;
    push->writeToSettings();
}

void leaveLink(const std::string& link) {
    std::string error;
    std::optional<desktop::LaunchLink> parsed = desktop::LaunchLink::parse(link, error);
    ASSERT_TRUE(parsed) << error;
    parsed->writeToSettings();
}

// Gives null when the box, its menu or the menu's first child is missing; tapNode turns that null
// into a test failure.
engine::Node* boxButton(const CustomPopUpBox* box) {
    return box && box->getButtonMenu() && !box->getButtonMenu()->getChildren().empty()
               ? box->getButtonMenu()->getChildren().front()
               : nullptr;
}

class ApplicationStartTest : public ApplicationFixture {
protected:
    // 99 stands for a session without main content, so callers can compare the result without a
    // null check of their own.
    unsigned shownContent() {
        engine::LayerMultiplex* content = session().getMainContent();
        return content ? content->getEnabledLayer() : 99u;
    }
    // Can be polled from the first frame on: it is false while another scene runs, and a box that
    // exists but is hidden does not count.
    bool boxShows(const char* big5Message) {
        OpenScene* opening = openingLayer();
        return opening && opening->connectionBox() && opening->connectionBox()->isVisible() &&
               opening->boxMessage() == utf8(big5Message);
    }
};

TEST_F(ApplicationStartTest, FreshDirectorySignsInAsGuestAndShowsTheNewAlbums) {
    startApplication();
    FHttpClient* http = FHttpClient::getInstance();
    // Both counts are needed, because a request that has already been answered but not yet handled
    // is no longer running.
    EXPECT_EQ(http->getRunningRequestCount() + http->getWaitingResponseCount(), 0u)
        << "no request before the opening scene runs";
    runFrames(1);
    ASSERT_NE(openingLayer(), nullptr);
    EXPECT_EQ(runningScene()->getTag(), Application::kOpeningSceneTag);
    EXPECT_EQ(http->getRunningRequestCount(), 1u) << "the sign-in goes out once the scene runs";

    ASSERT_TRUE(mainSceneShown());
    EXPECT_TRUE(session().getAnonymous());
    EXPECT_FALSE(session().m_bIsLogin);
    EXPECT_EQ(session().getIdentity(), utf8(Texts::kGuest));
    EXPECT_FALSE(session().getChannelUserId().empty());
    EXPECT_GT(session().getSizeofHotAlbumData(), 0u);
    EXPECT_EQ(shownContent(), static_cast<unsigned>(CONTENT_NEW_ALBUM));
    auto* newAlbums = dynamic_cast<NewAlbumLayer*>(session().getMainContent()->getLayer(CONTENT_NEW_ALBUM));
    ASSERT_NE(newAlbums, nullptr);
    // The tiles are awaited separately, as the main scene can be up before the layer has filled
    // itself.
    ASSERT_TRUE(stepUntil([&] { return !newAlbums->tiles().empty(); }));
    EXPECT_EQ(session().getPlayerUIInfo(), application().player()) << "the player built at start-up";
}

TEST_F(ApplicationStartTest, RememberedEmailAccountIsSignedIn) {
    rememberEmailSignIn("demo@cantora.test", "demo1234");
    startApplication();
    ASSERT_TRUE(mainSceneShown());
    EXPECT_TRUE(session().m_bIsLogin);
    EXPECT_FALSE(session().getAnonymous());
    EXPECT_EQ(session().getIdentity(), "demo@cantora.test");
    // A successful sign-in keeps the password, in contrast to a refused one, which empties both
    // account and password.
    EXPECT_EQ(session().m_strPassword, "demo1234");
}

TEST_F(ApplicationStartTest, WrongRememberedPasswordIsForgottenAndTheUserGoesOnAsAGuest) {
    rememberEmailSignIn("demo@cantora.test", "not-the-password");
    startApplication();
    ASSERT_TRUE(stepUntil([&] { return boxShows(Texts::kSignInFailedAsGuest); }));
    // The box appears after the fallback to guest, so these values can be checked at once, without
    // stepping further frames.
    EXPECT_EQ(session().m_strAccount, "");
    EXPECT_EQ(session().m_strPassword, "");
    EXPECT_FALSE(session().m_bIsLogin);
    EXPECT_TRUE(session().getAnonymous());
    // Thirty frames are half a second of engine time, enough to notice a client that goes on
    // without the tap.
    runFrames(30);
    EXPECT_EQ(mainLayer(), nullptr) << "nothing goes on until the user confirms";

    tapNode(boxButton(openingLayer()->connectionBox()));
    ASSERT_TRUE(mainSceneShown());
    EXPECT_EQ(session().getIdentity(), utf8(Texts::kGuest));
    EXPECT_FALSE(session().getChannelUserId().empty());
}

TEST_F(ApplicationStartTest, RefusedGuestSignInShowsTheConnectionBoxWhoseButtonLeaves) {
    // Has to be set before the start, because the guest sign-in goes out with the first frame.
    // SetUp gives the next test its identity back.
    FDeviceInfo::g_strImei = "";  // the service refuses a guest without a device identity
    startApplication();
    ASSERT_TRUE(stepUntil([&] { return boxShows(Texts::kCheckConnection); }));
    EXPECT_FALSE(openingLayer()->loadingIndicator()->isVisible());
    tapNode(boxButton(openingLayer()->connectionBox()));
    // The test host records the call and the process lives on, so frames can still be stepped
    // afterwards to look for a further request.
    EXPECT_EQ(host().callsTo("exitApplication").size(), 1u);
    runFrames(30);
    EXPECT_EQ(FHttpClient::getInstance()->getRunningRequestCount(), 0u) << "no second guest sign-in";
}

TEST_F(ApplicationStartTest, BackKeyOnTheOpeningSceneLeavesTheApplication) {
    startApplication();
    // The opening scene runs from the first step on; before it there is no layer to receive the
    // key.
    runFrames(1);
    ASSERT_NE(openingLayer(), nullptr);
    engine::Director::getInstance()->getKeypadDispatcher()->dispatchBackClicked();
    EXPECT_EQ(host().callsTo("exitApplication").size(), 1u);
}

TEST_F(ApplicationStartTest, FailedPreloadKeepsTheConnectionBoxAndNoMainScene) {
    // Set before the start so that the hot album request meets a status of 500, while the sign-in
    // before it is left to succeed.
    catalogueService().faults().apply("status", "getHotAlbum:500");
    startApplication();
    ASSERT_TRUE(stepUntil([&] { return boxShows(Texts::kCheckConnection); }));
    // These are two seconds of engine time, in which a later successful answer must neither hide
    // the box nor bring up the main scene.
    runFrames(120);  // the event list arrives meanwhile
    EXPECT_EQ(mainLayer(), nullptr);
    EXPECT_TRUE(boxShows(Texts::kCheckConnection));
    EXPECT_TRUE(dynamic_cast<engine::MenuItem*>(boxButton(openingLayer()->connectionBox()))->isEnabled());
}

// The start actions of push messages, given on the command line: the desktop host leaves them in
// the settings store before start-up. The codes come from a first run of the client.
struct PushCase {
    // Also becomes the last part of the test's name, where googletest accepts letters, digits and
    // underscores but no spaces.
    const char* name;
    // Ends in a comma and a space, as the code is appended directly: "p1, " and "radio" give "p1,
    // radio".
    const char* prefix;
    // Called with the session of the first run, once its lists are loaded, because most codes are
    // data of the service.
    std::function<std::string(DataManager&)> code;
    ContentLayer opens;
    // Called with the session of the second run, after the expected content is showing.
    std::function<void(DataManager&, const std::string& code)> check;
};

// Found by googletest through the argument's namespace; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const PushCase& push, std::ostream* out) {
    *out << push.name;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second Test base
// beside the fixture's.
class PushActionTest : public ApplicationStartTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushActionTest, GivenAtStartOpensItsScreen) {
    const PushCase& push = GetParam();
    startApplication();
    ASSERT_TRUE(mainSceneShown());
    // Copied out before the stop, since the session's lists belong to the run that is about to
    // end.
    const std::string code = push.code(session());
    ASSERT_FALSE(code.empty());
    stopApplication();

    // Left between the two runs, so the first cannot take it and the second finds it in the store
    // at start-up.
    leavePush(std::string(push.prefix) + code);
    startApplication();
    ASSERT_TRUE(mainSceneShown());
    EXPECT_EQ(stored("pushact"), "");
    EXPECT_EQ(stored("ptype"), "");
    // The main scene may run some frames before the push opens its screen, hence a second wait.
    ASSERT_TRUE(stepUntil([&] { return shownContent() == static_cast<unsigned>(push.opens); }));
    push.check(session(), code);
    EXPECT_EQ(session().getMainFunctionIndex(), -1) << "applied once";
}

INSTANTIATE_TEST_SUITE_P(
    FourPrefixes, PushActionTest,
    ::testing::Values(
        PushCase{"theme", "theme, ",
                 [](DataManager& s) {
                     // The last event is used so that its index can be told from a plain 0: with
                     // three events the code is that of index 2, and the banner must be 2 as well.
                     // The list needs at least one entry.
                     return s.getPromoEventListByIndex(s.getSizeofPromoEventList() - 1).eventCode;
                 },
                 CONTENT_ACTIVITY,
                 [](DataManager& s, const std::string&) {
                     EXPECT_EQ(s.getBannerID(), static_cast<int>(s.getSizeofPromoEventList() - 1));
                 }},
        PushCase{"vod", "vod, ", [](DataManager& s) { return s.getAlbumDataByIndex(1).albumCode; },
                 CONTENT_SEARCH_ALBUM_SHOW,
                 [](DataManager& s, const std::string&) {
                     // The state stack is kept apart from the shown content, so the screen has to
                     // be on top there too.
                     EXPECT_EQ(s.getTopOfStateStack(), static_cast<int>(CONTENT_SEARCH_ALBUM_SHOW));
                 }},
        PushCase{"p1", "p1, ", [](DataManager&) { return std::string("radio"); }, CONTENT_BILLBOARD,
                 [](DataManager& s, const std::string& code) { EXPECT_EQ(s.getBillBoardCode(), code); }},
        PushCase{"p2", "p2, ",
                 [](DataManager& s) {
                     return s.getRecommendedListByIndex(s.getSizeofRecommendedList() - 1).eventCode;
                 },
                 CONTENT_RECOMMEND,
                 [](DataManager& s, const std::string&) {
                     // With four recommendations the code comes from index 3, and the same index
                     // must be selected in the second run.
                     EXPECT_EQ(s.getRecommendIndex(), static_cast<int>(s.getSizeofRecommendedList() - 1));
                 }}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// What the host leaves in the store before the application comes back from the background.
struct ReturnCase {
    const char* name;
    // Runs after the background frames and just before the foreground callback, so that callback
    // already finds the values in the store.
    std::function<void()> leave;
    bool restarts;
};

void PrintTo(const ReturnCase& back, std::ostream* out) {
    *out << back.name;
}

class ReturnToForegroundTest : public ApplicationStartTest,
                               public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnToForegroundTest, RestartsTheSignInOnlyWhenAsked) {
    const ReturnCase& back = GetParam();
    startApplication();
    ASSERT_TRUE(mainSceneShown());
    // A weak reference lets the test see the old main scene go without keeping it alive.
    engine::WeakRef<HelloWorld> firstMainScene = mainLayer();
    PlayerUIInfo* player = session().getPlayerUIInfo();
    const size_t hotAlbums = session().getSizeofHotAlbumData();
    const size_t events = session().getSizeofPromoEventList() + session().getSizeofRecommendedList();
    // Puts an entry on the stack so that the later check for an empty one proves that the restart
    // cleared it.
    session().pushStateStack(CONTENT_BILLBOARD);

    sendToBackgroundAndBack(back.leave);
    runFrames(1);
    if (!back.restarts) {
        // One second of engine time gives an unwanted restart the chance to show before the layer
        // is compared with the first one.
        runFrames(60);
        EXPECT_EQ(mainLayer(), firstMainScene.get());
        return;
    }
    ASSERT_NE(openingLayer(), nullptr);
    EXPECT_EQ(runningScene()->getTag(), Application::kOpeningSceneTag);
    EXPECT_EQ(session().getSizeofStateStack(), 0u);
    EXPECT_EQ(session().getMainContent(), nullptr) << "the old main scene's nodes are forgotten";
    // Checked while the opening scene runs: the old main scene has to be gone before the new one
    // is built, not merely replaced by it.
    EXPECT_EQ(firstMainScene.get(), nullptr) << "one main scene at a time";
    EXPECT_EQ(stored("vcode"), "");
    EXPECT_EQ(stored("act"), "");
    ASSERT_TRUE(mainSceneShown());
    // Reads with an empty default, unlike stored(), because the link cases leave no push and the
    // key may be missing.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("pushact", ""), "")
        << "read once by the opening scene";
    EXPECT_EQ(session().getPlayerUIInfo(), player) << "the one player goes on";
    // The restart loads the lists again, so they have to be refilled and not appended to: 10
    // albums must stay 10, not become 20.
    EXPECT_EQ(session().getSizeofHotAlbumData(), hotAlbums) << "every tile once";
    EXPECT_EQ(session().getSizeofPromoEventList() + session().getSizeofRecommendedList(), events);
    // The player outlives the scene that showed it, so the new main scene has to take the same
    // node as its child.
    EXPECT_NE(player->getParent(), nullptr) << "shown by the new main scene";

    // Acted on once: the next return leaves the main scene alone.
    HelloWorld* secondMainScene = mainLayer();
    sendToBackgroundAndBack([] {});
    runFrames(60);
    EXPECT_EQ(mainLayer(), secondMainScene);
}

// A vcode, the exact word ReLogin or a push action starts the sign-in again. The comparison of act
// respects case, and a pcode or a ptype alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    LinksAndRequests, ReturnToForegroundTest,
    ::testing::Values(ReturnCase{"LaunchLink", [] { leaveLink("cantora://open?vcode=A1&pcode=P2"); }, true},
                      ReturnCase{"ReLogin", [] { leaveLink("cantora://open?act=ReLogin"); }, true},
                      ReturnCase{"PushAction", [] { leavePush("p1, radio"); }, true},
                      ReturnCase{"LowerCaseRelogin", [] { leaveLink("cantora://open?act=relogin"); }, false},
                      ReturnCase{"ProductCodeAlone", [] { leaveLink("cantora://open?pcode=P2"); }, false},
                      ReturnCase{"PushTypeAlone",
                                 [] { engine::UserDefault::getInstance()->setStringForKey("ptype", "vod"); },
                                 false},
                      ReturnCase{"Nothing", [] {}, false}),
    [](const ::testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.name); });

TEST_F(ApplicationStartTest, ReturnToForegroundNeverReplacesARunningOpeningScene) {
    startApplication();
    runFrames(1);
    OpenScene* opening = openingLayer();
    ASSERT_NE(opening, nullptr);
    // Leaves both kinds of request at once, either of which would restart a client that is showing
    // its main scene.
    sendToBackgroundAndBack([] {
        leaveLink("cantora://open?vcode=A1&act=ReLogin");
        leavePush("vod, 12345");
    });
    runFrames(1);
    EXPECT_EQ(openingLayer(), opening);
    ASSERT_TRUE(mainSceneShown());
}

TEST_F(ApplicationStartTest, RestartOverAPushedSceneLeavesOneSceneOnTheStack) {
    startApplication();
    ASSERT_TRUE(mainSceneShown());
    engine::WeakRef<HelloWorld> firstMainScene = mainLayer();
    // The main scene now lies below the running one. Replacing just the top would leave it on the
    // stack, giving a size of 2 and a live weak reference.
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    runFrames(2);
    sendToBackgroundAndBack([] { leaveLink("cantora://open?act=ReLogin"); });
    // The pushed scene has no main layer, so this wait cannot be satisfied by it and ends with a
    // main scene that is running again.
    ASSERT_TRUE(mainSceneShown());
    // Lets the change of scenes finish before the stack is counted.
    runFrames(60);
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1u);
    EXPECT_EQ(firstMainScene.get(), nullptr);
}

TEST_F(ApplicationStartTest, TheNextStartBringsThePlaybackOfTheLastRunBack) {
    startApplication();
    ASSERT_TRUE(mainSceneShown());
    // Counts down so that the list is P002, P001, P000. An order restored by sorting on the
    // product code would put P000 first and fail the check on index 0.
    for (int song = 2; song >= 0; --song) {
        NowPlayingListData entry;
        entry.productCode = "P00" + std::to_string(song);
        entry.songName = "song " + std::to_string(song);
        entry.href = "http://127.0.0.1:9/stream/" + entry.productCode + ".wav";
        session().addDataToNowPlayingList(entry);
    }
    session().setNowPlayingSongID(1);
    session().setRepeatMode(PlayerUIInfo::kRepeatOne);
    session().setPlaybackPosition(17, 40);
    runFrames(1);  // the list is written at the end of the frame that changed it
    stopApplication();

    startApplication();
    ASSERT_TRUE(mainSceneShown());
    // The second start signs in as a guest again, and that must not empty the list that was read
    // from the store.
    ASSERT_EQ(session().getSizeofNowPlayingList(), 3u) << "the opening scene's sign-in keeps the list";
    EXPECT_EQ(session().getNowPlayingListByIndex(0).productCode, "P002") << "in the order it had";
    EXPECT_EQ(session().getNowPlayingSongID(), 1);
    PlayerUIInfo* player = application().player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getRepeatMode(), PlayerUIInfo::kRepeatOne);
    EXPECT_EQ(player->getCurrentTime(), 17) << "the song is shown paused where it was";
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPaused) << "also for a guest, whose player stops on entering";
}

}  // namespace
