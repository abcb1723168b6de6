/*
 * Shows the songs of one album in a table and lets the user play them or add them to a playlist,
 * singly or as a whole. loadData empties the list and sends a request; onGetAlbumSongDone fills
 * m_songs from the answer and reloads the table, which builds its rows from m_songs through the
 * data source methods. Buttons in a row carry the row index as their tag, and the callbacks use it
 * to find the song again. Playing goes through the now-playing list in the session, collecting
 * through AddToSongListScene. Opacity is applied by hand to the buttons and row parts.
 */
#include "screens/player/AlbumSongList.h"

#include "engine/base/StringFormat.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "framework/widgets/MyMenu.h"
#include "screens/common/AnswerFields.h"
#include "screens/common/PlayActions.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/player/ContentViewSupport.h"
#include "screens/player/FullPlayerShared.h"
#include "screens/tiles/TileStyle.h"
#include "session/DataManager.h"
#include "texts/Texts.h"

namespace {

constexpr float kRowWidth = 360;
constexpr float kRowHeight = 60;
constexpr float kRowTextLeft = 62;  // the row's text starts right of its add button
constexpr float kPlayGap = 10;      // between the text's end and the play button
constexpr float kRowTextWidth = 220;
constexpr int kRowFontSize = 28;
constexpr int kCaptionFontSize = 26;
// The album buttons sit between the song table (top at 265) and the albums view's marker (at 352.5
// in this list's space); 270 leaves the 80-unit buttons clear of both.
constexpr float kAlbumButtonsY = 270;

// An album button: the picture with its caption centred on it, anchored at its lower-left corner.
engine::MenuItem* makeAlbumButton(const char* caption, const engine::Point& position, int tag,
                                  const engine::Handler<engine::Ref*>& handler) {
    // A null result makes init fail, so the rest of the class can use both album buttons without a
    // check.
    engine::MenuItemImage* button = engine::MenuItemImage::create("btn-y.png", "", handler);
    if (!button) {
        return nullptr;
    }
    const engine::Size size = button->getContentSize();
    engine::Label* label =
        engine::Label::create(FUtils::String::AnsiToUtf8(caption), TileStyle::kFont, kCaptionFontSize);
    label->setColor(TileStyle::kText);
    label->setPosition(size.width / 2, size.height / 2);
    button->addChild(label);
    button->setAnchorPoint(engine::Point(0, 0));
    button->setPosition(position);
    const engine::Point factor = TileStyle::adjust();
    button->setScaleX(factor.x);
    button->setScaleY(factor.y);
    button->setTag(tag);
    return button;
}

// The row of the sender's tag, or -1 when the list no longer has it.
int rowOf(engine::Ref* sender, size_t rowCount) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    const int row = item ? item->getTag() : -1;
    // Valid rows run from 0 to rowCount - 1: with 3 songs, tag 3 gives -1. A sender that is not a
    // node gives -1 too.
    return row >= 0 && static_cast<size_t>(row) < rowCount ? row : -1;
}

// The parts of a song row that dim with the view.
void setRowOpacity(engine::Node* row, uint8_t opacity) {
    for (int tag : {AlbumSongList::kRowMenuTag, AlbumSongList::kRowLabelTag, AlbumSongList::kRowDividerTag}) {
        // A part can be absent, since a row is built without its menu or divider when their
        // pictures cannot be created.
        if (engine::Node* part = row->getChildByTag(tag)) {
            part->setOpacity(opacity);
        }
    }
}

// Playlists need a signed-in user; AddToSongListScene shows the sign-in box otherwise.
void openAddToPlaylist(const AddToSongListScene::Request& request) {
    DataManager* session = DataManager::GetSingleton();
    if (!session->getAnonymous()) {
        session->setMaxPlayerCleanup(false);
    }
    AddToSongListScene::openFor(request, session->getBigSampleBox());
}

}  // namespace

AlbumSongList* AlbumSongList::create() {
    return engine::create<AlbumSongList>(&AlbumSongList::init);
}

AlbumSongList::AlbumSongList() = default;
AlbumSongList::~AlbumSongList() = default;

bool AlbumSongList::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // Set before loadData can open a request, so that a failure has a message box to go to.
    m_request.setFailureHandler(RequestGate::FailureHandler(this, &AlbumSongList::messagePopUpBox));

    // The view is 210 high, three and a half rows of 60; placed at y 55, its top edge is at 265.
    m_table = engine::TableView::create(this, engine::Size(kRowWidth, 210));
    m_table->setDirection(engine::ScrollViewDirection::Vertical);
    m_table->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_table->setDelegate(this);
    m_table->setPosition(20, 55);
    addChild(m_table.get());

    m_playAll = makeAlbumButton(Texts::kPlayAlbum, engine::Point(0, kAlbumButtonsY), kPlayAllTag,
                                engine::Handler<engine::Ref*>(this, &AlbumSongList::playAllCallback));
    m_collectAll = makeAlbumButton(Texts::kCollectAlbum, engine::Point(200, kAlbumButtonsY), kCollectAllTag,
                                   engine::Handler<engine::Ref*>(this, &AlbumSongList::collectAllCallback));
    if (!m_playAll || !m_collectAll) {
        return false;
    }
    engine::Menu* menu = engine::Menu::createWithItems({m_playAll.get(), m_collectAll.get()});
    menu->setPosition(0, 0);
    addChild(menu);
    // Has to come after the table and both buttons exist, because setOpacity uses them unchecked.
    // With no songs yet it hides the buttons.
    setOpacity(m_opacityValue);
    return true;
}

void AlbumSongList::loadData(const std::string& albumId) {
    // Must run before the new request is opened: clearData abandons whatever the gate is waiting
    // for, and would otherwise drop the request just made.
    clearData();
    FullPlayerShared::showLoading(true);
    DataManager* session = DataManager::GetSingleton();
    ApiMusicTaskHelper::GetSingleton()->doGetAlbumSong(
        engine::Director::getInstance()->getRunningScene(),
        m_request.open(this, &AlbumSongList::onGetAlbumSongDone), albumId, "", session->getChannelServiceId(),
        session->getChannelUserId(), session->getDeviceId());
}

void AlbumSongList::clearData() {
    // An answer still on its way belongs to the album shown before and is dropped.
    m_request.abandon();
    m_songs.clear();
    // The rows go at once: a row left standing would name a song the list no longer has.
    m_table->reloadData();
    // The list is empty now, so this makes the two album buttons invisible, whatever opacity is
    // stored.
    setOpacity(m_opacityValue);
}

void AlbumSongList::onGetAlbumSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                       const std::string&) {
    // In this case the answer is not read, and the songs and the table stay as they are.
    if (FullPlayerShared::dropsAnswer()) {
        m_request.abandon();
        return;
    }
    // If close refuses the answer, m_songs stays as clearData left it, empty. The steps below run
    // all the same, so the table is redrawn and the loading display ends after a failure too.
    if (m_request.close(outcome)) {
        for (const Json::Value& item : AnswerFields::objectsOf(json, "getAlbumSong")) {
            m_songs.push_back(AnswerFields::albumSongOf(item));
        }
    }
    m_table->reloadData();
    // Follows reloadData because the smallest offset depends on how many rows the table now has.
    m_table->setContentOffset(m_table->minContainerOffset());
    setOpacity(m_opacityValue);
    FullPlayerShared::showLoading(false);
}

// Applies the value without storing it. Rows built later take m_opacityValue, so a caller that
// wants them to match must also call setOpacityValue. With opacity 100 the buttons get 100 while
// there are songs and 0 when there are none.
void AlbumSongList::setOpacity(uint8_t opacity) {
    const uint8_t buttons = m_songs.empty() ? 0 : opacity;
    m_playAll->setOpacity(buttons);
    m_collectAll->setOpacity(buttons);
    for (unsigned row = 0; row < m_songs.size(); ++row) {
        // Rows without a standing cell are skipped here; tableCellAtIndex dims them when it builds
        // them.
        if (engine::TableViewCell* cell = m_table->cellAtIndex(row)) {
            setRowOpacity(cell, opacity);
        }
    }
}

void AlbumSongList::messagePopUpBox(const std::string& text) {
    m_popUp.show(this, text, engine::Handler<engine::Ref*>(this, &AlbumSongList::closePopUpBox));
}

void AlbumSongList::closePopUpBox(engine::Ref*) {
    m_popUp.close();
}

engine::Size AlbumSongList::cellSizeForTable(engine::TableView*) {
    return engine::Size(kRowWidth, kRowHeight);
}

unsigned AlbumSongList::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(m_songs.size());
}

engine::TableViewCell* AlbumSongList::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        // A reused cell still carries the label, tags and button positions of another row, so its
        // children are thrown away and built anew.
        cell->removeAllChildren();
    } else {
        cell = engine::TableViewCell::create();
    }
    cell->setContentSize(engine::Size(kRowWidth, kRowHeight));
    const engine::Point factor = TileStyle::adjust();
    const int tag = static_cast<int>(idx);

    engine::MenuItemImage* add = engine::MenuItemImage::create(
        "btn-add01.png", "", engine::Handler<engine::Ref*>(this, &AlbumSongList::addSongCallback));
    engine::MenuItemImage* play = engine::MenuItemImage::create(
        "btn-play.png", "", engine::Handler<engine::Ref*>(this, &AlbumSongList::playSongCallback));
    // The buttons come as a pair: if either picture is missing, the row gets no menu but still
    // shows its label.
    if (add && play) {
        add->setPosition(31, kRowHeight / 2);
        // Anchored at the middle of its left edge, because its x is set further down from the end
        // of the text.
        play->setAnchorPoint(engine::Point(0, 0.5f));
        for (engine::MenuItem* button :
             {static_cast<engine::MenuItem*>(add), static_cast<engine::MenuItem*>(play)}) {
            button->setTag(tag);
            button->setScaleX(factor.x);
            button->setScaleY(factor.y);
        }
        // The rows scroll under the finger: their buttons let the table see the touch and act only
        // on a tap.
        MyMenu* menu = MyMenu::create();
        menu->addChild(add);
        menu->addChild(play);
        menu->setCascadeOpacityEnabled(true);
        menu->setPosition(0, 0);
        menu->setTouchPriority(0);
        cell->addChild(menu, 0, kRowMenuTag);
    }

    // The number shown starts at 1 while the tag starts at 0: idx 4 reads "5." but is tagged 4.
    // Only the song name is shortened; the number comes on top of that width.
    const std::string name = engine::formatString(
        "%u.%s", idx + 1,
        TileStyle::shortened(m_songs[idx].songName, kRowTextWidth * factor.x, kRowFontSize).c_str());
    engine::Label* label = engine::Label::create(name, TileStyle::kFont, kRowFontSize);
    label->setColor(TileStyle::kText);
    label->setScaleY(factor.y);
    const float labelWidth = label->getContentSize().width;
    // The position is the label's centre, so half the width is added to keep the left edge at 62.
    // A label 100 wide is centred at 112 and ends at 162; the play button then starts at 172.
    label->setPosition(labelWidth / 2 + kRowTextLeft, kRowHeight / 2);
    cell->addChild(label, 0, kRowLabelTag);
    if (play) {
        play->setPosition(labelWidth + kRowTextLeft + kPlayGap, kRowHeight / 2);
    }

    if (engine::Sprite* divider = engine::Sprite::create("line02.png")) {
        divider->setAnchorPoint(engine::Point(0, 0));
        divider->setPosition(0, 0);
        cell->addChild(divider, 0, kRowDividerTag);
    }
    // A row that comes into sight while the view is dimmed is dimmed with the others.
    setRowOpacity(cell, m_opacityValue);
    return cell;
}

// The row must exist in m_songs; the callbacks check this before they call.
void AlbumSongList::play(size_t row) {
    std::vector<NowPlayingListData> entries;
    entries.reserve(m_songs.size());
    for (const AlbumSongData& song : m_songs) {
        entries.push_back(PlayActions::entryForSong(song));
    }
    PlayActions::putAtHead(entries);
    // The song is looked up by its product code after the entries were put in, so the index passed
    // on is its place in the now-playing list and not the album row.
    PlayActions::playNowPlayingEntry(DataManager::GetSingleton()->findExistID(m_songs[row].productCode));
    if (m_onPlayed) {
        m_onPlayed();
    }
}

void AlbumSongList::playAllCallback(engine::Ref*) {
    // The empty check also guards row 0, which play reads without a check.
    if (!FullPlayerShared::touchPermission || m_songs.empty()) {
        return;
    }
    play(0);
}

void AlbumSongList::playSongCallback(engine::Ref* sender) {
    const int row = rowOf(sender, m_songs.size());
    if (row < 0 || !ContentViewSupport::acceptsPressIn(m_table.get())) {
        return;
    }
    play(static_cast<size_t>(row));
}

void AlbumSongList::addSongCallback(engine::Ref* sender) {
    const int row = rowOf(sender, m_songs.size());
    // The tag is checked against the current songs first, as the list may have changed since the
    // row was built; only then is the press itself judged.
    if (row < 0 || !ContentViewSupport::acceptsPressIn(m_table.get())) {
        return;
    }
    const AlbumSongData& song = m_songs[static_cast<size_t>(row)];
    // A song without an album name offers its own name for a new playlist.
    const std::string& initialName = song.albumName.empty() ? song.songName : song.albumName;
    openAddToPlaylist(
        {initialName, song.productCode, song.songName, FUtils::String::AnsiToUtf8(Texts::kAddSongTitle)});
}

void AlbumSongList::collectAllCallback(engine::Ref*) {
    if (!FullPlayerShared::touchPermission || m_songs.empty()) {
        return;
    }
    // Joins the product codes into one text in which the first stands bare and the others bring
    // their own key: 11, 12 and 13 become "11&products=12&products=13". A single song gives just
    // its code.
    std::string products = m_songs.front().productCode;
    for (size_t i = 1; i < m_songs.size(); ++i) {
        products += "&products=" + m_songs[i].productCode;
    }
    // The first song speaks for the album: its album name serves both as the name offered for a
    // new playlist and as the name of what is added.
    const std::string& albumName = m_songs.front().albumName;
    openAddToPlaylist({albumName, products, albumName, FUtils::String::AnsiToUtf8(Texts::kAddAlbumTitle)});
}
