/*
 * Shows one album at a time as a cover tile, two labels and a scrolling list of songs. init()
 * finds the layout's nodes and adds the table; loadData() then copies the session's songs and
 * replaces the tile and the texts, so it has to follow a successful init(). The table asks this
 * class for its rows, AlbumSongRows fills them, and the buttons act on the same copied songs, so a
 * row's number, its text and what it plays agree.
 */
#include "screens/library/SearchAlbumShowContent.h"

#include "engine/textures/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TableViewCell.h"
#include "screens/library/AlbumSongRows.h"
#include "screens/library/SearchLayer.h"
#include "screens/tiles/AlbumButton.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/TileStyle.h"
#include "session/DataManager.h"
#include "texts/Texts.h"

namespace {

const engine::Size kTableSize(380, 500);
const engine::Point kTablePosition(252, 190);
const engine::Size kRowSize(380, AlbumSongRows::kRowHeight);
const engine::Point kTilePosition(19, 850);
const engine::Size kFrameSize(224, 254);
constexpr float kFrameRise = 27;  // the frame's top stands this far above the tile's
constexpr float kNameWidth = 220;
constexpr float kTitleWidth = 333;
constexpr int kAlbumNameSize = 28;
constexpr int kSingerNameSize = 35;

// The marker may stand at any position in the key. Every other string, an empty one included,
// counts as an album code.
bool isAddress(const std::string& imageKey) {
    return imageKey.find("http://") != std::string::npos;
}

}  // namespace

bool SearchAlbumShowContent::init() {
    if (!engine::Layer::init() || !buildLayout("SearchLayerResult.xml")) {
        return false;
    }
    // The single & makes every lookup run even after one has failed, so all six members are tried
    // before init() gives up.
    const bool found = REQUIRE_NODE(m_albumName, "theAlbumName") &
                       REQUIRE_NODE(m_singerName, "theSingerName") & REQUIRE_NODE(m_goBack, "goback") &
                       REQUIRE_NODE(m_collectAll, "collectAll") & REQUIRE_NODE(m_playAll, "playAll") &
                       REQUIRE_NODE(m_cdFrame, "cdFrame");
    if (!found) {
        return false;
    }
    for (engine::Node* node :
         {static_cast<engine::Node*>(m_albumName), static_cast<engine::Node*>(m_singerName),
          static_cast<engine::Node*>(m_goBack), static_cast<engine::Node*>(m_collectAll),
          static_cast<engine::Node*>(m_playAll)}) {
        AlbumSongRows::scaleByDevice(node);
    }
    AlbumSongRows::caption(m_playAll, Texts::kPlayAll);
    AlbumSongRows::caption(m_collectAll, Texts::kCollectAll);
    // The back button stands in the title bar, outside the content band: it answers every press,
    // like the search screen's.
    m_goBack->setHandler(engine::Handler<engine::Ref*>(this, &SearchAlbumShowContent::goBackCallback));
    const engine::Point adjust = TileStyle::adjust();
    const engine::Size frame = m_cdFrame->getContentSize();
    m_cdFrame->setAnchorPoint(engine::Point(0, 1));
    m_cdFrame->setPosition(kTilePosition.x, kTilePosition.y + kFrameRise * adjust.y);
    // The frame is stretched to a fixed size, 224 by 254 before the device adjustment, whatever
    // the picture measures. A frame without a size keeps its scale, as the division would have no
    // valid result.
    if (frame.width > 0 && frame.height > 0) {
        m_cdFrame->setScaleX(kFrameSize.width * adjust.x / frame.width);
        m_cdFrame->setScaleY(kFrameSize.height * adjust.y / frame.height);
    }

    m_table = engine::TableView::create(this, kTableSize);
    m_table->setDirection(engine::ScrollViewDirection::Vertical);
    m_table->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_table->setDelegate(this);
    m_table->setPosition(kTablePosition);
    addChild(m_table.get());
    return true;
}

void SearchAlbumShowContent::loadData(const std::string& imageKey, const std::string& albumName,
                                      const std::string& singerName) {
    DataManager* session = DataManager::GetSingleton();
    // The page keeps its own copy, so the rows and buttons stay consistent when the session's list
    // is cleared for the next album. The table has to be reloaded after the copy, since it counts
    // and draws from m_songs, and the offset is set last because it depends on the new content
    // height.
    m_songs.clear();
    for (size_t i = 0; i < session->getSizeofSearchAlbumShowSong(); ++i) {
        m_songs.push_back(session->getSearchAlbumShowSongByIndex(i));
    }
    m_table->reloadData();
    m_table->setContentOffset(m_table->minContainerOffset());

    // The old tile goes first: albumTile() finds the tile by this tag, and two children with it
    // would make the result ambiguous.
    removeChildByTag(kTileTag, true);
    // An album code finds the cover through the catalogue; an address is the cover's file itself.
    const int kind = isAddress(imageKey) ? DownloadPic::kImage : DownloadPic::kImageNoHolder;
    AlbumButton* tile = engine::create<AlbumButton>(
        &AlbumButton::initWithAlbum, kind, imageKey, true, 1, AlbumButton::PressHandler(),
        AlbumButton::PressHandler(), albumName, singerName, false, std::string(), std::string());
    if (tile) {
        tile->ignoreAnchorPointForPosition(false);
        tile->setAnchorPoint(engine::Point(0, 1));
        tile->setPosition(kTilePosition);
        tile->setTag(kTileTag);
        addChild(tile, 1);
    }
    // The names are cut to a width that follows the device adjustment, each measured at its own
    // font size, so a long name does not run out of the title area.
    const float width = kTitleWidth * TileStyle::adjust().x;
    m_albumName->setString(TileStyle::shortened(albumName, width, kAlbumNameSize));
    m_singerName->setString(TileStyle::shortened(singerName, width, kSingerNameSize));
    if (session->getDownloadQueueSize() > 0) {
        DownloadPic::pumpDownloadQueue();
    }
}

AlbumButton* SearchAlbumShowContent::albumTile() const {
    return dynamic_cast<AlbumButton*>(getChildByTag(kTileTag));
}

void SearchAlbumShowContent::onExit() {
    // Downloads still queued are dropped when the page leaves the stage. The search screen is not
    // hurt by this, as it parks its own queue in its onExit() and puts it back on entering.
    DataManager::GetSingleton()->clearDownloadQueue();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    ScreenLayer::onExit();
}

void SearchAlbumShowContent::OnClick(engine::Ref* sender) {
    if (!sender || !acceptsPress()) {
        return;
    }
    if (sender == m_playAll) {
        AlbumSongRows::playFrom(m_songs, 0);
    } else if (sender == m_collectAll) {
        AlbumSongRows::addAll(m_songs, Texts::kAddAlbumTitle);
    }
}

void SearchAlbumShowContent::goBackCallback(engine::Ref*) {
    DataManager* session = DataManager::GetSingleton();
    // Like the main back key: the content below on the stack is shown and becomes the one shown.
    session->showMainContent(ContentLayerFromIndex(session->popStateStack()));
    // This comes after the content switch, because the menu highlight is worked out from the
    // content the session reports as shown.
    SearchLayer::highlightShownContent();
}

void SearchAlbumShowContent::addSongCallback(engine::Ref* sender) {
    // A negative row means that the sender does not belong to a song in m_songs; the check has to
    // precede the cast to size_t, which would turn it into a huge index.
    const int row = AlbumSongRows::rowOf(sender, m_songs);
    if (row >= 0 && acceptsPress()) {
        AlbumSongRows::addOne(m_songs[static_cast<size_t>(row)]);
    }
}

void SearchAlbumShowContent::playSongCallback(engine::Ref* sender) {
    const int row = AlbumSongRows::rowOf(sender, m_songs);
    if (row >= 0 && acceptsPress()) {
        AlbumSongRows::playFrom(m_songs, static_cast<size_t>(row));
    }
}

engine::Size SearchAlbumShowContent::cellSizeForTable(engine::TableView*) {
    return kRowSize;
}

unsigned SearchAlbumShowContent::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(m_songs.size());
}

engine::TableViewCell* SearchAlbumShowContent::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    // A reused cell still holds the children of the row it showed before, so it is emptied before
    // being filled. An index past the songs gives an empty cell of the normal size.
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        cell->removeAllChildren();
    } else {
        cell = engine::TableViewCell::create();
    }
    cell->setContentSize(kRowSize);
    if (idx < m_songs.size()) {
        AlbumSongRows::fillRow(
            cell, idx, m_songs[idx], kNameWidth, kRowSize.width, 0,
            engine::Handler<engine::Ref*>(this, &SearchAlbumShowContent::addSongCallback),
            engine::Handler<engine::Ref*>(this, &SearchAlbumShowContent::playSongCallback));
    }
    return cell;
}
