/*
 * Fills the new-album wall with tiles for albums fetched from the catalogue, lets their covers
 * download, and checks the result. One test measures how many transfers run at once; the other
 * looks for overlapping tiles and cut text and writes two screenshots. In both, the albums come
 * first, then buildWall creates the tiles and fills the shared column and tile lists, and
 * resumeDownloadQueue sets the waiting covers going. Conditions are polled while frames are
 * stepped, so the wall must stay in the scene during the wait.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TilesFixture.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Label.h"
#include "screens/tiles/AlbumButton.h"
#include "screens/tiles/BannerButton.h"
#include "screens/tiles/FavoriteCell.h"
#include "screens/tiles/MoveLineBar.h"
#include "screens/tiles/SingerAlbums.h"
#include "screens/tiles/WallColumn.h"
#include "session/CatalogueRecords.h"
#include "support/Screenshots.h"
#include "support/ShownText.h"

namespace {

// Where a wall position goes, as the new-album wall lays out ten albums.
struct WallSlot {
    bool large;
    int shadowClass;
    int column;  // 0 left, 1 middle, 2 right
};
// Indexed by position modulo 10: slots 0 to 2 go left, 3 to 6 to the middle, 7 to 9 right. Tile 13
// uses slot 3, a small tile in the middle column.
const WallSlot kWallSlots[10] = {{true, 1, 0},  {true, 1, 0}, {false, 1, 0}, {false, 2, 1}, {false, 2, 1},
                                 {false, 2, 1}, {true, 2, 1}, {true, 1, 2},  {true, 2, 2},  {true, 3, 2}};
// Left edges inside the 640 wide container, indexed by WallSlot::column; the right column has 640
// - 395 = 245 left.
const float kColumnX[3] = {0, 180, 395};

// Converting both corners brings in the position and scale of every parent, so boxes from
// different columns can be compared. Two corners are enough only while nothing is rotated.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    const engine::Point lowerLeft = node->convertToWorldSpace(engine::Point(0, 0));
    const engine::Point upperRight = node->convertToWorldSpace(engine::Point(size.width, size.height));
    return engine::Rect(lowerLeft.x, lowerLeft.y, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y);
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    // Neighbours may touch or intrude by up to half a unit. With a ending at 100, b starting at
    // 99.6 gives 100.1 and does not count, while b starting at 99 gives 99.5 and does.
    const float slack = 0.5f;
    return a.origin.x + slack < b.origin.x + b.size.width && b.origin.x + slack < a.origin.x + a.size.width &&
           a.origin.y + slack < b.origin.y + b.size.height && b.origin.y + slack < a.origin.y + a.size.height;
}

// Walks the tree depth first, parents before children. The pointers are borrowed, so they hold
// only while the tree stands.
void collectLabels(engine::Node* node, std::vector<engine::Label*>& labels) {
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        labels.push_back(label);
    }
    for (engine::Node* child : node->getChildren()) {
        collectLabels(child, labels);
    }
}

// Every label's text fits its box on one line, so nothing is cut off.
void expectNoClippedText(engine::Node* root) {
    std::vector<engine::Label*> labels;
    collectLabels(root, labels);
    for (engine::Label* label : labels) {
        screentest::expectTextFits(label);
    }
}

// buildWall appends to m_tiles without clearing it, so call it once per test.
class TileWallTest : public TilesFixture {
protected:
    // New albums of one language from the catalogue, without those whose cover is a GIF (the
    // test host converts nothing, so those stay placeholders).
    std::vector<AlbumData> newAlbums(size_t count) {
        // The handler gets a plain pointer; this reference keeps the reply alive while frames are
        // stepped.
        auto reply = engine::RefPtr<ApiReply>::adopt(new ApiReply());
        // Asks for five spare albums to make up for skipped GIFs: 30 wanted means 35 requested.
        // With more GIFs than that the list comes back short, which the callers' size assertions
        // catch.
        ApiMusicTaskHelper::GetSingleton()->doGetNewAlbum(
            nullptr, ApiTaskHandler(reply.get(), &ApiReply::onDone), "01", session().getChannelServiceId(),
            session().getDeviceId(), std::to_string(count + 5));
        std::vector<AlbumData> albums;
        // The outcome is read only once the reply has arrived. A timeout or failure gives an empty
        // list, because ASSERT macros cannot be used in a function that returns a value.
        if (!stepUntil([&] { return reply->arrived; }) || reply->outcome != API_STATE_SUCCESS) {
            return albums;
        }
        for (const Json::Value& item : reply->json["getNewAlbum"]) {
            if (albums.size() < count && item["Image"].asString().find(".gif") == std::string::npos) {
                AlbumData album;
                album.albumId = item["AlbumId"].asString();
                album.albumName = item["AlbumName"].asString();
                album.singerName = item["SingerName"].asString();
                albums.push_back(album);
            }
        }
        return albums;
    }

    // The new-album wall: three columns side by side in a container, its top at the title bar.
    engine::Node* buildWall(const std::vector<AlbumData>& albums) {
        // Each column is told the total number of tiles, not its own share.
        const int n = static_cast<int>(albums.size());
        m_columns[0] = engine::create<LeftView>(&LeftView::initWithCount, n);
        m_columns[1] = engine::create<MiddleView>(&MiddleView::initWithCount, n);
        m_columns[2] = engine::create<RightView>(&RightView::initWithCount, n);
        engine::Node* container = engine::Node::create();
        container->setContentSize(engine::Size(640, m_columns[0]->getContentSize().height));
        for (int c = 0; c < 3; ++c) {
            m_columns[c]->setPosition(kColumnX[c], 0);
            container->addChild(m_columns[c].get());
        }
        for (int i = 0; i < n; ++i) {
            const WallSlot& slot = kWallSlots[i % 10];
            // Creating a tile also queues its cover, which is why the queue can be counted right
            // after the wall is built. The press handlers are empty, as no test here taps a tile.
            AlbumButton* tile = engine::create<AlbumButton>(
                &AlbumButton::initWithAlbum, DownloadPic::kAlbumCover, albums[i].albumId, slot.large,
                slot.shadowClass, AlbumButton::PressHandler(), AlbumButton::PressHandler(),
                albums[i].albumName, albums[i].singerName, true, "", "");
            tile->setMenuItemTag(i);
            // No position is set here: placing the tile is left to the column.
            m_columns[slot.column]->addChild(tile);
            m_tiles.push_back(engine::RefPtr<AlbumButton>(tile));
        }
        // Nodes are placed by their lower edge, so a container 1200 high goes to -330 to have its
        // top at 870.
        container->setPosition(0, 870 - container->getContentSize().height);
        return container;
    }

    // True for an empty list as well, so it means something only after buildWall.
    bool everyCoverShown() const {
        for (const auto& tile : m_tiles) {
            if (tile->getPicture()->getShownFile().empty()) {
                return false;
            }
        }
        return true;
    }

    engine::RefPtr<WallColumn> m_columns[3];
    std::vector<engine::RefPtr<AlbumButton>> m_tiles;
};

TEST_F(TileWallTest, WallOfThirtyTilesRunsAtMostFourDownloadsAndShowsEveryCover) {
    setServiceFault("latency", "20");  // answers overlap, so the limit is what keeps them at four
    const std::vector<AlbumData> albums = newAlbums(30);
    ASSERT_EQ(albums.size(), 30u);
    scene()->addChild(buildWall(albums));
    // Counted before the queue is resumed, while each of the 30 tiles still has its one entry
    // waiting.
    EXPECT_EQ(session().getDownloadQueueSize(), 30u);

    session().resumeDownloadQueue();
    ASSERT_TRUE(stepWatching([&] { return everyCoverShown() && downloadsSettled(); }, 60));
    // The first check is the limit, the second proves it was reached: a peak of 1 would pass the
    // first and fail the second.
    EXPECT_LE(m_mostInFlight, 4u) << "more than four picture transfers at once";
    EXPECT_EQ(m_mostInFlight, 4u) << "the downloads never ran side by side";
    for (const AlbumData& album : albums) {
        EXPECT_TRUE(session().AlbumImageIsExist(album.albumId)) << album.albumId;
    }
}

TEST_F(TileWallTest, WallAndSlideBarsRenderWithoutOverlapsOrCutText) {
    const std::vector<AlbumData> albums = newAlbums(10);
    ASSERT_EQ(albums.size(), 10u);
    engine::LayerColor* background =
        engine::LayerColor::create(engine::Color4B(0x12, 0x16, 0x1F, 255), 640, 960);
    scene()->addChild(background);
    background->addChild(buildWall(albums));
    session().resumeDownloadQueue();
    ASSERT_TRUE(stepUntil([&] { return everyCoverShown() && downloadsSettled(); }, 30));
    runFrames(1);

    // Starting j after i takes each pair once and never compares a tile with itself; ten tiles
    // give 45 pairs.
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        for (size_t j = i + 1; j < m_tiles.size(); ++j) {
            EXPECT_FALSE(overlap(worldBox(m_tiles[i].get()), worldBox(m_tiles[j].get())))
                << "tiles " << i << " and " << j << " overlap";
        }
    }
    expectNoClippedText(background);
    ASSERT_TRUE(writeScreenshot(scene(), "tiles", "album-wall.png"));

    // The slide bars as the events tabs and the recommendations list use them, a banner, a
    // singer's album and a playlist tile.
    background->removeAllChildren();
    MoveLineBar* tabs =
        engine::create<MoveLineBar>(&MoveLineBar::initWithLength, 640.f, 620.f, 600.f, 20.f, true);
    tabs->setPosition(0, 800);
    // Puts the marker in place at once, so the screenshot does not catch it half way through a
    // slide.
    tabs->setToX(170);
    background->addChild(tabs);
    MoveLineBar* list =
        engine::create<MoveLineBar>(&MoveLineBar::initWithLength, 700.f, 680.f, 660.f, 20.f, false);
    list->setPosition(600, 100);
    list->setToY(400);
    background->addChild(list);
    BannerButton* banner = engine::create<BannerButton>(
        &BannerButton::initWithImage, pictureAddress("event", "E1Outside_202x202.png"), 1,
        "年末感恩回饋活動：買專輯抽演唱會門票與限量周邊", BannerButton::PressHandler());
    banner->setPosition(20, 480);
    background->addChild(banner);
    SingerAlbums* singerAlbum = engine::create<SingerAlbums>(&SingerAlbums::initWithName, albums[0].albumId,
                                                             "一個名字很長很長的專輯名稱");
    singerAlbum->setPosition(380, 640);
    background->addChild(singerAlbum);
    FavoriteCell* favorite =
        engine::create<FavoriteCell>(&FavoriteCell::initWithList, "我最愛的歌曲清單第一號", albums[1].albumId,
                                     12, 0, FavoriteCell::PressHandler());
    favorite->setPosition(20, 190);
    background->addChild(favorite);
    // The banner's picture was not among the wall's covers, so the queue is resumed again for it.
    session().resumeDownloadQueue();
    // The singer's card and the playlist tile reuse albums 0 and 1, whose covers the wall has
    // already fetched, so the wait watches the banner's picture.
    ASSERT_TRUE(
        stepUntil([&] { return !banner->getPicture()->getShownFile().empty() && downloadsSettled(); }));
    runFrames(1);
    expectNoClippedText(background);
    ASSERT_TRUE(writeScreenshot(scene(), "tiles", "slide-bars-and-cells.png"));
}

}  // namespace
