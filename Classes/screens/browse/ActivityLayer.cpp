/*
 * Shows the session's promotional events as a horizontal strip of banners, with the chosen event's
 * details and contents in two panels below it. Entering the screen settles the selection, and
 * loadData copies that event into m_event, from which the title, the details and the song list are
 * filled. Touching another banner takes the same path and redraws the two banners affected. The
 * song list reports a pressed row by its index, and the screen plays or collects that content
 * according to its media type. m_selected also places the marker and is saved to the session on
 * leaving.
 */
#include "screens/browse/ActivityLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scheduler/Actions.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/TextMeasure.h"
#include "framework/FUtils.h"
#include "screens/common/PlayActions.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/MoveLineBar.h"
#include "screens/tiles/TileStyle.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

namespace {

const engine::Size kBannerCellSize(180, 179);
// Three banners of 180 fill this width of 540 exactly, so a new cell width has to be matched here.
const engine::Size kBannerTableSize(540, 179);
const engine::Point kBannerTablePosition(43, 710);
// ActivityLayer::kMarkerOffset is the same 90, so the marker's x and the centre of the selected
// picture coincide.
const engine::Point kBannerCentre(90, 89);
constexpr float kBannerPicture = 158;
const engine::Size kDetailsViewSize(498, 444);
// The details start at x -5 and the song list at 475. switchPanels shifts both by 300, to -305 and
// 175, and back again.
const engine::Point kDetailsPosition(-5, 190);
const engine::Size kSongTableSize(500, 374);
const engine::Point kSongListPosition(475, 190);
const engine::Size kSongRowSize(500, 60);
const engine::Point kMarkerPosition(0, 640);
constexpr float kDetailsWidth = 508;
constexpr float kDetailsLeft = 42;
constexpr float kDetailsTextWidth = 380;
constexpr float kDetailsGap = 30;
// Equals the two gaps of 30 that fillDetails leaves between its sections, so the last label ends
// at y 0. A third gap would need 90 here.
constexpr float kDetailsMargin = 60;
constexpr float kTitleWidth = 290;  // the title bar left of the search bar
constexpr int kTitleFontSize = 34;
constexpr int kHeadingFontSize = 34;
constexpr int kBodyFontSize = 26;
constexpr int kRowFontSize = 28;
constexpr float kRowNameWidth = 300;
constexpr float kRowLabelLeft = 62;
constexpr float kRowPlayGap = 26;
// The two tags let OnClick ask whether the panels are still moving, and let a touch or onExit
// cancel a delayed startFollowing.
constexpr int kSwitchMoveTag = 77;
constexpr int kFollowTag = 78;
constexpr int kRowMenuPriority = -2;
const char* const kAudio = "audio";

// Text constants pass through this conversion to UTF-8 before they are shown or joined to event
// titles.
std::string text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

// The comparison is exact: "Audio" or an empty media type is not a match, and such a content is
// handled as a video.
bool isAudio(const EventContent& content) {
    return content.mediaType == kAudio;
}

// Replaces whatever scale the node had, so calling it twice on one node gives the same result as
// calling it once.
void scaleNode(engine::Node* node) {
    const engine::Point adjust = TileStyle::adjust();
    node->setScaleX(adjust.x);
    node->setScaleY(adjust.y);
}

engine::MenuItem* rowButton(const char* picture, int row, const engine::Handler<engine::Ref*>& onPress) {
    engine::MenuItem* item =
        engine::MenuItemSprite::create(engine::Sprite::create(picture), nullptr, onPress);
    scaleNode(item);
    // The tag is the only link from a pressed button back to its content; addCallback and
    // playSongCallback read the row from it.
    item->setTag(row);
    return item;
}

// A details label: anchored at its top left, wrapped to `width` when it is not 0, scaled in height.
engine::Label* detailsLabel(const std::string& shown, int fontSize, float width,
                            const engine::Color3B& color) {
    engine::Label* label = engine::Label::create(shown, TileStyle::kFont, static_cast<float>(fontSize),
                                                 engine::Size(width, 0), engine::TextHAlignment::Left);
    label->setColor(color);
    label->setAnchorPoint(engine::Point(0, 1));
    // The scale leaves getContentSize() unscaled, so fillDetails multiplies the height by
    // getScaleY() when it stacks these labels.
    label->setScaleY(TileStyle::adjust().y);
    return label;
}

}  // namespace

// Repeated contents stay repeated, and an event without audio gives an empty vector.
std::vector<NowPlayingListData> nowPlayingEntriesOf(const std::vector<EventContent>& contents) {
    std::vector<NowPlayingListData> entries;
    for (const EventContent& content : contents) {
        if (!isAudio(content)) {
            continue;
        }
        entries.push_back(PlayActions::entryForEvent(content));
    }
    return entries;
}

// The callers in ActivityLayer check for an audio content first, so from there the list handed to
// putAtHead is not empty.
void addAllDataToNowPlayingList(const std::vector<EventContent>& contents) {
    PlayActions::putAtHead(nowPlayingEntriesOf(contents));
}

// ---- the song list ---------------------------------------------------------------------------

bool ActivitySongList::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // The list is its own table's data source, so the table's questions about rows are answered
    // from m_contents. setData needs this table, hence init has to succeed first.
    m_table = engine::TableView::create(this, kSongTableSize);
    m_table->setDirection(engine::ScrollViewDirection::Vertical);
    m_table->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_table->setPosition(0, 0);
    addChild(m_table.get());
    return true;
}

// The contents are copied before the reload because the data source methods read m_contents. The
// offset comes last, as its limit depends on the new number of rows.
void ActivitySongList::setData(const std::vector<EventContent>& contents) {
    m_contents = contents;
    m_table->reloadData();
    m_table->setContentOffset(m_table->minContainerOffset());
}

void ActivitySongList::setRowHandlers(const RowHandler& onPlay, const RowHandler& onAdd) {
    m_onPlay = onPlay;
    m_onAdd = onAdd;
}

// A sender that is not a menu item is ignored. The row is passed on unchecked;
// ActivityLayer::addRow tests its range and media type.
void ActivitySongList::addCallback(engine::Ref* sender) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) {
        m_onAdd(item->getTag());
    }
}

void ActivitySongList::playSongCallback(engine::Ref* sender) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) {
        m_onPlay(item->getTag());
    }
}

engine::Size ActivitySongList::cellSizeForTable(engine::TableView*) {
    return kSongRowSize;
}

unsigned ActivitySongList::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(m_contents.size());
}

engine::TableViewCell* ActivitySongList::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        // A reused cell still holds the label, buttons and line of the row it showed before.
        cell->removeAllChildren();
    } else {
        cell = engine::TableViewCell::create();
    }
    cell->setContentSize(kSongRowSize);
    if (idx >= m_contents.size()) {
        return cell;
    }
    const EventContent& content = m_contents[idx];
    const int row = static_cast<int>(idx);
    const float middle = kSongRowSize.height / 2;
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->setTouchPriority(kRowMenuPriority);
    // A video row gets no add button, as playlists take songs only. ActivityLayer::addRow refuses
    // videos as well.
    if (isAudio(content)) {
        engine::MenuItem* add = rowButton(
            "btn-add01.png", row, engine::Handler<engine::Ref*>(this, &ActivitySongList::addCallback));
        add->setPosition(31, middle);
        menu->addChild(add);
    }
    // A video content has no song name; it is listed by its product name.
    const std::string& name = isAudio(content) ? content.songName : content.productName;
    // Sixteen characters are enough: a 32-bit index has at most ten digits, then come the dot and
    // the terminating zero.
    char number[16];
    std::snprintf(number, sizeof number, "%u.", idx + 1);
    // Only the name is shortened, before the number goes in front of it. The label gets 60 more
    // than the name's 300, so that the number has room of its own.
    const std::string shown = TileStyle::shortened(name, kRowNameWidth * TileStyle::adjust().x, kRowFontSize);
    engine::Label* label = TileStyle::makeLabel(number + shown, (kRowNameWidth + 60) * TileStyle::adjust().x,
                                                kRowFontSize, kRowFontSize, 0, TileStyle::kText);
    const float labelWidth = label->getContentSize().width;
    // The label is placed by its centre, so half its width is added to keep the left edge at 62. A
    // label 200 wide is centred at 162.
    label->setPosition(labelWidth / 2 + kRowLabelLeft, middle);
    cell->addChild(label);

    engine::MenuItem* play = rowButton(
        "btn-play.png", row, engine::Handler<engine::Ref*>(this, &ActivitySongList::playSongCallback));
    // The play button follows the end of the text instead of standing in a fixed column: for a
    // label 200 wide it is placed at 200 + 62 + 26 = 288.
    play->setPosition(labelWidth + kRowLabelLeft + kRowPlayGap, middle);
    menu->addChild(play);
    cell->addChild(menu);

    if (engine::Sprite* line = engine::Sprite::create("line02.png")) {
        line->setAnchorPoint(engine::Point(0, 0));
        // Stretches the line over the row whatever the picture's own width; one 250 wide would get
        // a scale of 2.
        line->setScaleX(kSongRowSize.width / line->getContentSize().width);
        cell->addChild(line);
    }
    return cell;
}

// ---- the screen ------------------------------------------------------------------------------

bool ActivityLayer::init() {
    if (!engine::Layer::init() || !buildLayout("ActivityLayer.xml")) {
        return false;
    }
    // The single & runs each lookup even after one has failed, where && would stop at the first
    // missing node.
    const bool found = REQUIRE_NODE(m_title, "ActivityTitle") & REQUIRE_NODE(m_splitLine, "splitLine") &
                       REQUIRE_NODE(m_switch, "switchLayerButton") & REQUIRE_NODE(m_playAll, "playAll") &
                       REQUIRE_NODE(m_collectAll, "collectAll");
    if (!found) {
        return false;
    }
    // The casts give the list one element type, which the braces need because the members are of
    // different classes. The split line is left unscaled.
    for (engine::Node* node :
         {static_cast<engine::Node*>(m_title), static_cast<engine::Node*>(m_switch),
          static_cast<engine::Node*>(m_playAll), static_cast<engine::Node*>(m_collectAll)}) {
        scaleNode(node);
    }
    // These nodes may be absent from the layout, so they are not part of the check above and stay
    // null in that case.
    m_playAllIOS = getNode("playAllIOS");
    m_collectAllIOS = getNode("collectAllIOS");
    for (engine::Node* hidden : {m_playAllIOS, m_collectAllIOS}) {
        if (hidden) {
            hidden->setVisible(false);
        }
    }

    m_details = engine::ScrollView::create(kDetailsViewSize, engine::Node::create());
    m_details->setDirection(engine::ScrollViewDirection::Vertical);
    m_details->setPosition(kDetailsPosition);

    m_songList = engine::RefPtr<ActivitySongList>(engine::create<ActivitySongList>(&ActivitySongList::init));
    m_songList->setPosition(kSongListPosition);
    // The handlers are set before the list receives its first contents, so no row button exists
    // without them.
    m_songList->setRowHandlers(ActivitySongList::RowHandler(this, &ActivityLayer::playRow),
                               ActivitySongList::RowHandler(this, &ActivityLayer::addRow));

    m_marker = engine::RefPtr<MoveLineBar>(
        engine::create<MoveLineBar>(&MoveLineBar::initWithLength, 640.f, 620.f, 600.f, 20.f, true));
    m_marker->setPosition(kMarkerPosition);

    addChild(m_songList.get());
    addChild(m_details.get());
    addChild(m_marker.get());
    return true;
}

// Runs once, from the first onEnter. m_selected is still -1 then, so this first load draws no
// banner as selected; showBanners reloads the table once the selection is known.
void ActivityLayer::createBannerTable() {
    m_banners = engine::TableView::create(this, kBannerTableSize);
    m_banners->setDirection(engine::ScrollViewDirection::Horizontal);
    m_banners->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_banners->setDelegate(this);
    m_banners->setPosition(kBannerTablePosition);
    m_banners->reloadData();
    m_banners->setContentOffset(m_banners->maxContainerOffset());
    addChild(m_banners.get());
}

// The table has to exist before showBanners uses it, and the selection has to be settled before
// startFollowing lets update read it on each frame.
void ActivityLayer::onEnter() {
    ScreenLayer::onEnter();
    if (!m_banners) {
        createBannerTable();
    }
    DataManager::GetSingleton()->resumeDownloadQueue();
    showBanners();
    startFollowing();
}

void ActivityLayer::onExit() {
    DataManager* session = DataManager::GetSingleton();
    // With an empty event list nothing is selected, and the index stored in the session stays as
    // it was.
    if (m_selected >= 0) {
        session->setBannerID(m_selected);
    }
    // A restart still pending from a touch is cancelled along with the update itself, so following
    // begins again only with the next onEnter.
    unscheduleUpdate();
    stopActionByTag(kFollowTag);
    // The banners are drawn again on the next entry, with their pictures queued again.
    session->pauseDownloadQueue();
    session->clearDownloadQueue();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    ScreenLayer::onExit();
}

void ActivityLayer::showBanners() {
    DataManager* session = DataManager::GetSingleton();
    const int count = static_cast<int>(session->getSizeofPromoEventList());
    // The list may have changed since the last visit (a sign-in reloads it), and the stored
    // index may come from a start action or another screen: both are brought into the list.
    m_selected = count == 0 ? -1 : std::clamp(session->getBannerID(), 0, count - 1);
    // The reload comes after m_selected is set, because tableCellAtIndex chooses the picture and
    // the frame by it.
    m_banners->reloadData();
    if (m_selected < 0) {
        clearEvent();
        return;
    }
    // The selected banner at the left edge, as far as the strip goes.
    const float cellX = static_cast<float>(m_selected) * kBannerCellSize.width;
    // The offset is negative when the strip is moved left. Banner 4 asks for -720; if the strip's
    // smallest offset is -360, the larger value -360 is used and the banner stands further right.
    const float smallest = std::trunc(m_banners->minContainerOffset().x);
    m_banners->setContentOffset(engine::Point(std::max(smallest, std::trunc(-cellX)), 0));
    float x = 0;
    // On entry the marker is put in place at once; the sliding move is kept for touches.
    if (markerXFor(m_selected, x)) {
        m_marker->setToX(x);
    }
    // Loaded even when the index is the same as on the last visit, since the event behind it may
    // have changed.
    loadData(m_selected);
}

// Empties what loadData would fill, so that no text or row of an earlier event remains when the
// list has become empty.
void ActivityLayer::clearEvent() {
    m_event = PromoEventData();
    m_title->setString("");
    m_details->getContainer()->removeAllChildren();
    m_details->setContentSize(engine::Size(0, 0));
    m_songList->setData({});
}

// The cell's position is relative to the strip, so the scroll offset and the table's own x are
// added. A cell at 360 with an offset of -180 gives 360 - 180 + 43 + 90 = 313. When false is
// returned, x is left untouched.
bool ActivityLayer::markerXFor(int index, float& x) const {
    engine::TableViewCell* cell = index >= 0 ? m_banners->cellAtIndex(static_cast<unsigned>(index)) : nullptr;
    if (!cell) {
        return false;
    }
    x = cell->getPositionX() + m_banners->getContentOffset().x + m_banners->getPositionX() + kMarkerOffset;
    return true;
}

void ActivityLayer::startFollowing() {
    scheduleUpdate();
}

// Runs on each frame while following, so the marker moves along when the strip is dragged. Once
// the selected cell is no longer available, the marker stays where it was last put.
void ActivityLayer::update(float) {
    float x = 0;
    if (markerXFor(m_selected, x)) {
        m_marker->setToX(x);
    }
}

engine::Size ActivityLayer::cellSizeForTable(engine::TableView*) {
    return kBannerCellSize;
}

unsigned ActivityLayer::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(DataManager::GetSingleton()->getSizeofPromoEventList());
}

engine::TableViewCell* ActivityLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        cell->removeAllChildren();
    } else {
        cell = engine::TableViewCell::create();
    }
    cell->setContentSize(kBannerCellSize);  // a touch chooses the banner it lifts on
    DataManager* session = DataManager::GetSingleton();
    // Guards against an index beyond the session's list, which is read afresh here and not kept by
    // the screen.
    if (idx >= session->getSizeofPromoEventList()) {
        return cell;
    }
    const PromoEventData event = session->getPromoEventListByIndex(idx);
    // The selected banner shows eventImage1 and the others eventImage2, so both the old and the
    // new cell must be redrawn when the selection changes.
    const bool selected = static_cast<int>(idx) == m_selected;
    auto* picture = engine::create<DownloadPic>(
        &DownloadPic::initImage, static_cast<int>(DownloadPic::kImageNoHolder),
        selected ? event.eventImage1 : event.eventImage2, TileStyle::scaled(kBannerPicture, kBannerPicture),
        std::string(TileStyle::kPlaceholder), std::string());
    if (picture) {
        picture->ignoreAnchorPointForPosition(false);
        picture->setAnchorPoint(engine::Point(0.5f, 0.5f));
        picture->setPosition(kBannerCentre);
        cell->addChild(picture);
    }
    if (selected) {
        if (engine::Sprite* frame = engine::Sprite::create("cd-bg09.png")) {
            scaleNode(frame);
            frame->setPosition(kBannerCentre);
            // Order 1 puts the frame above the picture, which is added with the default order.
            cell->addChild(frame, 1);
        }
    }
    DownloadPic::pumpDownloadQueue();
    return cell;
}

void ActivityLayer::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    if (table != m_banners.get() || !cell || !acceptsPress()) {
        return;
    }
    const int index = static_cast<int>(cell->getIdx());
    // The session's list is asked again, since it may have become shorter after the cells were
    // drawn.
    if (index < 0 || index >= static_cast<int>(DataManager::GetSingleton()->getSizeofPromoEventList())) {
        return;
    }
    // Following would set the marker straight to its target on the next frame and spoil the slide.
    // A restart left over from an earlier touch is cancelled too, or it could end the new slide
    // early.
    unscheduleUpdate();
    stopActionByTag(kFollowTag);
    if (index != m_selected) {
        // loadData overwrites m_selected, so the old index is kept to redraw that banner
        // unselected. Both redraws must come after the load.
        const int previous = m_selected;
        loadData(index);
        if (previous >= 0) {
            m_banners->updateCellAtIndex(static_cast<unsigned>(previous));
        }
        m_banners->updateCellAtIndex(static_cast<unsigned>(index));
    }
    float x = 0;
    if (markerXFor(index, x)) {
        m_marker->moveToX(x);
    }
    // After kMarkerMove, 0.1 seconds, the marker is tied to its banner again. This also happens
    // when the selected banner itself is touched.
    engine::Action* follow = engine::Sequence::create(
        engine::DelayTime::create(kMarkerMove),
        engine::CallFunc::create(engine::Handler<>(this, &ActivityLayer::startFollowing)));
    follow->setTag(kFollowTag);
    runAction(follow);
}

// An index outside the list changes nothing. Otherwise the selection, the event copy, the song
// list, the title and the details are all replaced together; redrawing banners is left to the
// caller.
bool ActivityLayer::loadData(int index) {
    DataManager* session = DataManager::GetSingleton();
    if (index < 0 || index >= static_cast<int>(session->getSizeofPromoEventList())) {
        return false;
    }
    m_selected = index;
    m_event = session->getPromoEventListByIndex(static_cast<size_t>(index));
    m_songList->setData(m_event.contents);
    // The title and " 活動專區" share the room left of the main scene's search bar.
    const std::string zone = " " + text(Texts::kEventZone);
    // The suffix is measured first and only the event title is cut. If the suffix takes 170 of the
    // 290, the title gets 120.
    const float titleRoom =
        kTitleWidth - engine::TextMeasure::widthOf(zone, m_title->getFontName(), kTitleFontSize);
    m_title->setString(
        TileStyle::shortened(m_event.title, titleRoom * TileStyle::adjust().x, kTitleFontSize) + zone);
    fillDetails();
    return true;
}

// Stacks three headings with their texts from the top down. The total height is needed first,
// because y grows upwards and the first label starts at the top of the content.
void ActivityLayer::fillDetails() {
    engine::Node* container = m_details->getContainer();
    container->removeAllChildren();
    const float textWidth = kDetailsTextWidth * TileStyle::adjust().x;
    std::string prizes;
    for (const std::string& prize : m_event.prizeTexts) {
        prizes += prize + "\n";
    }
    // Headings in the text colour, what they head in the secondary one (the dark theme's pair).
    engine::Label* labels[] = {
        detailsLabel(text(Texts::kEventTime), kHeadingFontSize, 0, TileStyle::kText),
        detailsLabel(m_event.eventDate, kBodyFontSize, textWidth, TileStyle::kSecondaryText),
        detailsLabel(text(Texts::kEventMethod), kHeadingFontSize, 0, TileStyle::kText),
        detailsLabel(m_event.eventText, kBodyFontSize, textWidth, TileStyle::kSecondaryText),
        detailsLabel(text(Texts::kEventPrize), kHeadingFontSize, 0, TileStyle::kText),
        detailsLabel(prizes, kBodyFontSize, textWidth, TileStyle::kSecondaryText),
    };
    // If the six labels measure 500 together, the height is 560. The labels and two gaps of 30
    // then use up all of it, and y ends at 0.
    float height = kDetailsMargin;
    for (engine::Label* label : labels) {
        height += label->getContentSize().height * label->getScaleY();
    }
    float y = height;
    for (size_t index = 0; index < std::size(labels); ++index) {
        if (index == 2 || index == 4) {
            y -= kDetailsGap;  // between the date and the method, and the method and the prizes
        }
        labels[index]->setPosition(kDetailsLeft, y);
        container->addChild(labels[index]);
        y -= labels[index]->getContentSize().height * labels[index]->getScaleY();
    }
    // The offset is set after the size, as its limits follow from the size; the smallest one
    // brings the top of the text into view.
    m_details->setContentSize(engine::Size(kDetailsWidth, height));
    m_details->setContentOffset(m_details->minContainerOffset());
}

void ActivityLayer::OnClick(engine::Ref* sender) {
    if (sender == m_switch) {
        // The toggle has already changed its index when this runs: 1 asks for the songs, 0 for the
        // details.
        const bool showSongs = m_switch->getSelectedIndex() == 1;
        if (m_songList->getActionByTag(kSwitchMoveTag)) {
            m_switch->setSelectedIndex(showSongs ? 0 : 1);  // the panels are still moving
            return;
        }
        switchPanels(showSongs);
    } else if (sender == m_playAll || (sender && sender == m_playAllIOS)) {
        // The iOS buttons may be null, so the sender is tested first; otherwise a null sender
        // would match a missing button.
        playAll();
    } else if (sender == m_collectAll || (sender && sender == m_collectAllIOS)) {
        collectAll();
    }
}

// The moves are relative, so they rely on the previous ones having finished; OnClick refuses a
// switch until then. Each panel gets an action of its own, since one action drives one node.
void ActivityLayer::switchPanels(bool showSongs) {
    const engine::Point delta(showSongs ? -kSwitchDistance : kSwitchDistance, 0);
    for (engine::Node* panel : {static_cast<engine::Node*>(m_details.get()),
                                static_cast<engine::Node*>(m_songList.get()), m_splitLine}) {
        engine::Action* move = engine::MoveBy::create(kSwitchDuration, delta);
        move->setTag(kSwitchMoveTag);
        panel->runAction(move);
    }
}

// Starts at the first audio content even when videos come before it. An event without contents
// does nothing.
void ActivityLayer::playAll() {
    const std::vector<EventContent>& contents = m_event.contents;
    auto firstAudio = std::find_if(contents.begin(), contents.end(), isAudio);
    if (firstAudio != contents.end()) {
        playContentsFrom(*firstAudio);
    } else if (!contents.empty()) {
        playAsVideo(contents.front());  // an event of videos only
    }
}

// The list is changed before the lookup because putting entries at its head alters the positions
// of those already there.
void ActivityLayer::playContentsFrom(const EventContent& start) {
    addAllDataToNowPlayingList(m_event.contents);
    PlayActions::playNowPlayingEntry(DataManager::GetSingleton()->findExistID(start.productCode));
}

void ActivityLayer::playAsVideo(const EventContent& video) {
    // The host's video player gets the one video; the now-playing list stays as it is.
    UserInfo::GetSingleton()->sentVideoList(video.image, video.href, video.productName, video.singerName);
    DataManager::GetSingleton()->setVideoStarting();
    UserInfo::GetSingleton()->setMediaPlayerDataSource(video.href, false);
}

void ActivityLayer::playRow(int row) {
    const std::vector<EventContent>& contents = m_songList->contents();
    if (!acceptsPress() || row < 0 || row >= static_cast<int>(contents.size())) {
        return;
    }
    // A copy, so the content stays valid even if playing it leads to the song list being filled
    // again.
    const EventContent content = contents[static_cast<size_t>(row)];
    if (isAudio(content)) {
        playContentsFrom(content);
    } else {
        playAsVideo(content);
    }
}

void ActivityLayer::collectAll() {
    // Playlists hold songs only: the event's videos are left out.
    std::string products;
    for (const EventContent& content : m_event.contents) {
        if (isAudio(content)) {
            // The first code stands bare and the later ones carry the separator: codes A and B
            // give "A&products=B".
            products += products.empty() ? content.productCode : "&products=" + content.productCode;
        }
    }
    if (products.empty()) {
        return;
    }
    AddToSongListScene::openFor({m_event.title, products, m_event.title, text(Texts::kAddEventSongsTitle)},
                                DataManager::GetSingleton()->getSampleBox());
}

// Repeats the range and audio checks because the row comes from a button's tag, not from the
// contents themselves.
void ActivityLayer::addRow(int row) {
    const std::vector<EventContent>& contents = m_songList->contents();
    if (!acceptsPress() || row < 0 || row >= static_cast<int>(contents.size())) {
        return;
    }
    const EventContent& content = contents[static_cast<size_t>(row)];
    if (!isAudio(content)) {
        return;
    }
    // The suggested name is the album's, or the song's when the content has no album name.
    const std::string& initialName = content.albumName.empty() ? content.songName : content.albumName;
    AddToSongListScene::openFor(
        {initialName, content.productCode, content.songName, text(Texts::kAddSongTitle)},
        DataManager::GetSingleton()->getSampleBox());
}
