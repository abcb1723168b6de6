/*
 * Plays a user adding songs to a playlist, from opening the scene to the result card, against a
 * service whose state can be read back. Helpers open the scene, press its controls and wait for it
 * to close; the outcome is then checked both in the session, which carries the result message and
 * flags to other screens, and in the service's own playlists. Tests prepare playlists by calling
 * the service directly, so the scene learns of them through its own list request. Faults are
 * switched on around single steps to make one chosen request fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "host/FDeviceInfo.h"
#include "screens/library/AddResultMessageLayer.h"
#include "screens/library/AddToSongListScene.h"
#include "support/NodeSearch.h"
#include "support/ScreenFixture.h"
#include "support/Screenshots.h"
#include "texts/Texts.h"

namespace {

// Touch points in the 640 by 960 space of the screen. The tests press these controls by place, so
// moving one in the layout means changing its point here.
const engine::Point kEditBoxCentre(204, 746);
const engine::Point kCompleteButtonCentre(492, 746);
const engine::Point kCancelCentre(48, 922);

// The shared texts are held in another encoding than the UTF-8 literals of this file, so they are
// converted before they are compared or joined.
std::string text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

class AddToSongListSceneTest : public ScreenFixture {
protected:
    // Signing in comes before the songs are fetched. The scene running now is kept, because
    // sceneIsOpen tells an open scene by its being a different one.
    void SetUp() override {
        ScreenFixture::SetUp();
        signInAsDemoUser();
        mainScene = scene();
        productCodes = songsOfHotAlbums(3);
        ASSERT_EQ(productCodes.size(), 3u);
    }

    // Bypasses the scene, so the playlist exists at the service while the session and the scene
    // know nothing of it yet.
    void createThroughService(const std::string& name) {
        Json::Value answer = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doNewMultiPlayList(
                nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(), name, "");
        });
        ASSERT_EQ(answer["newMultiPlayList"].asString(), "SUCCESS");
    }

    void addThroughService(const std::vector<std::string>& codes, const std::string& playlistId) {
        Json::Value answer = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doAddMyPlayList(
                nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(),
                productList(codes), playlistId);
        });
        ASSERT_EQ(answer["status"].asString(), "SUCCESS");
    }

    // Joins codes into one value that repeats the request parameter: {"A", "B"} gives
    // "A&products=B". The first code stands bare because the caller's parameter name precedes it.
    // The list must not be empty, as front() is read at once.
    static std::string productList(const std::vector<std::string>& codes) {
        std::string list = codes.front();
        for (size_t i = 1; i < codes.size(); ++i) {
            list += "&products=" + codes[i];
        }
        return list;
    }

    // Opens the scene for the songs of `productCodes`, as an album's "collect" button does.
    void pushScene(const std::string& initialName, const std::string& title) {
        ASSERT_TRUE(AddToSongListScene::openFor({initialName, productList(productCodes), initialName, title},
                                                session().getSampleBox()));
        // The new scene has to become the running one before its first child can be looked up.
        runFrames(2);
        addScene = dynamic_cast<AddToSongListScene*>(director()->getRunningScene()->getChildren().front());
        ASSERT_NE(addScene, nullptr);
    }
    // Opens the scene and waits until the playlists are listed.
    void openScene(const std::string& initialName = "專輯名稱") {
        // A fatal failure in a helper ends only that helper, so it is checked here; otherwise the
        // next line could use a null addScene.
        ASSERT_NO_FATAL_FAILURE(pushScene(initialName, text(Texts::kAddAlbumTitle)));
        // The loading layer is visible while the list request is under way, so its disappearance
        // marks the point where rows can be read.
        ASSERT_TRUE(stepUntil([&] { return !addScene->loadingLayer()->isVisible(); }));
    }
    // Opens the scene while its list request fails and waits for the message.
    void openSceneUntilMessage() {
        ASSERT_NO_FATAL_FAILURE(pushScene("名稱", "title"));
        ASSERT_TRUE(stepUntil([&] { return addScene->messageBox() != nullptr; }));
    }

    bool sceneIsOpen() const { return director()->getRunningScene() != mainScene; }

    // Once this returns true addScene no longer points to a living scene; read the session or the
    // service, or open the scene again, before using it.
    bool waitUntilClosed() {
        return stepUntil([&] { return !sceneIsOpen(); });
    }

    // Types a name into the new-playlist field through the host's text input and presses the
    // button beside it.
    void createWithName(const std::string& name) {
        // The tap makes the field the active one, which the typing helper writes into, so the
        // order of tap, text and button is fixed. The comparison stops the helper if some other
        // field, or none, became active.
        tap(kEditBoxCentre);
        engine::EditBox* box = engine::EditBox::activeEditBox();
        ASSERT_EQ(box, addScene->editBox());
        typeIntoActiveBox(name);
        tap(kCompleteButtonCentre);
    }

    // Searches the tree afresh on each call, because the rows can be rebuilt when the list
    // changes. Gives null when there is no list or the index is past its end, which callers have
    // to check.
    engine::MenuItem* row(size_t index) const {
        engine::Node* list = addScene->getChildByTag(AddToSongListScene::kListTag);
        if (!list) {
            return nullptr;
        }
        std::vector<engine::MenuItem*> rows;
        collectRows(list, rows);
        return index < rows.size() ? rows[index] : nullptr;
    }

    // Gathers menu items in the order of the tree. It does not look inside an item, so each row
    // counts once, and row(i) can be matched with the i-th playlist.
    static void collectRows(engine::Node* node, std::vector<engine::MenuItem*>& rows) {
        for (engine::Node* child : node->getChildren()) {
            if (auto* item = dynamic_cast<engine::MenuItem*>(child)) {
                rows.push_back(item);
            } else {
                collectRows(child, rows);
            }
        }
    }

    void tapRow(size_t index) {
        engine::MenuItem* item = row(index);
        ASSERT_NE(item, nullptr);
        tap(item->getParent()->convertToWorldSpace(item->getPosition()));
    }

    // Returns the scene's ids and names and, on the way, checks that each row displays its name.
    // Comparing the result with servicePlaylists therefore covers the data and the picture
    // together. A row that does not match is reported but does not stop the loop.
    std::vector<Playlist> shownPlaylists() const {
        std::vector<Playlist> lists;
        for (size_t i = 0; i < addScene->playlistIds().size(); ++i) {
            lists.push_back({addScene->playlistIds()[i], addScene->playlistNames()[i]});
            engine::MenuItem* item = row(i);
            EXPECT_TRUE(item && screentest::hasLabelWithText(item, addScene->playlistNames()[i])) << i;
        }
        return lists;
    }

    // Also false when no box is open, so it can be used without a check beforehand.
    bool messageShows(const std::string& message) const {
        return addScene->messageBox() && screentest::hasLabelWithText(addScene->messageBox(), message);
    }

    // Presses the box's button and requires the box to be gone, so that the steps after it reach
    // the scene below and a later wait for a message cannot be met by this one.
    void closeMessage() {
        auto* box = dynamic_cast<CustomPopUpBox*>(addScene->messageBox());
        ASSERT_NE(box, nullptr);
        const engine::Node* okItem = box->getButtonMenu()->getChildren().front();
        tap(okItem->getParent()->convertToWorldSpace(okItem->getPosition()));
        ASSERT_EQ(addScene->messageBox(), nullptr);
    }

    void saveScreenshot(const std::string& name) {
        ASSERT_TRUE(writeScreenshot(director()->getRunningScene(), "", name));
    }

    engine::Scene* mainScene = nullptr;
    AddToSongListScene* addScene = nullptr;  // owned by the running scene while it is open
    // The songs that pushScene opens the scene with; a test may replace them before opening.
    std::vector<std::string> productCodes;
};

TEST_F(AddToSongListSceneTest, AddsToANewPlaylistThenReportsTheSameSongsAsAddedAgain) {
    openScene();
    EXPECT_FALSE(logContains("a required layout node is missing"));
    for (const char* caption : {"加入歌單", "新增歌單", "加入既有歌單", "建立並加入"}) {
        EXPECT_TRUE(screentest::hasLabelWithText(addScene, caption)) << caption;
    }
    EXPECT_EQ(addScene->editBox()->getText(), "專輯名稱");
    EXPECT_EQ(addScene->editBox()->getFontColor(), engine::Color3B(166, 166, 166));
    EXPECT_EQ(shownPlaylists(), servicePlaylists());
    ASSERT_EQ(addScene->playlistIds().size(), 1u);  // the default playlist

    // Creating a playlist also adds the songs to it, in one go: the scene closes by itself and the
    // message names the playlist that was entered.
    createWithName("通勤歌單");
    ASSERT_TRUE(waitUntilClosed());
    EXPECT_TRUE(session().getAddSongList());
    EXPECT_EQ(session().getAddMessage(), "通勤歌單" + text(Texts::kAddedSuffix));
    EXPECT_TRUE(session().getAdjustFavorite());
    const std::vector<Playlist> lists = servicePlaylists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].name, "通勤歌單");
    EXPECT_EQ(serviceSongsOf(lists[1].id), productCodes);
    EXPECT_TRUE(serviceSongsOf(lists[0].id).empty());
    // The session is handed the newly made playlist alone, not the default one as well.
    ASSERT_EQ(session().getSizeofMultiPlayList(), 1u);
    EXPECT_EQ(session().getMultiPlayListByIndex(0).playListId, lists[1].id);

    // Cleared so that the second pass has to raise both flags itself.
    session().setAddSongList(false);
    session().setAdjustFavorite(false);
    openScene();
    EXPECT_EQ(shownPlaylists(), lists);
    tapRow(1);
    ASSERT_TRUE(waitUntilClosed());
    // Adding to a listed row names the album in the message, not the playlist. The songs were
    // there already, yet the result is the same as for a first adding, and the list does not grow.
    EXPECT_EQ(session().getAddMessage(), "專輯名稱" + text(Texts::kAddedSuffix));
    EXPECT_TRUE(session().getAddSongList());
    EXPECT_TRUE(session().getAdjustFavorite());
    EXPECT_EQ(serviceSongsOf(lists[1].id), productCodes);
}

TEST_F(AddToSongListSceneTest, EveryAnswerOfTheAddIsReportedAsItsResultText) {
    // A playlist with room for three more songs beside the empty default one.
    createThroughService("幾乎滿了");
    // The default playlist comes first, so the one just created is at index 1.
    const std::string almostFull = servicePlaylists()[1].id;
    const std::vector<std::string> songs = songsOfHotAlbums(201);
    ASSERT_EQ(songs.size(), 201u);
    // Of 201 songs the first four are held back for the cases and the other 197 go in, which
    // leaves room for three up to 200.
    addThroughService(std::vector<std::string>(songs.begin() + 4, songs.end()), almostFull);
    ASSERT_EQ(serviceSongsOf(almostFull).size(), 197u);

    struct AddCase {
        const char* name;
        std::vector<std::string> products;
        size_t row;
        std::string result;
        bool adjustsFavorite;
    };
    const std::string prefix = "專輯名稱";
    // The rows share one playlist and run in order. Four songs would make 197 + 4 = 201 and are
    // refused; two then make 199; the last case repeats one of those and changes nothing. The
    // unknown song goes to the default playlist together with a known one.
    const AddCase cases[] = {
        {"unknown song", {songs[0], "P-NOT-THERE"}, 0, prefix + text(Texts::kProcessFailedSuffix), false},
        {"past the list's size",
         {songs[0], songs[1], songs[2], songs[3]},
         1,
         text(Texts::kLimitReached),
         false},
        {"added", {songs[0], songs[1]}, 1, prefix + text(Texts::kAddedSuffix), true},
        {"already there", {songs[0]}, 1, prefix + text(Texts::kAddedSuffix), true},
    };
    for (const AddCase& add : cases) {
        SCOPED_TRACE(add.name);
        session().setAdjustFavorite(false);
        session().setAddSongList(false);
        productCodes = add.products;
        openScene(prefix);
        tapRow(add.row);
        ASSERT_TRUE(waitUntilClosed());
        EXPECT_EQ(session().getAddMessage(), add.result);
        // The message is due for a refusal as well, so this flag is raised in every case, while
        // the favourites flag follows success.
        EXPECT_TRUE(session().getAddSongList());
        EXPECT_EQ(session().getAdjustFavorite(), add.adjustsFavorite);
    }
    // 197 + 2 = 199, so the refused request for four songs did not add the three that would have
    // fitted. The default playlist is still empty, so the known song beside the unknown one was
    // not added either.
    EXPECT_EQ(serviceSongsOf(almostFull).size(), 199u);
    EXPECT_TRUE(serviceSongsOf(servicePlaylists()[0].id).empty());
}

TEST_F(AddToSongListSceneTest, PastThePlaylistLimitNothingIsCreatedAndTheLimitIsReported) {
    // Nine playlists together with the default one make ten, which is the limit.
    for (int i = 1; i < 10; ++i) {
        createThroughService("歌單" + std::to_string(i));
    }
    const std::vector<Playlist> before = servicePlaylists();
    ASSERT_EQ(before.size(), 10u);
    openScene();
    EXPECT_EQ(shownPlaylists(), before);
    createWithName("第十一個");
    // The scene closes although nothing was made; the refusal is passed on as the result message
    // instead of being shown in a box.
    ASSERT_TRUE(waitUntilClosed());
    EXPECT_EQ(session().getAddMessage(), text(Texts::kPlaylistLimitReached));
    EXPECT_TRUE(session().getAddSongList());
    EXPECT_EQ(servicePlaylists(), before);
    EXPECT_EQ(session().getSizeofMultiPlayList(), 0u);
}

TEST_F(AddToSongListSceneTest, NamesAreCheckedBeforeAnythingIsSent) {
    createThroughService("已有的");
    openScene();
    // An empty name is ignored silently: no message, no request, and the scene stays.
    createWithName("");
    runFrames(2);
    EXPECT_TRUE(sceneIsOpen());
    EXPECT_EQ(addScene->messageBox(), nullptr);
    EXPECT_FALSE(addScene->loadingLayer()->isVisible());

    // The scene knows this name from the list it loaded, so it can refuse it by itself. The hidden
    // loading layer shows that no request went out.
    createWithName("已有的");
    runFrames(2);
    EXPECT_TRUE(messageShows(text(Texts::kListExists)));
    EXPECT_FALSE(addScene->loadingLayer()->isVisible());
    saveScreenshot("add-to-playlist-message.png");
    closeMessage();
    EXPECT_EQ(servicePlaylists().size(), 2u);

    tap(kCancelCentre);
    ASSERT_TRUE(waitUntilClosed());
    // Leaving by cancel is not a result, so no message is left for the result card.
    EXPECT_FALSE(session().getAddSongList());
}

TEST_F(AddToSongListSceneTest, AGuestIsAskedToSignInInstead) {
    session().setAnonymous(true);
    // The box must be in place before openFor runs, since openFor shows it to a guest instead of
    // opening the scene.
    const engine::RefPtr<CustomPopUpBox> signInBox = addSignInBox(scene());
    ASSERT_NE(signInBox, nullptr);

    EXPECT_FALSE(AddToSongListScene::openFor({"名稱", productCodes[0], "歌名", text(Texts::kAddSongTitle)},
                                             session().getSampleBox()));
    // A scene pushed by mistake would need a frame to become the running one, so frames are run
    // before looking.
    runFrames(2);
    EXPECT_FALSE(sceneIsOpen());
    EXPECT_TRUE(signInBox->isVisible());
    // The songs of the refused attempt are not left behind in the session.
    EXPECT_TRUE(session().getAddProductCode().empty());
}

// Every request of the scene, failing in each way the service can fail: the connection message,
// and the scene stays open and works once the service is back.
TEST_F(AddToSongListSceneTest, ServiceFaultsShowTheConnectionMessageAndLeaveTheSceneUsable) {
    struct FaultCase {
        const char* fault;
        const char* operation;  // the catalogue act that fails
    };
    const std::string connectionFailed = text(Texts::kConnectionFailedPopup);
    // Three faults on three requests make nine rounds, each ending with the scene closed so that
    // the next can open its own.
    for (const char* fault : {"status", "malformed", "drop"}) {
        for (const char* operation : {"MultiPlayList", "newMultiPlayList", "AddMyPlaylist"}) {
            SCOPED_TRACE(std::string(fault) + " " + operation);
            // A status fault takes the code after a colon, as in "AddMyPlaylist:503"; the other
            // faults take the operation alone.
            const std::string value =
                std::string(fault) == "status" ? std::string(operation) + ":503" : operation;
            setServiceFault(fault, value);
            // The list is requested on opening, so its fault must be active before that. For the
            // other two requests the opening has to succeed first: the fault is lifted, the scene
            // loads, and the fault is set again.
            if (std::string(operation) == "MultiPlayList") {
                ASSERT_NO_FATAL_FAILURE(openSceneUntilMessage());
            } else {
                setServiceFault("reset", "1");
                openScene();
                setServiceFault(fault, value);
                // The fault is part of the name, so no two rounds ask for the same playlist, which
                // could be refused as existing already.
                if (std::string(operation) == "newMultiPlayList") {
                    createWithName("新的" + std::string(fault));
                } else {
                    tapRow(0);
                }
                ASSERT_TRUE(stepUntil([&] { return addScene->messageBox() != nullptr; }));
            }
            EXPECT_TRUE(messageShows(connectionFailed));
            EXPECT_FALSE(addScene->loadingLayer()->isVisible());
            EXPECT_TRUE(sceneIsOpen());
            // The fault has to be lifted before the scene is shown again, or the new list request
            // could fail too.
            setServiceFault("reset", "1");
            closeMessage();

            // Usable again: hiding and showing the scene loads the list, cancel leaves it.
            addScene->setVisible(false);
            addScene->setVisible(true);
            ASSERT_TRUE(stepUntil([&] { return !addScene->loadingLayer()->isVisible(); }));
            EXPECT_EQ(shownPlaylists(), servicePlaylists());
            tap(kCancelCentre);
            ASSERT_TRUE(waitUntilClosed());
        }
    }
}

// The list could not be loaded before the creation: every playlist of the answer is new to the
// scene, and only the name entered tells which one was made. The songs never go elsewhere.
TEST_F(AddToSongListSceneTest, WithoutTheEarlierListTheNewPlaylistIsFoundByItsName) {
    // The fault is in force only while the scene opens; the creation that follows meets a working
    // service but a scene that has no list to compare with.
    setServiceFault("status", "MultiPlayList:503");
    ASSERT_NO_FATAL_FAILURE(openSceneUntilMessage());
    setServiceFault("reset", "1");
    closeMessage();

    createWithName("路上聽");
    ASSERT_TRUE(waitUntilClosed());
    EXPECT_EQ(session().getAddMessage(), "路上聽" + text(Texts::kAddedSuffix));
    const std::vector<Playlist> lists = servicePlaylists();
    // Both playlists are unknown to the scene at this point. Picking the first unknown one would
    // have put the songs into the default playlist.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_TRUE(serviceSongsOf(lists[0].id).empty());  // the default playlist
    EXPECT_EQ(serviceSongsOf(lists[1].id), productCodes);
    ASSERT_EQ(session().getSizeofMultiPlayList(), 1u);
    EXPECT_EQ(session().getMultiPlayListByIndex(0).listName, "路上聽");
}

TEST_F(AddToSongListSceneTest, WithoutTheEarlierListARefusedNameAddsNothingAnywhere) {
    createThroughService("已有的");
    setServiceFault("status", "MultiPlayList:503");
    // With no list loaded the scene cannot notice the existing name by itself, so the request does
    // go out and it is the service that refuses.
    ASSERT_NO_FATAL_FAILURE(openSceneUntilMessage());
    setServiceFault("reset", "1");
    closeMessage();

    createWithName("已有的");  // the service refuses a second playlist of that name
    ASSERT_TRUE(waitUntilClosed());
    EXPECT_EQ(session().getAddMessage(), text(Texts::kAddPlaylistFailed));
    EXPECT_EQ(session().getSizeofMultiPlayList(), 0u);
    EXPECT_FALSE(session().getAdjustFavorite());
    // A playlist of the entered name does exist here, and it must not be mistaken for a new one:
    // no songs may reach it or the default one.
    for (const Playlist& list : servicePlaylists()) {
        EXPECT_TRUE(serviceSongsOf(list.id).empty()) << list.name;
    }
}

// The playlist was made but the songs could not be added: it is listed at once, so that the user
// can add to it instead of being told that it cannot be made again.
TEST_F(AddToSongListSceneTest, AMadePlaylistIsShownEvenWhenAddingToItFails) {
    openScene();
    // Set after the opening and limited to the add request, so the playlist is made and just the
    // second step fails.
    setServiceFault("status", "AddMyPlaylist:503");
    createWithName("晚上聽");
    ASSERT_TRUE(stepUntil([&] { return addScene->messageBox() != nullptr; }));
    setServiceFault("reset", "1");
    closeMessage();
    EXPECT_TRUE(sceneIsOpen());
    const std::vector<Playlist> lists = servicePlaylists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(shownPlaylists(), lists);
    // The playlists have changed even though no song was added, so the flag and the session's
    // entry are already set while the scene is still open.
    EXPECT_TRUE(session().getAdjustFavorite());
    ASSERT_EQ(session().getSizeofMultiPlayList(), 1u);

    tapRow(1);
    ASSERT_TRUE(waitUntilClosed());
    // Within the same opening the entered name stays in use for the message, even though the songs
    // are now added by tapping the row.
    EXPECT_EQ(session().getAddMessage(), "晚上聽" + text(Texts::kAddedSuffix));
    EXPECT_EQ(serviceSongsOf(lists[1].id), productCodes);
}

TEST_F(AddToSongListSceneTest, RowsAreRoundedAtTheEndsAndAlternateBetween) {
    // Three playlists and the default one give four rows, enough to have a first, a last and two
    // different ones between.
    for (const char* name : {"二", "三", "四"}) {
        createThroughService(name);
    }
    openScene();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // The first and last rows have pictures of their own, and the two between alternate, starting
    // with "input03w.png".
    const char* expected[] = {"input02b.png", "input03w.png", "input03b.png", "input04w.png"};
    for (size_t i = 0; i < 4; ++i) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(row(i));
        ASSERT_NE(item, nullptr) << i;
        auto* picture = dynamic_cast<engine::Sprite*>(item->getNormalImage());
        ASSERT_NE(picture, nullptr) << i;
        // The cache gives the same texture for the same file name, so comparing pointers tells
        // which picture a row uses.
        EXPECT_EQ(picture->getTexture(), textures->addImage(expected[i])) << i;
    }
    saveScreenshot("add-to-playlist.png");
}

TEST_F(AddToSongListSceneTest, TheResultCardShowsTheResultAndFadesOut) {
    auto card = engine::RefPtr<AddResultMessageLayer>(
        engine::create<AddResultMessageLayer>(&AddResultMessageLayer::init));
    ASSERT_NE(card, nullptr);
    scene()->addChild(card.get(), 10);
    // With no result waiting in the session the card reports false and has nothing to show.
    EXPECT_FALSE(card->showPendingResult(1.5f));

    openScene();
    createWithName("通勤歌單");
    ASSERT_TRUE(waitUntilClosed());
    // Showing the result also takes it: the flag is cleared, so the same result is not shown a
    // second time.
    EXPECT_TRUE(card->showPendingResult(1.5f));
    EXPECT_FALSE(session().getAddSongList());
    EXPECT_EQ(card->getTitleLabel()->getString(), text(Texts::kAddAlbumTitle));
    EXPECT_EQ(card->getMessageLabel()->getString(), "通勤歌單" + text(Texts::kAddedSuffix));
    EXPECT_EQ(card->getMessageLabel()->getDisplayedOpacity(), 255);
    runFrames(20);
    // A dark layer placed behind the card, for the saved picture; the checks do not depend on it.
    auto* background = engine::LayerColor::create(engine::Color4B(0x12, 0x16, 0x1F, 255), 640, 960);
    scene()->addChild(background, -1);
    saveScreenshot("add-result-card.png");
    // Enough further frames for the 1.5 given above and the fade to run out; both labels must end
    // fully transparent.
    runFrames(100);
    EXPECT_EQ(card->getMessageLabel()->getDisplayedOpacity(), 0);
    EXPECT_EQ(card->getTitleLabel()->getDisplayedOpacity(), 0);
}

}  // namespace
