/*
 * Shows the user's playlists as a column of tiles beside a panel with the songs of the selected
 * one, and lets the user create, rename, delete and play them. The session's store holds the
 * playlist records, while the screen keeps a copy of the selected record that must be refreshed
 * after each change to the store. Loading fetches the playlists first and then the songs of each,
 * a few requests at a time, to fill in song counts and covers. The details and new-playlist panels
 * call back into the screen to change the store, redraw tiles and show results. Leaving abandons
 * open requests and marks the playlists for reloading.
 */
#include "screens/library/FavoriteLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Actions.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "screens/common/AnswerFields.h"
#include "screens/common/PlayActions.h"
#include "screens/library/AddResultMessageLayer.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/FavoriteCell.h"
#include "screens/tiles/TileStyle.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

// Set by init and onEnter and cleared by onExit, so other code can tell whether this screen is up.
bool FavoriteLayer::isFavoriteLayer = false;

namespace {

using AnswerFields::arrayOf;
using AnswerFields::stringOf;

const engine::Color4B kMaskColor(0, 0, 0, 200);
const engine::Size kPlaylistTableSize(380, 660);
const engine::Point kPlaylistTablePosition(10, 190);
constexpr float kPlaylistCellWidth = 359;
constexpr float kPlaylistCellHeight = 250;
const engine::Point kDetailsPosition(450, 190);
const engine::Point kSlideTogglePosition(-30, 640);
const engine::Size kConfirmBoxSize(580, 300);
// Lower numbers receive touches first: the confirm box at -128 comes before the new-playlist panel
// at -127 and the details panel's menus at -2.
constexpr int kConfirmBoxTouchPriority = -128;
constexpr int kConfirmBoxZOrder = 10;
constexpr int kNewListZOrder = 20;
constexpr int kScreenTouchPriority = 0;
constexpr float kDimmedOpacity = 50;
constexpr float kNameWidth = 275;
constexpr int kNameFontSize = 30;
constexpr float kConfirmNameWidth = 500;
constexpr int kConfirmNameFontSize = 28;

// The details panel.
constexpr float kPanelHeight = 660;
const engine::Point kPanelMenuPosition(95, 530);           // clear of the song table's top row
const engine::Color4B kPanelColor(0x12, 0x16, 0x1F, 255);  // hides the column it slides over
constexpr float kPanelWidth = 560;                         // covers the screen's width once slid
constexpr int kPanelMenuTouchPriority = -2;
const engine::Point kDeletePlaylistPosition(250, 460);
const engine::Size kSongTableSize(FavoriteDetails::kSongTableWidth, 400);
const engine::Point kSongTablePosition(30.5f, 0);
constexpr float kPanelTouchBottom = 180;
constexpr float kPanelTouchTop = 870;
constexpr float kSongTitleWidth = 353;
constexpr int kSongTitleFontSize = 28;
constexpr float kSongTitleLeft = 62;
constexpr float kPlayButtonGap = 21;

// The new-playlist panel.
constexpr int kNewListTouchPriority = -127;
constexpr float kNewListTouchBottom = 200;
constexpr float kTapSlop = 30;

std::string text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

// A number member as decimal text ("0" when it is missing).
std::string numberMember(const Json::Value& json, const char* key) {
    int value = 0;
    FUtils::JSON::parse(json, key, value);
    return std::to_string(value);
}

std::string trimmed(const std::string& value) {
    // Text of blanks alone gives an empty string, which both editBoxReturn methods treat as no
    // name. For "  My list " the first kept character is at 2 and the last at 8, so 7 characters
    // are copied.
    const size_t first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    return value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
}

void scaleForDevice(engine::Node* node) {
    const engine::Point adjust = TileStyle::adjust();
    node->setScaleX(adjust.x);
    node->setScaleY(adjust.y);
}

engine::Label* caption(const char* big5, float size) {
    engine::Label* label = engine::Label::create(text(big5), TileStyle::kFont, size);
    label->setColor(TileStyle::kText);
    return label;
}

// A button of the panel's menu: the picture with its caption in the middle.
engine::MenuItem* captionedButton(const char* picture, const char* captionBig5,
                                  const engine::Handler<engine::Ref*>& handler) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(picture, picture, handler);
    if (!item) {
        return nullptr;
    }
    engine::Label* label = caption(captionBig5, 26);
    label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
    item->addChild(label);
    // The caption is a child of the button and is stretched along with it, so it needs no scaling
    // of its own.
    scaleForDevice(item);
    return item;
}

engine::Node* slideArrow(const char* picture) {
    engine::Sprite* arrow = engine::Sprite::create(picture);
    if (arrow) {
        scaleForDevice(arrow);
    }
    return arrow;
}

DataManager* session() {
    return DataManager::GetSingleton();
}

engine::Node* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

}  // namespace

// ---- details panel -----------------------------------------------------------------------

bool FavoriteDetails::initWithScreen(FavoriteLayer* screen, int touchPriority) {
    if (!Layer::init()) {
        return false;
    }
    // The screen creates and holds this panel. The panel calls back into it for renaming, for
    // deleting a playlist, for tile counts and for result cards.
    m_screen = screen;
    setContentSize(engine::Size(kSongTableWidth + kSongTablePosition.x, kPanelHeight));
    setTouchPriority(touchPriority);
    setTouchEnabled(true);

    // Z order -1 puts the backing behind the divider, the buttons and the song table.
    addChild(engine::LayerColor::create(kPanelColor, kPanelWidth, kPanelHeight), -1);
    if (engine::Sprite* divider = engine::Sprite::create("line03.png")) {
        divider->setScaleY(kPanelHeight / divider->getContentSize().height);
        divider->setAnchorPoint(engine::Point(0, 0));
        divider->setPosition(0, 0);
        addChild(divider);
    }

    m_playAll = captionedButton("btn-y.png", Texts::kPlayPlaylist,
                                engine::Handler<engine::Ref*>(this, &FavoriteDetails::playAllCallback));
    m_editName = captionedButton("btn-y.png", Texts::kEditPlaylistName,
                                 engine::Handler<engine::Ref*>(this, &FavoriteDetails::editListNameCallback));
    m_deleteSongs =
        captionedButton("btn-y.png", Texts::kDeleteSongs,
                        engine::Handler<engine::Ref*>(this, &FavoriteDetails::deleteSongListCallback));
    m_deletePlaylist = engine::MenuItemImage::create(
        "icon_del.png", "icon_del.png",
        engine::Handler<engine::Ref*>(this, &FavoriteDetails::deleteListCallback));
    // All four buttons are required, because the menus below and leaveDeleteMode use them without
    // testing for null.
    if (!m_playAll || !m_editName || !m_deleteSongs || !m_deletePlaylist) {
        return false;
    }
    engine::Menu* buttons =
        engine::Menu::createWithItems({m_playAll.get(), m_editName.get(), m_deleteSongs.get()});
    buttons->alignItemsVertically(10);
    buttons->setPosition(kPanelMenuPosition);
    buttons->setTouchPriority(kPanelMenuTouchPriority);
    addChild(buttons);

    scaleForDevice(m_deletePlaylist.get());
    m_deletePlaylist->setPosition(kDeletePlaylistPosition);
    m_deletePlaylist->setVisible(false);
    // A menu of its own keeps the delete icon out of the vertical alignment of the three buttons
    // and lets it have a fixed place.
    engine::Menu* deleteMenu = engine::Menu::createWithItems({m_deletePlaylist.get()});
    deleteMenu->setPosition(0, 0);
    deleteMenu->setTouchPriority(kPanelMenuTouchPriority);
    addChild(deleteMenu);

    m_songTable = engine::TableView::create(this, kSongTableSize);
    m_songTable->setDirection(engine::ScrollViewDirection::Vertical);
    m_songTable->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_songTable->setPosition(kSongTablePosition);
    m_songTable->setTouchPriority(kPanelMenuTouchPriority);
    addChild(m_songTable.get());

    // Failures go to the screen, which shows the message and also marks the playlists for
    // reloading. The masks are set later, in loadData.
    for (RequestGate* gate : {&m_songsRequest, &m_deleteRequest}) {
        gate->setFailureHandler(RequestGate::FailureHandler(screen, &FavoriteLayer::showFailure));
    }
    return true;
}

bool FavoriteDetails::isWaiting() const {
    return m_songsRequest.isWaiting() || m_deleteRequest.isWaiting();
}

void FavoriteDetails::abandonRequests() {
    m_songsRequest.abandon();
    m_deleteRequest.abandon();
}

void FavoriteDetails::setPopUpBox(CustomPopUpBox* confirmBox) {
    m_confirmBox = confirmBox;
    // The screen creates the yes button with an empty handler, and this call gives the box's left
    // button its action. The no button is already tied to the screen's cancelCallback.
    confirmBox->setDecideButtonLeftSelector(
        engine::Handler<engine::Ref*>(this, &FavoriteDetails::confirmCallback));
}

// Does not redraw the rows, which may still show delete icons. Whoever calls it has to reload the
// table afterwards, as loadData and cleanData do.
void FavoriteDetails::leaveDeleteMode() {
    m_deleteMode = false;
    m_deletePlaylist->setVisible(false);
}

// Switches the panel to another playlist and asks for its songs. An empty id means there is no
// playlist, and the panel is just cleared.
void FavoriteDetails::loadData(const std::string& playlistId) {
    m_songs.clear();
    m_playlistId = playlistId;
    leaveDeleteMode();
    m_songsRequest.setMask(session()->getMinPlayerLoadingMask());
    m_deleteRequest.setMask(session()->getMinPlayerLoadingMask());
    if (playlistId.empty()) {
        m_songsRequest.abandon();  // also hides the mask
    } else {
        DataManager* store = session();
        ApiMusicTaskHelper::GetSingleton()->doGetMyPlayList(
            runningScene(), m_songsRequest.open(this, &FavoriteDetails::onGetPlayListDone),
            store->getChannelServiceId(), store->getChannelUserId(), store->getDeviceId(), playlistId, "ap");
    }
    // Does not wait for the answer, so the former playlist's rows disappear and no button is left
    // whose tag refers to the cleared songs.
    reloadSongs();
}

// Shows a playlist as empty without asking the service. It serves guests and a playlist that has
// just been created, where there is nothing to fetch.
void FavoriteDetails::cleanData(const std::string& playlistId) {
    m_songsRequest.abandon();
    m_songs.clear();
    m_playlistId = playlistId;
    leaveDeleteMode();
    reloadSongs();
}

void FavoriteDetails::reloadSongs() {
    m_songTable->reloadData();
    m_songTable->setContentOffset(m_songTable->minContainerOffset(), false);  // the first song at the top
}

void FavoriteDetails::onGetPlayListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                        const std::string&) {
    // After a failure the list stays empty, as loadData left it, and the table is still redrawn.
    if (m_songsRequest.close(outcome)) {
        for (const Json::Value& item : arrayOf(json, "getMyPlayList")) {
            PlayListData song;
            // AlbumId and SingerId are read as numbers and kept as decimal text, unlike the other
            // members, which are read as strings.
            song.albumId = numberMember(item, "AlbumId");
            song.productCode = stringOf(item, "ProductCode");
            song.songName = stringOf(item, "SongName");
            song.href = stringOf(item, "href");
            song.singerName = stringOf(item, "SingerName");
            song.singerId = numberMember(item, "SingerId");
            song.songCode = stringOf(item, "SongCode");
            // An answer of A, B, C is stored as C, B, A, and the row tags index this reversed
            // order.
            m_songs.push_front(song);  // the service lists the latest addition last
        }
    }
    reloadSongs();
}

std::vector<NowPlayingListData> FavoriteDetails::nowPlayingEntries() const {
    std::vector<NowPlayingListData> entries;
    for (const PlayListData& song : m_songs) {
        entries.push_back(PlayActions::entryForPlaylistSong(song));
    }
    return entries;
}

void FavoriteDetails::playAllCallback(engine::Ref*) {
    PlayActions::playAll(nowPlayingEntries());
}

void FavoriteDetails::playSongCallback(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    // The tag must still fall within the current songs, since the list can change after a row was
    // drawn.
    if (!button || button->getTag() < 0 || static_cast<size_t>(button->getTag()) >= m_songs.size()) {
        return;
    }
    // The whole playlist is queued first, because findExistID can only find the tapped song once
    // it is in the now-playing list.
    PlayActions::putAtHead(nowPlayingEntries());
    PlayActions::playNowPlayingEntry(
        session()->findExistID(m_songs[static_cast<size_t>(button->getTag())].productCode));
}

void FavoriteDetails::deleteSongListCallback(engine::Ref*) {
    m_deleteMode = !m_deleteMode;
    m_deletePlaylist->setVisible(m_deleteMode);
    // The delete icons are built into the rows by tableCellAtIndex according to m_deleteMode, so
    // switching the mode needs a redraw.
    m_songTable->reloadData();
}

void FavoriteDetails::editListNameCallback(engine::Ref*) {
    m_screen->startRename();
}

void FavoriteDetails::deleteListCallback(engine::Ref*) {
    m_screen->askToDeleteSelected();
}

void FavoriteDetails::deleteCallback(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button || button->getTag() < 0 || static_cast<size_t>(button->getTag()) >= m_songs.size()) {
        return;
    }
    // One confirm box serves both deletions. This flag makes confirmCallback remove a song, and
    // askToDeleteSelected clears it to remove the playlist.
    m_isSongDelete = true;
    m_deleteIndex = static_cast<size_t>(button->getTag());
    // The product code is copied so that the answer can check that the remembered index still
    // holds the same song.
    m_deleteProductCode = m_songs[m_deleteIndex].productCode;
    askToConfirm(Texts::kConfirmDeleteSong, m_songs[m_deleteIndex].songName);
}

void FavoriteDetails::askToConfirm(const char* questionBig5, const std::string& name) {
    if (!m_confirmBox) {
        return;
    }
    // The name is shortened to 500 units, which fits the 580 wide box.
    m_confirmBox->setMessage(text(questionBig5) + "\n" +
                             TileStyle::shortened(name, kConfirmNameWidth, kConfirmNameFontSize));
    m_confirmBox->setVisible(true);
}

void FavoriteDetails::confirmCallback(engine::Ref*) {
    // A press that arrives while the box is hidden must not delete anything.
    if (!m_confirmBox || !m_confirmBox->isVisible()) {
        return;
    }
    DataManager* store = session();
    // The box is not hidden here but when the answer arrives. Both deletions use the same gate,
    // and each has its own done method.
    if (m_isSongDelete) {
        ApiMusicTaskHelper::GetSingleton()->doDeleteMyPlayList(
            runningScene(), m_deleteRequest.open(this, &FavoriteDetails::onDeletePlayListSongDone),
            store->getChannelServiceId(), store->getChannelUserId(), store->getDeviceId(),
            m_deleteProductCode, m_playlistId);
    } else {
        ApiMusicTaskHelper::GetSingleton()->doDeleteMultiPlayList(
            runningScene(), m_deleteRequest.open(this, &FavoriteDetails::onDeleteMultiListSongDone),
            m_playlistId, store->getChannelUserId());
    }
}

void FavoriteDetails::onDeletePlayListSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                               const std::string&) {
    // Hidden before the outcome is looked at, so that the box also goes away after a failed
    // request.
    m_confirmBox->setVisible(false);
    if (!m_deleteRequest.close(outcome)) {
        return;
    }
    // This answer reports RESULT_SUCCESS, whereas the deletion of a whole playlist reports a plain
    // SUCCESS.
    const bool removed = stringOf(json, "status") == "RESULT_SUCCESS";
    // The row is found again by its product code: the list may have been reloaded meanwhile.
    if (removed && m_deleteIndex < m_songs.size() &&
        m_songs[m_deleteIndex].productCode == m_deleteProductCode) {
        m_songs.erase(m_songs.begin() + static_cast<std::ptrdiff_t>(m_deleteIndex));
        reloadSongs();
        // Lowers the song count on the playlist's tile without asking the service for it again.
        m_screen->desCellSongListCount();
    }
    m_screen->showResult(Texts::kDeleteSongs, text(removed ? Texts::kDeleteDone : Texts::kDeleteFailed));
}

void FavoriteDetails::onDeleteMultiListSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                                const std::string&) {
    m_confirmBox->setVisible(false);
    if (!m_deleteRequest.close(outcome)) {
        return;
    }
    // The panel returns to its place whatever the status says, so the column of tiles is uncovered
    // when the result appears.
    m_screen->slideBack();
    const std::string status = stringOf(json, "delMultiPlayList");
    // Failure is the starting assumption, so a status not handled below is reported as a failed
    // deletion.
    const char* message = Texts::kDeleteFailed;
    if (status == "SUCCESS") {
        leaveDeleteMode();
        // The screen finds the record to remove through this panel's playlist id and then loads
        // the next selection into the panel, so the id must still be the deleted one here.
        m_screen->playlistDeleted();
        message = Texts::kDeleteDone;
    } else if (status == "DEFAULT_PLAYLIST") {
        message = Texts::kCannotDeleteDefaultList;
    }
    m_screen->showResult(Texts::kDeletePlaylist, text(message));
}

bool FavoriteDetails::onTouchBegan(engine::Touch* touch) {
    const float y = touch->getLocation().y;
    // The panel claims touches only after it has been slid over the column, which keeps the tiles
    // beneath from reacting. A touch at y 180 passes through, while those at 181 and 870 are
    // claimed.
    return m_swallow && isVisible() && y > kPanelTouchBottom && y <= kPanelTouchTop;
}

engine::Size FavoriteDetails::cellSizeForTable(engine::TableView*) {
    return engine::Size(kSongTableWidth, kSongRowHeight);
}

unsigned FavoriteDetails::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(m_songs.size());
}

engine::TableViewCell* FavoriteDetails::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        // A recycled cell still carries the row it showed before, and the new row is built from
        // nothing.
        cell->removeAllChildren();
    } else {
        cell = engine::TableViewCell::create();
    }
    if (idx >= m_songs.size()) {
        return cell;
    }
    const PlayListData& song = m_songs[idx];
    const int tag = static_cast<int>(idx);
    const float middle = kSongRowHeight / 2;
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    // One step ahead of the panel itself: the screen creates the panel with priority -1, which
    // gives the row's menu -2.
    menu->setTouchPriority(getTouchPriority() - 1);
    cell->addChild(menu);
    if (m_deleteMode) {
        if (engine::MenuItemImage* remove = engine::MenuItemImage::create(
                "icon_del.png", "icon_del.png",
                engine::Handler<engine::Ref*>(this, &FavoriteDetails::deleteCallback))) {
            remove->setTag(tag);
            scaleForDevice(remove);
            // 31 is the middle of the 62 units left free before the title, so the icon fits
            // without moving the text.
            remove->setPosition(31, middle);
            menu->addChild(remove);
        }
    }
    const float titleWidth = kSongTitleWidth * TileStyle::adjust().x;
    // The number is put in front after the shortening, so a long song name is cut but its number
    // is not.
    const std::string title = engine::formatString(
        "%u.%s", idx + 1, TileStyle::shortened(song.songName, titleWidth, kSongTitleFontSize).c_str());
    engine::Label* label = engine::Label::create(title, TileStyle::kFont, kSongTitleFontSize);
    label->setColor(TileStyle::kText);
    // Labels are placed by their centre, so half the width is added to keep the left edges aligned
    // at 62. A title 200 wide is centred at 162, and its play button at 200 + 62 + 21 = 283.
    label->setPosition(label->getContentSize().width / 2 + kSongTitleLeft, middle);
    cell->addChild(label);
    if (engine::MenuItemImage* play = engine::MenuItemImage::create(
            "btn-play.png", "btn-play.png",
            engine::Handler<engine::Ref*>(this, &FavoriteDetails::playSongCallback))) {
        play->setTag(tag);
        play->setPosition(label->getContentSize().width + kSongTitleLeft + kPlayButtonGap, middle);
        menu->addChild(play);
    }
    if (engine::Sprite* divider = engine::Sprite::create("line02.png")) {
        divider->setScaleX(kSongTableWidth / divider->getContentSize().width);
        divider->setAnchorPoint(engine::Point(0, 0));
        divider->setPosition(0, 0);
        cell->addChild(divider);
    }
    return cell;
}

// ---- new-playlist panel ------------------------------------------------------------------

bool NewFavoriteList::initWithScreen(FavoriteLayer* screen) {
    if (!LayerColor::initWithColor(kMaskColor, 640, 960)) {
        return false;
    }
    m_screen = screen;
    // An ordinary tile with no name, no cover and an empty press handler. Only its edit field is
    // of use here, and that reports to this panel.
    m_cell = engine::create<FavoriteCell>(&FavoriteCell::initWithList, std::string(), std::string(), 0, 0,
                                          FavoriteCell::PressHandler());
    if (!m_cell) {
        return false;
    }
    // Subtracting the stretched height keeps the tile's upper edge at 850 on every device.
    // Unstretched, its lower edge is at 600, and with a factor of 1.2 it is at 550.
    m_cell->setPosition(29, 850 - kPlaylistCellHeight * TileStyle::adjust().y);
    m_cell->setEditBoxDelegate(this);
    addChild(m_cell.get());
    setTouchPriority(kNewListTouchPriority);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    m_request.setFailureHandler(RequestGate::FailureHandler(screen, &FavoriteLayer::showFailure));
    // The base version is called because the override would also write the session's lock.
    LayerColor::setVisible(false);
    return true;
}

void NewFavoriteList::setVisible(bool visible) {
    // The layer is hidden before the edit box is closed, so that a return reported during the
    // closing finds the panel invisible and creates no playlist.
    LayerColor::setVisible(visible);
    // The lock follows the panel's visibility, and keyBackClicked tests both.
    session()->setLock(visible);
    if (visible) {
        m_cell->setListName("");
        m_cell->changeName();
    } else if (engine::EditBox* box = m_cell->getEditBox(); box && engine::EditBox::activeEditBox() == box) {
        // Only the edit box that is currently active is closed, and only if it belongs to this
        // panel's tile.
        box->close();
    }
}

void NewFavoriteList::editBoxEditingDidBegin(engine::EditBox* editBox) {
    // Each round of typing starts from nothing, in the field as well as on the tile.
    editBox->setText("");
    m_cell->setListName("");
}

void NewFavoriteList::editBoxTextChanged(engine::EditBox*, const std::string& typed) {
    m_cell->setListName(typed);
}

void NewFavoriteList::editBoxReturn(engine::EditBox* editBox) {
    const std::string name = trimmed(editBox->getText());
    // Blank names are ignored and the panel stays open. A return that comes after the panel was
    // hidden is dropped.
    if (name.empty() || !isVisible()) {
        return;
    }
    m_name = name;
    m_request.setMask(session()->getMinPlayerLoadingMask());
    DataManager* store = session();
    ApiMusicTaskHelper::GetSingleton()->doNewMultiPlayList(
        runningScene(), m_request.open(this, &NewFavoriteList::onNewMultiPlayListDone),
        store->getChannelServiceId(), store->getChannelUserId(), name, "");
}

void NewFavoriteList::onNewMultiPlayListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                             const std::string&) {
    // The panel closes for every outcome, including a failed request, whose message comes from the
    // gate's failure handler.
    setVisible(false);
    if (!m_request.close(outcome)) {
        return;
    }
    if (stringOf(json, "newMultiPlayList") != "SUCCESS") {
        m_screen->showResult(Texts::kAddPlaylist, text(Texts::kUnknownError));
        return;
    }
    const Json::Value& playlists = arrayOf(json, "getMyMultiPlayList");
    int maxCount = 0;
    FUtils::JSON::parse(json, "MaxListCount", maxCount);
    // A playlist the service created is always listed; only the message tells of the limit.
    const bool limitReached = static_cast<int>(playlists.size()) + 1 >= maxCount;
    // The new playlist is the first one the screen did not know before.
    DataManager* store = session();
    // Looks for the first listed id that the session's store does not hold. With 7 and 8 in the
    // store and an answer of 7, 9, 8, the new playlist is 9.
    for (const Json::Value& item : playlists) {
        const std::string id = stringOf(item, "PlayListId");
        bool known = false;
        for (size_t index = 0; index < store->getSizeofMultiPlayList() && !known; ++index) {
            known = store->getMultiPlayListByIndex(index).playListId == id;
        }
        if (!id.empty() && !known) {
            MultiPlayListData created;
            created.playListId = id;
            created.listName = stringOf(item, "ListName");
            created.listDesp = stringOf(item, "ListDesp");
            // "0" is also the cover that onGetMultiPlayListInfo gives a playlist without songs.
            created.coverImage = "0";
            m_cell->setListName(created.listName);
            m_screen->playlistCreated(created);
            m_screen->showResult(Texts::kAddPlaylist,
                                 text(limitReached ? Texts::kPlaylistLimitReached : Texts::kAddDone));
            // The search has to stop here, since playlistCreated has just changed the store that
            // the loop compares against.
            return;
        }
    }
    // Reached when the service reports success but lists no id that is new to the store.
    m_screen->showResult(Texts::kAddPlaylist, text(Texts::kAddPlaylistFailed));
}

bool NewFavoriteList::onTouchBegan(engine::Touch* touch) {
    // Touches below y 200 are not claimed, so they remain available to whatever else handles that
    // strip.
    if (!isVisible() || touch->getLocation().y < kNewListTouchBottom) {
        return false;
    }
    m_touchStart = touch->getLocation();
    return true;
}

void NewFavoriteList::onTouchEnded(engine::Touch* touch) {
    const engine::Point end = touch->getLocation();
    // The finger may move up to 30 units on each axis. From 100, 400 a release at 130, 380 is a
    // tap, while one at 131, 400 is not.
    const bool tap =
        std::abs(end.x - m_touchStart.x) <= kTapSlop && std::abs(end.y - m_touchStart.y) <= kTapSlop;
    if (tap && m_cell->isTouchEditBox(end)) {
        m_cell->changeName();
    } else {
        // A tap beside the edit field closes the panel, and so does a drag, wherever it ends.
        setVisible(false);
    }
}

void NewFavoriteList::keyBackClicked() {
    if (session()->getLock() && isVisible()) {
        setVisible(false);
    }
}

// ---- the screen --------------------------------------------------------------------------

FavoriteLayer::FavoriteLayer() : ScreenLayer(true) {}
FavoriteLayer::~FavoriteLayer() = default;

bool FavoriteLayer::init() {
    if (!ScreenLayer::init()) {
        return false;
    }
    setTouchPriority(kScreenTouchPriority);
    const engine::Size size = getContentSize();

    m_table = engine::TableView::create(this, kPlaylistTableSize);
    m_table->setDirection(engine::ScrollViewDirection::Vertical);
    m_table->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_table->setPosition(kPlaylistTablePosition);
    addChild(m_table.get());

    // The panel gets priority -1, one step ahead of the screen at 0, so that it can hold back
    // touches meant for the tiles.
    m_details =
        engine::create<FavoriteDetails>(&FavoriteDetails::initWithScreen, this, kScreenTouchPriority - 1);
    if (!m_details) {
        return false;
    }
    m_details->setPosition(kDetailsPosition);
    addChild(m_details.get());

    engine::Node* arrowLeft = slideArrow("btn-arrow02.png");
    engine::Node* arrowRight = slideArrow("btn-arrow01.png");
    if (!arrowLeft || !arrowRight) {
        return false;
    }
    // The two arrows have no action of their own; the toggle reports every switch to
    // driftingCallback. Index 0 stands for the panel at rest and index 1 for the panel slid to the
    // left.
    m_slideToggle = engine::MenuItemToggle::create(
        {engine::MenuItemSprite::create(arrowLeft, nullptr, engine::Handler<engine::Ref*>()),
         engine::MenuItemSprite::create(arrowRight, nullptr, engine::Handler<engine::Ref*>())},
        engine::Handler<engine::Ref*>(this, &FavoriteLayer::driftingCallback));
    m_slideToggle->setPosition(kSlideTogglePosition);
    engine::Menu* toggleMenu = engine::Menu::createWithItems({m_slideToggle.get()});
    toggleMenu->setPosition(0, 0);
    toggleMenu->setTouchPriority(kPanelMenuTouchPriority);
    // As a child of the panel the arrow travels with it and stays within reach after a slide.
    m_details->addChild(toggleMenu);

    engine::Scale9Sprite* background = engine::Scale9Sprite::create("popup.png");
    // Created without an action, because setPopUpBox below assigns one to the box's left button.
    engine::MenuItemImage* yes =
        engine::MenuItemImage::create("popup_y.png", "popup_y.png", engine::Handler<engine::Ref*>());
    engine::MenuItemImage* no = engine::MenuItemImage::create(
        "popup_n.png", "popup_n.png", engine::Handler<engine::Ref*>(this, &FavoriteLayer::cancelCallback));
    if (!background || !yes || !no) {
        return false;
    }
    background->setPreferredSize(kConfirmBoxSize);
    engine::Label* message =
        engine::Label::create("", TileStyle::kFont, 30, engine::Size(400, 0), engine::TextHAlignment::Center);
    message->setColor(TileStyle::kText);
    engine::Label* yesLabel = caption(Texts::kDelete, 26);
    engine::Label* noLabel = caption(Texts::kCancel, 26);
    for (engine::Node* node : {static_cast<engine::Node*>(yesLabel), static_cast<engine::Node*>(noLabel)}) {
        scaleForDevice(node);
    }
    m_confirmBox =
        CustomPopUpBox::createDecideBox(kMaskColor, background, message, yes, yesLabel, no, noLabel);
    if (!m_confirmBox) {
        return false;
    }
    message->setColor(TileStyle::kText);
    yesLabel->setColor(TileStyle::kText);
    noLabel->setColor(TileStyle::kText);
    m_confirmBox->setTouchPriority(kConfirmBoxTouchPriority);
    m_confirmBox->setVisible(false);
    addChild(m_confirmBox.get(), kConfirmBoxZOrder);
    m_details->setPopUpBox(m_confirmBox.get());

    m_addButton = engine::MenuItemImage::create(
        "btn-add03.png", "btn-add03.png",
        engine::Handler<engine::Ref*>(this, &FavoriteLayer::createNewFavoriteList));
    if (!m_addButton) {
        return false;
    }
    scaleForDevice(m_addButton.get());
    m_addButton->setPosition(70, size.height - 40);
    engine::Label* addCaption = caption(Texts::kNewPlaylist, 30);
    addCaption->setPosition(m_addButton->getContentSize().width / 2, -10);
    m_addButton->addChild(addCaption);
    engine::Menu* addMenu = engine::Menu::createWithItems({m_addButton.get()});
    addMenu->setPosition(0, 0);
    addChild(addMenu);

    m_newList = engine::create<NewFavoriteList>(&NewFavoriteList::initWithScreen, this);
    if (!m_newList) {
        return false;
    }
    addChild(m_newList.get(), kNewListZOrder);

    // The masks of these gates are not set here but on each onEnter, from the session.
    for (RequestGate* gate : {&m_listRequest, &m_renameRequest}) {
        gate->setFailureHandler(RequestGate::FailureHandler(this, &FavoriteLayer::showFailure));
    }
    isFavoriteLayer = true;
    return true;
}

bool FavoriteLayer::clippingRect(engine::Rect& rect) const {
    const engine::Size& size = getContentSize();
    // Everything from y 190 up to the top of the screen. On a 640 by 960 layer that is an area 640
    // wide and 770 high.
    rect = engine::Rect(0, kPlaylistTablePosition.y, size.width, size.height - kPlaylistTablePosition.y);
    return true;
}

// Covers the screen's own requests, those of both panels and the one kept for each playlist.
// onExit relies on this to know whether something was cut short.
bool FavoriteLayer::isWaiting() const {
    if (m_listRequest.isWaiting() || m_renameRequest.isWaiting() || m_details->isWaiting() ||
        m_newList->isWaiting()) {
        return true;
    }
    return std::any_of(m_infoRequests.begin(), m_infoRequests.end(),
                       [](const std::unique_ptr<RequestGate>& gate) { return gate->isWaiting(); });
}

void FavoriteLayer::onEnter() {
    ScreenLayer::onEnter();
    isFavoriteLayer = true;
    // onExit has abandoned the earlier requests, so none of them will be counted down any more.
    m_infoInFlight = 0;
    DataManager* store = session();
    for (RequestGate* gate : {&m_listRequest, &m_renameRequest}) {
        gate->setMask(store->getMinPlayerLoadingMask());
    }
    if (store->getAnonymous()) {
        // Playlists belong to a signed-in user; a guest is asked to sign in.
        store->clearMultiPlayList();
        // Makes the next visit load the playlists if the user has signed in by then.
        m_firstLoad = true;
        m_table->reloadData();
        m_details->cleanData("");
        if (CustomPopUpBox* signIn = store->getSampleBox()) {
            signIn->setVisible(true);
        }
    } else if (m_firstLoad || store->getAdjustFavorite()) {
        m_firstLoad = false;
        // Cleared before the loading starts, so that a failure can set it again and have the next
        // visit retry.
        store->setAdjustFavorite(false);
        loadPlaylists();
    } else {
        // The playlists are still valid, so only the view returns to the top and the cover
        // downloads, paused by onExit, carry on.
        m_table->setContentOffset(m_table->minContainerOffset(), false);
        store->resumeDownloadQueue();
        DownloadPic::pumpDownloadQueue();
    }
    resetSlide();
}

void FavoriteLayer::onExit() {
    isFavoriteLayer = false;
    stopAllActions();
    unscheduleAllSelectors();
    // Has to be asked before the gates are abandoned below, since afterwards nothing would be
    // waiting.
    if (isWaiting()) {
        // What was on the way is dropped; the next visit asks again.
        session()->setAdjustFavorite(true);
    }
    m_listRequest.abandon();
    m_renameRequest.abandon();
    m_details->abandonRequests();
    m_newList->abandonRequest();
    for (const std::unique_ptr<RequestGate>& gate : m_infoRequests) {
        gate->abandon();
    }
    // Hiding the panel also releases the session's lock, so it is done only when the panel is open
    // and the lock is its own.
    if (m_newList->isVisible()) {
        m_newList->setVisible(false);
    }
    m_confirmBox->setVisible(false);
    DataManager* store = session();
    store->pauseDownloadQueue();
    store->clearDownloadQueue();
    store->showMinPlayerLoadingMask(false);
    ScreenLayer::onExit();
    engine::TextureCache::getInstance()->removeUnusedTextures();
}

// Puts the panel back at once, without a slide, and restores the selected tile's brightness.
void FavoriteLayer::resetSlide() {
    // Also stops the screen's marker action, so that a slide cut short does not call
    // applySlideLeft or applySlideRight later.
    stopAllActions();
    m_details->stopAllActions();
    m_slideToggle->setSelectedIndex(0);
    m_details->setPosition(kDetailsPosition);
    m_details->setSwallow(false);
    m_dimSelection = false;
    redrawCell(m_selectedIndex);
}

void FavoriteLayer::slideBack() {
    // Index 1 means the panel is out or on its way there; at rest nothing has to be undone.
    if (m_slideToggle->getSelectedIndex() == 1) {
        resetSlide();
    }
}

void FavoriteLayer::loadPlaylists() {
    DataManager* store = session();
    store->clearMultiPlayList();
    m_infoRequests.clear();
    m_playlistCount = 0;
    // While this is false the column reports no cells, so the reload below empties it until enough
    // playlists have their details.
    m_drawn = false;
    m_table->reloadData();
    ApiMusicTaskHelper::GetSingleton()->doGetMultiPlayList(
        runningScene(), m_listRequest.open(this, &FavoriteLayer::onGetMultiPlayListDone),
        store->getChannelServiceId(), store->getChannelUserId());
}

void FavoriteLayer::showFailure(const std::string& message) {
    showMessage(message);
    // Whatever failed, the next onEnter loads the playlists again instead of relying on what is on
    // the screen.
    session()->setAdjustFavorite(true);
}

void FavoriteLayer::onGetMultiPlayListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                           const std::string&) {
    if (!m_listRequest.close(outcome)) {
        return;
    }
    DataManager* store = session();
    const Json::Value& playlists = arrayOf(json, "getMyMultiPlayList");
    m_playlistCount = static_cast<int>(playlists.size());
    m_infoSent = 0;
    m_infoAnswered = 0;
    m_infoInFlight = 0;
    m_selectedIndex = 0;
    for (const Json::Value& item : playlists) {
        MultiPlayListData playlist;
        playlist.playListId = stringOf(item, "PlayListId");
        playlist.listName = stringOf(item, "ListName");
        playlist.listDesp = stringOf(item, "ListDesp");
        store->addDataToMultiPlayList(playlist);
        // One gate per playlist, in the order of the store, so the same index leads to the record
        // and to its request.
        m_infoRequests.push_back(std::make_unique<RequestGate>());
        m_infoRequests.back()->setFailureHandler(
            RequestGate::FailureHandler(this, &FavoriteLayer::showFailure));
    }
    select(0);
    if (m_playlistCount == 0) {
        // Without playlists no song answers will come to trigger the drawing, so the column is
        // declared ready here and the details panel is emptied.
        m_drawn = true;
        m_table->reloadData();
        m_details->loadData("");
        return;
    }
    // Starts the first batch within both limits. The remaining playlists follow from
    // requestMoreInfo as answers come in.
    while (m_infoInFlight < kFirstShow && m_infoInFlight < kMaxInfoRequests && m_infoSent < m_playlistCount) {
        startDownload(static_cast<size_t>(m_infoSent));
    }
}

void FavoriteLayer::startDownload(size_t index) {
    DataManager* store = session();
    if (index >= store->getSizeofMultiPlayList() || index >= m_infoRequests.size()) {
        return;
    }
    // The number sent doubles as the index of the next playlist to ask for, while the number in
    // flight is lowered again by each answer.
    ++m_infoSent;
    ++m_infoInFlight;
    ApiMusicTaskHelper::GetSingleton()->doGetMyPlayList(
        runningScene(), m_infoRequests[index]->open(this, &FavoriteLayer::onGetMultiPlayListInfo),
        store->getChannelServiceId(), store->getChannelUserId(), store->getDeviceId(),
        store->getMultiPlayListByIndex(index).playListId, "ap");
}

void FavoriteLayer::onGetMultiPlayListInfo(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                           const std::string& playlistId) {
    DataManager* store = session();
    // Answers may arrive in a different order from the requests, so the record is found by the
    // playlist id that comes with the answer.
    size_t index = 0;
    while (index < store->getSizeofMultiPlayList() &&
           store->getMultiPlayListByIndex(index).playListId != playlistId) {
        ++index;
    }
    if (index >= m_infoRequests.size()) {
        return;
    }
    if (m_infoRequests[index]->close(outcome)) {
        const Json::Value& songs = arrayOf(json, "getMyPlayList");
        MultiPlayListData playlist = store->getMultiPlayListByIndex(index);
        // The record's download state holds the playlist's song count; its cover is the album
        // of the latest song.
        playlist.downloadState = static_cast<int>(songs.size());
        playlist.coverImage = songs.empty() ? "0" : numberMember(songs[songs.size() - 1], "AlbumId");
        // The changed copy replaces the old record. The removal is given the index, and inserting
        // at that same index keeps the order of the column.
        store->deleteMultiPlayerListByID(index);
        store->insertDataToMultiPlayList(index, playlist);
        // m_selected is a copy and would otherwise keep the old song count and cover.
        if (static_cast<int>(index) == m_selectedIndex) {
            m_selected = playlist;
        }
        store->resumeDownloadQueue();
        DownloadPic::pumpDownloadQueue();
        // Before the first drawing there are no cells to update, and the later reload picks up the
        // new values anyway.
        if (m_drawn) {
            m_table->updateCellAtIndex(static_cast<unsigned>(index));
        }
    }
    // A failed answer counts too, so that the column is drawn whatever the service does.
    ++m_infoAnswered;
    --m_infoInFlight;
    // The details panel waits for the first answer, whichever playlist it belongs to, and then
    // loads the selected one.
    if (m_infoAnswered == 1) {
        m_details->loadData(m_selected.playListId);
    }
    // The smaller number counts, so a user with two playlists sees the column after two answers
    // even when kFirstShow is higher.
    if (!m_drawn && m_infoAnswered >= std::min(kFirstShow, m_playlistCount)) {
        m_drawn = true;
        m_table->reloadData();
        m_table->setContentOffset(m_table->minContainerOffset(), false);
    }
    requestMoreInfo();
}

void FavoriteLayer::requestMoreInfo() {
    // Each answer has freed a place, which is filled with the next playlist until all have been
    // asked for.
    while (m_infoInFlight < kMaxInfoRequests && m_infoSent < m_playlistCount) {
        startDownload(static_cast<size_t>(m_infoSent));
    }
}

int FavoriteLayer::checkListID(int index) const {
    const int count = static_cast<int>(session()->getSizeofMultiPlayList());
    // With 3 playlists, 5 becomes 2 and -1 becomes 0. The empty case is handled apart because the
    // upper bound would be -1, below the lower one, which std::clamp does not allow.
    return count == 0 ? 0 : std::clamp(index, 0, count - 1);
}

// Limits the index to the playlists there are and copies that record to m_selected. It must be
// called again after the store changes. Without playlists the copy is an empty record, whose empty
// id makes loadData just clear the panel.
void FavoriteLayer::select(int index) {
    m_selectedIndex = checkListID(index);
    DataManager* store = session();
    m_selected = static_cast<size_t>(m_selectedIndex) < store->getSizeofMultiPlayList()
                     ? store->getMultiPlayListByIndex(static_cast<size_t>(m_selectedIndex))
                     : MultiPlayListData();
}

FavoriteCell* FavoriteLayer::getSelectedCell() const {
    engine::TableViewCell* cell = m_table->cellAtIndex(static_cast<unsigned>(m_selectedIndex));
    // The table may have no cell for the selected playlist, for instance while it is scrolled out
    // of view, so callers must expect null.
    return cell ? dynamic_cast<FavoriteCell*>(cell->getChildByTag(kCellTag)) : nullptr;
}

void FavoriteLayer::redrawCell(int index) {
    // Only a cell the table holds at the moment is rebuilt. The others are drawn from current data
    // when they come into view.
    if (m_drawn && index >= 0 && static_cast<size_t>(index) < session()->getSizeofMultiPlayList() &&
        m_table->cellAtIndex(static_cast<unsigned>(index))) {
        m_table->updateCellAtIndex(static_cast<unsigned>(index));
    }
}

void FavoriteLayer::listItemCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item || item->getTag() < 0 ||
        static_cast<size_t>(item->getTag()) >= session()->getSizeofMultiPlayList()) {
        return;
    }
    const int previous = m_selectedIndex;
    select(item->getTag());
    // Also done when the selected tile is tapped again, which fetches its songs anew. Only the
    // redrawing of tiles is saved in that case.
    m_details->loadData(m_selected.playListId);
    if (previous != m_selectedIndex) {
        redrawCell(previous);
        redrawCell(m_selectedIndex);
    }
}

void FavoriteLayer::createNewFavoriteList(engine::Ref*) {
    m_newList->setVisible(true);
}

void FavoriteLayer::cancelCallback(engine::Ref*) {
    m_confirmBox->setVisible(false);
}

void FavoriteLayer::driftingCallback(engine::Ref*) {
    // The toggle has already switched itself when this is called, so a press during a slide is
    // refused by switching it back.
    if (getNumberOfRunningActions() > 0) {
        m_slideToggle->setSelectedIndex(m_slideToggle->getSelectedIndex() == 1 ? 0 : 1);
        return;
    }
    const bool slideLeft = m_slideToggle->getSelectedIndex() == 1;
    if (slideLeft) {
        m_dimSelection = !m_dimSelection;
        redrawCell(m_selectedIndex);
    }
    // The movement is relative, so it ends in the right place only if the panel starts from one of
    // its two resting places. Refusing presses during a slide ensures that.
    m_details->runAction(engine::MoveBy::create(
        kSlideSeconds, engine::Point(slideLeft ? -kSlideDistance : kSlideDistance, 0)));
    // The screen's own marker action tells that a slide is on its way.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kSlideSeconds),
        engine::CallFunc::create(engine::Handler<>(
            this, slideLeft ? &FavoriteLayer::applySlideLeft : &FavoriteLayer::applySlideRight))));
}

void FavoriteLayer::applySlideLeft() {
    // Touches are claimed only once the slide has finished and the panel covers the column.
    m_details->setSwallow(true);
}

void FavoriteLayer::applySlideRight() {
    m_details->setSwallow(false);
    // The selected tile becomes bright again when the panel has moved off the column.
    m_dimSelection = false;
    redrawCell(m_selectedIndex);
}

void FavoriteLayer::startRename() {
    // Nothing can be renamed without playlists, and a running action means a slide or an earlier
    // rename is still in progress.
    if (session()->getSizeofMultiPlayList() == 0 || getNumberOfRunningActions() > 0) {
        return;
    }
    float delay = 0;
    if (m_slideToggle->getSelectedIndex() == 1) {
        // driftingCallback expects the toggle to have switched already, as it has after a press,
        // so the index is changed by hand first.
        m_slideToggle->setSelectedIndex(0);
        driftingCallback(m_slideToggle.get());
        delay = kSlideSeconds;
    }
    // The steps run one after another: the panel slides back if it was out, the column scrolls to
    // the selected tile, and only then is the editor opened, when the tile's cell is there. The
    // sequence runs on the screen itself, so driftingCallback refuses presses until it ends.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::CallFunc::create(engine::Handler<>(this, &FavoriteLayer::scrollToSelected)),
        engine::DelayTime::create(kSlideSeconds),
        engine::CallFunc::create(engine::Handler<>(this, &FavoriteLayer::openSelectedEditor))));
}

void FavoriteLayer::scrollToSelected() {
    const float cellHeight = kPlaylistCellHeight * TileStyle::adjust().y;
    // The offset that puts the selected tile at the top of the column, kept within the content.
    const engine::Point top = m_table->minContainerOffset();
    // Five unstretched tiles make 1250 in a view of 660, so the top offset is -590. Tile 1 gives
    // -590 + 250 = -340. Tile 4 would give 410 and is held at 0, the end of the column.
    const float y = std::min(0.0f, top.y + cellHeight * static_cast<float>(m_selectedIndex));
    m_table->setContentOffsetInDuration(engine::Point(0, y), kSlideSeconds);
}

void FavoriteLayer::openSelectedEditor() {
    if (FavoriteCell* cell = getSelectedCell()) {
        cell->changeName();
    }
}

void FavoriteLayer::editBoxTextChanged(engine::EditBox*, const std::string& typed) {
    if (FavoriteCell* cell = getSelectedCell()) {
        // Only the tile follows the typing. The store and m_selected keep the old name until the
        // service has confirmed the new one.
        cell->setListName(typed);
    }
}

void FavoriteLayer::editBoxReturn(engine::EditBox* editBox) {
    const std::string name = trimmed(editBox->getText());
    if (name.empty()) {
        // Nothing to rename to: the tile keeps its name.
        editBox->setText(m_selected.listName);
        if (FavoriteCell* cell = getSelectedCell()) {
            cell->setListName(m_selected.listName);
        }
        return;
    }
    // Kept for onModifyMultiPlayListNameDone, which takes the new name from here and not from the
    // answer.
    m_editName = name;
    ApiMusicTaskHelper::GetSingleton()->doModifyMultiPlayList(
        runningScene(), m_renameRequest.open(this, &FavoriteLayer::onModifyMultiPlayListNameDone),
        session()->getChannelUserId(), m_selected.playListId, name, "");
}

void FavoriteLayer::onModifyMultiPlayListNameDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                                  const std::string&) {
    // The result is stored instead of returning at once, because the tile has to be put right
    // after a failure as well.
    const bool answered = m_renameRequest.close(outcome);
    DataManager* store = session();
    // Tests only the beginning of the status, so any text that starts with SUCCESS is accepted.
    if (answered && stringOf(json, "modifyMultiPlayList").rfind("SUCCESS", 0) == 0) {
        for (size_t index = 0; index < store->getSizeofMultiPlayList(); ++index) {
            MultiPlayListData playlist = store->getMultiPlayListByIndex(index);
            if (playlist.playListId == m_selected.playListId) {
                playlist.listName = m_editName;
                store->deleteMultiPlayerListByID(index);
                store->insertDataToMultiPlayList(index, playlist);
            }
        }
        m_selected.listName = m_editName;
    }
    // After a success this shows the new name. After a failure m_selected still has the old one,
    // which replaces what was typed.
    if (FavoriteCell* cell = getSelectedCell()) {
        cell->setListName(m_selected.listName);
        if (engine::EditBox* box = cell->getEditBox()) {
            box->setText(m_selected.listName);
        }
    }
}

void FavoriteLayer::askToDeleteSelected() {
    if (session()->getSizeofMultiPlayList() == 0) {
        return;
    }
    // Tells confirmCallback that the yes button now means the playlist and not a song.
    m_details->setIsSongDelete(false);
    m_confirmBox->setMessage(
        text(Texts::kConfirmDeletePlaylist) + "\n" +
        TileStyle::shortened(m_selected.listName, kConfirmNameWidth, kConfirmNameFontSize));
    m_confirmBox->setVisible(true);
}

void FavoriteLayer::desCellSongListCount() {
    DataManager* store = session();
    for (size_t index = 0; index < store->getSizeofMultiPlayList(); ++index) {
        MultiPlayListData playlist = store->getMultiPlayListByIndex(index);
        // The download state holds the song count here, and the test keeps it from going below
        // zero.
        if (playlist.playListId == m_details->playlistId() && playlist.downloadState > 0) {
            --playlist.downloadState;
            store->deleteMultiPlayerListByID(index);
            store->insertDataToMultiPlayList(index, playlist);
            redrawCell(static_cast<int>(index));
        }
    }
    // The selection stays where it is; the call renews the copy in m_selected with the lowered
    // count.
    select(m_selectedIndex);
}

void FavoriteLayer::playlistDeleted() {
    DataManager* store = session();
    for (size_t index = 0; index < store->getSizeofMultiPlayList(); ++index) {
        if (store->getMultiPlayListByIndex(index).playListId == m_details->playlistId()) {
            store->deleteMultiPlayerListByID(index);
            break;
        }
    }
    // The index is limited again after the removal. If the last of three playlists was deleted,
    // index 2 becomes 1, and otherwise the following playlist takes the free place.
    select(m_selectedIndex);
    m_details->loadData(m_selected.playListId);
    m_table->reloadData();
    m_table->setContentOffset(m_table->minContainerOffset(), false);
}

void FavoriteLayer::playlistCreated(const MultiPlayListData& playlist) {
    // The new playlist goes to the front of the column, where select(0) and the scroll to the top
    // make it the visible choice.
    session()->insertDataToMultiPlayList(0, playlist);
    select(0);
    // Lets the new tile appear even if the column was still waiting for its first answers.
    m_drawn = true;
    m_table->reloadData();
    m_table->setContentOffset(m_table->minContainerOffset(), false);
    m_details->cleanData(playlist.playListId);
}

void FavoriteLayer::showResult(const char* titleBig5, const std::string& message) {
    DataManager* store = session();
    // Title and message go into the session first, since the card's setTitleAndMessage takes no
    // arguments.
    store->setAddTitle(text(titleBig5));
    store->setAddMessage(message);
    AddResultMessageLayer* card = store->getAddMessageLayer();
    if (!card) {
        engine::log("FavoriteLayer: no result card for \"%s\"", message.c_str());
        return;
    }
    card->setTitleAndMessage();
    // An earlier result may still be fading. Stopping it and restoring full opacity gives each
    // message its whole time on the screen.
    card->stopAllActions();
    card->setOpacity(255);
    card->runAction(engine::FadeOut::create(kResultFadeSeconds));
}

engine::Size FavoriteLayer::cellSizeForTable(engine::TableView*) {
    return engine::Size(kPlaylistCellWidth, kPlaylistCellHeight * TileStyle::adjust().y);
}

unsigned FavoriteLayer::numberOfCellsInTableView(engine::TableView*) {
    // Reports an empty column while the playlists are loading, even though the store may already
    // hold their records.
    return m_drawn ? static_cast<unsigned>(session()->getSizeofMultiPlayList()) : 0;
}

engine::TableViewCell* FavoriteLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        cell->removeAllChildren();
    } else {
        cell = engine::TableViewCell::create();
    }
    DataManager* store = session();
    if (idx >= store->getSizeofMultiPlayList()) {
        return cell;
    }
    const MultiPlayListData playlist = store->getMultiPlayListByIndex(idx);
    FavoriteCell* tile = engine::create<FavoriteCell>(
        &FavoriteCell::initWithList, playlist.listName, playlist.coverImage, playlist.downloadState,
        static_cast<int>(idx), FavoriteCell::PressHandler(this, &FavoriteLayer::listItemCallback));
    if (!tile) {
        return cell;
    }
    tile->setEditBoxDelegate(this);
    // getSelectedCell finds the tile inside its table cell by this tag, whereas the playlist's
    // index is handed to the tile itself.
    tile->setTag(kCellTag);
    // Only the selected tile is fully opaque, and it is dimmed as well while the details panel is
    // slid over the column.
    const bool bright = static_cast<int>(idx) == m_selectedIndex && !m_dimSelection;
    tile->setOpacity(bright ? 255 : kDimmedOpacity);
    cell->addChild(tile);
    DownloadPic::pumpDownloadQueue();
    return cell;
}
