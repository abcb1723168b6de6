#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemSprite.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "host/FDeviceInfo.h"
#include "screens/browse/RecommendLayer.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/FileNames.h"
#include "screens/main/PromoEvents.h"
#include "support/NodeSearch.h"
#include "support/ScreenFixture.h"
#include "support/Screenshots.h"
#include "texts/Texts.h"

namespace {


std::string text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

// The arrangement the main scene gives its content layers: the nine layers in the multiplexer
// (the recommendations at 3), the player bar and the sign-in box, registered in the session.
class RecommendLayerTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        mainScene = scene();
        mainScene->addChild(engine::LayerColor::create(engine::Color4B(0x12, 0x16, 0x1F, 255), 640, 960));
        std::vector<engine::Layer*> layers;
        for (int i = 0; i < CONTENT_LAYER_COUNT; ++i) {
            if (i == CONTENT_RECOMMEND) {
                recommend = engine::create<RecommendLayer>(&RecommendLayer::init);
                ASSERT_NE(recommend, nullptr);
                layers.push_back(recommend.get());
            } else {
                layers.push_back(engine::Layer::create());
            }
        }
        content = engine::LayerMultiplex::create(layers);
        mainScene->addChild(content.get(), 4);
        session().setMainContent(content.get());
        session().pushStateStack(0);
        session().setNowContent(CONTENT_NEW_ALBUM);

        mainScene->addChild(engine::LayerColor::create(engine::Color4B(0x1C, 0x22, 0x30, 255), 640, 190), 5);
        mainScene->addChild(engine::LayerColor::create(engine::Color4B(0x1C, 0x22, 0x30, 255), 640, 90), 5);
        mainScene->getChildren().back()->setPosition(0, 870);

        signInBox = addSignInBox(mainScene);
        ASSERT_NE(signInBox, nullptr);
        runFrames(1);
    }

    // Asks the service for its events and keeps those of type "06" in the recommended list (the
    // others in the event list), skipping the codes the main scene skips.
    void loadRecommendations() {
        Json::Value answer = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetPromoEvent(
                nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(), "1606", "",
                "ap");
        });
        PromoEvents::fillSessionLists(answer, session());  // as the main scene reads it
        ASSERT_GE(session().getSizeofRecommendedList(), 4u);
    }

    void showRecommendations() {
        session().pushStateStack(CONTENT_RECOMMEND);
        session().showMainContent(CONTENT_RECOMMEND);
        runFrames(2);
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
        engine::TableView* table = recommend->getTableView();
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
        collect(recommend->getDetails()->getContainer(), kind, found);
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
        engine::ScrollView* details = recommend->getDetails();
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

    std::vector<std::string> nowPlayingCodes() {
        std::vector<std::string> codes;
        for (size_t index = 0; index < session().getSizeofNowPlayingList(); ++index) {
            codes.push_back(session().getNowPlayingListByIndex(index).productCode);
        }
        return codes;
    }
    std::vector<std::string> playedAddresses() {
        std::vector<std::string> addresses;
        for (const auto& played : host().callsTo("setMediaPlayerDataSource")) {
            addresses.push_back(played.args.at(0).asString());
        }
        return addresses;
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

    float markerY() const { return recommend->getMarker()->getMarker()->getPositionY(); }

    bool downloadsDone() {
        return DownloadPic::m_iNowDownloadPicCount == 0 && session().getDownloadQueueSize() == 0;
    }

    void saveScreenshot(const std::string& name) {
        ASSERT_TRUE(writeScreenshot(director()->getRunningScene(), "recommend", name));
    }

    engine::Scene* mainScene = nullptr;
    engine::RefPtr<RecommendLayer> recommend;
    engine::RefPtr<engine::LayerMultiplex> content;
    engine::RefPtr<CustomPopUpBox> signInBox;
};

TEST_F(RecommendLayerTest, ShowsTheServicesRecommendationsAndTheStoredEntry) {
    signInAsGuest();
    loadRecommendations();
    session().setRecommendIndex(1);
    showRecommendations();

    engine::TableView* table = recommend->getTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getDataSource(), recommend.get());
    EXPECT_EQ(recommend->numberOfCellsInTableView(table), session().getSizeofRecommendedList());
    EXPECT_EQ(recommend->getSelectedIndex(), 1);
    EXPECT_EQ(recommend->getTitleLabel()->getString(), entry(1).title);
    EXPECT_TRUE(screentest::hasLabelWithText(recommend->getDetails(), entry(1).eventText));
    EXPECT_EQ(recommend->getContents().size(), entry(1).contents.size());
    // The banners show the entry's pictures: the first one for the selected banner.
    auto* selected = dynamic_cast<DownloadPic*>(table->cellAtIndex(1)->getChildren().front());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->getKind(), DownloadPic::kImage);
    ASSERT_TRUE(stepUntil([&] { return downloadsDone(); }));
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
        recommend->getMarker()->convertToWorldSpace(recommend->getMarker()->getMarker()->getPosition()).y,
        bannerCentre(1).y, 0.5f);
}

TEST_F(RecommendLayerTest, ChoosingAnEntryMovesTheMarkerAndShowsItsSongs) {
    signInAsGuest();
    loadRecommendations();
    showRecommendations();
    ASSERT_EQ(recommend->getSelectedIndex(), 0);
    const int video = firstEntryOfType("video");
    ASSERT_GT(video, 0);

    touchBanner(video);
    EXPECT_EQ(recommend->getSelectedIndex(), video);
    EXPECT_EQ(session().getRecommendIndex(), video);
    EXPECT_EQ(recommend->getTitleLabel()->getString(), entry(video).title);
    EXPECT_NEAR(
        recommend->getMarker()->convertToWorldSpace(recommend->getMarker()->getMarker()->getPosition()).y,
        bannerCentre(video).y, 0.5f);
    // Both the old and the new banner are drawn again: only the new one has the frame.
    EXPECT_EQ(recommend->getTableView()->cellAtIndex(0)->getChildrenCount(), 1u);
    EXPECT_EQ(recommend->getTableView()->cellAtIndex(video)->getChildrenCount(), 2u);
    // A video entry: no entry buttons, its videos named by product, no add buttons for videos.
    EXPECT_EQ(actionButton(Texts::kPlayAll), nullptr);
    EXPECT_EQ(actionButton(Texts::kCollectAll), nullptr);
    const std::vector<EventContent>& contents = entry(video).contents;
    EXPECT_EQ(buttons(Button::Play).size(), contents.size());
    EXPECT_EQ(buttons(Button::Add).size(), codesOf(contents, "audio").size());
    for (size_t r = 0; r < contents.size(); ++r) {
        const std::string& name =
            contents[r].mediaType == "video" ? contents[r].productName : contents[r].songName;
        EXPECT_TRUE(screentest::hasLabelWithText(recommend->getDetails(), std::to_string(r + 1) + "." + name))
            << r;
    }

    // Scrolling the strip carries the marker along with the banner.
    const float before = markerY();
    engine::TableView* table = recommend->getTableView();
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
    engine::Node* container = recommend->getDetails()->getContainer();
    const float lastRowBottom = container->getContentSize().height;
    EXPECT_GE(lastRowBottom, 60.0f * static_cast<float>(entry(0).contents.size()) + 80);
    for (engine::MenuItemImage* play : buttons(Button::Play)) {
        EXPECT_GE(play->getPositionY() - play->getContentSize().height / 2, 0.0f);
    }
}

TEST_F(RecommendLayerTest, PlayOneAndPlayAllReachTheHostAndTheNowPlayingListInOrder) {
    signInAsGuest();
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
    EXPECT_TRUE(host().callsTo("setMediaPlayerDataSource").back().args.at(1).asBool());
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
    signInAsGuest();
    loadRecommendations();
    session().setRecommendIndex(firstEntryOfType("video"));
    showRecommendations();
    const std::vector<EventContent>& contents = recommend->getContents();
    size_t videoRow = 0;
    while (videoRow < contents.size() && contents[videoRow].mediaType != "video") {
        ++videoRow;
    }
    ASSERT_LT(videoRow, contents.size());
    const std::string href = contents[videoRow].href;
    press(buttons(Button::Play).at(videoRow));
    EXPECT_EQ(session().getSizeofNowPlayingList(), 0u);
    ASSERT_EQ(playedAddresses(), std::vector<std::string>{href});
    EXPECT_FALSE(host().callsTo("setMediaPlayerDataSource").back().args.at(1).asBool());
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
    auto* addScene = dynamic_cast<AddToSongListScene*>(director()->getRunningScene()->getChildren().front());
    ASSERT_NE(addScene, nullptr);
    EXPECT_FALSE(signInBox->isVisible());
    EXPECT_EQ(session().getAddTitle(), text(Texts::kAddRecommendSongsTitle));
    EXPECT_EQ(session().getInitPlayListName(), mixed.title);
    ASSERT_TRUE(stepUntil([&] { return !addScene->loadingLayer()->isVisible(); }));
    ASSERT_FALSE(addScene->playlistIds().empty());
    const std::string playlist = addScene->playlistIds().front();

    // The first playlist row (the default playlist).
    engine::Node* list = addScene->getChildByTag(AddToSongListScene::kListTag);
    ASSERT_NE(list, nullptr);
    std::vector<engine::Node*> pending{list};
    engine::MenuItem* row = nullptr;
    while (!pending.empty() && !row) {
        engine::Node* node = pending.back();
        pending.pop_back();
        row = dynamic_cast<engine::MenuItem*>(node);
        for (engine::Node* child : node->getChildren()) {
            pending.push_back(child);
        }
    }
    ASSERT_NE(row, nullptr);
    tap(row->getParent()->convertToWorldSpace(row->getPosition()));
    ASSERT_TRUE(stepUntil([&] { return director()->getRunningScene() == mainScene; }));
    EXPECT_EQ(session().getAddMessage(), mixed.title + text(Texts::kAddedSuffix));

    Json::Value answer = call([&](const ApiTaskHandler& handler) {
        ApiMusicTaskHelper::GetSingleton()->doGetMyPlayList(nullptr, handler, session().getChannelServiceId(),
                                                            session().getChannelUserId(),
                                                            session().getDeviceId(), playlist, "ap");
    });
    std::vector<std::string> stored;
    for (const Json::Value& song : answer["getMyPlayList"]) {
        stored.push_back(song["ProductCode"].asString());
    }
    EXPECT_EQ(stored, codesOf(mixed.contents, "audio"));
}

TEST_F(RecommendLayerTest, AGuestGetsTheSignInBoxInsteadOfThePlaylists) {
    signInAsGuest();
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
        signInBox->setVisible(false);
        press(c.button());
        EXPECT_TRUE(signInBox->isVisible()) << c.what;
        EXPECT_EQ(director()->getRunningScene(), mainScene) << c.what;
    }
}

TEST_F(RecommendLayerTest, PressesOutsideTheContentBandOrTheDetailsWindowPressNothing) {
    signInAsGuest();
    loadRecommendations();
    showRecommendations();
    // The first row's play button, scrolled down under the player bar.
    engine::MenuItemImage* play = buttons(Button::Play).at(0);
    engine::ScrollView* details = recommend->getDetails();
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
    signInAsGuest();
    loadRecommendations();
    const int last = static_cast<int>(session().getSizeofRecommendedList()) - 1;
    session().setRecommendIndex(last + 5);
    showRecommendations();
    EXPECT_EQ(recommend->getSelectedIndex(), last);
    EXPECT_EQ(session().getRecommendIndex(), last);
    EXPECT_EQ(recommend->getTitleLabel()->getString(), entry(last).title);
    ASSERT_NE(recommend->getTableView()->cellAtIndex(last), nullptr);
    EXPECT_EQ(recommend->getTableView()->cellAtIndex(last)->getChildrenCount(), 2u);
    EXPECT_TRUE(recommend->getMarker()->isVisible());

    // Away, the list shrinks (another sign-in), and back: the strip and the entry follow it.
    session().showMainContent(CONTENT_NEW_ALBUM);
    runFrames(1);
    PromoEventData first = entry(0);
    session().clearRecommendedList();
    session().addDataToRecommendedList(first);
    showRecommendations();
    EXPECT_EQ(recommend->numberOfCellsInTableView(recommend->getTableView()), 1u);
    EXPECT_EQ(recommend->getSelectedIndex(), 0);
    EXPECT_EQ(recommend->getTitleLabel()->getString(), first.title);
    EXPECT_EQ(recommend->getTableView()->cellAtIndex(1), nullptr);
}

TEST_F(RecommendLayerTest, AnEmptyListShowsAnEmptyScreen) {
    signInAsGuest();
    loadRecommendations();
    showRecommendations();
    session().showMainContent(CONTENT_NEW_ALBUM);
    runFrames(1);
    session().clearRecommendedList();
    showRecommendations();
    EXPECT_EQ(recommend->getSelectedIndex(), -1);
    EXPECT_EQ(recommend->getTableView()->cellAtIndex(0), nullptr);
    EXPECT_FALSE(recommend->getMarker()->isVisible());
    EXPECT_EQ(recommend->getTitleLabel()->getString(), "");
    EXPECT_TRUE(recommend->getContents().empty());
    EXPECT_TRUE(recommend->getDetails()->getContainer()->getChildren().empty());
    tap(engine::Point(100, 700));
    runFrames(20);
    EXPECT_TRUE(playedAddresses().empty());
    saveScreenshot("empty.png");
}

TEST_F(RecommendLayerTest, LeavingDropsTheWaitingPictureDownloads) {
    signInAsGuest();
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
    signInAsGuest();
    loadRecommendations();
    showRecommendations();
    ASSERT_TRUE(stepUntil([&] { return downloadsDone(); }));
    runFrames(1);
    saveScreenshot("songs.png");

    touchBanner(firstEntryOfType("video"));
    ASSERT_TRUE(stepUntil([&] { return downloadsDone(); }));
    runFrames(1);
    saveScreenshot("videos.png");

    session().showMainContent(CONTENT_NEW_ALBUM);
    runFrames(1);
    session().setRecommendIndex(static_cast<int>(session().getSizeofRecommendedList()) - 1);
    showRecommendations();
    ASSERT_TRUE(stepUntil([&] { return downloadsDone(); }));
    runFrames(1);
    saveScreenshot("last-entry.png");
}

}  // namespace
