/*
 * Shows one singer's albums as a scrolling column of covers and the selected album's songs as rows
 * beside it. Entering the page reloads the column and calls loadData, which requests the songs;
 * the answer comes back to onGetSingerAlbumSongDone, which fills m_songs and builds the rows. The
 * cells, the bar and the request all work from m_selected, so it has to change before any of them
 * is refreshed. Row buttons find their song by position in m_songs, so rows and songs are cleared
 * and rebuilt together. Leaving the page abandons the request and empties the download queue.
 */
#include "screens/library/SearchSingerAlbum.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "framework/ApiMusicTaskHelper.h"
#include "screens/common/AnswerFields.h"
#include "screens/library/AlbumSongRows.h"
#include "screens/library/SearchLayer.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/TileStyle.h"
#include "session/DataManager.h"
#include "texts/Texts.h"

namespace {

const engine::Size kAlbumTableSize(179, 650);
const engine::Point kAlbumTablePosition(10, 220);
const engine::Size kAlbumCellSize(180, 179);
const engine::Point kCoverCentre(90, 89);
const engine::Size kCoverSize(119, 119);
const engine::Point kHighlightPosition(90, 97);
constexpr float kAlbumNameDrop = 75;
constexpr float kAlbumNameWidth = 150;
constexpr int kAlbumNameSize = 24;
const engine::Point kTitlePosition(240, 872);
constexpr float kTitleWidth = 270;
constexpr int kTitleSize = 30;
const engine::Size kSongViewSize(400, 510);
const engine::Point kSongViewPosition(240, 220);
constexpr float kSongNameWidth = 240;
const engine::Point kBarPosition(190, 210);
// Half of the 179 cell height, which takes the bar from a cell's lower edge to its middle.
constexpr float kBarToCellMiddle = 89.5f;
const engine::Point kPlayAllCentre(325, 780);
const engine::Point kAddAllCentre(535, 780);
const engine::Point kBackPosition(16, 900);

engine::Scene* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

// A "btn-y.png" box with its caption centred on it.
engine::MenuItem* captionButton(const char* captionBig5, const engine::Handler<engine::Ref*>& onPress) {
    engine::Sprite* normal = engine::Sprite::create("btn-y.png");
    engine::Sprite* pressed = engine::Sprite::create("btn-y.png");
    // A missing picture gives a null button, which initWithSearch turns into a failed init.
    if (!normal || !pressed) {
        return nullptr;
    }
    // Both states use the same picture, so this dimming is what marks a press.
    pressed->setOpacity(160);
    engine::MenuItem* item = engine::MenuItemSprite::create(normal, pressed, onPress);
    AlbumSongRows::caption(item, captionBig5);
    AlbumSongRows::scaleByDevice(item);
    return item;
}

}  // namespace

bool SearchSingerAlbum::initWithSearch(SearchLayer* search) {
    if (!engine::Layer::init()) {
        return false;
    }
    m_search = search;
    setContentSize(engine::Size(640, 960));
    addChild(engine::LayerColor::create(engine::Color4B(0x12, 0x16, 0x1F, 0xFF), 640, 960));

    m_albums = engine::TableView::create(this, kAlbumTableSize);
    m_albums->setDirection(engine::ScrollViewDirection::Vertical);
    m_albums->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_albums->setDelegate(this);
    m_albums->setPosition(kAlbumTablePosition);
    addChild(m_albums.get());

    m_title = engine::Label::create("", TileStyle::kFont, kTitleSize);
    m_title->setColor(TileStyle::kText);
    // Anchored at its top left corner, so names of different lengths start at the same point.
    m_title->setAnchorPoint(engine::Point(0, 1));
    m_title->setPosition(kTitlePosition);
    addChild(m_title);

    // Starts with an empty container; clearSongs and showSongs later swap in a new one each time
    // instead of emptying it.
    m_songView = engine::ScrollView::create(kSongViewSize, engine::Node::create());
    m_songView->setDirection(engine::ScrollViewDirection::Vertical);
    m_songView->setPosition(kSongViewPosition);
    addChild(m_songView.get());

    m_bar = engine::RefPtr<MoveLineBar>(
        engine::create<MoveLineBar>(&MoveLineBar::initWithLength, 700.f, 680.f, 660.f, 20.f, false));
    if (!m_bar) {
        return false;
    }
    m_bar->setPosition(kBarPosition);
    addChild(m_bar.get());

    m_playAll = captionButton(Texts::kPlayAll,
                              engine::Handler<engine::Ref*>(this, &SearchSingerAlbum::playAllCallback));
    m_addAll = captionButton(Texts::kCollectAll,
                             engine::Handler<engine::Ref*>(this, &SearchSingerAlbum::addAllCallback));
    engine::Sprite* backNormal = engine::Sprite::create("btn-ago.png");
    engine::Sprite* backPressed = engine::Sprite::create("btn-ago.png");
    // Checked together before any use, since either caption button or either sprite can be null.
    if (!m_playAll || !m_addAll || !backNormal || !backPressed) {
        return false;
    }
    backPressed->setOpacity(160);
    m_back = engine::MenuItemSprite::create(
        backNormal, backPressed, engine::Handler<engine::Ref*>(this, &SearchSingerAlbum::goBackCallback));
    AlbumSongRows::scaleByDevice(m_back);
    m_playAll->setPosition(kPlayAllCentre);
    m_addAll->setPosition(kAddAllCentre);
    // The x is a centre: half the drawn width is added to the left margin, because the content
    // size leaves out the device scale. A picture 100 wide at scale 0.8 gets 16 + 40 = 56.
    m_back->setPosition(kBackPosition.x + m_back->getContentSize().width * m_back->getScaleX() / 2,
                        kBackPosition.y);
    engine::Menu* buttons = engine::Menu::createWithItems({m_playAll, m_addAll, m_back});
    // With the menu at the page's origin, the item positions above are page coordinates.
    buttons->setPosition(0, 0);
    addChild(buttons);

    m_songRequest.setFailureHandler(
        RequestGate::FailureHandler(static_cast<ScreenLayer*>(this), &ScreenLayer::showMessage));
    return true;
}

// Asked of the session at each call, not cached, because the list can change between calls. Code
// that uses an index compares it with this count first.
size_t SearchSingerAlbum::albumCount() const {
    return DataManager::GetSingleton()->getSizeofSearchSingerAlbumList();
}

// Y runs upwards while cells fill from the top, so cell i has its lower edge at height - 179 * (i
// + 1). The scroll offset then turns that into a place in the visible table. With a content height
// of 895, an offset of -245 and album 1 selected: 895 - 358 = 537, then 537 - 245 + 89.5 = 381.5.
float SearchSingerAlbum::barYForSelection() const {
    const float cellY =
        m_albums->getContentSize().height - kAlbumCellSize.height * static_cast<float>(m_selected + 1);
    return cellY + m_albums->getContentOffset().y + kBarToCellMiddle;
}

void SearchSingerAlbum::onEnter() {
    ScreenLayer::onEnter();
    DataManager* session = DataManager::GetSingleton();
    // The gate needs its mask before loadData opens a request further down.
    m_songRequest.setMask(session->getMinPlayerLoadingMask());
    if (session->getNowContent() == CONTENT_SEARCH_SINGER_ALBUM) {
        m_albums->reloadData();
        if (m_newList) {
            // With a top-down fill the lowest offset shows the first album. The flag is then
            // cleared, so coming back to the same list does not ask for the top again.
            m_albums->setContentOffset(m_albums->minContainerOffset());
            m_newList = false;
        }
        if (albumCount() > 0) {
            // The list may be shorter than on the last visit: index 5 with 3 albums becomes 2. The
            // count check above also keeps the upper bound from being -1, which std::clamp does
            // not allow.
            m_selected = std::clamp(m_selected, 0, static_cast<int>(albumCount()) - 1);
            // reloadData ran before the clamp, so the cell may have been drawn without its
            // highlight.
            redrawCell(m_selected);
            // Placed at once, without a slide, since the bar has no meaningful earlier position on
            // entry.
            m_bar->setToY(barYForSelection());
            loadData(m_selected);
            m_following = true;
            m_followPause = 0;
            scheduleUpdate();
        } else {
            m_title->setString("");
            clearSongs();
            // No request goes out for an empty list, so no answer would take the loading mask
            // down.
            session->showMinPlayerLoadingMask(false);
        }
    }
    // Undoes the pause made by onExit, whichever content is current.
    session->resumeDownloadQueue();
}

void SearchSingerAlbum::onExit() {
    m_following = false;
    unscheduleUpdate();
    // An answer for a page no longer shown is not wanted; its mask goes with it.
    m_songRequest.abandon();
    DataManager* session = DataManager::GetSingleton();
    session->pauseDownloadQueue();
    // Covers still waiting belong to cells that are leaving the stage, so they are dropped instead
    // of being kept for the next entry.
    session->clearDownloadQueue();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    ScreenLayer::onExit();
}

void SearchSingerAlbum::update(float dt) {
    // Counts down the wait set by a touch, so the slide is not overwritten by setToY. From 0.1
    // with steps of 0.04 it goes 0.06, 0.02, -0.02, and the third update resumes following.
    if (m_followPause > 0) {
        m_followPause -= dt;
        if (m_followPause > 0) {
            return;
        }
        m_following = true;
    }
    if (m_following && albumCount() > 0) {
        // Recomputed each frame because scrolling the column moves the cell without changing the
        // selection.
        m_bar->setToY(barYForSelection());
    }
}

void SearchSingerAlbum::loadData(int index) {
    const size_t count = albumCount();
    if (count == 0) {
        return;
    }
    // Selection and request use the same bounded index, so the highlight and the songs cannot name
    // different albums.
    m_selected = std::clamp(index, 0, static_cast<int>(count) - 1);
    DataManager* session = DataManager::GetSingleton();
    const AlbumData album = session->getSearchSingerAlbumListByIndex(static_cast<size_t>(m_selected));
    // Removes the previous album's rows before the request, so they cannot be played or added
    // while the new songs load.
    clearSongs();
    ApiMusicTaskHelper::GetSingleton()->doGetAlbumSong(
        runningScene(), m_songRequest.open(this, &SearchSingerAlbum::onGetSingerAlbumSongDone), album.albumId,
        album.albumCode, session->getChannelServiceId(), session->getChannelUserId(), session->getDeviceId());
    // The title is the singer's name, not the album's, cut to fit 270 units at size 30.
    m_title->setString(TileStyle::shortened(album.singerName, kTitleWidth, kTitleSize));
}

void SearchSingerAlbum::onGetSingerAlbumSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                                 const std::string&) {
    // Closed before anything else, on success and failure alike, so the page stops waiting; the
    // result decides whether the json is read.
    const bool succeeded = m_songRequest.close(outcome);
    // After a failure the list stays empty; after a success it keeps the answer from being
    // appended to older songs.
    clearSongs();
    if (succeeded) {
        for (const Json::Value& item : AnswerFields::objectsOf(json, "getAlbumSong")) {
            m_songs.push_back(AnswerFields::albumSongOf(item));
        }
        showSongs();
    }
    DataManager::GetSingleton()->resumeDownloadQueue();
}

// Songs and rows go together: a row left behind would point at a position m_songs no longer has.
void SearchSingerAlbum::clearSongs() {
    m_songs.clear();
    m_songView->setContainer(engine::Node::create());
    m_songView->setContentSize(engine::Size(kSongViewSize.width, 0));
}

void SearchSingerAlbum::showSongs() {
    const float height = AlbumSongRows::kRowHeight * static_cast<float>(m_songs.size());
    engine::Node* container = engine::Node::create();
    container->setContentSize(engine::Size(kSongViewSize.width, height));
    for (size_t i = 0; i < m_songs.size(); ++i) {
        // Row 0 goes at the top of the container. With three rows of height h, the rows sit at 2h,
        // h and 0.
        const float rowY = height - AlbumSongRows::kRowHeight * static_cast<float>(i + 1);
        AlbumSongRows::fillRow(container, static_cast<unsigned>(i), m_songs[i], kSongNameWidth,
                               kSongViewSize.width, rowY,
                               engine::Handler<engine::Ref*>(this, &SearchSingerAlbum::addCallback),
                               engine::Handler<engine::Ref*>(this, &SearchSingerAlbum::playSongCallback));
    }
    m_songView->setContainer(container);
    m_songView->setContentSize(container->getContentSize());
    // The lowest offset brings the top of the container, and so the first song, into view.
    m_songView->setContentOffset(m_songView->minContainerOffset());
}

// An index outside the list is ignored, so callers may pass an old selection without checking it.
void SearchSingerAlbum::redrawCell(int index) {
    if (index >= 0 && static_cast<size_t>(index) < albumCount()) {
        m_albums->updateCellAtIndex(static_cast<unsigned>(index));
    }
}

engine::Size SearchSingerAlbum::cellSizeForTable(engine::TableView*) {
    return kAlbumCellSize;
}

unsigned SearchSingerAlbum::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(albumCount());
}

engine::TableViewCell* SearchSingerAlbum::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        // A reused cell still holds another album's cover, name and perhaps highlight.
        cell->removeAllChildren();
    } else {
        cell = engine::TableViewCell::create();
    }
    cell->setContentSize(kAlbumCellSize);
    DataManager* session = DataManager::GetSingleton();
    // An index past the end gets a blank cell, since the table may ask with a count that is out of
    // date.
    if (idx >= albumCount()) {
        return cell;
    }
    const AlbumData album = session->getSearchSingerAlbumListByIndex(idx);
    const engine::Point adjust = TileStyle::adjust();
    // The singer's albums carry their code as the image key: the cover is found by the code.
    DownloadPic* cover =
        engine::create<DownloadPic>(&DownloadPic::initWithAlbum, std::string(), album.image,
                                    engine::Size(kCoverSize.width * adjust.x, kCoverSize.height * adjust.y),
                                    std::string(TileStyle::kPlaceholder));
    if (cover) {
        // Makes the position below mean the cover's centre, so covers of any device scale stay
        // centred.
        cover->ignoreAnchorPointForPosition(false);
        cover->setAnchorPoint(engine::Point(0.5f, 0.5f));
        cover->setPosition(kCoverCentre);
        cell->addChild(cover);
    }
    // The highlight comes from m_selected alone, so moving it takes a redraw of both the old and
    // the new cell. It is drawn at order 1, above the cover and the name.
    if (static_cast<int>(idx) == m_selected) {
        if (engine::Sprite* highlight = engine::Sprite::create("cd-bg05-1.png")) {
            AlbumSongRows::scaleByDevice(highlight);
            highlight->setPosition(kHighlightPosition);
            highlight->setTag(kHighlightTag);
            cell->addChild(highlight, 1);
        }
    }
    engine::Label* name = TileStyle::makeLabel(album.albumName, kAlbumNameWidth * adjust.x, kAlbumNameSize,
                                               kAlbumNameSize, 0, TileStyle::kText);
    name->setPosition(kCoverCentre.x, kCoverCentre.y - kAlbumNameDrop);
    cell->addChild(name);
    // The cover made above may have queued a download, so the queue is started after it.
    if (session->getDownloadQueueSize() > 0) {
        DownloadPic::pumpDownloadQueue();
    }
    return cell;
}

void SearchSingerAlbum::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (!cell || !acceptsPress()) {
        return;
    }
    const int index = static_cast<int>(cell->getIdx());
    // The cell may have been laid out for a longer list than the session holds now.
    if (index < 0 || static_cast<size_t>(index) >= albumCount()) {
        return;
    }
    // Stops update from jumping the bar to the new cell before it can slide there.
    m_following = false;
    if (index != m_selected) {
        const int previous = m_selected;
        // Set before the redraws, which read it to decide on the highlight. Touching the selected
        // album again skips this block and requests nothing.
        m_selected = index;
        redrawCell(previous);
        redrawCell(index);
        loadData(index);
    }
    m_bar->moveToY(barYForSelection());
    // When this runs out, update turns following back on.
    m_followPause = kBarFollowPause;
}

void SearchSingerAlbum::playAllCallback(engine::Ref*) {
    if (acceptsPress()) {
        AlbumSongRows::playFrom(m_songs, 0);
    }
}

void SearchSingerAlbum::addAllCallback(engine::Ref*) {
    if (acceptsPress()) {
        AlbumSongRows::addAll(m_songs, Texts::kAddRecommendSongsTitle);
    }
}

// The button pressed identifies the row; a negative row means the sender matches no song, and the
// press is dropped.
void SearchSingerAlbum::addCallback(engine::Ref* sender) {
    const int row = AlbumSongRows::rowOf(sender, m_songs);
    if (row >= 0 && acceptsPress()) {
        AlbumSongRows::addOne(m_songs[static_cast<size_t>(row)]);
    }
}

void SearchSingerAlbum::playSongCallback(engine::Ref* sender) {
    const int row = AlbumSongRows::rowOf(sender, m_songs);
    if (row >= 0 && acceptsPress()) {
        // Starts at the pressed row but passes the whole list, where playAllCallback starts at 0.
        AlbumSongRows::playFrom(m_songs, static_cast<size_t>(row));
    }
}

// The search screen is held weakly, so if it is gone the press does nothing.
void SearchSingerAlbum::goBackCallback(engine::Ref* sender) {
    // In the title bar, outside the content band: it answers every press.
    if (SearchLayer* search = m_search.get()) {
        search->goBackCallback(sender);
    }
}
