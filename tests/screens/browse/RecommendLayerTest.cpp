#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/LayerColor.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemImage.h"
#include "screens/browse/RecommendLayer.h"
#include "screens/tiles/FileNames.h"
#include "support/ContentLayerFixture.h"
#include "support/NodeSearch.h"
#include "support/Screenshots.h"
#include "texts/Texts.h"

namespace {

// The recommendations as the main scene hosts them, between its background, its title band and
// its player bar.
class RecommendLayerTest : public ContentLayerFixture<RecommendLayer, CONTENT_RECOMMEND> {
protected:
    void SetUp() override {
        ContentLayerFixture::SetUp();
        addMainSceneBackdrop();
        buildContent();
        m_mainScene->addChild(engine::LayerColor::create(engine::Color4B(0x1C, 0x22, 0x30, 255), 640, 90), 5);
        m_mainScene->getChildren().back()->setPosition(0, 870);
        runFrames(1);
    }

    // Asks the service for its events and keeps those of type "06" in the recommended list (the
    // others in the event list), skipping the codes the main scene skips.
    void loadRecommendations() {
        loadPromoEvents();
        ASSERT_GE(session().getSizeofRecommendedList(), 4u);
    }

    void showRecommendations() {
        showScreen();
        runFrames(1);
    }

    PromoEventData entry(int index) { return session().getRecommendedListByIndex(index); }

    int firstEntryOfType(const std::string& mediaType) {
        for (size_t i = 0; i < session().getSizeofRecommendedList(); ++i) {
            if (entry(static_cast<int>(i)).mediaType == mediaType) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // The centre of banner `index` on the screen, wherever the strip is scrolled.
    engine::Point bannerCentre(int index) const {
        engine::TableView* table = m_screen->getTableView();
        const float y = table->getContentSize().height - (index + 0.5f) * RecommendLayer::kCellHeight;
        return table->getContainer()->convertToWorldSpace(engine::Point(RecommendLayer::kCellWidth / 2, y));
    }

    void touchBanner(int index) {
        const engine::Point at = bannerCentre(index);
        ASSERT_GT(at.y, 220);
        ASSERT_LT(at.y, 870);
        tap(at);
        runFrames(20);  // the 0.1 s slide of the marker, then following again
    }

    enum class Button { Entry, Add, Play };
    // The buttons of the details of one kind, in order of the rows: the entry buttons carry a
    // caption, the add buttons stand at the rows' left edge, the play buttons after the names.
    std::vector<engine::MenuItemImage*> buttons(Button kind) const {
        std::vector<engine::MenuItemImage*> found;
        collect(m_screen->getDetails()->getContainer(), kind, found);
        return found;
    }
    static void collect(engine::Node* node, Button kind, std::vector<engine::MenuItemImage*>& found) {
        for (engine::Node* child : node->getChildren()) {
            if (auto* item = dynamic_cast<engine::MenuItemImage*>(child)) {
                const bool captioned =
                    item->getChildrenCount() > 0 && dynamic_cast<engine::Label*>(item->getChildren().back());
                const Button itemKind = captioned                      ? Button::Entry
                                        : item->getPositionX() < 62.0f ? Button::Add
                                                                       : Button::Play;
                if (itemKind == kind) {
                    found.push_back(item);
                }
            }
            collect(child, kind, found);
        }
    }
    engine::MenuItemImage* actionButton(const char* caption) const {
        for (engine::MenuItemImage* item : buttons(Button::Entry)) {
            if (screentest::hasLabelWithText(item, text(caption))) {
                return item;
            }
        }
        return nullptr;
    }

    // Scrolls the details until the item is inside their window, then taps it.
    void press(engine::Node* item) {
        ASSERT_NE(item, nullptr);
        engine::ScrollView* details = m_screen->getDetails();
        engine::Point at = item->getParent()->convertToWorldSpace(item->getPosition());
        const engine::Rect window = details->getViewRect();
        if (!window.containsPoint(at)) {
            const float shift = window.origin.y + window.size.height / 2 - at.y;
            details->setContentOffset(details->getContentOffset() + engine::Point(0, shift), false);
            at = item->getParent()->convertToWorldSpace(item->getPosition());
        }
        ASSERT_TRUE(window.containsPoint(at));
        tap(at);
        runFrames(2);
    }

    static std::vector<std::string> codesOf(const std::vector<EventContent>& contents,
                                            const char* mediaType) {
        std::vector<std::string> codes;
        for (const EventContent& content : contents) {
            if (content.mediaType == mediaType) {
                codes.push_back(content.productCode);
            }
        }
        return codes;
    }

    float markerY() const { return m_screen->getMarker()->getMarker()->getPositionY(); }

    void saveScreenshot(const std::string& name) {
        ASSERT_TRUE(writeScreenshot(director()->getRunningScene(), "recommend", name));
    }
};

TEST_F(RecommendLayerTest, ShowsTheServicesRecommendationsAndTheStoredEntry) {
    loadRecommendations();
    session().setRecommendIndex(1);
    showRecommendations();

    engine::TableView* table = m_screen->getTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getDataSource(), m_screen.get());
    EXPECT_EQ(m_screen->numberOfCellsInTableView(table), session().getSizeofRecommendedList());
    EXPECT_EQ(m_screen->getSelectedIndex(), 1);
    EXPECT_EQ(m_screen->getTitleLabel()->getString(), entry(1).title);
    EXPECT_TRUE(screentest::hasLabelWithText(m_screen->getDetails(), entry(1).eventText));
    EXPECT_EQ(m_screen->getContents().size(), entry(1).contents.size());
    // The banners show the entry's pictures: the first one for the selected banner.
    auto* selected = dynamic_cast<DownloadPic*>(table->cellAtIndex(1)->getChildren().front());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->getKind(), DownloadPic::kImage);
    ASSERT_TRUE(stepUntil([&] { return picturesSettled(); }));
    runFrames(1);
    // Banner 1 stands at the top of the strip, banner 0 above it out of sight.
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    int shown = 0;
    for (int i = 1; i < static_cast<int>(session().getSizeofRecommendedList()); ++i) {
        engine::TableViewCell* cell = table->cellAtIndex(i);
        const std::string& address = i == 1 ? entry(i).eventImage1 : entry(i).eventImage2;
        if (!cell || !isDecentFile(getFileName(address))) {
            continue;  // out of sight, or a picture the engine cannot show (the placeholder stays)
        }
        auto* picture = dynamic_cast<DownloadPic*>(cell->getChildren().front());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(getFileName(picture->getShownFile()), getFileName(address)) << i;
        ++shown;
    }
    EXPECT_GE(shown, 2);
    // The marker stands level with the selected banner.
    EXPECT_NEAR(
        m_screen->getMarker()->convertToWorldSpace(m_screen->getMarker()->getMarker()->getPosition()).y,
        bannerCentre(1).y, 0.5f);
}

TEST_F(RecommendLayerTest, ChoosingAnEntryMovesTheMarkerAndShowsItsSongs) {
    loadRecommendations();
    showRecommendations();
    ASSERT_EQ(m_screen->getSelectedIndex(), 0);
    const int video = firstEntryOfType("video");
    ASSERT_GT(video, 0);

    touchBanner(video);
    EXPECT_EQ(m_screen->getSelectedIndex(), video);
    EXPECT_EQ(session().getRecommendIndex(), video);
    EXPECT_EQ(m_screen->getTitleLabel()->getString(), entry(video).title);
    EXPECT_NEAR(
        m_screen->getMarker()->convertToWorldSpace(m_screen->getMarker()->getMarker()->getPosition()).y,
        bannerCentre(video).y, 0.5f);
    // Both the old and the new banner are drawn again: only the new one has the frame.
    EXPECT_EQ(m_screen->getTableView()->cellAtIndex(0)->getChildrenCount(), 1u);
    EXPECT_EQ(m_screen->getTableView()->cellAtIndex(video)->getChildrenCount(), 2u);
    // A video entry: no entry buttons, its videos named by product, no add buttons for videos.
    EXPECT_EQ(actionButton(Texts::kPlayAll), nullptr);
    EXPECT_EQ(actionButton(Texts::kCollectAll), nullptr);
    const std::vector<EventContent>& contents = entry(video).contents;
    EXPECT_EQ(buttons(Button::Play).size(), contents.size());
    EXPECT_EQ(buttons(Button::Add).size(), codesOf(contents, "audio").size());
    for (size_t r = 0; r < contents.size(); ++r) {
        const std::string& name =
            contents[r].mediaType == "video" ? contents[r].productName : contents[r].songName;
        EXPECT_TRUE(screentest::hasLabelWithText(m_screen->getDetails(), std::to_string(r + 1) + "." + name))
            << r;
    }

    // Scrolling the strip carries the marker along with the banner.
    const float before = markerY();
    engine::TableView* table = m_screen->getTableView();
    table->setContentOffset(table->getContentOffset() + engine::Point(0, 40), false);
    runFrames(1);
    EXPECT_NEAR(markerY(), before + 40, 0.5f);

    // An audio entry: the entry buttons and one add button per song.
    touchBanner(0);
    ASSERT_EQ(entry(0).mediaType, "audio");
    EXPECT_NE(actionButton(Texts::kPlayAll), nullptr);
    EXPECT_NE(actionButton(Texts::kCollectAll), nullptr);
    EXPECT_EQ(buttons(Button::Add).size(), entry(0).contents.size());
    // The details hold every row: the last one ends at the bottom of the container.
    engine::Node* container = m_screen->getDetails()->getContainer();
    const float lastRowBottom = container->getContentSize().height;
    EXPECT_GE(lastRowBottom, 60.0f * static_cast<float>(entry(0).contents.size()) + 80);
    for (engine::MenuItemImage* play : buttons(Button::Play)) {
        EXPECT_GE(play->getPositionY() - play->getContentSize().height / 2, 0.0f);
    }
}

TEST_F(RecommendLayerTest, PlayOneAndPlayAllReachTheHostAndTheNowPlayingListInOrder) {
    loadRecommendations();
    showRecommendations();
    const std::vector<EventContent> songs = entry(0).contents;
    ASSERT_GE(songs.size(), 3u);
    const std::vector<std::string> codes = codesOf(songs, "audio");

    // A row's play button: the entry's songs go first, the touched one plays.
    press(buttons(Button::Play).at(2));
    EXPECT_EQ(nowPlayingCodes(), codes);
    EXPECT_EQ(session().getNowPlayingSongID(), 2);
    ASSERT_EQ(playedAddresses().size(), 1u);
    EXPECT_EQ(playedAddresses().back(), songs[2].href);
    EXPECT_TRUE(started().back().audio);
    EXPECT_EQ(session().getNowPlayingListByIndex(2).albumCode, songs[2].albumCode);

    // Play all after another entry's songs: this entry's songs come back to the head in order.
    const int other = firstEntryOfType("audio") == 0 ? 2 : 0;
    ASSERT_EQ(entry(other).mediaType, "audio");
    touchBanner(other);
    press(actionButton(Texts::kPlayAll));
    touchBanner(0);
    press(actionButton(Texts::kPlayAll));
    const std::vector<std::string> list = nowPlayingCodes();
    ASSERT_GE(list.size(), codes.size());
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + codes.size()), codes);
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
    EXPECT_EQ(playedAddresses().back(), songs[0].href);
    EXPECT_EQ(playedAddresses().size(), 3u);
}

TEST_F(RecommendLayerTest, AVideoRowPlaysTheVideoWithoutTouchingTheNowPlayingList) {
    loadRecommendations();
    session().setRecommendIndex(firstEntryOfType("video"));
    showRecommendations();
    const std::vector<EventContent>& contents = m_screen->getContents();
    size_t videoRow = 0;
    while (videoRow < contents.size() && contents[videoRow].mediaType != "video") {
        ++videoRow;
    }
    ASSERT_LT(videoRow, contents.size());
    const std::string href = contents[videoRow].href;
    press(buttons(Button::Play).at(videoRow));
    EXPECT_EQ(session().getSizeofNowPlayingList(), 0u);
    ASSERT_EQ(playedAddresses(), std::vector<std::string>{href});
    EXPECT_FALSE(started().back().audio);
}

TEST_F(RecommendLayerTest, CollectAllAddsTheEntrysSongsToAPlaylistOfTheSignedInUser) {
    signInAsDemoUser();
    loadRecommendations();
    // An entry whose type says songs but which holds a video too: only the songs are sent.
    PromoEventData mixed = entry(0);
    const int video = firstEntryOfType("video");
    for (const EventContent& item : entry(video).contents) {
        if (item.mediaType == "video") {
            mixed.contents.insert(mixed.contents.begin() + 1, item);
            break;
        }
    }
    ASSERT_EQ(mixed.mediaType, "audio");
    session().clearRecommendedList();
    session().addDataToRecommendedList(mixed);
    showRecommendations();

    press(actionButton(Texts::kCollectAll));
    runFrames(2);
    AddToSongListScene* addScene = pushedAddScene();
    ASSERT_NE(addScene, nullptr);
    EXPECT_FALSE(m_signInBox->isVisible());
    EXPECT_EQ(session().getAddTitle(), text(Texts::kAddRecommendSongsTitle));
    EXPECT_EQ(session().getInitPlayListName(), mixed.title);
    ASSERT_TRUE(stepUntil([&] { return !addScene->loadingLayer()->isVisible(); }));
    ASSERT_FALSE(addScene->playlistIds().empty());
    const std::string playlist = addScene->playlistIds().front();

    addToFirstPlaylist();  // the default playlist
    EXPECT_EQ(session().getAddMessage(), mixed.title + text(Texts::kAddedSuffix));

    EXPECT_EQ(serviceSongsOf(playlist), codesOf(mixed.contents, "audio"));
}

TEST_F(RecommendLayerTest, AGuestGetsTheSignInBoxInsteadOfThePlaylists) {
    loadRecommendations();
    showRecommendations();
    struct Case {
        const char* what;
        std::function<engine::Node*()> button;
    };
    const std::vector<Case> cases = {
        {"collect all", [&] { return actionButton(Texts::kCollectAll); }},
        {"add one", [&] { return buttons(Button::Add).at(0); }},
    };
    for (const Case& c : cases) {
        m_signInBox->setVisible(false);
        press(c.button());
        EXPECT_TRUE(m_signInBox->isVisible()) << c.what;
        EXPECT_EQ(director()->getRunningScene(), m_mainScene) << c.what;
    }
}

TEST_F(RecommendLayerTest, PressesOutsideTheContentBandOrTheDetailsWindowPressNothing) {
    loadRecommendations();
    showRecommendations();
    // The first row's play button, scrolled down under the player bar.
    engine::MenuItemImage* play = buttons(Button::Play).at(0);
    engine::ScrollView* details = m_screen->getDetails();
    const auto placeAt = [&](float worldY) {
        const float y = play->getParent()->convertToWorldSpace(play->getPosition()).y;
        details->setContentOffset(details->getContentOffset() + engine::Point(0, worldY - y), false);
        return play->getParent()->convertToWorldSpace(play->getPosition());
    };
    for (float y : {120.0f, 800.0f}) {  // under the player bar; between the window and the title bar
        const engine::Point at = placeAt(y);
        tap(at);
        runFrames(2);
        EXPECT_TRUE(playedAddresses().empty()) << y;
    }
    tap(placeAt(400));
    runFrames(2);
    EXPECT_EQ(playedAddresses().size(), 1u);
}

TEST_F(RecommendLayerTest, AStoredIndexPastTheListIsClampedAndTheListIsReadOnEveryEntry) {
    loadRecommendations();
    const int last = static_cast<int>(session().getSizeofRecommendedList()) - 1;
    session().setRecommendIndex(last + 5);
    showRecommendations();
    EXPECT_EQ(m_screen->getSelectedIndex(), last);
    EXPECT_EQ(session().getRecommendIndex(), last);
    EXPECT_EQ(m_screen->getTitleLabel()->getString(), entry(last).title);
    ASSERT_NE(m_screen->getTableView()->cellAtIndex(last), nullptr);
    EXPECT_EQ(m_screen->getTableView()->cellAtIndex(last)->getChildrenCount(), 2u);
    EXPECT_TRUE(m_screen->getMarker()->isVisible());

    // Away, the list shrinks (another sign-in), and back: the strip and the entry follow it.
    showOtherScreen();
    PromoEventData first = entry(0);
    session().clearRecommendedList();
    session().addDataToRecommendedList(first);
    showRecommendations();
    EXPECT_EQ(m_screen->numberOfCellsInTableView(m_screen->getTableView()), 1u);
    EXPECT_EQ(m_screen->getSelectedIndex(), 0);
    EXPECT_EQ(m_screen->getTitleLabel()->getString(), first.title);
    EXPECT_EQ(m_screen->getTableView()->cellAtIndex(1), nullptr);
}

TEST_F(RecommendLayerTest, AnEmptyListShowsAnEmptyScreen) {
    loadRecommendations();
    showRecommendations();
    showOtherScreen();
    session().clearRecommendedList();
    showRecommendations();
    EXPECT_EQ(m_screen->getSelectedIndex(), -1);
    EXPECT_EQ(m_screen->getTableView()->cellAtIndex(0), nullptr);
    EXPECT_FALSE(m_screen->getMarker()->isVisible());
    EXPECT_EQ(m_screen->getTitleLabel()->getString(), "");
    EXPECT_TRUE(m_screen->getContents().empty());
    EXPECT_TRUE(m_screen->getDetails()->getContainer()->getChildren().empty());
    tap(engine::Point(100, 700));
    runFrames(20);
    EXPECT_TRUE(playedAddresses().empty());
    saveScreenshot("empty.png");
}

TEST_F(RecommendLayerTest, LeavingDropsTheWaitingPictureDownloads) {
    loadRecommendations();
    showRecommendations();
    EXPECT_TRUE(session().getIsReady());
    // A picture still waiting for its turn when the screen goes.
    engine::RefPtr<DownloadPic> waiting = engine::create<DownloadPic>(
        &DownloadPic::initImage, static_cast<int>(DownloadPic::kImage), entry(0).eventImage3,
        engine::Size(100, 100), std::string("cd-pic09.png"), std::string());
    ASSERT_NE(waiting, nullptr);
    ASSERT_GT(session().getDownloadQueueSize(), 0u);
    session().showMainContent(CONTENT_NEW_ALBUM);
    EXPECT_EQ(session().getDownloadQueueSize(), 0u);
    EXPECT_FALSE(session().getIsReady());
}

// Screenshots at the design size, with the service's pictures downloaded.
TEST_F(RecommendLayerTest, RendersTheSongAndVideoEntries) {
    loadRecommendations();
    showRecommendations();
    ASSERT_TRUE(stepUntil([&] { return picturesSettled(); }));
    runFrames(1);
    saveScreenshot("songs.png");

    touchBanner(firstEntryOfType("video"));
    ASSERT_TRUE(stepUntil([&] { return picturesSettled(); }));
    runFrames(1);
    saveScreenshot("videos.png");

    showOtherScreen();
    session().setRecommendIndex(static_cast<int>(session().getSizeofRecommendedList()) - 1);
    showRecommendations();
    ASSERT_TRUE(stepUntil([&] { return picturesSettled(); }));
    runFrames(1);
    saveScreenshot("last-entry.png");
}

}  // namespace
