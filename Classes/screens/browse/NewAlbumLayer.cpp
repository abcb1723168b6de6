/*
 * Shows a three-column wall of album tiles for one category and opens a pressed album in place,
 * with its song list beside the wall. A wall request's answer clears the old wall and builds new
 * tiles, whose tags index both m_albums and m_tiles. Pressing a tile requests its songs, and that
 * answer runs a tagged action sequence on the tile which scrolls, moves the columns and slides the
 * list in. m_openIndex, m_albumOpen and m_switching record how far this has got and decide which
 * presses count. Leaving the screen or pressing back abandons waiting requests, so a late answer
 * cannot act on state that has moved on.
 */
#include "screens/browse/NewAlbumLayer.h"

#include <cstdint>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Actions.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "framework/widgets/myScrollView.h"
#include "screens/common/AnswerFields.h"
#include "screens/common/PlayActions.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/main/FunctionMenu.h"
#include "screens/tiles/AlbumButton.h"
#include "screens/tiles/BannerButton.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/TileStyle.h"
#include "screens/tiles/WallColumn.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

const char* const NewAlbumLayer::kHotAlbumCode = "newSong";

namespace {

using AnswerFields::objectsOf;

// Where the columns stand while an album of the left, middle or right column is open.
constexpr TileWall::ColumnPlaces kOpenColumnX[3] = {{0, 660, 865}, {-258, 43, 653}, {-381, -201, 20}};
// The time the open and close sequences leave for the columns to move before their next step runs.
// Switching between albums has no such wait, because the columns are already aside.
constexpr float kColumnMove = 0.5f;
// Taken from OpenTileList so that the waits in the sequences last as long as the list's own slide.
constexpr float kSongListMove = OpenTileList::kSlideSeconds;
// The wall layout repeats after this many albums. The hot wall repeats after seven, because the
// last three slots of the pattern lie in the right column, which it fills with banners.
constexpr int kNewWallPeriod = 10;
constexpr int kHotWallPeriod = 7;
constexpr std::uint8_t kDisabledToggleOpacity = 100;
const engine::Size kSongRowSize(380, 60);

// A tag is used directly as an index into the table below, so reordering its rows changes what
// each menu entry loads. The "newSong" code must stay equal to kHotAlbumCode, since
// loadCatagoryData compares against it to choose the request.
struct Category {
    const char* label;
    const char* code;
};
// By menu tag; the hot albums (tag 4) are asked for differently.
const Category kCategories[8] = {{Texts::kCategoryKorean, "04"},   {Texts::kCategoryWestern, "02"},
                                 {Texts::kCategoryJapanese, "03"}, {Texts::kCategoryTaiwanese, "05"},
                                 {Texts::kHotAlbums, "newSong"},   {Texts::kCategoryMandarin, "01"},
                                 {Texts::kCategoryPop, "06"},      {Texts::kCategoryElectronic, "07"}};

// Where wall position p goes: the tile's size, its shadow class and its column. The hot wall
// uses the first seven; its right column holds banners.
struct WallSlot {
    bool large;
    int shadowClass;
    int column;
};
// Album 13 of a category wall takes slot 13 % 10 = 3, a small tile with shadow class 2 in the
// middle column. On the hot wall it takes slot 13 % 7 = 6, a large tile in the same column.
const WallSlot kWallSlots[kNewWallPeriod] = {{true, 1, 0},  {true, 1, 0},  {false, 1, 0}, {false, 2, 1},
                                             {false, 2, 1}, {false, 2, 1}, {true, 2, 1},  {true, 1, 2},
                                             {true, 2, 2},  {true, 3, 2}};

// Converts a caption constant to UTF-8 before it is given to a label or to the playlist screen.
std::string text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

std::vector<NowPlayingListData> entriesOf(const std::vector<AlbumSongData>& songs) {
    std::vector<NowPlayingListData> entries;
    for (const AlbumSongData& song : songs) {
        entries.push_back(PlayActions::entryForSong(song));
    }
    return entries;
}

// The button's picture and its words side by side, centred on the height of the button.
void captionButton(engine::MenuItem* button, const char* caption) {
    // The pictures and the words are anchored at the middle of their left edge, so half the
    // button's height centres them whatever their own heights are. The words start at x = 56
    // regardless of the picture's width, so a wider picture would run under them.
    const float middle = button->getContentSize().height / 2;
    if (auto* sprite = dynamic_cast<engine::MenuItemSprite*>(button)) {
        for (engine::Node* image : {sprite->getNormalImage(), sprite->getSelectedImage()}) {
            if (image) {
                image->setAnchorPoint(engine::Point(0, 0.5f));
                image->setPosition(0, middle);
            }
        }
    }
    engine::Label* words = engine::Label::create(text(caption), TileStyle::kFont, 28);
    words->setColor(TileStyle::kText);
    words->setAnchorPoint(engine::Point(0, 0.5f));
    words->setPosition(56, middle);
    button->addChild(words);
}

engine::Scene* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

}  // namespace

// The hot albums are the category that the first entry asks for, unless another one has been
// chosen by then.
NewAlbumLayer::NewAlbumLayer() : ScreenLayer(true), m_category(kHotAlbumCode) {}
NewAlbumLayer::~NewAlbumLayer() = default;

// Builds the layout, then the page switcher, the song list and the wall, in the holders found by
// name. A missing required node makes it return false before those parts exist. No request is sent
// here; that waits for onEnter.
bool NewAlbumLayer::init() {
    if (!engine::Layer::init() || !buildLayout("NewAlbumLayer.xml")) {
        return false;
    }
    engine::Label* bgword = nullptr;
    engine::Node* openFrames[3] = {};
    // The lookups are joined with & rather than &&, so each of them runs even after another has
    // failed.
    const bool found = REQUIRE_NODE(m_wallHolder, "NewAlbumList") &
                       REQUIRE_NODE(m_categoryHolder, "LanguageLayer") &
                       REQUIRE_NODE(m_songHolder, "AlbumSongList") & REQUIRE_NODE(bgword, "bgword") &
                       REQUIRE_NODE(m_albumName, "AlbumName") & REQUIRE_NODE(m_singerName, "SingerName") &
                       REQUIRE_NODE(openFrames[0], "openFrame") & REQUIRE_NODE(openFrames[1], "openFrame2") &
                       REQUIRE_NODE(openFrames[2], "openFrame3") & REQUIRE_NODE(m_playAll, "playAllButton") &
                       REQUIRE_NODE(m_collect, "collectButton");
    if (!found) {
        return false;
    }
    // The phone-specific copies of the two buttons are optional and never shown here.
    m_playAllIOS = dynamic_cast<engine::MenuItem*>(getNode("playAllButtonIOS"));
    m_collectIOS = dynamic_cast<engine::MenuItem*>(getNode("collectButtonIOS"));
    for (engine::MenuItem* item : {m_playAllIOS, m_collectIOS}) {
        if (item) {
            item->setVisible(false);
        }
    }
    setKeypadEnabled(true);
    m_albumName->setColor(TileStyle::kText);
    m_singerName->setColor(TileStyle::kSecondaryText);
    const engine::Point adjust = TileStyle::adjust();
    for (engine::Node* node :
         {static_cast<engine::Node*>(bgword), static_cast<engine::Node*>(m_albumName),
          static_cast<engine::Node*>(m_singerName), static_cast<engine::Node*>(m_playAll),
          static_cast<engine::Node*>(m_collect)}) {
        node->setScaleX(adjust.x);
        node->setScaleY(adjust.y);
    }
    m_wallName = bgword;
    m_wallName->setString(text(Texts::kHotAlbums));
    captionButton(m_playAll, Texts::kPlayAll);
    captionButton(m_collect, Texts::kCollectAll);

    // The wall, an album's songs and the play-all songs have separate gates, so one can be
    // abandoned without touching the others. A failure of any of the three is reported through the
    // same showMessage handler.
    for (RequestGate* gate : {&m_wallRequest, &m_songRequest, &m_playRequest}) {
        gate->setFailureHandler(
            RequestGate::FailureHandler(static_cast<ScreenLayer*>(this), &ScreenLayer::showMessage));
    }
    // The names are collected in table order, which must be kept because catagoryCallback uses the
    // pressed entry's tag as an index into the same table.
    std::vector<const char*> categoryNames;
    for (const Category& category : kCategories) {
        categoryNames.push_back(category.label);
    }
    m_pages.build(this, m_categoryHolder, categoryNames,
                  engine::Handler<engine::Ref*>(this, &NewAlbumLayer::switchPageCallback),
                  engine::Handler<engine::Ref*>(this, &NewAlbumLayer::catagoryCallback));
    m_pages.colour(kHotAlbumTag);

    m_songList.build(m_songHolder, this);

    m_wall.build(m_wallHolder, openFrames);
    return true;
}

// The toggle is disabled while an album is opening, switching or being closed by its tile, so that
// the page cannot be changed under a running animation. StateChangeCallback and
// ScrollViewCloseCallback enable it again at the end of the sequences.
void NewAlbumLayer::setToggleEnabled(bool enabled) {
    m_pages.toggle()->setEnabled(enabled);
    m_pages.toggle()->setOpacity(enabled ? 255 : kDisabledToggleOpacity);
}

bool NewAlbumLayer::isWaiting() const {
    return m_wallRequest.isWaiting() || m_songRequest.isWaiting() || m_playRequest.isWaiting();
}

// ---- stage -------------------------------------------------------------------------------

void NewAlbumLayer::onEnter() {
    ScreenLayer::onEnter();
    DataManager* session = DataManager::GetSingleton();
    for (RequestGate* gate : {&m_wallRequest, &m_songRequest, &m_playRequest}) {
        gate->setMask(session->getMinPlayerLoadingMask());
    }
    if (m_openingTile) {
        m_openingTile->stopAllActions();
    }
    // The first entry draws the hot albums and events the session already holds, so there can be a
    // wall to look at while the request below is on its way. The answer then replaces it.
    if (!m_firstEntryDone) {
        m_firstEntryDone = true;
        loadHotAlbumData();
    }
    if (!m_categoryLoaded) {
        // Set before the request goes out. A failed answer, the back key or an exit while waiting
        // sets it back to false.
        m_categoryLoaded = true;
        m_stage.forgetDownloads();  // pictures of the wall that is being replaced
        loadCatagoryData(m_category);
    }
    // If the category was just reloaded, resetAlbumView has already cleared m_openingTile, and a
    // null tile is passed here.
    m_stage.resumeTile(m_openingTile.get());
    m_stage.restoreDownloads();
    // onExit released the session's lock, so an album that stayed open has to take it again.
    if (m_albumOpen) {
        session->setLock(true);
    }
    session->resumeDownloadQueue();
}

void NewAlbumLayer::onExit() {
    DataManager* session = DataManager::GetSingleton();
    // This comes before giveUpLoadingAlbum, which may clear m_openingTile; afterwards there could
    // be no tile left to hand over.
    m_stage.leave(m_openingTile.get(), kTileActionTag);
    // Answers on their way are dropped: a wall asked for is asked again on the next entry, an
    // album that was still loading does not open.
    if (m_wallRequest.isWaiting()) {
        m_wallRequest.abandon();
        m_categoryLoaded = false;
    }
    giveUpLoadingAlbum();
    m_playRequest.abandon();
    dropLoadingMask();
    session->setLock(false);
    engine::TextureCache::getInstance()->removeUnusedTextures();
    unscheduleAllSelectors();
    stopAllActions();
    ScreenLayer::onExit();
}

// First gives up whatever is loading, then closes the open album if its tile stands still. Pressed
// while a second album loads, it therefore cancels the switch and also closes the first album.
// Pressed while the first album loads, it only cancels, because m_albumOpen is still false. While
// an opening, switching or closing sequence runs, the tagged action on the tile prevents a second
// one from starting.
void NewAlbumLayer::keyBackClicked() {
    if (!m_pages.toggle()->isEnabled()) {
        setToggleEnabled(true);
    }
    DataManager* session = DataManager::GetSingleton();
    giveUpLoadingAlbum();
    if (m_wallRequest.isWaiting()) {
        m_wallRequest.abandon();
        m_categoryLoaded = false;  // the next entry asks again
    }
    m_playRequest.abandon();
    dropLoadingMask();
    if (session->getLock() && m_albumOpen && m_openingTile &&
        !m_openingTile->getActionByTag(kTileActionTag)) {
        closeAlbum();
    }
}

// Does nothing unless a song request is waiting, so an animation that is already running is left
// alone. Without an open album the index goes back to -1 and the lock is released, which lets a
// tile be opened again. With one open, its index, tile and lock are kept and only the record of
// the next album is dropped.
void NewAlbumLayer::giveUpLoadingAlbum() {
    if (!m_songRequest.isWaiting()) {
        return;
    }
    // The album being loaded does not open; a switch in progress stays on the open album.
    m_songRequest.abandon();
    dropLoadingMask();
    if (m_albumOpen) {
        if (m_openingTile) {
            m_openingTile->showButton(false);
        }
    } else {
        m_openIndex = -1;
        forgetTiles();
        DataManager::GetSingleton()->setLock(false);
    }
    m_switching = false;
    m_nextTile = nullptr;
    m_nextIndex = -1;
}

void NewAlbumLayer::dropLoadingMask() {
    DataManager::GetSingleton()->setLeaveLoadingMask(false);
}

// Also called when an album's songs or the play-all songs fail to load, so a failure there makes
// the next entry reload the whole wall as well.
void NewAlbumLayer::answerFailed() {
    m_categoryLoaded = false;  // the next entry asks again
}

// ---- pages and categories --------------------------------------------------------------------

void NewAlbumLayer::switchPageCallback(engine::Ref*) {
    m_pages.switchPage(m_wallHolder, m_categoryHolder);
}

void NewAlbumLayer::catagoryCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    // The upper bound is the size of kCategories. An item with another tag, such as the default
    // tag of an untagged item, must not reach the table.
    if (!item || !acceptsPress() || item->getTag() < 0 || item->getTag() >= 8) {
        return;
    }
    m_pages.colour(item->getTag());
    m_wallName->setString(text(kCategories[item->getTag()].label));
    loadCatagoryData(kCategories[item->getTag()].code);
}

// Brings the wall back to its resting state at once, without the closing animation. The tile's
// actions are stopped first, because their remaining callbacks would otherwise slide the list or
// mark an album open after the reset. The album records and tiles stay; clearWall removes those.
void NewAlbumLayer::resetAlbumView() {
    forgetTiles();
    m_songRequest.abandon();
    m_albumOpen = false;
    m_switching = false;
    m_openIndex = -1;
    m_nextIndex = -1;
    DataManager::GetSingleton()->setLock(false);
    m_wall.view()->stopAllActions();
    m_wall.settle();
    m_songList.hideNow();
    setToggleEnabled(true);
}

// The open and close sequences run on m_openingTile and call back into this layer. Stopping them
// before the reference is dropped ends those callbacks; afterwards there would be no pointer left
// to stop them through.
void NewAlbumLayer::forgetTiles() {
    if (m_openingTile) {
        m_openingTile->stopAllActions();
    }
    m_openingTile = nullptr;
    m_nextTile = nullptr;
    m_stage.forgetTileAction();
}

// Closes any open album at once and sends the request for the given category. The old tiles stay
// on the wall until the answer arrives, when clearWall removes them.
void NewAlbumLayer::loadCatagoryData(const std::string& code) {
    resetAlbumView();
    m_category = code;
    DataManager* session = DataManager::GetSingleton();
    ApiMusicTaskHelper* api = ApiMusicTaskHelper::GetSingleton();
    if (code == kHotAlbumCode) {
        m_hotAlbumMode = true;
        api->doGetHotAlbum(runningScene(), m_wallRequest.open(this, &NewAlbumLayer::onGetHotAlbumDone),
                           session->getChannelServiceId(), session->getDeviceId(), "");
        // The hot albums bring the wall page forward as soon as they are requested. The other
        // categories do so in onGetNewAlbumDone, so the category page stays in front while they
        // load.
        m_pages.showWallPage();
    } else {
        m_hotAlbumMode = false;
        api->doGetNewAlbum(runningScene(), m_wallRequest.open(this, &NewAlbumLayer::onGetNewAlbumDone), code,
                           session->getChannelServiceId(), session->getDeviceId(), "0");
    }
    // Cancelling the exit box shows the mask again while the answer is on its way.
    session->setLeaveLoadingMask(true);
}

// Run by both wall answers before the outcome is looked at, so a failed request leaves an empty
// wall rather than tiles of the previous category. The download queue is emptied too, since it may
// hold pictures for tiles that are going away.
void NewAlbumLayer::clearWall() {
    resetAlbumView();
    m_albums.clear();
    m_tiles.clear();
    m_banners.clear();
    showSongs({});
    m_pendingSongs.clear();
    m_savedOffsetY = 0;
    m_scrollDuration = 0;
    DataManager::GetSingleton()->clearDownloadQueue();
}

void NewAlbumLayer::onGetNewAlbumDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                      const std::string&) {
    dropLoadingMask();
    clearWall();
    if (m_wallRequest.close(outcome)) {
        // The session's hot list is dropped once another category has loaded successfully; a
        // failed request leaves it as it was.
        DataManager::GetSingleton()->clearHotAlbumData();
        for (const Json::Value& item : objectsOf(json, "getNewAlbum")) {
            m_albums.push_back(AnswerFields::wallAlbumOf(item));
        }
    } else {
        answerFailed();  // the wall stays empty
    }
    loadNewAlbumData();
    m_pages.showWallPage();
}

void NewAlbumLayer::onGetHotAlbumDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                      const std::string&) {
    dropLoadingMask();
    clearWall();
    if (!m_wallRequest.close(outcome)) {
        resetColumns(0);
        finishWall();
        answerFailed();
        return;
    }
    // The albums go through the session rather than straight into m_albums because
    // loadHotAlbumData reads them from there, as it also does on the first entry before any answer
    // has come.
    DataManager* session = DataManager::GetSingleton();
    session->clearHotAlbumData();
    for (const Json::Value& item : objectsOf(json, "getHotAlbum")) {
        session->addDataToHotAlbumData(AnswerFields::wallAlbumOf(item));
    }
    loadHotAlbumData();
}

// ---- walls -----------------------------------------------------------------------------------

int NewAlbumLayer::hotWallColumnSize(int hotAlbums, int events) {
    auto slots = [](int count, int per) { return (count + per - 1) / per; };
    if (slots(hotAlbums, kHotWallPeriod) < slots(events, 3)) {
        return events % 3 + 10 * (events / 3);
    }
    return hotAlbums % kHotWallPeriod + 10 * (hotAlbums / kHotWallPeriod);
}

// Must run before new tiles are added, as it empties both the vectors and the columns.
void NewAlbumLayer::resetColumns(int size) {
    m_tiles.clear();
    m_banners.clear();
    forgetTiles();  // the old tiles go with the columns' children
    m_wall.reset(size);
}

// Creates the tile for m_albums[index], which must already be filled in, and adds it to its
// column. Album 17 of a category wall has pattern 7 and column 2, so pressing it calls
// RightViewActionCallback and opens it with openKind 3.
AlbumButton* NewAlbumLayer::addAlbumTile(int index, int pattern, int column) {
    using ColumnHandler = void (NewAlbumLayer::*)(engine::Ref*);
    static constexpr ColumnHandler kColumnHandlers[3] = {&NewAlbumLayer::LeftViewActionCallback,
                                                         &NewAlbumLayer::MiddleViewActionCallback,
                                                         &NewAlbumLayer::RightViewActionCallback};
    const WallSlot& slot = kWallSlots[pattern];
    const AlbumData& album = m_albums[index];
    AlbumButton* tile = engine::create<AlbumButton>(
        &AlbumButton::initWithAlbum, static_cast<int>(DownloadPic::kAlbumCover), album.image, slot.large,
        slot.shadowClass, AlbumButton::PressHandler(this, kColumnHandlers[column]),
        AlbumButton::PressHandler(this, &NewAlbumLayer::playAllAlbumCallback), album.albumName,
        album.singerName, true, std::string(), std::string());
    if (!tile) {
        return nullptr;
    }
    // The tag is how a press finds its way back: tileOf uses it as an index into both m_tiles and
    // m_albums.
    tile->setMenuItemTag(index);
    m_wall.column(column)->addChild(tile);
    m_tiles.push_back(engine::RefPtr<AlbumButton>(tile));
    return tile;
}

void NewAlbumLayer::finishWall() {
    m_wall.finish();
}

void NewAlbumLayer::loadNewAlbumData() {
    const int count = static_cast<int>(m_albums.size());
    // The plain count is enough here because this pattern has ten slots, so 23 albums already mean
    // two full groups and three more. The hot wall has to convert its count first.
    resetColumns(count);
    for (int i = 0; i < count; ++i) {
        const int pattern = i % kNewWallPeriod;
        addAlbumTile(i, pattern, kWallSlots[pattern].column);
    }
    finishWall();
}

// Builds the hot wall from what the session holds, without sending a request. Albums fill the left
// and middle columns by the seven-slot pattern, and events go into the right column as banners.
void NewAlbumLayer::loadHotAlbumData() {
    DataManager* session = DataManager::GetSingleton();
    m_albums.clear();
    m_albumOpen = false;
    const int hot = static_cast<int>(session->getSizeofHotAlbumData());
    const int events = static_cast<int>(session->getSizeofPromoEventList());
    resetColumns(hotWallColumnSize(hot, events));
    for (int i = 0; i < hot; ++i) {
        // Added before the tile is made, because addAlbumTile reads the record at this index.
        m_albums.push_back(session->getAlbumDataByIndex(static_cast<size_t>(i)));
        const int pattern = i % kHotWallPeriod;
        addAlbumTile(i, pattern, kWallSlots[pattern].column);
    }
    for (int j = 0; j < events; ++j) {
        const PromoEventData event = session->getPromoEventListByIndex(static_cast<size_t>(j));
        BannerButton* banner = engine::create<BannerButton>(
            &BannerButton::initWithImage, event.outsideImage, j < 2 ? j + 1 : 3, event.title,
            BannerButton::PressHandler(this, &NewAlbumLayer::bannerCallback));
        if (!banner) {
            continue;
        }
        // The tag is the event's place in the session's list, which bannerCallback stores as the
        // banner ID.
        banner->setMenuItemTag(j);
        m_wall.column(2)->addChild(banner);
        m_banners.push_back(engine::RefPtr<BannerButton>(banner));
    }
    finishWall();
    dropLoadingMask();
}

void NewAlbumLayer::bannerCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item || !acceptsPress()) {
        return;
    }
    DataManager* session = DataManager::GetSingleton();
    // Stored before the activity content is shown, so that the chosen event is already known to
    // the session at that point.
    session->setBannerID(item->getTag());
    session->setNowContent(CONTENT_ACTIVITY);
    if (FunctionMenu* menu = session->getFunctionMenu()) {
        menu->changeState();
    }
    session->showMainContent(CONTENT_ACTIVITY);
    session->pushStateStack(CONTENT_ACTIVITY);
}

// ---- opening albums --------------------------------------------------------------------------

void NewAlbumLayer::LeftViewActionCallback(engine::Ref* sender) {
    onAlbumTile(sender, 1);
}
void NewAlbumLayer::MiddleViewActionCallback(engine::Ref* sender) {
    onAlbumTile(sender, 2);
}
void NewAlbumLayer::RightViewActionCallback(engine::Ref* sender) {
    onAlbumTile(sender, 3);
}

// Turns a press into its tile, or null if presses are not accepted now or the tag is outside
// either vector. Callers can therefore use the sender's tag as an index into m_albums once this
// has returned a tile.
AlbumButton* NewAlbumLayer::tileOf(engine::Ref* sender) const {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item || !acceptsPress()) {
        return nullptr;
    }
    const int index = item->getTag();
    if (index < 0 || index >= static_cast<int>(m_tiles.size()) ||
        index >= static_cast<int>(m_albums.size())) {
        return nullptr;
    }
    return m_tiles[index].get();
}

// The tagged action exists only while an open, switch or close sequence is running, so its
// presence serves as the moving state. A null tile counts as standing still.
static bool isMoving(const AlbumButton* tile) {
    return tile && tile->getActionByTag(NewAlbumLayer::kTileActionTag);
}

// Decides what a press on a tile means. The open tile closes its album, a tile pressed while
// nothing is open starts opening, and a different tile starts a switch. openKind is the column
// number from 1 to 3 and selects where the columns stand while the album is open.
void NewAlbumLayer::onAlbumTile(engine::Ref* sender, int openKind) {
    AlbumButton* tile = tileOf(sender);
    if (!tile) {
        return;
    }
    const int index = static_cast<engine::MenuItem*>(sender)->getTag();
    DataManager* session = DataManager::GetSingleton();
    // m_openIndex is set as soon as loading starts, so a second press on a tile that is still
    // loading or opening also ends here and is ignored.
    if (index == m_openIndex) {
        if (m_albumOpen && !isMoving(m_openingTile.get())) {
            setToggleEnabled(false);
            closeAlbum();
        }
        return;
    }
    if (m_openIndex < 0) {
        // Nothing is remembered for a touch that cannot open: the open album stays closable.
        if (m_albumOpen || isMoving(tile) || isMoving(m_openingTile.get())) {
            return;
        }
        setToggleEnabled(false);
        session->setLock(true);
        m_openingTile = tile;
        m_wall.view()->stopAllActions();
        m_wall.view()->unscheduleAllSelectors();
        m_openIndex = index;
        m_openKind = openKind;
        const AlbumData& album = m_albums[index];
        loadAlbumSongData(album.albumId, album.albumName, album.singerName);
        return;
    }
    // Another album is open: switch to this one once the open one stands still.
    if (!m_albumOpen || isMoving(m_openingTile.get()) || m_switching) {
        return;
    }
    setToggleEnabled(false);
    session->setLock(true);
    // The open album remains m_openingTile until the songs arrive, and the new one waits in
    // m_nextTile and m_nextIndex. If the request is given up, the open album is thus still fully
    // known and only its button has to be hidden again.
    m_openingTile->showButton(true);
    m_switching = true;
    m_nextTile = tile;
    m_nextIndex = index;
    const AlbumData& album = m_albums[index];
    loadAlbumSongData(album.albumId, album.albumName, album.singerName);
}

void NewAlbumLayer::showAlbumNames(const std::string& albumName, const std::string& singerName) {
    m_albumName->setString(TileStyle::shortened(albumName, 376, 28));
    m_singerName->setString(TileStyle::shortened(singerName, 376, 35));
}

void NewAlbumLayer::showSongs(const std::vector<AlbumSongData>& songs) {
    m_songs = songs;
    m_songList.reloadFromTop();
}

void NewAlbumLayer::loadAlbumSongData(const std::string& albumId, const std::string& albumName,
                                      const std::string& singerName) {
    // During a switch the list of the old album is still on view, so its names stay.
    // reloadSongListCallback changes them once that list has slid out.
    if (!m_switching) {
        showAlbumNames(albumName, singerName);
    }
    DataManager* session = DataManager::GetSingleton();
    ApiMusicTaskHelper::GetSingleton()->doGetAlbumSong(
        runningScene(), m_songRequest.open(this, &NewAlbumLayer::onGetAlbumSongDone), albumId, "",
        session->getChannelServiceId(), session->getChannelUserId(), session->getDeviceId());
}

// Starts the animation that the press on the tile was waiting for. A first opening scrolls to the
// tile, moves the columns aside and slides the list in. A switch slides the old list out, scrolls,
// exchanges the rows and slides the list in again. Both end in StateChangeCallback.
void NewAlbumLayer::onGetAlbumSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                       const std::string&) {
    dropLoadingMask();
    const bool success = m_songRequest.close(outcome);
    AlbumButton* target = m_switching ? m_nextTile.get() : m_openingTile.get();
    if (!target || m_openIndex < 0) {
        // The album was given up while its songs loaded.
        m_switching = false;
        m_openIndex = -1;
        forgetTiles();
        DataManager::GetSingleton()->setLock(false);
        setToggleEnabled(true);
        return;
    }
    std::vector<AlbumSongData> songs;
    if (success) {
        for (const Json::Value& item : objectsOf(json, "getAlbumSong")) {
            songs.push_back(AnswerFields::albumSongOf(item));
        }
    } else {
        answerFailed();
        songs = m_songs;  // the animation still runs, with the list already shown
    }
    if (!m_switching) {
        showSongs(songs);
        // Noted before the wall scrolls, so that closing can return to it. A switch leaves it
        // alone, so closing after several switches goes back to where the wall stood before the
        // first album was opened.
        m_savedOffsetY = m_wall.view()->getContentOffset().y;
        m_scrollDuration = m_wall.scrollDurationTo(target, m_savedOffsetY);
        runOnTile(
            target,
            engine::Sequence::create(
                engine::CallFunc::create(engine::Handler<>(this, &NewAlbumLayer::ScrollViewOpenCallback)),
                engine::DelayTime::create(m_scrollDuration),
                engine::CallFunc::create(engine::Handler<>(this, &NewAlbumLayer::moveColumnsAside)),
                engine::DelayTime::create(kColumnMove),
                engine::CallFunc::create(engine::Handler<>(this, &NewAlbumLayer::showSongList)),
                engine::DelayTime::create(kSongListMove),
                engine::CallFunc::create(engine::Handler<>(this, &NewAlbumLayer::StateChangeCallback))));
    } else {
        // The new songs are held back because the old rows are still visible. They become m_songs
        // in reloadSongListCallback, between the slide out and the slide in.
        m_pendingSongs = songs;
        const int oldIndex = m_openIndex;
        m_openingTile = target;
        m_nextTile = nullptr;
        m_scrollDuration = m_wall.scrollDurationTo(target, m_wall.view()->getContentOffset().y);
        // Uses the old index, so it has to hide the frame of the album being left before
        // m_openIndex changes.
        TileWall::hideFrame(openFrameFor(oldIndex));
        m_openIndex = m_nextIndex;
        m_nextIndex = -1;
        runOnTile(
            target,
            engine::Sequence::create(
                engine::CallFunc::create(engine::Handler<>(this, &NewAlbumLayer::hideSongList)),
                engine::DelayTime::create(kSongListMove),
                engine::CallFunc::create(engine::Handler<>(this, &NewAlbumLayer::ScrollViewOpenCallback)),
                engine::DelayTime::create(m_scrollDuration),
                engine::CallFunc::create(engine::Handler<>(this, &NewAlbumLayer::reloadSongListCallback)),
                engine::CallFunc::create(engine::Handler<>(this, &NewAlbumLayer::showSongList)),
                engine::DelayTime::create(kSongListMove),
                engine::CallFunc::create(engine::Handler<>(this, &NewAlbumLayer::StateChangeCallback))));
    }
    target->showButton(false);
}

// The tag lets isMoving and the back key recognise this sequence among other actions of the tile.
// A sequence started without it would not block presses while it runs.
engine::Action* NewAlbumLayer::runOnTile(AlbumButton* tile, engine::Action* action) {
    engine::Action* running = tile->runAction(action);
    running->setTag(kTileActionTag);
    return running;
}

// Reduces the index to its slot in the repeating pattern, using the period of the wall shown.
// Index 9 gives slot 2 on the hot wall and slot 9 on a category wall.
engine::Node* NewAlbumLayer::openFrameFor(int index) const {
    return m_wall.frameFor(index % (m_hotAlbumMode ? kHotWallPeriod : kNewWallPeriod));
}

void NewAlbumLayer::ScrollViewOpenCallback() {
    if (!m_openingTile) {
        return;
    }
    m_wall.scrollToTile(m_openingTile.get(), m_scrollDuration);
}

void NewAlbumLayer::moveColumnsAside() {
    // m_openKind runs from 1 to 3 while the table starts at 0. An album of the middle column thus
    // moves the columns to -258, 43 and 653.
    m_wall.moveColumnsAside(kOpenColumnX[m_openKind - 1]);
}

void NewAlbumLayer::moveColumnsBack() {
    m_wall.moveColumnsBack();
}

// Shared by the opening and switching sequences. It runs after a delay, so the index is checked
// again before the tile is used.
void NewAlbumLayer::showSongList() {
    if (m_openIndex < 0 || m_openIndex >= static_cast<int>(m_tiles.size())) {
        return;
    }
    TileWall::showFrame(openFrameFor(m_openIndex), m_tiles[m_openIndex].get(), this);
    m_songList.slideIn();
}

void NewAlbumLayer::hideSongList() {
    m_songList.slideOut();
}

void NewAlbumLayer::reloadSongListCallback() {
    if (m_openIndex >= 0 && m_openIndex < static_cast<int>(m_albums.size())) {
        showAlbumNames(m_albums[m_openIndex].albumName, m_albums[m_openIndex].singerName);
    }
    showSongs(m_pendingSongs);
    m_pendingSongs.clear();
}

// Last step of opening and switching, and the only place where m_albumOpen becomes true. Until it
// has run, a first opening can be neither closed nor played from.
void NewAlbumLayer::StateChangeCallback() {
    setToggleEnabled(true);
    m_albumOpen = true;
    m_switching = false;
}

// Needs an open album whose tile stands still. The frame is looked up before m_openIndex becomes
// -1, as that value has no slot. m_albumOpen and the lock are kept until ScrollViewCloseCallback,
// so tile presses are refused during the animation.
void NewAlbumLayer::closeAlbum() {
    TileWall::hideFrame(openFrameFor(m_openIndex));
    runOnTile(
        m_openingTile.get(),
        engine::Sequence::create(
            engine::CallFunc::create(engine::Handler<>(this, &NewAlbumLayer::hideSongList)),
            engine::DelayTime::create(kSongListMove),
            engine::CallFunc::create(engine::Handler<>(this, &NewAlbumLayer::moveColumnsBack)),
            engine::DelayTime::create(kColumnMove),
            engine::CallFunc::create(engine::Handler<>(this, &NewAlbumLayer::ScrollViewCloseCallback))));
    m_openIndex = -1;
    m_switching = false;
}

void NewAlbumLayer::ScrollViewCloseCallback() {
    m_wall.scrollBack(m_savedOffsetY, m_scrollDuration);
    m_albumOpen = false;
    DataManager::GetSingleton()->setLock(false);
    if (m_openingTile) {
        m_openingTile->showButton(true);
    }
    setToggleEnabled(true);
}

// ---- playing and adding ----------------------------------------------------------------------

bool NewAlbumLayer::songListUsable() const {
    return acceptsPress() && m_albumOpen && !m_songs.empty();
}

// Puts the whole album at the head of the now-playing list, then looks the chosen song up by
// product code rather than by row, since its place in that list need not equal its row. The index
// must be valid for m_songs.
void NewAlbumLayer::playFromSong(size_t index) {
    PlayActions::putAtHead(entriesOf(m_songs));
    DataManager* session = DataManager::GetSingleton();
    PlayActions::playNowPlayingEntry(session->findExistID(m_songs[index].productCode));
}

void NewAlbumLayer::addToPlaylist(const std::string& initialName, const std::string& products,
                                  const std::string& message, const char* title) {
    AddToSongListScene::Request request;
    request.initialName = initialName;
    request.products = products;
    request.message = message;
    request.title = text(title);
    AddToSongListScene::openFor(request, DataManager::GetSingleton()->getSampleBox());
}

void NewAlbumLayer::OnClick(engine::Ref* sender) {
    if (!sender || !songListUsable()) {
        return;
    }
    if (sender == m_playAll || (m_playAllIOS && sender == m_playAllIOS)) {
        playFromSong(0);
    } else if (sender == m_collect || (m_collectIOS && sender == m_collectIOS)) {
        // Only the codes after the first carry the parameter name, so codes A, B and C give
        // "A&products=B&products=C".
        std::string products = m_songs.front().productCode;
        for (size_t i = 1; i < m_songs.size(); ++i) {
            products += "&products=" + m_songs[i].productCode;
        }
        addToPlaylist(m_songs.front().albumName, products, m_songs.front().albumName, Texts::kAddAlbumTitle);
    }
}

void NewAlbumLayer::playSongCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (item && songListUsable() && item->getTag() >= 0 &&
        item->getTag() < static_cast<int>(m_songs.size())) {
        playFromSong(static_cast<size_t>(item->getTag()));
    }
}

void NewAlbumLayer::addCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item || !songListUsable() || item->getTag() < 0 ||
        item->getTag() >= static_cast<int>(m_songs.size())) {
        return;
    }
    const AlbumSongData& song = m_songs[static_cast<size_t>(item->getTag())];
    addToPlaylist(song.albumName, song.productCode, song.songName, Texts::kAddSongTitle);
}

// Plays an album from its tile without opening it. It has its own gate and leaves m_openIndex and
// m_songs alone, so an album that is open keeps its list.
void NewAlbumLayer::playAllAlbumCallback(engine::Ref* sender) {
    AlbumButton* tile = tileOf(sender);
    if (!tile) {
        return;
    }
    const AlbumData& album = m_albums[static_cast<size_t>(static_cast<engine::MenuItem*>(sender)->getTag())];
    DataManager* session = DataManager::GetSingleton();
    ApiMusicTaskHelper::GetSingleton()->doGetAlbumSong(
        runningScene(), m_playRequest.open(this, &NewAlbumLayer::onGetAlbumSongProductCodeDone),
        album.albumId, "", session->getChannelServiceId(), session->getChannelUserId(),
        session->getDeviceId());
}

void NewAlbumLayer::onGetAlbumSongProductCodeDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                                  const std::string&) {
    dropLoadingMask();
    if (!m_playRequest.close(outcome)) {
        answerFailed();
        return;
    }
    // The entries are built from the answer alone and handed on, without passing through m_songs.
    std::vector<NowPlayingListData> entries;
    for (const Json::Value& item : objectsOf(json, "getAlbumSong")) {
        entries.push_back(PlayActions::entryForSong(AnswerFields::albumSongOf(item)));
    }
    PlayActions::playAll(entries);
}

// ---- song rows -------------------------------------------------------------------------------

engine::Size NewAlbumLayer::cellSizeForTable(engine::TableView*) {
    return kSongRowSize;
}

unsigned NewAlbumLayer::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(m_songs.size());
}

// Builds a row with the add button on the left, the numbered name and the play button behind it. A
// row past the end gives an empty cell, as the table needs one in either case.
engine::TableViewCell* NewAlbumLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = OpenTileList::emptyRow(table);
    if (idx >= m_songs.size()) {
        return cell;
    }
    const engine::Point adjust = TileStyle::adjust();
    auto button = [&](const char* picture, void (NewAlbumLayer::*onPress)(engine::Ref*), float x, float y) {
        engine::MenuItem* item = engine::MenuItemSprite::create(engine::Sprite::create(picture), nullptr,
                                                                engine::Handler<engine::Ref*>(this, onPress));
        item->setScaleX(adjust.x);
        item->setScaleY(adjust.y);
        // The row number is the tag that addCallback and playSongCallback check and use as an
        // index into m_songs.
        item->setTag(static_cast<int>(idx));
        item->setPosition(x, y);
        return item;
    };
    engine::Label* label =
        OpenTileList::numberedName(idx, m_songs[idx].songName, 240 * adjust.x, 300 * adjust.x);
    const float labelWidth = label->getContentSize().width;
    // The play button follows the measured width of the name, so it moves with each song. A name
    // 200 wide is placed at x = 162 and its play button at x = 290.
    label->setPosition(labelWidth / 2 + 62, 30);
    cell->addChild(label);

    engine::Menu* menu = engine::Menu::createWithItems(
        {button("btn-add01.png", &NewAlbumLayer::addCallback, 31, 30),
         button("btn-play.png", &NewAlbumLayer::playSongCallback, labelWidth + 62 + 28, 28)});
    menu->setPosition(0, 0);
    cell->addChild(menu);

    OpenTileList::underline(cell);
    return cell;
}
