/*
 * Checks each tile widget by itself: its measurements, the picture it asks for, its text, its
 * fading and where a tap ends up. Handlers lead to one shared Presses object, which notes the tag
 * of the pressed node, so a test sees both which handler ran and for which tile. Widgets that are
 * tapped or animated are first added to the scene, and time is then moved on by hand in small
 * steps. Checks of pure layout read the widget straight after it is created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TilesFixture.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TextMeasure.h"
#include "screens/tiles/AlbumButton.h"
#include "screens/tiles/BannerButton.h"
#include "screens/tiles/FavoriteCell.h"
#include "screens/tiles/MoveLineBar.h"
#include "screens/tiles/SingerAlbums.h"
#include "screens/tiles/TileStyle.h"
#include "tests/support/TestPictures.h"

namespace {

// Records which buttons were pressed, by their tags.
struct Presses : engine::Ref {
    // The cast is unchecked, so a sender must be a node, and its tag must be set before the tap.
    void onTile(engine::Ref* sender) { tiles.push_back(static_cast<engine::Node*>(sender)->getTag()); }
    void onPlay(engine::Ref* sender) { plays.push_back(static_cast<engine::Node*>(sender)->getTag()); }
    // Presses stay in order and repeats are kept, so {7, 7} means tile 7 was pressed twice.
    std::vector<int> tiles;
    std::vector<int> plays;
};

class TileWidgetsTest : public TilesFixture {
protected:
    // Tile presses go to onTile and play presses to onPlay, so the two lists tell them apart. The
    // singer's name is fixed, and the test of long names relies on it.
    AlbumButton* albumTile(int kind, const std::string& image, bool large,
                           const std::string& name = "雨中的回憶", const std::string& singerCode = "") {
        return engine::create<AlbumButton>(&AlbumButton::initWithAlbum, kind, image, large, 1,
                                           AlbumButton::PressHandler(m_presses.get(), &Presses::onTile),
                                           AlbumButton::PressHandler(m_presses.get(), &Presses::onPlay), name,
                                           "余穎芳", true, "extra", singerCode);
    }

    // Taps are given in world coordinates, so the centre is converted through all parents; take it
    // after the node has been placed.
    engine::Point worldCentreOf(const engine::Node* node) const {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    }

    // The handlers get a plain pointer to this object. Each test has its own fixture, so the lists
    // start empty.
    engine::RefPtr<Presses> m_presses = engine::RefPtr<Presses>::adopt(new Presses());
};

TEST_F(TileWidgetsTest, AlbumTileFramesItsPictureAboveNameAndSinger) {
    struct SizeCase {
        bool large;
        float frame;
        float picture;
    };
    for (const SizeCase& c : {SizeCase{true, 226, 212}, SizeCase{false, 129, 119}}) {
        AlbumButton* tile = albumTile(DownloadPic::kAlbumCover, "20001", c.large);
        const engine::Size size = tile->getContentSize();
        EXPECT_FLOAT_EQ(size.width, c.frame);
        EXPECT_GT(size.height, c.frame + 40) << "room for the name and the singer";
        // The picture is centred in a square as wide as the tile, at its top. For the large tile
        // that is 113 from the left and 113 below the top.
        EXPECT_EQ(tile->getTileItem()->getPosition(), engine::Point(c.frame / 2, size.height - c.frame / 2));
        EXPECT_EQ(tile->getTileItem()->getContentSize(), engine::Size(c.picture, c.picture));
        EXPECT_EQ(tile->getPicture()->getContentSize(), engine::Size(c.picture, c.picture));
        const engine::Point icon = tile->getPlayItem()->getPosition();
        // The icon sits by the picture's lower right corner, 15 in and 10 up. Large tile: x = 113
        // + 106 - 15 = 204; small tile: 64.5 + 59.5 - 15 = 109.
        EXPECT_FLOAT_EQ(icon.x, c.frame / 2 + c.picture / 2 - 15);
        EXPECT_FLOAT_EQ(icon.y, size.height - c.frame / 2 - c.picture / 2 + 10);
        EXPECT_EQ(tile->getExtra(), "extra");
    }
}

TEST_F(TileWidgetsTest, AlbumTileKindSaysWhatItsImageIs) {
    struct KindCase {
        int tileKind;
        int pictureKind;
    };
    // A tile kind is not a picture kind: 0 and 2 both lead to an album cover, so the two
    // numberings must not be mixed.
    const KindCase cases[] = {{0, DownloadPic::kAlbumCover},
                              {2, DownloadPic::kAlbumCover},
                              {1, DownloadPic::kImage},
                              {3, DownloadPic::kSingerImage}};
    for (const KindCase& c : cases) {
        AlbumButton* tile = albumTile(c.tileKind, "anything", true);
        EXPECT_EQ(tile->getPicture()->getKind(), c.pictureKind) << "tile kind " << c.tileKind;
    }

    // Kind 2 looks its cover up by album code, kind 3 asks for the singer it was given.
    const std::string path = writable() + "known.png";
    testsupport::writeSolidPng(path, 20, 20, 0.5, 0.5, 0.5);
    // The cover has to be registered before the tile is created, because the check below reads the
    // shown file without stepping a frame.
    session().addDataToAlbumImage("A0020002", path);
    EXPECT_EQ(albumTile(2, "A0020002", false)->getPicture()->getShownFile(), path);

    // This tile is never added to the scene, so the reference has to keep it alive through the
    // frames stepped while waiting.
    engine::RefPtr<AlbumButton> singer(
        albumTile(3, pictureAddress("singer", "nowhere_1x1.jpg"), true, "歌手", "S010001"));
    // Drops what the earlier tiles of this test queued, so the wait below concerns the singer's
    // picture.
    session().clearDownloadQueue();
    singer->getPicture()->startDownLoad("");
    ASSERT_TRUE(
        stepUntil([&] { return !singer->getPicture()->getShownFile().empty() && downloadsSettled(); }));
    // The address given names another file, so finding the singer's code in the shown file proves
    // that the code chose the picture.
    EXPECT_NE(singer->getPicture()->getShownFile().find("S010001"), std::string::npos);
}

TEST_F(TileWidgetsTest, LongNamesAreShortenedToTheTileWidth) {
    const std::string longName = "一個名字非常非常長而且永遠寫不完的專輯名稱";
    for (bool large : {true, false}) {
        AlbumButton* tile = albumTile(DownloadPic::kAlbumCover, "20001", large, longName);
        std::vector<const engine::Label*> labels;
        // Only direct children are searched, and their order matters: the name comes first, the
        // singer second.
        for (const engine::Node* child : tile->getChildren()) {
            if (const auto* label = dynamic_cast<const engine::Label*>(child)) {
                labels.push_back(label);
            }
        }
        ASSERT_EQ(labels.size(), 2u);
        // The limit is the width of the picture, not the wider frame of 226 or 129.
        const float width = large ? 212 : 119;
        EXPECT_NE(labels[0]->getString(), longName);
        EXPECT_NE(labels[0]->getString().find(engine::TextMeasure::kEllipsis), std::string::npos);
        // Measured in the tile's font and size; if those change in the tile, they must change here
        // too.
        EXPECT_LE(engine::TextMeasure::widthOf(labels[0]->getString(), "Helvetica", 26), width);
        EXPECT_EQ(labels[1]->getString(), "余穎芳");
    }
}

TEST_F(TileWidgetsTest, PlayIconTakesTouchesOnlyWhileFullyShown) {
    AlbumButton* tile = albumTile(DownloadPic::kAlbumCover, "20001", true);
    tile->setMenuItemTag(7);
    tile->setPosition(100, 300);
    scene()->addChild(tile);
    runFrames(1);
    engine::MenuItem* play = tile->getPlayItem();
    // Taken once and reused, as the tile does not move during the test.
    const engine::Point onIcon = worldCentreOf(play);

    tap(onIcon);
    EXPECT_EQ(m_presses->plays, std::vector<int>{7});
    EXPECT_TRUE(m_presses->tiles.empty());

    tile->showButton(false);
    // The fade is checked part way through and again after 0.2 seconds more, when it must have
    // ended.
    director()->step(0.15f);
    EXPECT_GT(play->getOpacity(), 0);
    EXPECT_LT(play->getOpacity(), 255);
    tap(onIcon);  // half faded: the touch goes through to the tile below
    director()->step(0.2f);
    EXPECT_EQ(play->getOpacity(), 0);
    tap(onIcon);
    EXPECT_EQ(m_presses->plays, std::vector<int>{7});
    // Two taps reached the tile: the one during the fade and the one after it.
    EXPECT_EQ(m_presses->tiles, (std::vector<int>{7, 7}));

    tile->showButton(true);
    director()->step(0.35f);
    EXPECT_EQ(play->getOpacity(), 255);
    tap(onIcon);
    EXPECT_EQ(m_presses->plays, (std::vector<int>{7, 7}));

    tile->setTarget(AlbumButton::PressHandler(m_presses.get(), &Presses::onPlay));
    // The centre lies 91 left of the icon and 96 above it. Both handlers now add to plays, so a
    // tap on the icon would prove nothing about the tile's new handler.
    tap(worldCentreOf(tile->getTileItem()));
    EXPECT_EQ(m_presses->plays, (std::vector<int>{7, 7, 7})) << "the new tile handler took the press";
}

TEST_F(TileWidgetsTest, BannerShowsItsPictureAndTitleCentred) {
    BannerButton* banner = engine::create<BannerButton>(
        &BannerButton::initWithImage, pictureAddress("event", "E2Outside_202x202.png"), 1,
        "年末感恩回饋活動：買專輯抽演唱會門票與限量周邊",
        BannerButton::PressHandler(m_presses.get(), &Presses::onTile));
    // The tag is set on the banner but read from the pressed item, so the banner has to pass it
    // on.
    banner->setMenuItemTag(3);
    EXPECT_FLOAT_EQ(banner->getContentSize().width, 226);
    EXPECT_EQ(banner->getItem()->getContentSize(), engine::Size(202, 202));
    EXPECT_EQ(banner->getPicture()->getKind(), DownloadPic::kImage);
    scene()->addChild(banner);
    runFrames(1);
    tap(worldCentreOf(banner->getItem()));
    EXPECT_EQ(m_presses->tiles, std::vector<int>{3});
}

TEST_F(TileWidgetsTest, SingerAlbumCardHoldsTheCoverAndTheName) {
    SingerAlbums* card = engine::create<SingerAlbums>(&SingerAlbums::initWithName, "20001", "雨中的回憶");
    // With the anchor at (0, 0) this position is the picture's lower left corner, not its centre.
    EXPECT_EQ(card->getPicture()->getPosition(), engine::Point(10, 8));
    EXPECT_EQ(card->getPicture()->getAnchorPoint(), engine::Point(0, 0));
    EXPECT_EQ(card->getPicture()->getContentSize(), engine::Size(129, 129));
    EXPECT_EQ(card->getNameLabel()->getString(), "雨中的回憶");
    // The name hangs 20 below the card's lower edge, outside its content size, so whoever places a
    // card must leave room there.
    EXPECT_EQ(card->getNameLabel()->getPosition(), engine::Point(card->getContentSize().width / 2, -20));
    card->setOpacity(90);
    // The opacity has to reach the image inside the download widget, hence the two getPicture
    // calls.
    EXPECT_EQ(card->getPicture()->getPicture()->getOpacity(), 90);
    EXPECT_EQ(card->getNameLabel()->getOpacity(), 90);
}

TEST_F(TileWidgetsTest, PlaylistTileRenamesThroughItsEditBox) {
    // 12 is the number shown as "/12", and 4 is the tag that a press reports.
    FavoriteCell* cell =
        engine::create<FavoriteCell>(&FavoriteCell::initWithList, "我的最愛", "20001", 12, 4,
                                     FavoriteCell::PressHandler(m_presses.get(), &Presses::onTile));
    cell->setPosition(100, 300);
    scene()->addChild(cell);
    runFrames(1);
    EXPECT_EQ(cell->getContentSize(), engine::Size(359, 230));
    EXPECT_EQ(cell->getCountLabel()->getString(), "/12");
    EXPECT_EQ(cell->getNameLabel()->getString(), "我的最愛");
    engine::EditBox* box = cell->getEditBox();
    ASSERT_NE(box, nullptr);
    // The box already holds the name but stays hidden and disabled, so ordinary taps go to the
    // tile until changeName is called.
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->getText(), "我的最愛");

    tap(engine::Point(300, 480));
    EXPECT_EQ(m_presses->tiles, std::vector<int>{4});

    // Points are in world coordinates and the whole tile counts. At (100, 300) with size 359 by
    // 230 it spans 100 to 459 and 300 to 530, so the four points lie just inside or just outside.
    EXPECT_TRUE(cell->isTouchEditBox(engine::Point(101, 301)));
    EXPECT_TRUE(cell->isTouchEditBox(engine::Point(458, 529)));
    EXPECT_FALSE(cell->isTouchEditBox(engine::Point(99, 400)));
    EXPECT_FALSE(cell->isTouchEditBox(engine::Point(300, 531)));

    cell->changeName();
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(engine::EditBox::activeEditBox(), box);
    // The active box is reached through a static call, so it is closed here rather than left
    // active.
    box->close();

    cell->setListName("新名字");
    EXPECT_EQ(cell->getNameLabel()->getString(), "新名字");
    cell->setOpacity(100);
    EXPECT_EQ(cell->getCountLabel()->getOpacity(), 100);
    // The box shows fading through its font colour, which must return to exactly kText at full
    // opacity.
    EXPECT_NE(box->getFontColor(), TileStyle::kText);
    cell->setOpacity(255);
    EXPECT_EQ(box->getFontColor(), TileStyle::kText);
}

TEST_F(TileWidgetsTest, SlideBarShowsAWindowOfItsLengthAndSlidesItsMarker) {
    // The third and fourth numbers are the window's length and its start: 600 from 20 for the
    // tabs, 660 from 20 for the list. The flag picks a horizontal bar.
    MoveLineBar* tabs =
        engine::create<MoveLineBar>(&MoveLineBar::initWithLength, 640.f, 620.f, 600.f, 20.f, true);
    MoveLineBar* list =
        engine::create<MoveLineBar>(&MoveLineBar::initWithLength, 700.f, 680.f, 660.f, 20.f, false);
    EXPECT_EQ(tabs->getContentSize(), engine::Size(640, 18));
    EXPECT_EQ(list->getContentSize(), engine::Size(20, 700));
    engine::Rect window;
    ASSERT_TRUE(tabs->clippingRect(window));
    EXPECT_EQ(window, engine::Rect(20, 0, 600, 18));
    ASSERT_TRUE(list->clippingRect(window));
    EXPECT_EQ(window, engine::Rect(0, 20, 20, 660));
    // These are the starting places, before any move; the list's marker starts at x 20 and is at
    // 18 after moveToY.
    EXPECT_EQ(tabs->getMarker()->getPosition(), engine::Point(300, 0));
    EXPECT_EQ(list->getMarker()->getPosition(), engine::Point(20, 200));

    scene()->addChild(tabs);
    scene()->addChild(list);
    tabs->moveToX(450);
    list->moveToY(500);
    // At 0.05 seconds the marker must be on its way, and at 0.11 it must have arrived.
    director()->step(0.05f);
    EXPECT_GT(tabs->getMarker()->getPositionX(), 300);
    EXPECT_LT(tabs->getMarker()->getPositionX(), 450);
    director()->step(0.06f);
    EXPECT_EQ(tabs->getMarker()->getPosition(), engine::Point(450, 0));
    EXPECT_EQ(list->getMarker()->getPosition(), engine::Point(18, 500));
    // Unlike the moves above, these take effect at once, so no step is needed before reading the
    // position.
    tabs->setToX(120);
    list->setToY(90);
    EXPECT_FLOAT_EQ(tabs->getMarker()->getPositionX(), 120);
    EXPECT_FLOAT_EQ(list->getMarker()->getPositionY(), 90);

    tabs->setOpacity(60);
    EXPECT_EQ(tabs->getMarker()->getOpacity(), 60);
    // The marker is made of child nodes, so its own opacity is not enough: each child must follow.
    for (engine::Node* line : tabs->getMarker()->getChildren()) {
        EXPECT_EQ(line->getOpacity(), 60);
    }
}

}  // namespace
