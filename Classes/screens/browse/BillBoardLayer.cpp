/*
 * Shows one music chart at a time as a table of songs, with a second page on which another chart
 * is chosen. A choice is coloured, stored in the session and requested by loadData, which empties
 * the table at once; the answer refills m_rows, reloads the table and slides back to the list
 * page. Row buttons carry their row as a tag, and pressedRow checks it before a song is played or
 * added. Entering loads a chart when none is loaded or a reload was asked for, while leaving sets
 * the waiting cover downloads aside and drops an unanswered request.
 */
#include "screens/browse/BillBoardLayer.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Actions.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "screens/common/AnswerFields.h"
#include "screens/common/PlayActions.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/TileStyle.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

// A chart's position here is its identity on the screen: it is the tag of its menu entry and the
// value of m_shownChart. The codes are sent to the service as written, so "Oricon" keeps its
// capital.
const BillBoardLayer::Chart BillBoardLayer::kCharts[kChartCount] = {
    {Texts::kChartJapanKorea, "east"},     {Texts::kCategoryWestern, "west"},
    {Texts::kCategoryTaiwanese, "taiwan"}, {Texts::kHotAlbums, "newsong"},
    {Texts::kCategoryMandarin, "radio"},   {Texts::kChartBillboard, "billboard"},
    {Texts::kChartOricon, "Oricon"},
};

namespace {

// The chart labels use the theme's colours: the selected chart in the accent, the others in
// the secondary text colour (a dark grey or green would vanish on the dark background).
constexpr engine::Color3B kChartColor = TileStyle::kSecondaryText;
// buildChartPage leaves the labels uncoloured; colourChartLabels applies this pair of colours to
// them.
constexpr engine::Color3B kSelectedChartColor(0xFF, 0x5A, 0x6E);
// Black at an alpha of 200 out of 255, about 78 percent, so the list remains faintly visible
// behind the loading layer.
const engine::Color4B kLoadingColor(0, 0, 0, 200);
constexpr float kLoadingCycleSeconds = 1.0f;
constexpr int kLoadingZOrder = 100;

// The page toggle in the title bar.
const engine::Point kTogglePosition(53, 927);
constexpr float kToggleSize = 70;

// The chart page: one entry per chart, aligned vertically.
constexpr float kChartFontSize = 44;  // the longest label (8 characters) fits the 440 entry
constexpr float kChartItemWidth = 440;
constexpr float kChartPadding = 5;
// The y of 10 is also added to the entry's height, which leaves a strip below the label for the
// separator line.
const engine::Point kChartLabelPosition(10, 10);
const engine::Point kChartMenuPosition(50, 320);

// The chart list: a table of 600 x 100 rows.
const engine::Size kTableSize(600, 600);
const engine::Point kTablePosition(31, 0);
constexpr int kRowMenuPriority = -2;
constexpr float kTouchTarget = 80;
const engine::Point kCoverPosition(10, 50);
constexpr float kCoverSize = 89;
const engine::Point kCoverShadowPosition(38.5f, 48.5f);
const engine::Point kAddButtonPosition(180, 65);
constexpr float kTextLeft = 208;
constexpr float kSongY = 65;
constexpr float kNameWidth = 248;
constexpr int kSongFontSize = 28;
constexpr int kSingerFontSize = 26;
const engine::Point kSingerPosition(220, 10);
constexpr float kPlayButtonGap = 70;
// The rank ends at x 150 and the line begins at 155, so the two do not meet.
const engine::Point kRankPosition(150, 0);
const engine::Point kLinePosition(155, 9);

std::string text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

// Multiplies the scale the node already has, so it must run once per node. With a factor of 1.2 a
// scale of 0.5 becomes 0.6, and a second call would make it 0.72.
void scaleForDevice(engine::Node* node) {
    const engine::Point factor = TileStyle::adjust();
    node->setScaleX(node->getScaleX() * factor.x);
    node->setScaleY(node->getScaleY() * factor.y);
}

// The result can be null, so the code that builds sprites tests it first and leaves the picture
// out.
engine::Texture2D* picture(const char* name) {
    return engine::TextureCache::getInstance()->addImage(name);  // logs a picture it cannot load
}

// A button whose picture sits centred in a square touch target; one face serves both states.
engine::MenuItemSprite* makeButton(engine::Texture2D* picture, float target,
                                   const engine::Handler<engine::Ref*>& onPress) {
    engine::Node* face = engine::Node::create();
    // The size is fixed before the picture is considered, so a button without its picture still
    // has the full area to press.
    face->setContentSize(engine::Size(target, target));
    if (picture) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(picture);
        sprite->setPosition(target / 2, target / 2);
        scaleForDevice(sprite);
        face->addChild(sprite);
    }
    return engine::MenuItemSprite::create(face, face, onPress);
}

// Brings a chart row into the form that PlayActions::entryForSong takes. The row's albumCode and
// albumId2 are not carried over.
AlbumSongData songOf(const BillingBoardData& row) {
    AlbumSongData song;
    song.albumId = row.albumId;
    song.albumName = row.albumName;
    song.songCode = row.songCode;
    song.songName = row.songName;
    song.singerId = row.singerId;
    song.singerName = row.singerName;
    song.productCode = row.productCode;
    song.href = row.href;
    return song;
}

// Keeps the chart's order, so the now-playing entries follow the ranking.
std::vector<NowPlayingListData> entriesOf(const std::vector<BillingBoardData>& rows) {
    std::vector<NowPlayingListData> entries;
    entries.reserve(rows.size());
    for (const BillingBoardData& row : rows) {
        entries.push_back(PlayActions::entryForSong(songOf(row)));
    }
    return entries;
}

}  // namespace

bool BillBoardLayer::init() {
    if (!ScreenLayer::init()) {
        return false;
    }
    if (!buildLayout("BillBoardLayer.xml")) {
        return false;
    }
    // The lookup stands to the left of && in the lines below, so each node is looked for even
    // after an earlier one was missing.
    bool complete = REQUIRE_NODE(m_billBoardList, "BillBoardList");
    complete = REQUIRE_NODE(m_languageLayer, "LanguageLayer") && complete;
    complete = REQUIRE_NODE(m_bgWord, "bgWord") && complete;
    complete = REQUIRE_NODE(m_addAll, "addBillBoard") && complete;
    complete = REQUIRE_NODE(m_playAll, "playBillBoard") && complete;
    if (!complete) {
        return false;
    }
    // These two are optional: a cast of a missing node gives null, which OnClick allows for.
    m_addAllIOS = dynamic_cast<engine::MenuItem*>(getNode("addBillBoardIOS"));
    m_playAllIOS = dynamic_cast<engine::MenuItem*>(getNode("playBillBoardIOS"));
    for (engine::MenuItem* hidden : {m_addAllIOS, m_playAllIOS}) {
        if (hidden) {
            hidden->setVisible(false);
        }
    }
    // "top10" is optional too, hence the null test; the other three were checked above.
    for (engine::Node* node : {static_cast<engine::Node*>(m_bgWord), static_cast<engine::Node*>(m_addAll),
                               static_cast<engine::Node*>(m_playAll), getNode("top10")}) {
        if (node) {
            scaleForDevice(node);
        }
    }

    // The two faces have empty handlers of their own. A press is answered by the toggle, through
    // switchPageCallback.
    m_pageToggle = engine::MenuItemToggle::create(
        {makeButton(picture("btn-arrow01.png"), kToggleSize, {}),
         makeButton(picture("btn-arrow02.png"), kToggleSize, {})},
        engine::Handler<engine::Ref*>(this, &BillBoardLayer::switchPageCallback));
    m_pageToggle->setPosition(kTogglePosition);
    scaleForDevice(m_pageToggle.get());
    engine::Menu* toggleMenu = engine::Menu::createWithItems({m_pageToggle.get()});
    toggleMenu->setPosition(0, 0);
    addChild(toggleMenu);

    // The chart menu does not exist yet, so this sets the title and m_shownChart only. An unknown
    // code in the session is replaced by the default chart on the way.
    colourChartLabels(getIndexFromBillboardCode(DataManager::GetSingleton()->getBillBoardCode()));

    m_tableView = engine::TableView::create(this, kTableSize);
    m_tableView->setDelegate(this);
    m_tableView->setDirection(engine::ScrollViewDirection::Vertical);
    m_tableView->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_tableView->setPosition(kTablePosition);
    m_billBoardList->addChild(m_tableView.get());

    m_loading = LayerLoading::create(kLoadingColor);
    // The request gate below needs the loading layer as its mask, so the screen is not usable
    // without it.
    if (!m_loading) {
        return false;
    }
    m_loading->setImgLoading("loadingIcon.png", kLoadingCycleSeconds);
    // Hidden from the start; it belongs to the chart request, which receives it as its mask just
    // below.
    m_loading->setVisible(false);
    addChild(m_loading.get(), kLoadingZOrder);
    m_chartRequest.setMask(m_loading.get());
    m_chartRequest.setFailureHandler(
        RequestGate::FailureHandler(static_cast<ScreenLayer*>(this), &ScreenLayer::showMessage));
    return true;
}

// Called on the first switch to the chart page, so a visit that stays on the list never builds it.
void BillBoardLayer::buildChartPage() {
    std::vector<engine::MenuItem*> entries;
    engine::Texture2D* separator = picture("line01.png");
    const float fontSize = kChartFontSize * TileStyle::adjust().y;
    for (int index = 0; index < kChartCount; ++index) {
        engine::Label* label = engine::Label::create(text(kCharts[index].label), TileStyle::kFont, fontSize);
        // Anchored at the bottom left, so the position (10, 10) is the label's lower left corner,
        // ten above the separator.
        label->setAnchorPoint(engine::Point(0, 0));
        label->setPosition(kChartLabelPosition);
        // The label and its entry share the same tag, which is how colourChartLabels finds the
        // label inside the entry's face.
        label->setTag(index);
        engine::Node* face = engine::Node::create();
        face->setContentSize(
            engine::Size(kChartItemWidth, label->getContentSize().height + kChartLabelPosition.y));
        face->addChild(label);
        if (separator) {
            engine::Sprite* line = engine::Sprite::createWithTexture(separator);
            line->setAnchorPoint(engine::Point(0, 0));
            face->addChild(line);
        }
        auto* entry = engine::MenuItemSprite::create(
            face, nullptr, engine::Handler<engine::Ref*>(this, &BillBoardLayer::chartCallback));
        entry->setAnchorPoint(engine::Point(0, 0));
        entry->setTag(index);
        entries.push_back(entry);
    }
    m_chartMenu = engine::Menu::createWithItems(entries);
    m_chartMenu->alignItemsVertically(kChartPadding);
    m_chartMenu->setPosition(kChartMenuPosition);
    m_languageLayer->addChild(m_chartMenu.get(), 0, kChartMenuTag);
    // The chart was chosen before these labels existed, so its colour is applied now.
    colourChartLabels(m_shownChart);
}

// The pictures are fetched for the first row and shared by the later ones. The last value marks
// the set as loaded even if a picture came back null, so a missing one is not looked for again
// with each row.
const BillBoardLayer::RowPictures& BillBoardLayer::rowPictures() {
    if (!m_rowPictures.loaded) {
        m_rowPictures = {picture("cd-bg11.png"),  picture("cd-shadow03.png"), picture("btn-add01.png"),
                         picture("btn-play.png"), picture("line02.png"),      true};
    }
    return m_rowPictures;
}

// The match is exact: "Oricon" gives 6, while "oricon" falls through to the default. In that case
// the session's code is overwritten too, so that it and the screen agree on the chart.
int BillBoardLayer::getIndexFromBillboardCode(const std::string& code) {
    for (int index = 0; index < kChartCount; ++index) {
        if (code == kCharts[index].code) {
            return index;
        }
    }
    DataManager::GetSingleton()->setBillBoardCode(kCharts[kDefaultChart].code);
    return kDefaultChart;
}

void BillBoardLayer::showChart(const std::string& code) {
    const int index = getIndexFromBillboardCode(code);
    colourChartLabels(index);
    // The code is taken from the table and not from the argument, so an unknown code leads to a
    // request for the default chart.
    loadData(kCharts[index].code);
}

// The tag is checked because it indexes kCharts directly. Choosing the chart already shown is
// allowed and simply requests it again.
void BillBoardLayer::chartCallback(engine::Ref* sender) {
    auto* entry = dynamic_cast<engine::Node*>(sender);
    if (!entry || !acceptsPress() || entry->getTag() < 0 || entry->getTag() >= kChartCount) {
        return;
    }
    colourChartLabels(entry->getTag());
    loadData(kCharts[entry->getTag()].code);
}

// The index is used without a check, so callers pass one from getIndexFromBillboardCode or a
// tested tag. It also sets m_shownChart, from which addAllToPlaylist takes the playlist's name.
void BillBoardLayer::colourChartLabels(int index) {
    m_shownChart = index;
    const std::string name = text(kCharts[index].label);
    // An unchanged title is not set again, which saves a new layout of the label.
    if (m_bgWord && m_bgWord->getString() != name) {
        m_bgWord->setString(name);  // lays the label out again
    }
    if (!m_chartMenu) {
        return;
    }
    // Goes from each entry to its normal face and then to the label with the entry's tag. All
    // labels are recoloured, so the previously selected one loses its accent without being
    // remembered.
    for (engine::Node* entry : m_chartMenu->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(entry);
        engine::Node* face = item ? item->getNormalImage() : nullptr;
        if (auto* label =
                face ? dynamic_cast<engine::Label*>(face->getChildByTag(entry->getTag())) : nullptr) {
            label->setColor(entry->getTag() == index ? kSelectedChartColor : kChartColor);
        }
    }
}

// The session remembers the code first, so a later entry asks for the same chart. The old rows go
// before the request is sent, which leaves the table empty until the answer arrives.
void BillBoardLayer::loadData(const std::string& code) {
    DataManager* session = DataManager::GetSingleton();
    session->setBillBoardCode(code);
    m_rows.clear();
    m_tableView->reloadData();  // no cell of the old list outlives it
    // Covers still queued for the old rows would otherwise be fetched before those of the new
    // chart.
    session->clearDownloadQueue();
    ApiMusicTaskHelper::GetSingleton()->doGetBillingBroad(
        nullptr, m_chartRequest.open(this, &BillBoardLayer::onGetBillBoardDone), code,
        session->getChannelServiceId(), session->getChannelUserId(), session->getDeviceId(), "ap");
}

void BillBoardLayer::onGetBillBoardDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                        const std::string&) {
    // Rows are read only if the gate accepts the outcome. Otherwise m_rows stays empty as loadData
    // left it, and the steps after this block still run.
    if (m_chartRequest.close(outcome)) {
        const Json::Value* songs =
            json.isObject() ? json.find("getBillingBroad", "getBillingBroad" + 15) : nullptr;
        if (songs && songs->isArray()) {
            // Reading stops at kMaxRows, so any further songs in the answer are ignored.
            for (Json::ArrayIndex i = 0; i < songs->size() && m_rows.size() < kMaxRows; ++i) {
                const Json::Value& song = (*songs)[i];
                BillingBoardData row;
                row.albumId = AnswerFields::stringOf(song, "AlbumId");
                row.albumCode = AnswerFields::stringOf(song, "AlbumCode");
                row.albumName = AnswerFields::stringOf(song, "AlbumName");
                row.songName = AnswerFields::stringOf(song, "SongName");
                row.songCode = AnswerFields::stringOf(song, "SongCode");
                row.singerId = AnswerFields::stringOf(song, "SingerId");
                row.singerName = AnswerFields::stringOf(song, "SingerName");
                row.productCode = AnswerFields::stringOf(song, "ProductCode");
                // The answer carries one album id, which fills both fields.
                row.albumId2 = row.albumId;
                row.href = AnswerFields::stringOf(song, "href");
                m_rows.push_back(row);
            }
        }
    }
    m_tableView->reloadData();
    // The offset is set after the reload because its limit depends on the number of rows; false
    // sets it without animation.
    m_tableView->setContentOffset(m_tableView->minContainerOffset(), false);
    showList();
}

// Index 1 of the toggle stands for the chart page and 0 for the list. Before init has made the
// toggle, the answer is false.
bool BillBoardLayer::showsChartPage() const {
    return m_pageToggle && m_pageToggle->getSelectedIndex() == 1;
}

void BillBoardLayer::showList() {
    if (showsChartPage()) {
        // Activating the toggle takes the same path as a press, so its picture and the two pages
        // change together. Setting the index alone would leave the pages where they are.
        m_pageToggle->activate();
    }
}

// The toggle has already changed when this runs, so its index names the page to be shown.
void BillBoardLayer::switchPageCallback(engine::Ref*) {
    const unsigned state = m_pageToggle->getSelectedIndex();
    if (m_billBoardList->getNumberOfRunningActions() > 0 ||
        m_languageLayer->getNumberOfRunningActions() > 0) {
        // A press during a slide is undone by putting the previous index back: 1 becomes 0 and 0
        // becomes 1. The shifts are relative, and starting a second one midway would mix the two
        // movements.
        m_pageToggle->setSelectedIndex(1 - state);
        return;
    }
    // Built before the slide starts, so the page comes in with its entries.
    if (!m_chartMenu) {
        buildChartPage();
    }
    // Both pages get the same shift, so they keep their distance. Going back to the list uses the
    // opposite sign and returns them to where they started.
    const engine::Point shift(state == 1 ? kPageShift : -kPageShift, 0);
    m_billBoardList->runAction(engine::MoveBy::create(kPageSeconds, shift));
    m_languageLayer->runAction(engine::MoveBy::create(kPageSeconds, shift));
}

void BillBoardLayer::OnClick(engine::Ref* sender) {
    // Both actions need a first row: play(0) indexes it and addAllToPlaylist calls front(). While
    // a chart is loading, the buttons therefore do nothing.
    if (m_rows.empty()) {
        return;
    }
    if (sender == m_playAll || (sender && sender == m_playAllIOS)) {
        play(0);
    } else if (sender == m_addAll || (sender && sender == m_addAllIOS)) {
        addAllToPlaylist();
    }
}

// The playlist is named after the chart. Rows with codes A, B and C give
// "A&products=B&products=C"; the first is taken from front(), so m_rows must not be empty.
void BillBoardLayer::addAllToPlaylist() {
    const std::string name = text(kCharts[m_shownChart].label) + text(Texts::kChartListSuffix);
    std::string products = m_rows.front().productCode;
    for (size_t i = 1; i < m_rows.size(); ++i) {
        products += "&products=" + m_rows[i].productCode;
    }
    AddToSongListScene::openFor({name, products, name, text(Texts::kAddChartTitle)},
                                DataManager::GetSingleton()->getSampleBox());
}

// Gives the row of a pressed button, or -1 when the press does not count. The tag is compared with
// the current m_rows, which may have been emptied or refilled since the button was made.
int BillBoardLayer::pressedRow(engine::Ref* sender) const {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button || !acceptsPress() || button->getTag() < 0 ||
        static_cast<size_t>(button->getTag()) >= m_rows.size()) {
        return -1;
    }
    // With no touch being dispatched, as when an item is activated by code, the position test is
    // skipped.
    if (const engine::Touch* touch =
            engine::Director::getInstance()->getTouchDispatcher()->touchInDispatch()) {
        const engine::Point start = m_tableView->convertToNodeSpace(touch->getStartLocation());
        const engine::Size& view = m_tableView->getViewSize();
        // Refuses a press that began outside the visible table, for example on a part of a row
        // that is scrolled out of view. In the 600 x 600 view, y 599 still counts and y 600 does
        // not.
        if (start.x < 0 || start.y < 0 || start.x >= view.width || start.y >= view.height) {
            return -1;
        }
    }
    return button->getTag();
}

void BillBoardLayer::addCallback(engine::Ref* sender) {
    const int row = pressedRow(sender);
    if (row < 0) {
        return;
    }
    const BillingBoardData& song = m_rows[static_cast<size_t>(row)];
    AddToSongListScene::openFor({song.albumName, song.productCode, song.songName, text(Texts::kAddSongTitle)},
                                DataManager::GetSingleton()->getSampleBox());
}

void BillBoardLayer::playSongCallback(engine::Ref* sender) {
    const int row = pressedRow(sender);
    if (row >= 0) {
        play(static_cast<size_t>(row));
    }
}

// Puts the whole chart into the now-playing list and then starts at the chosen song. The row must
// be valid; OnClick and pressedRow see to that. The lookup comes second because the insertion
// changes the positions in the list.
void BillBoardLayer::play(size_t row) {
    addAllDataToNowPlayingList(m_rows);
    // findExistID answers the list's size for a code it does not hold, which plays nothing.
    PlayActions::playNowPlayingEntry(DataManager::GetSingleton()->findExistID(m_rows[row].productCode));
}

void BillBoardLayer::addAllDataToNowPlayingList(const std::vector<BillingBoardData>& rows) {
    PlayActions::putAtHead(entriesOf(rows));
}

void BillBoardLayer::onEnter() {
    ScreenLayer::onEnter();
    DataManager* session = DataManager::GetSingleton();
    UserInfo* player = UserInfo::GetSingleton();
    // A chart already loaded is kept between visits. It is requested again when a reload was
    // flagged, or when onExit dropped an unanswered request and reset m_loaded.
    if (!m_loaded || (player && player->isReloadBillboard())) {
        m_loaded = true;
        if (player) {
            // The flag is cleared as it is acted on, so one reload is made for it and not one on
            // each entry.
            player->setReloadBillboard(false);
        }
        showChart(session->getBillBoardCode());
    }
    // This must follow showChart, whose loadData empties the queue and would throw the restored
    // downloads away. The saved copy is cleared so that it is restored once.
    if (!m_savedDownloads.empty()) {
        session->setDownloadQueue(m_savedDownloads);
        m_savedDownloads.clear();
    }
    session->resumeDownloadQueue();
}

// The download queue belongs to the session and other screens use it too. This screen's part is
// therefore copied before the queue is cleared, and onEnter hands it back.
void BillBoardLayer::onExit() {
    DataManager* session = DataManager::GetSingleton();
    session->pauseDownloadQueue();
    session->CopyDownloadQueue(m_savedDownloads);
    session->clearDownloadQueue();
    if (m_chartRequest.isWaiting()) {
        // The answer is dropped: the next entry asks again instead of showing an empty list.
        m_chartRequest.abandon();
        m_loaded = false;
    }
    unscheduleAllSelectors();
    stopAllActions();
    ScreenLayer::onExit();
    // Done after the base class has left the screen, so pictures released up to that point can be
    // freed as well.
    engine::TextureCache::getInstance()->removeUnusedTextures();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

engine::Size BillBoardLayer::cellSizeForTable(engine::TableView*) {
    return engine::Size(kCellWidth, kCellHeight);
}

unsigned BillBoardLayer::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(m_rows.size());
}

// Touching a row outside its buttons does nothing; the add and play buttons have callbacks of
// their own.
void BillBoardLayer::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}

engine::TableViewCell* BillBoardLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = engine::TableViewCell::create();
    }
    // Clears the children of a reused cell, which still belong to another row; for a new cell it
    // has no effect.
    cell->removeAllChildrenWithCleanup(true);
    if (idx < m_rows.size()) {
        fillCell(cell, idx);
    }
    return cell;
}

// The row must be within m_rows, which tableCellAtIndex has tested. The cell must come in empty,
// since the parts are added without looking for old ones.
void BillBoardLayer::fillCell(engine::TableViewCell* cell, unsigned row) {
    const BillingBoardData& song = m_rows[row];
    const engine::Point factor = TileStyle::adjust();
    const RowPictures& pictures = rowPictures();

    DownloadPic* cover =
        engine::create<DownloadPic>(&DownloadPic::initWithAlbum, song.albumId, song.albumCode,
                                    TileStyle::scaled(kCoverSize, kCoverSize), TileStyle::kPlaceholder);
    if (cover) {
        if (pictures.frame) {
            engine::Sprite* frame = engine::Sprite::createWithTexture(pictures.frame.get());
            // The cover is created at its scaled size, so its middle is 44.5 times the device
            // factor and not a plain 44.5.
            frame->setPosition(kCoverSize / 2 * factor.x, kCoverSize / 2 * factor.y);
            scaleForDevice(frame);
            cover->addChild(frame, 1);
        }
        if (pictures.shadow) {
            engine::Sprite* shadow = engine::Sprite::createWithTexture(pictures.shadow.get());
            shadow->setPosition(kCoverShadowPosition);
            scaleForDevice(shadow);
            // The negative order draws the shadow behind the cover, while the frame above uses 1
            // to lie over it.
            cover->addChild(shadow, -1);
        }
        cover->setAnchorPoint(engine::Point(0, 0.5f));
        cover->setPosition(kCoverPosition);
        cell->addChild(cover, 0, kRowCover);
        DownloadPic::pumpDownloadQueue();
    }

    engine::Label* songLabel = TileStyle::makeLabel(song.songName, kNameWidth * factor.x, kSongFontSize,
                                                    kSongFontSize, 0, TileStyle::kText);
    const float songWidth = songLabel->getContentSize().width;
    // Placed by its centre so that the left edge stays at 208 for any length: a name 100 wide is
    // centred at 258.
    songLabel->setPosition(songWidth / 2 + kTextLeft, kSongY);
    cell->addChild(songLabel, 0, kRowSong);

    engine::MenuItemSprite* add = makeButton(
        pictures.add.get(), kTouchTarget, engine::Handler<engine::Ref*>(this, &BillBoardLayer::addCallback));
    // pressedRow reads this tag, so it has to be the index into m_rows and not the rank, which is
    // one higher.
    add->setTag(static_cast<int>(row));
    add->setPosition(kAddButtonPosition);
    engine::MenuItemSprite* playButton =
        makeButton(pictures.play.get(), kTouchTarget,
                   engine::Handler<engine::Ref*>(this, &BillBoardLayer::playSongCallback));
    playButton->setTag(static_cast<int>(row));
    // Follows the end of the name. A width of 100 puts it at 258 + 50 + 70 = 378, and the full 248
    // puts it at 526, where half of the 80 wide target still fits into the 600 wide row.
    playButton->setPosition(songLabel->getPositionX() + songWidth / 2 + kPlayButtonGap, kSongY);
    engine::Menu* menu = engine::Menu::createWithItems({add, playButton});
    menu->setPosition(0, 0);
    menu->setTouchPriority(kRowMenuPriority);
    cell->addChild(menu, 1, kRowMenu);

    engine::Label* singer = TileStyle::makeLabel(song.singerName, kNameWidth * factor.x, kSingerFontSize,
                                                 kSingerFontSize, 0, TileStyle::kSecondaryText);
    singer->setAnchorPoint(engine::Point(0, 0));
    singer->setPosition(kSingerPosition);
    cell->addChild(singer, 0, kRowSinger);

    engine::Label* rank =
        engine::Label::create(std::to_string(row + 1) + ".", TileStyle::kFont, kSingerFontSize);
    rank->setScaleY(factor.y);
    rank->setColor(TileStyle::kSecondaryText);
    // Anchored on the right, so "9." and "10." end at the same x and the dots line up in a column.
    rank->setAnchorPoint(engine::Point(1, 0));
    rank->setPosition(kRankPosition);
    cell->addChild(rank, 0, kRowRank);

    if (pictures.line) {
        engine::Sprite* line = engine::Sprite::createWithTexture(pictures.line.get());
        line->setAnchorPoint(engine::Point(0, 0.5f));
        line->setPosition(kLinePosition);
        cell->addChild(line, 0, kRowLine);
    }
}
