/*
 * Searches the service for singers, albums and songs by one keyword and shows the results as three
 * stacked sections, one of which at a time can be expanded to page through more. The results,
 * their totals and the expanded section's number live in the session. A section draws straight
 * from there, and its scrolling and drawing call maybeLoadMore(), which leads through
 * requestPage() and an answer handler to finishPage(), where the section is redrawn. A pressed
 * tile fetches an album's songs or a singer's albums into the session and opens the page that
 * shows them.
 */
#include "screens/library/SearchLayer.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Scene.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "framework/widgets/FMultiColumnTableView.h"
#include "screens/common/AnswerFields.h"
#include "screens/common/PlayActions.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/library/SearchAlbumShowContent.h"
#include "screens/library/SearchSingerAlbum.h"
#include "screens/main/FunctionMenu.h"
#include "screens/tiles/AlbumButton.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/TileStyle.h"
#include "texts/Texts.h"

namespace {

using AnswerFields::numberOf;
using AnswerFields::objectsOf;
using AnswerFields::stringOf;

using Kind = SearchSection::Kind;

// How each section looks and pages. Rows are lines of three tiles or single songs.
struct SectionLook {
    float height;       // of the section layer
    engine::Size view;  // of its collapsed table
    engine::Size row;   // of one table row
    float collapsedY;   // where the section stands while none is expanded
    float emptyTextY;
    const char* emptyText;  // Big5
    unsigned itemsPerRow;
    int expandCount;  // items of the larger page fetched on expanding
    int moreCount;    // items of each further page
    float endZone;    // the content offset Y up to which the table counts as scrolled to its end
    float menuLift;   // how far the more button rises while the section is expanded
};

// The figures depend on each other. The collapsed songs end at 195 + 300 = 495, below the albums
// at 500, and the album view ends at 500 + 180 = 680, below the singers at 690. The more button
// starts from the section's height, so the lifts differ to reach one level: 200 + 495 and 300 +
// 395 both give 695.
const SectionLook& lookOf(Kind kind) {
    static const SectionLook kAlbumLook{200, {480, 180}, {480, 200}, 500, 120, Texts::kNoAlbumsFound,
                                        3,   9,          9,          120, 495};
    static const SectionLook kSingerLook{200, {480, 200}, {480, 200}, 690, 80, Texts::kNoSingersFound,
                                         3,   9,          9,          120, 495};
    static const SectionLook kSongLook{300, {450, 300}, {450, 80}, 195, 230, Texts::kNoSongsFound,
                                       1,   16,         10,        40,  395};
    switch (kind) {
        case Kind::kAlbums:
            return kAlbumLook;
        case Kind::kSingers:
            return kSingerLook;
        case Kind::kSongs:
            break;
    }
    return kSongLook;
}

constexpr float kWidth = 640;
constexpr float kTableX = 50;
// An expanded section stands at the songs' place, 195, so its view reaches up to 195 + 675 = 870,
// which is also kBandTop.
constexpr float kExpandedViewHeight = 675;
// Album tiles stand this far above the bottom of their 200-high place, so that the album grid's
// 180-high view, which shows the lower 180 of its first line, does not cut their captions.
constexpr float kTileLift = 18;
constexpr float kMoreButtonWidth = 110;
constexpr float kMoreButtonHeight = 100;
// A press counts for a section only when its touch began in the section's band (or anywhere
// in the content band while that section is expanded): the tables' rows scrolled out of sight
// still lie under the other sections.
constexpr float kBandBottom = 200;
constexpr float kAlbumBandBottom = 500;
constexpr float kSingerBandBottom = 690;
constexpr float kBandTop = 870;
constexpr float kSpinnerSeconds = 0.1f;
// In degrees for each tick of kSpinnerSeconds: twelve ticks, or 1.2 seconds, make a full turn.
constexpr float kSpinnerStep = 30;
constexpr int kIndicatorZOrder = 100;

// The texts are kept in Big5 while the labels and messages here are given UTF-8, so each text
// passes through this conversion first.
std::string text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

// Where each section's results stand in the session.
struct SectionRecords {
    size_t (DataManager::*size)() const;      // results received so far
    unsigned (DataManager::*total)() const;   // results the service has in all
    bool (DataManager::*leftBehind)() const;  // the search was abandoned: its answers are dropped
};

// Pointers to the session's getters let the paging code be written once for all three kinds. A new
// kind needs an entry here and in lookOf(), otherwise it falls through to the songs in both.
const SectionRecords& recordsOf(Kind kind) {
    static const SectionRecords kAlbumRecords{&DataManager::getSizeofSearchAlbumList,
                                              &DataManager::getSearchAlbumTotalCount,
                                              &DataManager::getLeaveSearchAlbum};
    static const SectionRecords kSingerRecords{&DataManager::getSizeofSearchSingerList,
                                               &DataManager::getSearchSingerTotalCount,
                                               &DataManager::getLeaveSearchSinger};
    static const SectionRecords kSongRecords{&DataManager::getSizeofSearchSongList,
                                             &DataManager::getSearchSongTotalCount,
                                             &DataManager::getLeaveSearchSong};
    switch (kind) {
        case Kind::kAlbums:
            return kAlbumRecords;
        case Kind::kSingers:
            return kSingerRecords;
        case Kind::kSongs:
            break;
    }
    return kSongRecords;
}

size_t listSize(Kind kind) {
    return (DataManager::GetSingleton()->*recordsOf(kind).size)();
}

unsigned totalOf(Kind kind) {
    return (DataManager::GetSingleton()->*recordsOf(kind).total)();
}

bool leftBehind(Kind kind) {
    return (DataManager::GetSingleton()->*recordsOf(kind).leftBehind)();
}

// Tiles, row buttons and the more buttons carry their index or kind as the tag. A sender that is
// no node gives -1, which the callers' range checks refuse.
int tagOf(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    return node ? node->getTag() : -1;
}

// Called after each tile is built. The queue is only pumped when the session reports itself ready
// and something is waiting.
void startQueuedDownload() {
    DataManager* session = DataManager::GetSingleton();
    if (session->getIsReady() && session->getDownloadQueueSize() > 0) {
        DownloadPic::pumpDownloadQueue();
    }
}

// Builds a button whose pressed state is the same picture at opacity 160 of 255. A picture that
// does not load gives null, which the callers have to check. The tag is what the handler later
// reads through tagOf().
engine::MenuItemSprite* pictureButton(const char* file, int tag,
                                      const engine::Handler<engine::Ref*>& handler) {
    engine::Sprite* normal = engine::Sprite::create(file);
    engine::Sprite* selected = engine::Sprite::create(file);
    if (!normal || !selected) {
        return nullptr;
    }
    selected->setOpacity(160);
    auto* item = engine::MenuItemSprite::create(normal, selected, handler);
    item->setTag(tag);
    const engine::Point adjust = TileStyle::adjust();
    item->setScaleX(adjust.x);
    item->setScaleY(adjust.y);
    return item;
}

}  // namespace

// ---- sections ------------------------------------------------------------------------------

bool SearchSection::initWithKind(Kind kind, SearchLayer* owner) {
    const SectionLook& look = lookOf(kind);
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0), kWidth, look.height)) {
        return false;
    }
    m_kind = kind;
    m_owner = owner;
    // Exactly one of m_songTable and m_tileGrid is created, and table() tells the kinds apart by
    // which one is set. Songs are plain rows in a table; singers and albums are tiles in a grid of
    // three columns. In both cases this section is the data source and the scroll delegate, which
    // is how scrolling reaches maybeLoadMore().
    if (kind == kSongs) {
        m_songTable = engine::TableView::create(this, look.view);
        m_songTable->setDelegate(this);
        m_songTable->setDirection(engine::ScrollViewDirection::Vertical);
        m_songTable->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
        m_songTable->setPosition(kTableX, 0);
        addChild(m_songTable.get());
    } else {
        m_tileGrid = FMultiColumnTableView::create(this, look.view, look.itemsPerRow);
        m_tileGrid->setDirection(engine::ScrollViewDirection::Vertical);
        m_tileGrid->setFillOrder(engine::TableViewFillOrder::TopDown);
        m_tileGrid->getTableView()->setDelegate(this);
        m_tileGrid->setPosition(kTableX, 0);
        addChild(m_tileGrid.get());
    }
    // Each table gets its own priority, so the order in which the three are offered a touch does
    // not hang on the order in which the sections were added.
    table()->setTouchPriority(kind == kSongs ? -3 : (kind == kAlbums ? -2 : -1));
    m_emptyText = engine::Label::create(text(look.emptyText), TileStyle::kFont, 24);
    m_emptyText->setColor(TileStyle::kSecondaryText);
    m_emptyText->setScaleX(TileStyle::adjust().x);
    m_emptyText->setScaleY(TileStyle::adjust().y);
    m_emptyText->setPosition(kWidth / 2, look.emptyTextY);
    addChild(m_emptyText);
    return true;
}

engine::ScrollView* SearchSection::table() const {
    return m_songTable ? static_cast<engine::ScrollView*>(m_songTable.get())
                       : static_cast<engine::ScrollView*>(m_tileGrid->getTableView());
}

size_t SearchSection::itemCount() const {
    return listSize(m_kind);
}

void SearchSection::loadData() {
    if (m_songTable) {
        m_songTable->reloadData();
    } else {
        m_tileGrid->reloadData();
    }
    // The offset has to follow the reload, as the minimum depends on the new content height. With
    // top-down filling the minimum offset shows the first row: six lines of 200 in a view of 675
    // give 675 - 1200 = -525, and scrolling down raises the offset towards 0.
    table()->setContentOffset(table()->minContainerOffset());
    m_emptyText->setVisible(itemCount() == 0);
}

float SearchSection::collapsedViewHeight() const {
    return lookOf(m_kind).view.height;
}

void SearchSection::setViewHeight(float height) {
    engine::ScrollView* view = table();
    view->setViewSize(engine::Size(lookOf(m_kind).view.width, height));
    // The grid wraps the table that scrolls, so its own size has to follow the table's view;
    // otherwise the two would disagree about the area in use.
    if (m_tileGrid) {
        m_tileGrid->setContentSize(view->getViewSize());
    }
}

void SearchSection::scrollViewDidScroll(engine::ScrollView* view) {
    // Only a drag by the user lifts the hold. Offsets set by code do not, so a page that failed or
    // came back empty is not requested again by the redraw that follows it.
    if (view->isDragging()) {
        m_owner->releasePagingHold(m_kind);
    }
    m_owner->maybeLoadMore(m_kind);
}

engine::Size SearchSection::cellSizeForTable(engine::TableView*) {
    return lookOf(m_kind).row;
}

unsigned SearchSection::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(itemCount());
}

engine::TableViewCell* SearchSection::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = engine::TableViewCell::create();
    }
    // A recycled cell needs no special care here because fillSongRow() empties it first. Drawing a
    // row is also a chance to notice that the end of the list is near, hence the paging check
    // after it.
    fillSongRow(cell, idx);
    m_owner->maybeLoadMore(m_kind);
    return cell;
}

// Lays out one song: number and title between the add and play buttons, the singer below, and a
// divider at the bottom. The tag on both buttons is the index into the session's list, which the
// screen's callbacks check again when pressed. When a button picture is missing the row stays
// empty.
void SearchSection::fillSongRow(engine::TableViewCell* cell, unsigned idx) {
    cell->removeAllChildrenWithCleanup(true);
    const AlbumSongData song = DataManager::GetSingleton()->getSearchSongListByIndex(idx);
    const int tag = static_cast<int>(idx);
    const float rowWidth = lookOf(kSongs).row.width;
    engine::MenuItemSprite* add = pictureButton(
        "btn-add01.png", tag, engine::Handler<engine::Ref*>(m_owner, &SearchLayer::addSongCallback));
    engine::MenuItemSprite* play = pictureButton(
        "btn-play.png", tag, engine::Handler<engine::Ref*>(m_owner, &SearchLayer::playSongCallback));
    if (!add || !play) {
        return;
    }
    // An unsigned number has at most ten digits with the usual 32 bits, so with the point and the
    // closing zero it fits in 16 characters. Index 0 is shown as "1.".
    char number[16];
    std::snprintf(number, sizeof number, "%u.", idx + 1);
    const float adjustX = TileStyle::adjust().x;
    engine::Label* title =
        TileStyle::makeLabel(number + song.songName, 320 * adjustX, 28, 28, 0, TileStyle::kText);
    // Positions are centres, so the row is built from scaled widths, left to right. With an add
    // button 40 wide and a title 100 wide, the title's centre is 40 + 5 + 50 = 95 and the play
    // button's is 95 + 50 + 28 = 173; the play button therefore follows the end of the title.
    const float titleWidth = title->getContentSize().width * title->getScaleX();
    const float addWidth = add->getContentSize().width * add->getScaleX();
    add->setPosition(addWidth / 2, 55);
    const float titleCentre = addWidth + 5 + titleWidth / 2;
    title->setPosition(titleCentre, 55);
    play->setPosition(titleCentre + titleWidth / 2 + 28, 55);
    engine::Menu* menu = engine::Menu::createWithItems({add, play});
    // With the menu at the cell's origin, the button positions above are in the same coordinates
    // as the labels.
    menu->setPosition(0, 0);
    menu->setTouchPriority(-2);
    cell->addChild(menu);
    cell->addChild(title);
    engine::Label* singer =
        TileStyle::makeLabel(song.singerName, 320 * adjustX, 25, 25, 0, TileStyle::kSecondaryText);
    singer->setAnchorPoint(engine::Point(0, 0.5f));
    singer->setPosition(45, 25);
    cell->addChild(singer);
    if (engine::Sprite* divider = engine::Sprite::create("line02.png")) {
        divider->setAnchorPoint(engine::Point(0, 0));
        divider->setScaleX(rowWidth / divider->getContentSize().width);
        cell->addChild(divider);
    }
}

engine::Size SearchSection::FMCDataSourceColumnSize(FMultiColumnTableView*) {
    return lookOf(m_kind).row;
}

engine::Size SearchSection::FMCDataSourceNodeSize(FMultiColumnTableView*) {
    // Three of these places make the 480 of a grid line.
    return engine::Size(160, 200);
}

unsigned SearchSection::FMCDataSourceNodeCount(FMultiColumnTableView*) {
    return static_cast<unsigned>(itemCount());
}

engine::Node* SearchSection::FMCDataSourceNodeAtIndex(FMultiColumnTableView*, unsigned idx,
                                                      engine::Node* reusable) {
    // A place taken over from an earlier index still holds that index's tile, so it is emptied
    // before the new tile goes in. The place is returned even when no tile could be made, which
    // keeps the grid's layout intact.
    engine::Node* place = reusable ? reusable : engine::Node::create();
    place->removeAllChildrenWithCleanup(true);
    place->setContentSize(engine::Size(160, 200));
    if (engine::Node* tile = makeTile(idx)) {
        place->addChild(tile);
    }
    startQueuedDownload();
    m_owner->maybeLoadMore(m_kind);
    return place;
}

// Makes the tile for one singer or album from the session's record. Singers are looked up by their
// image code and also hand over their singer code.
engine::Node* SearchSection::makeTile(unsigned idx) {
    DataManager* session = DataManager::GetSingleton();
    // Runs 1, 2, 3 along the line: index 4, the middle tile of the second line, gets 4 % 3 + 1 =
    // 2.
    const int shadowClass = static_cast<int>(idx % 3) + 1;
    AlbumButton* tile = nullptr;
    if (m_kind == kSingers) {
        const SingerData singer = session->getSearchSingerListByIndex(idx);
        tile = engine::create<AlbumButton>(
            &AlbumButton::initWithAlbum, static_cast<int>(DownloadPic::kSingerImage), singer.imageCode, false,
            shadowClass, AlbumButton::PressHandler(m_owner, &SearchLayer::singerTileCallback),
            AlbumButton::PressHandler(), singer.singerName, std::string(), false, std::string(),
            singer.singerCode);
    } else {
        const AlbumData album = session->getSearchAlbumListByIndex(idx);
        tile = engine::create<AlbumButton>(
            // The tile finds the cover by the album's code: the first results name a picture
            // address in the image field, the further pages the code itself.
            &AlbumButton::initWithAlbum, static_cast<int>(DownloadPic::kImageNoHolder), album.albumCode,
            false, shadowClass, AlbumButton::PressHandler(m_owner, &SearchLayer::albumTileCallback),
            AlbumButton::PressHandler(), album.albumName, album.singerName, false, std::string(),
            std::string());
    }
    if (tile) {
        // The tag goes on the tile's menu item, since that is the sender whose tag the tile
        // callbacks read back as the index.
        tile->setMenuItemTag(static_cast<int>(idx));
        tile->ignoreAnchorPointForPosition(false);
        // Anchored at the bottom centre and placed at 80, half of the 160-wide place, so the tile
        // is centred whatever its width.
        tile->setAnchorPoint(engine::Point(0.5f, 0));
        tile->setPosition(80, m_kind == kAlbums ? kTileLift : 0);
    }
    return tile;
}

// ---- the screen ----------------------------------------------------------------------------

SearchLayer::SearchLayer() : ScreenLayer(true) {}
SearchLayer::~SearchLayer() = default;

bool SearchLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setContentSize(engine::Size(kWidth, 960));
    // The screen's own ground, as every content layer draws one.
    addChild(engine::LayerColor::create(engine::Color4B(0x12, 0x16, 0x1F, 0xFF), kWidth, 960));
    engine::MenuItemSprite* back =
        pictureButton("btn-ago.png", 0, engine::Handler<engine::Ref*>(this, &SearchLayer::goBackCallback));
    if (!back) {
        return false;
    }
    back->setPosition(16 + back->getContentSize().width * back->getScaleX() / 2, 900);
    engine::Menu* backMenu = engine::Menu::createWithItems({back});
    backMenu->setPosition(0, 0);
    addChild(backMenu);
    m_back = back;

    // All three sections have to exist before placeSections(), which uses the layer and the menu
    // of each without a check.
    buildSection(Kind::kSingers, Texts::kSinger);
    buildSection(Kind::kAlbums, Texts::kAlbum);
    buildSection(Kind::kSongs, Texts::kSong);
    placeSections();

    m_indicator = engine::Sprite::create("loadmore.png");
    if (!m_indicator) {
        return false;
    }
    m_indicator->setPosition(kWidth / 2 - 80, 220);
    m_indicator->setTag(kIndicatorTag);
    // The high order keeps the indicator and its text above the sections, whose lists otherwise
    // fill the same area.
    addChild(m_indicator, kIndicatorZOrder);
    m_indicatorText =
        engine::Label::create(text(Texts::kLoadMore), TileStyle::kFont, 32, engine::Size(200, 45),
                              engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    m_indicatorText->setColor(TileStyle::kText);
    m_indicatorText->setPosition(kWidth / 2 + 20, 220);
    addChild(m_indicatorText, kIndicatorZOrder);
    showIndicator(false);
    return true;
}

// Creates the section and its more button. The button is a nearly invisible 110 by 100 area that
// carries two pictures, of which showSprites() shows one, with the caption above them. Its tag is
// the kind, and menuCallback() passes that to setEnableLayer().
void SearchLayer::buildSection(Kind kind, const char* caption) {
    SectionState& section = state(kind);
    section.layer = engine::RefPtr<SearchSection>(
        engine::create<SearchSection>(&SearchSection::initWithKind, kind, this));
    addChild(section.layer.get());

    auto* item = engine::MenuItemSprite::create(
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), kMoreButtonWidth, kMoreButtonHeight),
        engine::LayerColor::create(engine::Color4B(255, 255, 255, 30), kMoreButtonWidth, kMoreButtonHeight),
        engine::Handler<engine::Ref*>(this, &SearchLayer::menuCallback));
    item->setTag(kind);
    float spriteHeight = 0;
    for (auto [file, tag] :
         {std::pair<const char*, int>{"btn-more.png", kMoreSpriteTag}, {"btn-back2.png", kBackSpriteTag}}) {
        if (engine::Sprite* sprite = engine::Sprite::create(file)) {
            spriteHeight = sprite->getContentSize().height;
            sprite->setPosition(kMoreButtonWidth / 2, spriteHeight / 2);
            sprite->setTag(tag);
            item->addChild(sprite);
        }
    }
    engine::Label* label = engine::Label::create(text(caption), TileStyle::kFont, 45);
    label->setColor(TileStyle::kText);
    label->setAnchorPoint(engine::Point(0, 0.5f));
    const engine::Size captionSize = label->getContentSize();
    label->setPosition((kMoreButtonWidth - captionSize.width) / 2, spriteHeight + captionSize.height / 2);
    item->addChild(label);

    engine::Menu* menu = engine::Menu::createWithItems({item});
    menu->setTag(kind);
    // The button is placed by its centre.
    menu->setPosition(kWidth - 55, lookOf(kind).height - spriteHeight - captionSize.height / 2);
    section.layer->addChild(menu);
    section.more = item;
    section.menu = menu;
    showSprites(section, false);
}

// Puts every section at its collapsed place, visible and answering touches. It does not undo a
// raised more button or an enlarged view; those are put back by the collapsing branch of
// setEnableLayer(), which reset() therefore runs first.
void SearchLayer::placeSections() {
    for (Kind kind : {Kind::kSingers, Kind::kAlbums, Kind::kSongs}) {
        SectionState& section = state(kind);
        section.layer->setPosition(0, lookOf(kind).collapsedY);
        section.layer->setContentSize(engine::Size(kWidth, lookOf(kind).height));
        section.layer->setVisible(true);
        section.layer->table()->setTouchEnabled(true);
        section.menu->setEnabled(true);
    }
}

void SearchLayer::showSprites(SectionState& section, bool expanded) {
    section.more->getChildByTag(kMoreSpriteTag)->setVisible(!expanded);
    section.more->getChildByTag(kBackSpriteTag)->setVisible(expanded);
}

void SearchLayer::showIndicator(bool shown) {
    m_indicator->setVisible(shown);
    m_indicatorText->setVisible(shown);
}

void SearchLayer::spin(float) {
    ++m_spinnerTick;
    m_indicator->setRotation(kSpinnerStep * static_cast<float>(m_spinnerTick));
}

void SearchLayer::onEnter() {
    ScreenLayer::onEnter();
    DataManager* session = DataManager::GetSingleton();
    // The drill-down gates get the session's loading mask anew on each entry, so they work with
    // the one that is current.
    m_albumSongs.setMask(session->getMinPlayerLoadingMask());
    m_singerAlbums.setMask(session->getMinPlayerLoadingMask());
    // A page still on its way when the screen was left arrives unseen: the indicator and the
    // loading-more flags start afresh, so that the end of a section pages again.
    for (SectionState& section : m_sections) {
        section.loadingMore = false;
    }
    showIndicator(false);
    // An empty parked list leaves the session's queue as it is instead of replacing it with
    // nothing. The queue is restored before it is resumed, so that work continues with this
    // screen's covers.
    if (!m_parkedDownloads.empty()) {
        session->setDownloadQueue(m_parkedDownloads);
        m_parkedDownloads.clear();
    }
    session->resumeDownloadQueue();
    schedule(engine::Handler<float>(this, &SearchLayer::spin), kSpinnerSeconds);
    if (FunctionMenu* menu = session->getFunctionMenu()) {
        menu->setLastID(-1);  // no menu entry is this screen
    }
}

void SearchLayer::onExit() {
    DataManager* session = DataManager::GetSingleton();
    // The order matters: the queue is paused, then copied, then cleared. Clearing before the copy
    // would lose the covers that this screen still waits for when it comes back.
    session->pauseDownloadQueue();
    session->CopyDownloadQueue(m_parkedDownloads);
    session->clearDownloadQueue();
    unschedule(engine::Handler<float>(this, &SearchLayer::spin));
    engine::TextureCache::getInstance()->removeUnusedTextures();
    ScreenLayer::onExit();
}

// Starts a new search: pending pages of the old keyword are abandoned, and the three left-behind
// flags are lowered, because readPage() and the song handler drop every answer while their flag is
// set.
void SearchLayer::setKeyword(const std::string& keyword) {
    m_keyword = keyword;
    for (SectionState& section : m_sections) {
        section.gate.abandon();
        section.loadingMore = false;
        section.pagingHeld = false;
    }
    DataManager* session = DataManager::GetSingleton();
    session->setLeaveSearchSinger(false);
    session->setLeaveSearchAlbum(false);
    session->setLeaveSearchSong(false);
}

void SearchLayer::loadData() {
    DataManager* session = DataManager::GetSingleton();
    // The start flag is used once: the first load of a search puts the sections at their collapsed
    // places, and later loads leave the positions alone, so an expanded section stays where it is.
    if (session->getStartSearch()) {
        for (Kind kind : {Kind::kSingers, Kind::kAlbums, Kind::kSongs}) {
            state(kind).layer->setPosition(0, lookOf(kind).collapsedY);
        }
        session->setStartSearch(false);
    }
    for (SectionState& section : m_sections) {
        section.layer->loadData();
    }
}

// Empties the screen for another search. The session's lists are cleared before the sections are
// collapsed and reloaded, since both steps draw from them and would otherwise show the old results
// again.
void SearchLayer::reset() {
    for (SectionState& section : m_sections) {
        section.gate.abandon();  // answers of the search being replaced are not read
        section.loadingMore = false;
        section.expandedLoaded = false;
        section.pagingHeld = false;
        showSprites(section, false);
    }
    showIndicator(false);
    DataManager* session = DataManager::GetSingleton();
    session->clearSearchSingerAlbumList();
    session->clearSearchAlbumList();
    session->clearSearchSingerList();
    session->clearSearchSongList();
    const int expanded = session->getShowSearchLayer();
    if (expanded != kNoneExpanded) {
        setEnableLayer(expanded);  // collapses it
    }
    placeSections();
    for (SectionState& section : m_sections) {
        section.layer->loadData();
    }
}

void SearchLayer::menuCallback(engine::Ref* sender) {
    if (acceptsPress()) {
        setEnableLayer(tagOf(sender));
    }
}

void SearchLayer::setEnableLayer(int pressed) {
    // This relies on the enum's order, with albums first and songs last. It also refuses the -1
    // that tagOf() gives for an unknown sender.
    if (pressed < Kind::kAlbums || pressed > Kind::kSongs) {
        return;
    }
    DataManager* session = DataManager::GetSingleton();
    const int expanded = session->getShowSearchLayer();
    const Kind kind = static_cast<Kind>(pressed);
    SectionState& section = state(kind);
    const SectionLook& look = lookOf(kind);
    // Expands the pressed section when none is expanded. The session is told first, because
    // maybeLoadMore() works only for the section recorded there.
    if (expanded == kNoneExpanded) {
        session->setShowSearchLayer(kind);
        // The larger page is fetched once for each search and only when the service has more. It
        // is opened before the table is moved, so the waiting gate stops maybeLoadMore() from
        // sending a second request. With 3 of 40 albums received, this asks for 9 albums from
        // number 4.
        if (!section.expandedLoaded && listSize(kind) < totalOf(kind)) {
            session->showMinPlayerLoadingMask(true);
            requestPage(kind, look.expandCount);
        }
        showSprites(section, true);
        for (SectionState& other : m_sections) {
            if (&other != &section) {
                other.layer->setVisible(false);
                other.layer->table()->setTouchEnabled(false);
                other.menu->setEnabled(false);
            }
        }
        section.layer->setViewHeight(kExpandedViewHeight);
        // Albums and singers move down to the songs' place, and their old position is kept for
        // collapsing. The songs already stand there, so nothing is saved or restored for them.
        if (kind != Kind::kSongs) {
            section.savedPosition = section.layer->getPosition();
            section.layer->setPosition(0, lookOf(Kind::kSongs).collapsedY);
        }
        section.menu->setPositionY(section.menu->getPositionY() + look.menuLift);
        // Only now is the view at its new height, on which the minimum offset depends.
        section.layer->table()->setContentOffset(section.layer->table()->minContainerOffset());
    } else if (expanded == pressed) {
        session->setShowSearchLayer(kNoneExpanded);
        showSprites(section, false);
        for (SectionState& other : m_sections) {
            other.layer->setVisible(true);
            other.layer->table()->setTouchEnabled(true);
            other.menu->setEnabled(true);
        }
        section.layer->setViewHeight(section.layer->collapsedViewHeight());
        if (kind != Kind::kSongs) {
            section.layer->setPosition(section.savedPosition);
        }
        // The lift is subtracted exactly as it was added, so the two branches have to alternate;
        // running one of them twice would move the button off its place.
        section.menu->setPositionY(section.menu->getPositionY() - look.menuLift);
        for (SectionState& other : m_sections) {
            other.layer->table()->setContentOffset(other.layer->table()->minContainerOffset());
        }
        section.layer->loadData();
        showIndicator(false);
    }
}

// Asks the service for up to `count` further items of one kind. The answers are appended to the
// session's list, so the size of that list is the only record of how far the paging has come. The
// gate supplies the callback, and the answer handler closes it again.
void SearchLayer::requestPage(Kind kind, int count) {
    DataManager* session = DataManager::GetSingleton();
    ApiMusicTaskHelper* api = ApiMusicTaskHelper::GetSingleton();
    engine::Scene* owner = engine::Director::getInstance()->getRunningScene();
    // The service counts from 1: the next page begins just after the last item shown.
    const int start = static_cast<int>(listSize(kind)) + 1;
    RequestGate& gate = state(kind).gate;
    switch (kind) {
        case Kind::kSingers:
            api->doGetSearchSinger(owner, gate.open(this, &SearchLayer::onGetSearchSingerResultDone),
                                   session->getDeviceCode(), session->getChannelUserId(),
                                   session->getChannelServiceId(), "ap", m_keyword, start, count);
            break;
        case Kind::kAlbums:
            api->doGetSearchAlbum(owner, gate.open(this, &SearchLayer::onGetSearchAlbumResultDone),
                                  session->getDeviceCode(), session->getChannelUserId(),
                                  session->getChannelServiceId(), "ap", m_keyword, start, count);
            break;
        case Kind::kSongs:
            api->doGetSearchSong(owner, gate.open(this, &SearchLayer::onGetSearchSongResultDone),
                                 session->getDeviceCode(), session->getChannelUserId(),
                                 session->getChannelServiceId(), "ap", m_keyword, start, count);
            break;
    }
}

void SearchLayer::releasePagingHold(Kind kind) {
    state(kind).pagingHeld = false;
}

// Asks for the next page when the expanded section is scrolled to its end. It is called on every
// scroll and for every row or tile drawn, so it has to return quickly and must not send the same
// request twice: the loading flag, the hold, the open gate and the total each stop it.
void SearchLayer::maybeLoadMore(Kind kind) {
    SectionState& section = state(kind);
    if (DataManager::GetSingleton()->getShowSearchLayer() != kind || section.loadingMore ||
        section.pagingHeld || section.gate.isWaiting() || listSize(kind) >= totalOf(kind)) {
        return;
    }
    engine::ScrollView* table = section.layer->table();
    const engine::Point offset = table->getContentOffset();
    const SectionLook& look = lookOf(kind);
    // At offset 0 the last row rests on the bottom of the view, and positive values mean that it
    // has been pulled above it. For albums, offsets from 0 to 120 therefore trigger a page, while
    // -525, the top of a six-line list, does not.
    if (offset.y < 0 || offset.y > look.endZone) {
        return;
    }
    // The flag is set before the offset changes, because that change can report a scroll and so
    // lead straight back into this method.
    section.loadingMore = true;
    // Raises the rows by another 80, so that a gap opens below the last one. The indicator stands
    // in it: its centre at 220 is 25 above the section's bottom at 195.
    table->setContentOffset(engine::Point(offset.x, offset.y + 80));
    showIndicator(true);
    requestPage(kind, look.moreCount);
}

// Ends a request, whatever its outcome: the mask and the indicator disappear, the section is
// redrawn, and the paging flags are settled. The answer handlers have to reach it on every path,
// or the section would stay in its loading state.
void SearchLayer::finishPage(Kind kind, size_t received, bool failed) {
    SectionState& section = state(kind);
    DataManager::GetSingleton()->showMinPlayerLoadingMask(false);
    // Kept aside because the flag itself stays set through the reload and the scrolling below.
    // Both can lead to maybeLoadMore(), which the flag turns away until the list has settled.
    const bool wasLoadingMore = section.loadingMore;
    section.layer->loadData();
    showIndicator(false);
    if (wasLoadingMore) {
        const SectionLook& look = lookOf(kind);
        // Rounds up to whole lines, then leaves just the new ones below the view, so the user
        // still sees the rows from before. Nine new albums make (9 + 2) / 3 = 3 lines and an
        // offset of -600; ten songs make -800. With nothing received the offset is 0, the end of
        // the list.
        const size_t rows = (received + look.itemsPerRow - 1) / look.itemsPerRow;
        section.layer->table()->setContentOffset(
            engine::Point(0, -look.row.height * static_cast<float>(rows)));
    }
    section.loadingMore = false;
    // The table may now rest at its end, where the next scroll event would ask again at once. The
    // hold breaks that loop; releasePagingHold() lifts it when the user drags the section.
    if (failed || received == 0) {
        section.pagingHeld = true;  // until the user scrolls the section again
    }
}

// The shared answer path for singers and albums. The caller names the JSON fields, the setter of
// the total and the function that converts and stores one item, and this method does the rest in
// the same order for both.
void SearchLayer::readPage(Kind kind, API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                           const char* totalKey, const char* listKey, void (DataManager::*setTotal)(unsigned),
                           const std::function<void(DataManager&, const Json::Value&)>& add) {
    SectionState& section = state(kind);
    // The gate is closed first, even for an abandoned search, so that the section can send
    // requests again.
    const bool succeeded = section.gate.close(outcome);
    size_t received = 0;
    if (succeeded && !leftBehind(kind)) {
        DataManager* session = DataManager::GetSingleton();
        const Json::Value& response = json["response"];
        (session->*setTotal)(static_cast<unsigned>(std::max(0, numberOf(response, totalKey))));
        for (const Json::Value& item : objectsOf(response, listKey)) {
            add(*session, item);
            ++received;
        }
        section.expandedLoaded = true;
    }
    finishPage(kind, received, !succeeded);
}

void SearchLayer::onGetSearchSingerResultDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                              const std::string&) {
    readPage(Kind::kSingers, outcome, json, "singernumfound", "singerlist",
             &DataManager::setSearchSingerTotalCount, [](DataManager& session, const Json::Value& item) {
                 session.addDataToSearchSingerList(AnswerFields::searchSingerOf(item));
             });
}

void SearchLayer::onGetSearchAlbumResultDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                             const std::string&) {
    readPage(Kind::kAlbums, outcome, json, "albumnumfound", "albumlist",
             &DataManager::setSearchAlbumTotalCount, [](DataManager& session, const Json::Value& item) {
                 session.addDataToSearchAlbumList(AnswerFields::searchAlbumOf(item));
             });
}

void SearchLayer::onGetSearchSongResultDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                            const std::string&) {
    // Songs do not use readPage() because this handler also reports failures to the user, which it
    // does once for the whole search, while singers and albums fail without a message here.
    SectionState& section = state(Kind::kSongs);
    const bool succeeded = section.gate.close(outcome);
    DataManager* session = DataManager::GetSingleton();
    size_t received = 0;
    if (leftBehind(Kind::kSongs)) {
        // The search was abandoned: its answer is not read.
    } else if (succeeded) {
        const Json::Value& response = json["response"];
        session->setSearchSongTotalCount(
            static_cast<unsigned>(std::max(0, numberOf(response, "songnumfound"))));
        for (const Json::Value& item : objectsOf(response, "songlist")) {
            session->addDataToSearchSongList(AnswerFields::searchSongOf(item));
            ++received;
        }
        section.expandedLoaded = true;
    } else if (outcome == API_STATE_HTTP_FAIL) {
        // Without a connection the songs already received are discarded too. The total goes to 0
        // along with them, so that list and total agree and maybeLoadMore() sees nothing left to
        // fetch. After a JSON error the received rows stay.
        session->clearSearchSongList();
        session->setSearchSongTotalCount(0);
        showMessage(text(Texts::kCheckConnection) + "\n" + text(Texts::kConnectionFailed));
    } else if (outcome == API_STATE_JSON_ERROR) {
        showMessage(text(Texts::kJsonErrorTitle) + "\n" + text(Texts::kJsonError));
    }
    // Runs for an abandoned answer as well, since the mask and the indicator have to go in any
    // case.
    finishPage(Kind::kSongs, received, !succeeded);
}

// ---- presses -------------------------------------------------------------------------------

bool SearchLayer::pressAllowed(Kind kind) const {
    if (!acceptsPress()) {
        return false;
    }
    // While a section is expanded, presses for the two hidden ones are refused, whatever the touch
    // position.
    const int expanded = DataManager::GetSingleton()->getShowSearchLayer();
    if (expanded != kNoneExpanded && expanded != kind) {
        return false;
    }
    const engine::Touch* touch = engine::Director::getInstance()->getTouchDispatcher()->touchInDispatch();
    if (!touch) {
        return true;  // pressed by code
    }
    // The start of the touch decides, not its present position. Each band includes its lower edge
    // and excludes its upper one, so a touch at 500 belongs to the albums. A song row scrolled up
    // under the albums and touched at 560 is refused, because the songs' band ends below 500.
    const float y = convertToNodeSpace(touch->getStartLocation()).y;
    if (expanded == kind) {
        return y >= kBandBottom && y < kBandTop;
    }
    switch (kind) {
        case Kind::kSongs:
            return y >= kBandBottom && y < kAlbumBandBottom;
        case Kind::kAlbums:
            return y >= kAlbumBandBottom && y < kSingerBandBottom;
        case Kind::kSingers:
            break;
    }
    return y >= kSingerBandBottom && y < kBandTop;
}

void SearchLayer::addSongCallback(engine::Ref* sender) {
    const int row = tagOf(sender);
    DataManager* session = DataManager::GetSingleton();
    // The row is checked against the list as it is now, since the list may have been replaced
    // after the button was drawn. The sign is tested before the cast to size_t.
    if (!pressAllowed(Kind::kSongs) || row < 0 ||
        static_cast<size_t>(row) >= session->getSizeofSearchSongList()) {
        return;
    }
    const AlbumSongData song = session->getSearchSongListByIndex(static_cast<size_t>(row));
    AddToSongListScene::Request request;
    request.initialName = song.songName;
    request.products = song.productCode;
    request.message = song.songName;
    request.title = text(Texts::kAddSongTitle);
    AddToSongListScene::openFor(request, session->getSampleBox());
}

void SearchLayer::playSongCallback(engine::Ref* sender) {
    const int row = tagOf(sender);
    DataManager* session = DataManager::GetSingleton();
    if (!pressAllowed(Kind::kSongs) || row < 0 ||
        static_cast<size_t>(row) >= session->getSizeofSearchSongList()) {
        return;
    }
    const AlbumSongData song = session->getSearchSongListByIndex(static_cast<size_t>(row));
    NowPlayingListData entry = PlayActions::entryForSong(song);
    entry.albumCode = song.albumCode;
    entry.albumRef = song.albumCode;  // search entries refer to their album by its code
    PlayActions::playOne(entry);
}

// The common start of both drill-downs. A refused press leaves the session untouched. After true
// the download queue is paused and the album songs are empty, so the caller has to send its
// request: the answer handler is what resumes the queue.
bool SearchLayer::beginsDrillDown(Kind kind, int index) {
    if (!pressAllowed(kind) || index < 0 || static_cast<size_t>(index) >= listSize(kind)) {
        return false;
    }
    DataManager* session = DataManager::GetSingleton();
    session->pauseDownloadQueue();
    session->clearSearchAlbumShowSong();
    return true;
}

void SearchLayer::albumTileCallback(engine::Ref* sender) {
    const int index = tagOf(sender);
    if (!beginsDrillDown(Kind::kAlbums, index)) {
        return;
    }
    DataManager* session = DataManager::GetSingleton();
    // A copy is kept because the answer handler names the album page from it, and the search list
    // may have changed by then.
    m_chosenAlbum = session->getSearchAlbumListByIndex(static_cast<size_t>(index));
    ApiMusicTaskHelper::GetSingleton()->doGetAlbumSong(
        engine::Director::getInstance()->getRunningScene(),
        m_albumSongs.open(this, &SearchLayer::onGetAlbumSongDone), m_chosenAlbum.albumId,
        m_chosenAlbum.albumCode, session->getChannelServiceId(), session->getChannelUserId(),
        session->getDeviceId());
}

void SearchLayer::singerTileCallback(engine::Ref* sender) {
    const int index = tagOf(sender);
    if (!beginsDrillDown(Kind::kSingers, index)) {
        return;
    }
    DataManager* session = DataManager::GetSingleton();
    m_chosenSinger = session->getSearchSingerListByIndex(static_cast<size_t>(index));
    ApiMusicTaskHelper::GetSingleton()->doGetSearchSingerAlbum(
        engine::Director::getInstance()->getRunningScene(),
        m_singerAlbums.open(this, &SearchLayer::onGetSingerAlbumDone), session->getChannelServiceId(),
        m_chosenSinger.singerCode, 20);
}

void SearchLayer::onGetAlbumSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                     const std::string&) {
    // Fills the session's album songs, then loads the page, then shows it. The page copies the
    // songs in loadData(), so they have to be complete before that call. After a failure the list
    // is still empty from beginsDrillDown(), and the page opens without songs.
    DataManager* session = DataManager::GetSingleton();
    SearchAlbumShowContent* page = session->getSearchResultLayer();
    // The failure is told on the album page, which opens (empty) in any case.
    m_albumSongs.setFailureHandler(
        page ? RequestGate::FailureHandler(static_cast<ScreenLayer*>(page), &ScreenLayer::showMessage)
             : RequestGate::FailureHandler());
    if (m_albumSongs.close(outcome)) {
        for (const Json::Value& item : objectsOf(json, "getAlbumSong")) {
            AlbumSongData song = AnswerFields::albumSongOf(item);
            song.image = song.albumId;  // the album page finds its cover by the album id
            session->addDataToSearchAlbumShowSong(song);
        }
    }
    session->resumeDownloadQueue();
    if (page) {
        page->loadData(m_chosenAlbum.albumCode, m_chosenAlbum.albumName, m_chosenAlbum.singerName);
    }
    session->showMainContent(CONTENT_SEARCH_ALBUM_SHOW);
    session->pushStateStack(CONTENT_SEARCH_ALBUM_SHOW);
}

void SearchLayer::onGetSingerAlbumDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                       const std::string&) {
    DataManager* session = DataManager::GetSingleton();
    SearchSingerAlbum* page = session->getSearchSingerAlbumLayer();
    m_singerAlbums.setFailureHandler(
        page ? RequestGate::FailureHandler(static_cast<ScreenLayer*>(page), &ScreenLayer::showMessage)
             : RequestGate::FailureHandler());
    // Whatever the answer, the previous singer's albums are not shown as this singer's.
    session->clearSearchSingerAlbumList();
    session->setSearchSingerAlbumTotalCount(0);
    if (m_singerAlbums.close(outcome)) {
        const std::vector<Json::Value> albums = objectsOf(json, "getSingerAlbum");
        // The total is simply the number of albums in this answer, so the list counts as complete
        // and there is nothing further to page.
        session->setSearchSingerAlbumTotalCount(static_cast<unsigned>(albums.size()));
        for (const Json::Value& item : albums) {
            AlbumData album;
            album.albumId = stringOf(item, "AlbumId");
            album.albumCode = stringOf(item, "AlbumCode");
            album.albumName = stringOf(item, "AlbumName");
            album.albumDesp = stringOf(item, "AlbumDesp");
            album.singerName = stringOf(item, "SingerName");
            // The image field gets the album code, so that covers are looked up by code.
            album.image = album.albumCode;
            session->addDataToSearchSingerAlbumList(album);
        }
    }
    if (page) {
        page->resetSelection();
    }
    session->resumeDownloadQueue();
    session->pushStateStack(CONTENT_SEARCH_SINGER_ALBUM);
    session->showMainContent(CONTENT_SEARCH_SINGER_ALBUM);
}

void SearchLayer::highlightShownContent() {
    DataManager* session = DataManager::GetSingleton();
    if (FunctionMenu* menu = session->getFunctionMenu()) {
        const int now = session->getNowContent();
        // Contents numbered below the settings entry share their number with a menu entry. For the
        // others, such as the pages opened from a search, -1 leaves no entry highlighted.
        menu->setLastID(now < FunctionMenu::kSettingsEntry ? now : -1);
    }
}

void SearchLayer::goBackCallback(engine::Ref*) {
    DataManager* session = DataManager::GetSingleton();
    // The entry is popped before it is known whether the screen is really left, so the branches
    // that stay here push the search content back.
    const int previous = session->popStateStack();
    const int expanded = session->getShowSearchLayer();
    if (expanded == kNoneExpanded) {
        session->showMainContent(ContentLayerFromIndex(previous));
        highlightShownContent();
    } else if (previous == CONTENT_SEARCH) {
        session->showMainContent(CONTENT_SEARCH);
        highlightShownContent();
        session->pushStateStack(CONTENT_SEARCH);
    } else {
        // A section is expanded and the search was opened from another content: the first press
        // only collapses the section and keeps this screen on the stack. The next press finds
        // nothing expanded and leaves for the previous content.
        session->pushStateStack(CONTENT_SEARCH);
        setEnableLayer(expanded);
    }
}
