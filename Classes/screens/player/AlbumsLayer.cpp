/*
 * Shows a singer's albums as a sideways strip of tiles and hands the chosen album to the song list
 * below. loadData() raises the loading overlay and sends the request; onGetSingerAlbumDone()
 * refills m_albums, selects the first tile and starts its songs. The table reads m_albums through
 * the data source methods, so the vector and the table must change together. Two paths react to a
 * press: tableCellTouched() moves the marker, albumSongCallback() changes m_selected and the
 * songs. Outside that glide, update() pins the marker to the selected tile, whatever the strip's
 * scroll offset.
 */
#include "screens/player/AlbumsLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Actions.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/TableViewCell.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "framework/widgets/MyMenu.h"
#include "screens/common/AnswerFields.h"
#include "screens/player/AlbumSongList.h"
#include "screens/player/ContentViewSupport.h"
#include "screens/player/FullPlayerShared.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/MoveLineBar.h"
#include "screens/tiles/SingerAlbums.h"
#include "screens/tiles/TileStyle.h"
#include "session/DataManager.h"
#include "texts/Texts.h"

namespace {

constexpr float kCellWidth = 180;
constexpr float kCellHeight = 200;
constexpr uint8_t kShown = 255;
constexpr uint8_t kDimmed = 30;
constexpr float kMarkerGlide = 0.1f;  // the marker's slide to a touched tile, before it follows again
constexpr int kFollowActionTag = 1;

AlbumData albumOf(const Json::Value& item) {
    AlbumData album;
    album.albumId = AnswerFields::stringOf(item, "AlbumId");
    album.albumCode = AnswerFields::stringOf(item, "AlbumCode");
    album.albumName = AnswerFields::stringOf(item, "AlbumName");
    album.albumDesp = AnswerFields::stringOf(item, "AlbumDesp");
    album.singerName = AnswerFields::stringOf(item, "SingerName");
    album.image = AnswerFields::stringOf(item, "Image");
    return album;
}

}  // namespace

AlbumsLayer* AlbumsLayer::create() {
    return engine::create<AlbumsLayer>(&AlbumsLayer::init);
}

AlbumsLayer::AlbumsLayer() = default;
AlbumsLayer::~AlbumsLayer() = default;

bool AlbumsLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    m_request.setFailureHandler(RequestGate::FailureHandler(this, &AlbumsLayer::messagePopUpBox));

    m_table = engine::TableView::create(this, engine::Size(360, kCellHeight));
    m_table->setDirection(engine::ScrollViewDirection::Horizontal);
    m_table->setDelegate(this);
    m_table->setPosition(20, 300);
    addChild(m_table.get());

    m_marker = engine::create<MoveLineBar>(&MoveLineBar::initWithLength, 373.0f, 430.0f, 387.0f, 6.5f, true);
    m_songList = AlbumSongList::create();
    // init() fails as a whole without them, which lets the other methods use both without a null
    // check.
    if (!m_marker || !m_songList) {
        return false;
    }
    m_marker->setPosition(0, 287.5f);
    m_marker->setVisible(false);
    addChild(m_marker.get());
    m_songList->setPosition(0, -65);
    addChild(m_songList.get());

    const engine::Point factor = TileStyle::adjust();
    m_emptyLabel = engine::Label::create(FUtils::String::AnsiToUtf8(Texts::kNoAlbums), TileStyle::kFont, 24);
    m_emptyLabel->setColor(TileStyle::kText);
    m_emptyLabel->setScaleX(factor.x);
    m_emptyLabel->setScaleY(factor.y);
    m_emptyLabel->setPosition(180, 447);
    m_emptyLabel->setVisible(false);
    addChild(m_emptyLabel.get());
    return true;
}

void AlbumsLayer::setOnPlayed(const engine::Handler<>& onPlayed) {
    m_songList->setOnPlayed(onPlayed);
}

void AlbumsLayer::loadData(const std::string& singerId) {
    FullPlayerShared::showLoading(true);
    ApiMusicTaskHelper::GetSingleton()->doGetSingerAlbum(
        engine::Director::getInstance()->getRunningScene(),
        m_request.open(this, &AlbumsLayer::onGetSingerAlbumDone),
        DataManager::GetSingleton()->getChannelServiceId(), singerId, "");
}

// A failed answer still runs to the end: the old albums go, the empty-list label shows, and the
// kAlbums flag stays as it was, so a view still marked unloaded can ask again next time.
void AlbumsLayer::onGetSingerAlbumDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                       const std::string&) {
    // Dropped answers are tested before m_albums is touched, so the albums on show survive them.
    if (FullPlayerShared::dropsAnswer()) {
        m_request.abandon();
        return;
    }
    m_albums.clear();
    if (m_request.close(outcome)) {
        for (const Json::Value& item : AnswerFields::objectsOf(json, "getSingerAlbum")) {
            m_albums.push_back(albumOf(item));
        }
        FullPlayerShared::m_bLoadData[FullPlayerShared::kAlbums] = true;
    }
    // The old index may lie past the end of the new list, so the selection goes back to 0 before
    // the table asks for its tiles.
    m_selected = 0;
    m_table->reloadData();
    m_table->setContentOffset(m_table->maxContainerOffset());
    if (m_albums.empty()) {
        m_songList->clearData();
        m_emptyLabel->setVisible(true);
        m_marker->setVisible(false);
        FullPlayerShared::showLoading(false);
        return;
    }
    // The overlay raised by loadData() is left up here, unlike in the empty case, where no further
    // load follows.
    m_songList->loadData(m_albums.front().albumId);
    m_emptyLabel->setVisible(false);
    m_marker->setVisible(true);
    followSelectedTile();
}

// Tiles without a built cell are skipped here; they pick up the stored value from tileOpacity()
// when tableCellAtIndex() builds them, which is why m_opacity is set first.
void AlbumsLayer::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    for (unsigned idx = 0; idx < m_albums.size(); ++idx) {
        applyTileOpacity(idx);
    }
    m_marker->setOpacity(opacity);
    m_songList->setOpacityValue(opacity);
    m_songList->setOpacity(opacity);
    m_emptyLabel->setOpacity(opacity);
}

// With album 2 selected, tile 2 gets 255 and the others 30; once m_opacity is 30, tile 2 drops to
// 30 as well.
uint8_t AlbumsLayer::tileOpacity(unsigned idx) const {
    return m_opacity == kShown && static_cast<int>(idx) == m_selected ? kShown : kDimmed;
}

void AlbumsLayer::applyTileOpacity(unsigned idx) {
    if (engine::TableViewCell* cell = m_table->cellAtIndex(idx)) {
        if (engine::Node* tile = cell->getChildByTag(kTileTag)) {
            tile->setOpacity(tileOpacity(idx));
        }
    }
}

void AlbumsLayer::messagePopUpBox(const std::string& text) {
    m_popUp.show(this, text, engine::Handler<engine::Ref*>(this, &AlbumsLayer::closePopUpBox));
}

void AlbumsLayer::closePopUpBox(engine::Ref*) {
    m_popUp.close();
}

engine::Size AlbumsLayer::cellSizeForTable(engine::TableView*) {
    return engine::Size(kCellWidth, kCellHeight);
}

unsigned AlbumsLayer::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(m_albums.size());
}

// Reused cells are emptied first, since they still carry another album's tile and button. The
// button's tag is the album's index, which albumSongCallback() reads back.
engine::TableViewCell* AlbumsLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        cell->removeAllChildren();
    } else {
        cell = engine::TableViewCell::create();
    }
    const AlbumData& album = m_albums[idx];
    auto* tile = engine::create<SingerAlbums>(&SingerAlbums::initWithName, album.albumId, album.albumName);
    if (tile) {
        tile->setOpacity(tileOpacity(idx));
        tile->setAnchorPoint(engine::Point(0.5f, 1));
        tile->setPosition(kCellWidth / 2, kCellHeight);
        cell->addChild(tile, 0, kTileTag);

        // The whole tile is the button.
        engine::MenuItem* button =
            engine::MenuItem::create(engine::Handler<engine::Ref*>(this, &AlbumsLayer::albumSongCallback));
        const engine::Size size = tile->getContentSize();
        button->setContentSize(size);
        button->setTag(static_cast<int>(idx));
        // The strip scrolls under the finger: the button lets the table see the touch and acts
        // only on a tap.
        MyMenu* menu = MyMenu::create();
        menu->addChild(button);
        menu->setTouchPriority(0);
        menu->setPosition(size.width / 2, size.height / 2);
        tile->addChild(menu);
    }
    // Each built tile starts one queued cover download.
    DataManager* session = DataManager::GetSingleton();
    if (session->getDownloadQueueSize() > 0) {
        session->downloadQueuePop().start("");
    }
    return cell;
}

// update() must rest during the glide, or the next frame would put the marker back on the tile
// selected so far. Stopping the container's actions and selectors freezes the strip, so the target
// x stays valid.
void AlbumsLayer::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    unscheduleUpdate();
    engine::Node* container = table->getContainer();
    container->stopAllActions();
    container->unscheduleAllSelectors();
    m_marker->moveToX(markerXFor(cell));
    // A second touch within 0.1 s restarts the wait; otherwise the first one's callback would cut
    // the new glide short.
    stopActionByTag(kFollowActionTag);
    engine::Action* follow = runAction(engine::Sequence::create(
        engine::DelayTime::create(kMarkerGlide),
        engine::CallFunc::create(engine::Handler<>(this, &AlbumsLayer::startFollowing))));
    follow->setTag(kFollowActionTag);
}

void AlbumsLayer::startFollowing() {
    scheduleUpdate();
}

// m_selected changes before the two cells are rebuilt, because tileOpacity() reads it: the old
// tile dims and the new one lights up. Pressing the selected album again rebuilds nothing but
// loads its songs once more.
void AlbumsLayer::albumSongCallback(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    const int idx = button ? button->getTag() : -1;
    if (idx < 0 || static_cast<size_t>(idx) >= m_albums.size() ||
        !ContentViewSupport::acceptsPressIn(m_table.get())) {
        return;
    }
    if (idx != m_selected) {
        const int previous = m_selected;
        m_selected = idx;
        m_table->updateCellAtIndex(static_cast<unsigned>(previous));
        m_table->updateCellAtIndex(static_cast<unsigned>(idx));
    }
    m_songList->loadData(m_albums[static_cast<size_t>(idx)].albumId);
}

// Turns the cell's place in the container into this layer's x. A cell at 360 in a strip scrolled
// to -180, with the table at 20, gives 360 - 180 + 20 + 90 = 290.
float AlbumsLayer::markerXFor(const engine::Node* cell) const {
    return cell->getPosition().x + m_table->getContentOffset().x + m_table->getPosition().x + kCellWidth / 2;
}

// Leaves the marker where it is when the list is empty or the selected tile has no cell, for
// instance after it has scrolled away.
void AlbumsLayer::followSelectedTile() {
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_albums.size()) {
        return;
    }
    if (engine::TableViewCell* cell = m_table->cellAtIndex(static_cast<unsigned>(m_selected))) {
        m_marker->setToX(markerXFor(cell));
    }
}

void AlbumsLayer::update(float) {
    followSelectedTile();
}

void AlbumsLayer::onEnter() {
    engine::Layer::onEnter();
    scheduleUpdate();
}

void AlbumsLayer::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
    engine::TextureCache::getInstance()->removeUnusedTextures();
}
