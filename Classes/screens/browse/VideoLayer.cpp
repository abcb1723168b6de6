/*
 * Fetches music videos or concerts for a three-column wall and passes the chosen videos to the
 * host's player. An answer refills m_wallVideos, then loadCatagoryType builds tiles whose tags are
 * indexes into it, and the press callbacks turn a tag back into a record. A concert opens,
 * switches and closes as a tagged action sequence on a tile, whose steps call back into the layer;
 * m_openIndex, m_nextIndex and m_concertOpen tell later presses how far that has got. A
 * session-wide lock is held while a concert is open, and leaving the stage pauses the animation
 * and downloads so that the next entry can go on with them.
 */
#include "screens/browse/VideoLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Actions.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "framework/widgets/myScrollView.h"
#include "screens/common/AnswerFields.h"
#include "screens/tiles/AlbumButton.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/TileStyle.h"
#include "screens/tiles/WallColumn.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

namespace {

using AnswerFields::musicVideoOf;
using AnswerFields::numberOf;
using AnswerFields::objectsOf;
using AnswerFields::stringOf;

// Where the columns stand while a concert of the left, middle or right column is open.
constexpr TileWall::ColumnPlaces kOpenColumnX[3] = {{0, 660, 865}, {-258, 41, 653}, {-378, -198, 17}};
// Only the wait that the sequences leave for the columns. TileWall runs the slide itself and is
// given no duration, so the two have to agree or the next step starts while columns still move.
constexpr float kColumnMove = 0.5f;
// Taken from the list's own slide time, so that the step after a slide starts when the list has
// arrived.
constexpr float kSectionMove = OpenTileList::kSlideSeconds;
const engine::Size kSectionRowSize(380, 60);
constexpr int kConcertKeyDropped = 2;  // a clip's code is its concert's key and two digits

// Where wall position p (of ten) goes: the tile's size, its shadow class and its column.
struct WallSlot {
    bool large;
    int shadowClass;
    int column;
};
// The pattern repeats every ten tiles: positions 0 to 2 go left, 3 to 6 to the middle and 7 to 9
// right. Tile 13 takes slot 3, a small tile with shadow class 2 in the middle column. The column
// also picks the press handler, and openFrameFor uses the same period of ten.
const WallSlot kWallSlots[10] = {{true, 1, 0},  {true, 1, 0}, {false, 1, 0}, {false, 2, 1}, {false, 2, 1},
                                 {false, 2, 1}, {true, 2, 1}, {true, 1, 2},  {true, 2, 2},  {true, 3, 2}};

// The text constants are Big5 while the label is given UTF-8, so the conversion comes first.
std::string text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

// The answer's names differ from the record's in two places: "previewImg" becomes image and "url"
// becomes href.
VideoData concertClipOf(const Json::Value& item) {
    VideoData video;
    video.section = stringOf(item, "section");
    video.productCode = stringOf(item, "productCode");
    video.image = stringOf(item, "previewImg");
    video.length = numberOf(item, "length");
    video.productName = stringOf(item, "productName");
    video.href = stringOf(item, "url");
    video.singerName = stringOf(item, "singerName");
    return video;
}

// A clip's concert: its code without the last two characters. A code no longer than that has no
// key and stands alone.
bool concertKeyOf(const std::string& productCode, std::string& key) {
    // This test also keeps the unsigned subtraction below from wrapping. "AB0102" gives the key
    // "AB01" and "123" gives "1", while "12" returns false and leaves key as the caller passed it.
    if (productCode.size() <= kConcertKeyDropped) {
        return false;
    }
    key = productCode.substr(0, productCode.size() - kConcertKeyDropped);
    return true;
}

// The host gets four of the record's fields; the section, code and length stay here.
void handToHost(const VideoData& video) {
    UserInfo::GetSingleton()->sentVideoList(video.image, video.href, video.productName, video.singerName);
}

}  // namespace

VideoLayer::VideoLayer() : ScreenLayer(true) {}
// Defined here, where AlbumButton is a complete type, because the members hold counted references
// to tiles that the class's header does not define.
VideoLayer::~VideoLayer() = default;

bool VideoLayer::init() {
    if (!engine::Layer::init() || !buildLayout("VideoLayer.xml")) {
        return false;
    }
    engine::Label* productName = nullptr;
    engine::Label* singerName = nullptr;
    engine::Node* openFrames[3] = {};
    // The single & makes each lookup run even after one has failed, where && would stop at the
    // first missing node.
    const bool found = REQUIRE_NODE(m_wallHolder, "AudioList") &
                       REQUIRE_NODE(m_categoryHolder, "CatagoryLayer") &
                       REQUIRE_NODE(m_sectionHolder, "SectionLayer") &
                       REQUIRE_NODE(productName, "productName") & REQUIRE_NODE(singerName, "singerName") &
                       REQUIRE_NODE(openFrames[0], "openFrame") & REQUIRE_NODE(openFrames[1], "openFrame2") &
                       REQUIRE_NODE(openFrames[2], "openFrame3") & REQUIRE_NODE(m_playAll, "playAll");
    if (!found) {
        return false;
    }
    setKeypadEnabled(true);
    m_productName = productName;
    m_singerName = singerName;
    m_productName->setColor(TileStyle::kText);
    m_singerName->setColor(TileStyle::kSecondaryText);
    const engine::Point adjust = TileStyle::adjust();
    // The casts give the braced list one element type, since labels and a menu item have only a
    // base class in common.
    for (engine::Node* label :
         {static_cast<engine::Node*>(m_productName), static_cast<engine::Node*>(m_singerName),
          static_cast<engine::Node*>(m_playAll)}) {
        label->setScaleX(adjust.x);
        label->setScaleY(adjust.y);
    }
    // The play picture and the words side by side, centred on the height of the button.
    const float buttonMiddle = m_playAll->getContentSize().height / 2;
    if (auto* button = dynamic_cast<engine::MenuItemSprite*>(m_playAll)) {
        // A button may lack one of its two pictures, so each is checked before it is moved.
        for (engine::Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
            if (image) {
                image->setAnchorPoint(engine::Point(0, 0.5f));
                image->setPosition(0, buttonMiddle);
            }
        }
    }
    engine::Label* playAllText = engine::Label::create(text(Texts::kPlayAll), TileStyle::kFont, 28);
    playAllText->setColor(TileStyle::kText);
    playAllText->setAnchorPoint(engine::Point(0, 0.5f));
    playAllText->setPosition(60, buttonMiddle);
    m_playAll->addChild(playAllText);

    // showMessage belongs to the base class, so the handler is bound to this object as a
    // ScreenLayer. It is set before onEnter can send the first request.
    m_request.setFailureHandler(
        RequestGate::FailureHandler(static_cast<ScreenLayer*>(this), &ScreenLayer::showMessage));
    // A category's tag is its index in this list, so the order must match the Category values: 0
    // music videos, 1 concerts.
    m_pages.build(this, m_categoryHolder, {Texts::kMusicVideos, Texts::kConcertsAndFilms},
                  engine::Handler<engine::Ref*>(this, &VideoLayer::switchPageCallback),
                  engine::Handler<engine::Ref*>(this, &VideoLayer::catagoryCallback));
    m_pages.colour(kMusicVideos);

    // The layer is the list's data source; m_shownSections is still empty here, so the table
    // starts without rows.
    m_sections.build(m_sectionHolder, this);

    m_wall.build(m_wallHolder, openFrames);
    return true;
}

// ---- stage -------------------------------------------------------------------------------

void VideoLayer::onEnter() {
    ScreenLayer::onEnter();
    DataManager* session = DataManager::GetSingleton();
    m_request.setMask(session->getMinPlayerLoadingMask());
    // Whatever still runs on the tile is stopped before resumeTile starts the saved animation, so
    // that two sequences never drive the same steps.
    if (m_openingTile) {
        m_openingTile->stopAllActions();
    }
    // A first entry, an entry after an abandoned or failed music-video request and a changed
    // session status all start afresh with the music videos, whichever category was shown before.
    if (!m_loaded || session->getStatusChange()) {
        resetWall();
        m_stage.forgetDownloads();  // pictures of the wall that is being replaced
        session->setStatusChange(false);
        m_pages.colour(kMusicVideos);
        requestMusicVideos();
        // Set when the request goes out, not when it is answered. onExit clears it if the answer
        // is still awaited, and onGetMVListDone clears it on failure.
        m_loaded = true;
    }
    m_stage.resumeTile(m_openingTile.get());  // none after a reset
    m_stage.restoreDownloads();
    // onExit gave up the lock, so a concert that was left open takes it again.
    if (m_concertOpen) {
        session->setLock(true);
    }
    session->resumeDownloadQueue();
}

void VideoLayer::onExit() {
    DataManager* session = DataManager::GetSingleton();
    // Saved first, while the tile's animation can still be found by its tag.
    m_stage.leave(m_openingTile.get(), kTileActionTag);
    if (m_request.isWaiting()) {
        // The answer on its way is dropped; the next entry asks again.
        m_request.abandon();
        m_loaded = false;
    }
    // The lock lives in the session and would outlast this screen's time on the stage.
    session->setLock(false);
    engine::TextureCache::getInstance()->removeUnusedTextures();
    unscheduleAllSelectors();
    stopAllActions();
    ScreenLayer::onExit();
}

void VideoLayer::keyBackClicked() {
    // Closes an open concert, as touching its tile again does; a concert still moving stays.
    DataManager* session = DataManager::GetSingleton();
    // An open index is needed as well as m_concertOpen: closeConcert sets m_openIndex to -1 at
    // once, but m_concertOpen stays true until the animation ends. The index test therefore keeps
    // a second press from starting another close.
    if (session->getLock() && m_concertOpen && m_openIndex >= 0 && m_openingTile &&
        !m_openingTile->getActionByTag(kTileActionTag)) {
        closeConcert();
    }
}

// Resets the state and the positions only. m_tiles and m_wallVideos keep their contents until the
// next answer replaces them.
void VideoLayer::resetWall() {
    m_concertOpen = false;
    m_wall.settle();
    m_sections.hideNow();
    forgetTiles();
    m_openIndex = -1;
    m_nextIndex = -1;
}

// The actions are stopped before the reference goes, because their steps call this layer and would
// act on indexes that are about to be reset. The saved animation goes too, so it cannot be resumed
// on a later tile.
void VideoLayer::forgetTiles() {
    if (m_openingTile) {
        m_openingTile->stopAllActions();
    }
    m_openingTile = nullptr;
    m_stage.forgetTileAction();
}

// ---- categories and answers -----------------------------------------------------------------

void VideoLayer::switchPageCallback(engine::Ref*) {
    m_pages.switchPage(m_wallHolder, m_categoryHolder);
}

void VideoLayer::catagoryCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item || !acceptsPress()) {
        return;
    }
    DataManager* session = DataManager::GetSingleton();
    // An open concert may hold the lock, and resetWall closes it without running
    // ScrollViewCloseCallback, which would otherwise release it.
    session->setLock(false);
    resetWall();
    // Pictures still queued belong to the wall that is being replaced.
    session->clearDownloadQueue();
    m_productName->setString("");
    m_singerName->setString("");
    m_pages.colour(item->getTag());
    if (item->getTag() == kMusicVideos) {
        requestMusicVideos();
    } else {
        requestConcerts();
    }
}

// m_request.open supplies the answer handler and starts the wait, which ends with close in the
// answer or with abandon in onExit.
void VideoLayer::requestMusicVideos() {
    DataManager* session = DataManager::GetSingleton();
    ApiMusicTaskHelper::GetSingleton()->doGetOnlineMV(
        engine::Director::getInstance()->getRunningScene(),
        m_request.open(this, &VideoLayer::onGetMVListDone), session->getChannelServiceId(),
        session->getChannelUserId(), session->getDeviceId(), "", "ap", "100");
}

void VideoLayer::requestConcerts() {
    DataManager* session = DataManager::GetSingleton();
    ApiMusicTaskHelper::GetSingleton()->doGetConcertList(
        engine::Director::getInstance()->getRunningScene(),
        m_request.open(this, &VideoLayer::onGetConcertListDone), session->getChannelServiceId(),
        session->getChannelUserId(), session->getDeviceId(), "ap");
}

void VideoLayer::onGetMVListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string&) {
    // Cleared before the outcome is known, so a failed request leaves an empty wall instead of the
    // previous category's records. The section lists go as well, since music videos have none.
    m_wallVideos.clear();
    m_concertSections.clear();
    m_shownSections.clear();
    if (m_request.close(outcome)) {
        for (const Json::Value& item : objectsOf(json, "getOnlineMV")) {
            m_wallVideos.push_back(musicVideoOf(item));
        }
    } else {
        m_loaded = false;  // the next entry asks again
    }
    // Runs after a failure too, to take the old tiles down.
    loadCatagoryType(kMusicVideoWall);
}

void VideoLayer::groupConcerts(const std::vector<VideoData>& clips, std::vector<VideoData>& heads,
                               std::vector<std::vector<VideoData>>& sections) {
    // Codes A0101, A0102 and B0201 give the keys A01, A01 and B02: the heads are A0101 and B0201,
    // and the sections are one list holding A0102 and one empty list. Results are appended, so the
    // caller passes empty vectors.
    std::string currentKey;
    bool currentHasKey = false;
    for (const VideoData& clip : clips) {
        std::string key;
        const bool hasKey = concertKeyOf(clip.productCode, key);
        // Only neighbours are compared, so keys A, B, A make three concerts. A clip without a key
        // starts its own concert, and the next clip cannot join it, because currentHasKey is then
        // false.
        if (heads.empty() || !hasKey || !currentHasKey || key != currentKey) {
            heads.push_back(clip);
            // An empty list is added with each head, which keeps sections[i] paired with heads[i]
            // and makes sections.back() valid for the clips that follow.
            sections.emplace_back();
        } else {
            sections.back().push_back(clip);
        }
        currentKey = key;
        currentHasKey = hasKey;
    }
}

void VideoLayer::onGetConcertListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                      const std::string&) {
    m_wallVideos.clear();
    m_concertSections.clear();
    m_shownSections.clear();
    if (m_request.close(outcome)) {
        std::vector<VideoData> clips;
        for (const Json::Value& item : objectsOf(json, "concertList")) {
            clips.push_back(concertClipOf(item));
        }
        groupConcerts(clips, m_wallVideos, m_concertSections);
    }
    // The rows come from m_shownSections, just emptied, so the table is made to drop those it
    // still shows.
    m_sections.table()->reloadData();
    loadCatagoryType(kConcertWall);
}

void VideoLayer::loadCatagoryType(int type) {
    // Must come before the tiles are replaced: the opening tile and both indexes refer to the old
    // wall.
    forgetTiles();
    m_openIndex = -1;
    m_nextIndex = -1;
    m_wallType = type;
    m_tiles.clear();
    const int count = static_cast<int>(m_wallVideos.size());
    m_wall.reset(count);
    // Indexed by column 0 to 2. The handlers differ only in the openKind they pass on, which is
    // the column plus one.
    const AlbumButton::PressHandler columnHandlers[3] = {
        AlbumButton::PressHandler(this, &VideoLayer::LeftViewActionCallback),
        AlbumButton::PressHandler(this, &VideoLayer::MiddleViewActionCallback),
        AlbumButton::PressHandler(this, &VideoLayer::RightViewActionCallback)};
    const AlbumButton::PressHandler playHandler(this, &VideoLayer::MVCallback);
    // A music-video tile gets the play handler for both of its presses; a concert tile gets its
    // column's handler and an empty second one.
    const bool musicVideos = type == kMusicVideoWall;
    for (int i = 0; i < count; ++i) {
        const WallSlot& slot = kWallSlots[i % 10];
        const VideoData& video = m_wallVideos[i];
        const AlbumButton::PressHandler& onTile = musicVideos ? playHandler : columnHandlers[slot.column];
        AlbumButton* tile = engine::create<AlbumButton>(
            &AlbumButton::initWithAlbum, static_cast<int>(DownloadPic::kImage), video.image, slot.large,
            slot.shadowClass, onTile, musicVideos ? playHandler : AlbumButton::PressHandler(),
            video.productName, video.singerName, musicVideos, std::string(), std::string());
        if (!tile) {
            continue;
        }
        // The press callbacks read this tag back as the index of the record.
        tile->setMenuItemTag(i);
        m_wall.column(slot.column)->addChild(tile);
        // A second reference beside the column's, which lets the animation code reach a tile by
        // index.
        m_tiles.push_back(engine::RefPtr<AlbumButton>(tile));
    }
    // Waits until the columns are filled, as the content size depends on the tiles in them.
    m_wall.finish();
    m_pages.showWallPage();
}

// ---- music videos ----------------------------------------------------------------------------

void VideoLayer::MVCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item || !acceptsPress() || m_wallType != kMusicVideoWall || item->getTag() < 0 ||
        item->getTag() >= static_cast<int>(m_wallVideos.size())) {
        return;
    }
    // The wall's scrolling and this layer's timers are halted before the player takes over.
    stopEverything();
    // The host receives the whole wall in order; the touched video is then named by its address as
    // the one to start.
    for (const VideoData& video : m_wallVideos) {
        handToHost(video);
    }
    DataManager::GetSingleton()->setVideoStarting();
    UserInfo::GetSingleton()->setMediaPlayerDataSource(m_wallVideos[item->getTag()].href, false);
}

void VideoLayer::stopEverything() {
    // The scroll runs on the container and the timers on the view, so stopping the layer's own
    // actions would not reach either.
    m_wall.container()->stopAllActions();
    m_wall.view()->unscheduleAllSelectors();
    stopAllActions();
    unscheduleAllSelectors();
}

// ---- concerts --------------------------------------------------------------------------------

void VideoLayer::LeftViewActionCallback(engine::Ref* sender) {
    onConcertTile(sender, 1);
}
void VideoLayer::MiddleViewActionCallback(engine::Ref* sender) {
    onConcertTile(sender, 2);
}
void VideoLayer::RightViewActionCallback(engine::Ref* sender) {
    onConcertTile(sender, 3);
}

// Three cases follow: the open tile again closes its concert, a tile with nothing open starts an
// opening, and another tile while a concert is open starts a switch. A press during a running
// animation starts none of them.
void VideoLayer::onConcertTile(engine::Ref* sender, int openKind) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (!item || !acceptsPress() || m_wallType != kConcertWall) {
        return;
    }
    const int index = item->getTag();
    if (index < 0 || index >= static_cast<int>(m_tiles.size())) {
        return;
    }
    AlbumButton* tile = m_tiles[index].get();
    DataManager* session = DataManager::GetSingleton();
    if (index == m_openIndex) {
        if (m_concertOpen && !m_openingTile->getActionByTag(kTileActionTag)) {
            closeConcert();
        }
        return;
    }
    if (m_openIndex < 0) {
        session->setLock(true);
        m_openingTile = tile;
        // m_concertOpen without an open index means that the last concert is still closing.
        if (m_concertOpen || tile->getActionByTag(kTileActionTag)) {
            return;
        }
        // A scroll still running would move the offset that loadSectionData is about to save.
        m_wall.container()->stopAllActions();
        // Set before the sequence starts, because its steps look the concert up through these two
        // members.
        m_openIndex = index;
        m_openKind = openKind;
        loadSectionData(index, m_wallVideos[index].productName, m_wallVideos[index].singerName);
        return;
    }
    session->setLock(true);
    // m_concertOpen is false while a concert is opening or switching, so such a press is dropped.
    if (!m_concertOpen || m_openingTile->getActionByTag(kTileActionTag)) {
        return;
    }
    // Kept apart from m_openIndex, which must name the old concert until its frame and sections
    // have been hidden.
    m_nextIndex = index;
    reloadSectionData(index);
}

engine::Node* VideoLayer::openFrameFor(int index) const {
    // Index 13 asks for the frame of position 3, the slot that its tile was built from.
    return m_wall.frameFor(index % 10);
}

void VideoLayer::loadSectionData(int index, const std::string& productName, const std::string& singerName) {
    AlbumButton* tile = m_tiles[index].get();
    // Saved on opening but not on a switch, so closing after several switches still returns to
    // where the user was before the first concert.
    m_savedOffsetY = m_wall.view()->getContentOffset().y;
    // Worked out before the sequence is built, because its first delay has to last as long as the
    // scroll.
    m_scrollDuration = m_wall.scrollDurationTo(tile, m_savedOffsetY);
    m_productName->setString(TileStyle::shortened(productName, 382, 28));
    m_singerName->setString(TileStyle::shortened(singerName, 382, 35));
    // Each delay covers the move started by the step before it: the scroll, then the columns, then
    // the list. The last step marks the concert open, so play, close and switch are refused until
    // everything stands still.
    engine::Action* opening = tile->runAction(engine::Sequence::create(
        engine::CallFunc::create(engine::Handler<>(this, &VideoLayer::ScrollViewOpenCallback)),
        engine::DelayTime::create(m_scrollDuration),
        engine::CallFunc::create(engine::Handler<>(this, &VideoLayer::moveColumnsAside)),
        engine::DelayTime::create(kColumnMove),
        engine::CallFunc::create(engine::Handler<>(this, &VideoLayer::showSections)),
        engine::DelayTime::create(kSectionMove),
        engine::CallFunc::create(engine::Handler<>(this, &VideoLayer::StateChangeCallback))));
    // The tag is how other methods see that the tile is moving and how the stage finds the
    // animation to save.
    opening->setTag(kTileActionTag);
}

void VideoLayer::reloadSectionData(int index) {
    AlbumButton* tile = m_tiles[index].get();
    m_scrollDuration = m_wall.scrollDurationTo(tile, m_wall.view()->getContentOffset().y);
    // Closed to presses until StateChangeCallback ends the switch.
    m_concertOpen = false;
    // The columns already stand aside, so a switch has no column step and m_openKind keeps its
    // value. The sequence runs on the new tile, although its first step hides the old concert.
    engine::Action* switching = tile->runAction(engine::Sequence::create(
        engine::CallFunc::create(engine::Handler<>(this, &VideoLayer::hideSections)),
        engine::DelayTime::create(kSectionMove),
        engine::CallFunc::create(engine::Handler<>(this, &VideoLayer::switchToNextConcert)),
        engine::DelayTime::create(m_scrollDuration),
        engine::CallFunc::create(engine::Handler<>(this, &VideoLayer::showSections)),
        engine::DelayTime::create(kSectionMove),
        engine::CallFunc::create(engine::Handler<>(this, &VideoLayer::StateChangeCallback))));
    switching->setTag(kTileActionTag);
    m_openingTile = tile;
}

void VideoLayer::switchToNextConcert() {
    if (m_nextIndex < 0 || m_nextIndex >= static_cast<int>(m_wallVideos.size())) {
        return;
    }
    // The index changes only now, after the old list has slid out; the shared opening step then
    // fills the list and scrolls for the new concert.
    m_openIndex = m_nextIndex;
    m_nextIndex = -1;
    ScrollViewOpenCallback();
}

void VideoLayer::ScrollViewOpenCallback() {
    if (m_openIndex < 0 || m_openIndex >= static_cast<int>(m_tiles.size())) {
        return;
    }
    const VideoData& head = m_wallVideos[m_openIndex];
    m_productName->setString(TileStyle::shortened(head.productName, 382, 28));
    m_singerName->setString(TileStyle::shortened(head.singerName, 382, 35));
    // A copy, which both the table and the player hand-over read. It must be in place before the
    // list reloads, since the reload asks this layer for the row count and the rows.
    m_shownSections = m_concertSections[m_openIndex];
    m_sections.reloadFromTop();
    m_wall.scrollToTile(m_tiles[m_openIndex].get(), m_scrollDuration);
}

void VideoLayer::moveColumnsAside() {
    // Kinds count from 1 and the table from 0: kind 2, a middle tile, takes the places -258, 41
    // and 653.
    m_wall.moveColumnsAside(kOpenColumnX[m_openKind - 1]);
}

void VideoLayer::moveColumnsBack() {
    m_wall.moveColumnsBack();
}

void VideoLayer::showSections() {
    if (m_openIndex < 0 || m_openIndex >= static_cast<int>(m_tiles.size())) {
        return;
    }
    // The frame is placed from where the tile's picture stands at this moment, so this step has to
    // follow the scroll and the column move.
    TileWall::showFrame(openFrameFor(m_openIndex), m_tiles[m_openIndex].get(), this);
    m_sections.slideIn();
}

void VideoLayer::hideSections() {
    const int index = m_openIndex >= 0 ? m_openIndex : 0;
    TileWall::hideFrame(openFrameFor(index));
    m_sections.slideOut();
}

void VideoLayer::StateChangeCallback() {
    // The one place where the flag becomes true, always as the last step of an opening or a
    // switch.
    m_concertOpen = true;
}

void VideoLayer::closeConcert() {
    // Undoes the opening in reverse: the list, then the columns, then the scroll. Callers make
    // sure that m_openingTile is set and has no tagged action running.
    engine::Action* closing = m_openingTile->runAction(engine::Sequence::create(
        engine::CallFunc::create(engine::Handler<>(this, &VideoLayer::hideSections)),
        engine::DelayTime::create(kSectionMove),
        engine::CallFunc::create(engine::Handler<>(this, &VideoLayer::moveColumnsBack)),
        engine::DelayTime::create(kColumnMove),
        engine::CallFunc::create(engine::Handler<>(this, &VideoLayer::ScrollViewCloseCallback))));
    closing->setTag(kTileActionTag);
    m_openIndex = -1;
}

void VideoLayer::ScrollViewCloseCallback() {
    // Besides returning to the saved offset, this lets the wall move again, which scrollToTile had
    // stopped.
    m_wall.scrollBack(m_savedOffsetY, m_scrollDuration);
    m_concertOpen = false;
    m_shownSections.clear();
    DataManager::GetSingleton()->setLock(false);
}

// ---- playing a concert -----------------------------------------------------------------------

bool VideoLayer::concertPlayable() const {
    // Also guarantees that m_openIndex is a valid index of m_wallVideos, which OnClick and
    // playConcertFrom use unchecked.
    return acceptsPress() && m_concertOpen && m_wallType == kConcertWall && m_openIndex >= 0 &&
           m_openIndex < static_cast<int>(m_wallVideos.size());
}

void VideoLayer::playConcertFrom(const VideoData& start) {
    // Only the layer's own actions and timers stop here; the wall stays as it is behind the open
    // concert.
    stopAllActions();
    unscheduleAllSelectors();
    DataManager::GetSingleton()->setVideoStarting();
    // The head clip goes first, then its sections, so the host gets the concert in the order of
    // the answer whichever clip starts.
    handToHost(m_wallVideos[m_openIndex]);
    for (const VideoData& section : m_shownSections) {
        handToHost(section);
    }
    UserInfo::GetSingleton()->setMediaPlayerDataSource(start.href, false);
}

void VideoLayer::OnClick(engine::Ref* sender) {
    if (sender == m_playAll && concertPlayable()) {
        playConcertFrom(m_wallVideos[m_openIndex]);
    }
}

void VideoLayer::playSectionCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    // The tag is a row number, valid only for the list shown at this moment.
    if (!item || !concertPlayable() || item->getTag() < 0 ||
        item->getTag() >= static_cast<int>(m_shownSections.size())) {
        return;
    }
    // Copied, so the clip stays valid whatever happens to m_shownSections during the calls. Row 0
    // is the concert's second clip, because the first is the head and plays from the play-all
    // button.
    const VideoData start = m_shownSections[item->getTag()];
    playConcertFrom(start);
}

// ---- section rows ----------------------------------------------------------------------------

engine::Size VideoLayer::cellSizeForTable(engine::TableView*) {
    return kSectionRowSize;
}

unsigned VideoLayer::numberOfCellsInTableView(engine::TableView*) {
    // A concert made of a single clip has no sections and gives an empty list.
    return static_cast<unsigned>(m_shownSections.size());
}

engine::TableViewCell* VideoLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = OpenTileList::emptyRow(table);
    // A row beyond the list stays blank, so an outdated index never reads past the end.
    if (idx >= m_shownSections.size()) {
        return cell;
    }
    const engine::Point adjust = TileStyle::adjust();
    engine::Label* label =
        OpenTileList::numberedName(idx, m_shownSections[idx].productName, 250 * adjust.x, 330 * adjust.x);
    const float labelWidth = label->getContentSize().width;
    // Half the width plus 31 puts the left edge of a centred label at 31: a label 200 wide is
    // centred at 131.
    label->setPosition(labelWidth / 2 + 31, 30);
    cell->addChild(label);

    engine::Sprite* playPicture = engine::Sprite::create("btn-play.png");
    engine::MenuItem* play = engine::MenuItemSprite::create(
        playPicture, nullptr, engine::Handler<engine::Ref*>(this, &VideoLayer::playSectionCallback));
    play->setScaleX(adjust.x);
    play->setScaleY(adjust.y);
    // playSectionCallback reads this back as the index into m_shownSections.
    play->setTag(static_cast<int>(idx));
    // Follows the end of the name, so the buttons do not line up between rows: a label 200 wide
    // ends at 231 and its button is at 259.
    play->setPosition(labelWidth + 31 + 28, 30);
    engine::Menu* menu = engine::Menu::createWithItems({play});
    // With the menu at the cell's origin, the button's position counts in the cell's own
    // coordinates.
    menu->setPosition(0, 0);
    cell->addChild(menu);

    OpenTileList::underline(cell);
    return cell;
}
