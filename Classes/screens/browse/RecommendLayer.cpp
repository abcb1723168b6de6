/*
 * Lays the recommended entries out as a strip of banners and rebuilds the details of the selected
 * one from scratch whenever the selection changes. On entry to the stage the stored index is
 * brought inside the list first, then the strip is loaded and scrolled, then the marker is placed,
 * because the marker's height is measured from the scrolled strip. A touch on a banner redraws the
 * two banners concerned, reloads the details and slides the marker, while the per-frame following
 * pauses. Row buttons carry only a row number that is looked up in m_contents, so the buttons and
 * m_contents must be replaced together, as loadData does.
 */
#include "screens/browse/RecommendLayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/StringFormat.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Actions.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextMeasure.h"
#include "framework/FUtils.h"
#include "framework/widgets/MyMenu.h"
#include "screens/common/PlayActions.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/TileStyle.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

namespace {

// The right side: the title under the title bar, a rule, the details window below it.
const engine::Point kTitlePosition(240, 872);
constexpr float kTitleWidth = 384;
constexpr float kTitleFontSize = 30;
const engine::Point kRulePosition(240, 750);
constexpr float kPanelWidth = 400;
const engine::Size kDetailsViewSize(400, 510);
const engine::Point kDetailsPosition(240, 220);

// The left side: the banner strip and the marker beside it.
const engine::Size kTableViewSize(179, 650);
const engine::Point kTablePosition(10, 220);
const engine::Point kMarkerPosition(200, 210);
constexpr float kMarkerLength = 700;
constexpr float kMarkerLineLength = 680;
constexpr float kMarkerWindow = 660;
constexpr float kMarkerOffset = 20;
constexpr float kMarkerSlideSeconds = 0.1f;

// A banner cell.
const engine::Point kBannerCentre(90, 89);
constexpr float kBannerSize = 158;
// Above the banner picture, which is added with the default order.
constexpr int kFrameZOrder = 1;

// The details: the entry's text, the two entry buttons and one row per content.
constexpr float kTextFontSize = 26;
constexpr float kTextWidth = 370;
constexpr float kTextGap = 10;
constexpr float kRowHeight = 60;
constexpr float kRowFontSize = 28;
constexpr float kRowNameWidth = 240;
constexpr float kRowNameLeft = 62;
constexpr float kAddButtonX = 31;
constexpr float kPlayButtonGap = 28;
// Has to equal kTextGap: loadData lowers its cursor by that gap below the text even when no
// buttons follow, and the rows end exactly at the bottom only if the height includes it.
constexpr float kVideoEntryFooter = 10;
constexpr int kRowMenuTouchPriority = -2;  // before the details window, which still sees drags

// Texts on the dark theme (the light theme's black would not read here).
const engine::Color3B& kTextColor = TileStyle::kText;
const engine::Color3B& kEntryTextColor = TileStyle::kSecondaryText;

// Media types are compared as exact strings, so a differently spelt type counts as neither of the
// two.
const char* const kAudio = "audio";
const char* const kVideo = "video";

// Captions from Texts are converted before they reach a label or another screen; the strings of an
// entry are passed on as they come from the session.
std::string text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

// Only the drawn size changes. getContentSize still gives the unscaled size, so layout code that
// needs the drawn size multiplies by the same factors itself.
void scaleForDevice(engine::Node* node) {
    const engine::Point adjust = TileStyle::adjust();
    node->setScaleX(adjust.x);
    node->setScaleY(adjust.y);
}

// A horizontal line as wide as the details, with `position` as its left end. The result is null
// when the picture cannot be loaded, so callers test it before adding it.
engine::Sprite* rule(const engine::Point& position) {
    engine::Sprite* line = engine::Sprite::create("line02.png");
    if (line) {
        line->setAnchorPoint(engine::Point(0, 0));
        // Stretched from the picture's own width: one 200 wide gets a scale of 2 to reach 400.
        line->setScaleX(kPanelWidth / line->getContentSize().width);
        line->setPosition(position);
    }
    return line;
}

// Keeps the order of the contents. The result is empty when there is no audio among them, and its
// positions differ from the row numbers as soon as a video comes before a song.
std::vector<NowPlayingListData> songEntries(const std::vector<EventContent>& contents) {
    std::vector<NowPlayingListData> songs;
    for (const EventContent& content : contents) {
        if (content.mediaType != kAudio) {
            continue;  // videos never go into the now-playing list
        }
        NowPlayingListData entry = PlayActions::entryForEvent(content);
        entry.albumCode = content.albumCode;  // recommended songs keep their album code
        songs.push_back(entry);
    }
    return songs;
}

}  // namespace

// Builds the parts that do not depend on the session. The strip waits for the first onEnter with
// recommendations as the current content, so m_tableView stays null until then.
bool RecommendLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    // The label gets a box exactly one line high, measured on a sample letter. With its anchor at
    // the top left, the box hangs down from kTitlePosition whatever the font's line height is.
    const float lineHeight = engine::TextMeasure::sizeOf("M", TileStyle::kFont, kTitleFontSize).height;
    m_title =
        engine::Label::create("", TileStyle::kFont, kTitleFontSize, engine::Size(kTitleWidth, lineHeight),
                              engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    m_title->setColor(kTextColor);
    m_title->setAnchorPoint(engine::Point(0, 1));
    m_title->setPosition(kTitlePosition);
    addChild(m_title.get());

    if (engine::Sprite* line = rule(kRulePosition)) {
        addChild(line);
    }

    m_details = engine::ScrollView::create(kDetailsViewSize);
    m_details->setDirection(engine::ScrollViewDirection::Vertical);
    m_details->setPosition(kDetailsPosition);
    addChild(m_details.get());

    m_marker = engine::create<MoveLineBar>(&MoveLineBar::initWithLength, kMarkerLength, kMarkerLineLength,
                                           kMarkerWindow, kMarkerOffset, false);
    if (!m_marker) {
        return false;
    }
    m_marker->setPosition(kMarkerPosition);
    // Hidden until onEnter knows that there is a banner to mark.
    m_marker->setVisible(false);
    addChild(m_marker.get());
    return true;
}

// The layer is both source and delegate of the strip. Nothing is loaded here: onEnter calls
// reloadData once m_selectedIndex is known, since the cells are drawn according to it.
void RecommendLayer::createTable() {
    m_tableView =
        engine::create<engine::TableView>(&engine::TableView::initWithViewSize, kTableViewSize, nullptr);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setDirection(engine::ScrollViewDirection::Vertical);
    // bannerY counts the banners down from the top of the content, which is right only with this
    // fill order.
    m_tableView->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_tableView->setPosition(kTablePosition);
    addChild(m_tableView.get());
}

void RecommendLayer::onEnter() {
    ScreenLayer::onEnter();
    DataManager* session = DataManager::GetSingleton();
    if (session->getNowContent() == CONTENT_RECOMMEND) {
        if (!m_tableView) {
            createTable();
        }
        // The list may have changed since the last visit (a sign-in reloads it), so the strip is
        // drawn afresh and the stored index is kept inside it.
        const int count = static_cast<int>(session->getSizeofRecommendedList());
        // An empty list is handled before the clamp, whose upper bound would otherwise be -1 and
        // lie below the lower one. With five entries a stored 7 becomes 4 and a stored -1 becomes
        // 0.
        m_selectedIndex = count == 0 ? -1 : std::clamp(session->getRecommendIndex(), 0, count - 1);
        if (m_selectedIndex >= 0) {
            // The corrected index is written back so that the session and the screen agree. With
            // an empty list the stored value is left alone.
            session->setRecommendIndex(m_selectedIndex);
        }
        // Comes after the index is set, because fillCell draws the selected banner differently,
        // and before any offset is set, because the scroll range depends on the number of banners
        // just read.
        m_tableView->reloadData();
        m_tableView->setContentOffset(m_tableView->minContainerOffset(), false);
        if (m_selectedIndex >= 0) {
            scrollSelectionToTop();
        }
        m_marker->setVisible(m_selectedIndex >= 0);
        if (m_selectedIndex >= 0) {
            // Set only after the strip has its final offset: the height is converted through the
            // strip's container and would be wrong if the strip scrolled afterwards.
            m_marker->setToY(markerYForSelection());
        }
        // With -1 this clears the title and the details of an earlier visit.
        loadData(m_selectedIndex);
        startFollowing(nullptr);
    }
    // Matches the pause in onExit and is done for other contents too, so the queue does not stay
    // paused because recommendations are not the ones shown.
    session->resumeDownloadQueue();
}

void RecommendLayer::onExit() {
    // Also drops a startFollowing that is still waiting behind a marker slide; without this it
    // could schedule the update again after it has been stopped below.
    stopAllActions();
    unscheduleUpdate();
    DataManager* session = DataManager::GetSingleton();
    session->pauseDownloadQueue();
    // The queue belongs to the session, not to this layer, so pictures still waiting here are
    // dropped instead of being left for whichever screen comes next.
    session->clearDownloadQueue();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    ScreenLayer::onExit();
}

// The selected banner goes to the top of the strip, as far as the strip scrolls.
void RecommendLayer::scrollSelectionToTop() {
    // The offset that brings the banner's upper edge to the top of the view. With ten banners the
    // content is 1790 high and banner 2 starts at 1253, which gives 650 - 179 - 1253 = -782.
    const float atTop = std::trunc(kTableViewSize.height - kCellHeight - bannerY(m_selectedIndex));
    const float lowest = std::trunc(m_tableView->minContainerOffset().y);
    const float highest = m_tableView->maxContainerOffset().y;
    m_tableView->setContentOffset(engine::Point(0, std::clamp(atTop, lowest, highest)), false);
}

// Banners fill the strip from its top: the first one ends at the top of the table's content.
float RecommendLayer::bannerY(int index) const {
    // Gives the banner's lower edge. Three banners make a content 537 high: index 0 gives 358 and
    // index 2 gives 0.
    return m_tableView->getContentSize().height - static_cast<float>(index + 1) * kCellHeight;
}

float RecommendLayer::markerYForSelection() const {
    // The marker is not inside the strip, so the banner's centre is taken to world space and from
    // there into the marker's own space. The container moves as the strip scrolls, so the result
    // holds only for the present offset.
    const engine::Point centre(kCellWidth / 2, bannerY(m_selectedIndex) + kCellHeight / 2);
    const engine::Point world = m_tableView->getContainer()->convertToWorldSpace(centre);
    return m_marker->convertToNodeSpace(world).y;
}

// The node parameter is there to fit the callback action that calls this after a marker slide; it
// is not used.
void RecommendLayer::startFollowing(engine::Node*) {
    scheduleUpdate();
}

void RecommendLayer::update(float) {
    // The index is tested first, as -1 would turn into a huge unsigned number. While the table has
    // no cell for the selected banner the marker stays where it was last put.
    if (m_selectedIndex >= 0 && m_tableView->cellAtIndex(static_cast<unsigned>(m_selectedIndex))) {
        m_marker->setToY(markerYForSelection());
    }
}

engine::Size RecommendLayer::cellSizeForTable(engine::TableView*) {
    return engine::Size(kCellWidth, kCellHeight);
}

unsigned RecommendLayer::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(DataManager::GetSingleton()->getSizeofRecommendedList());
}

engine::TableViewCell* RecommendLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = engine::TableViewCell::create();
    }
    // A recycled cell still shows another banner, so new and recycled cells alike are filled
    // completely.
    fillCell(cell, idx);
    return cell;
}

// The entry's first picture marks the selected banner, its second picture the others. The
// placeholder stands in while a picture is missing (or cannot be shown), so the strip still
// reads as a strip.
void RecommendLayer::fillCell(engine::TableViewCell* cell, unsigned idx) const {
    cell->removeAllChildren();
    cell->setContentSize(engine::Size(kCellWidth, kCellHeight));
    DataManager* session = DataManager::GetSingleton();
    const PromoEventData entry = session->getRecommendedListByIndex(idx);
    // The selection is baked into the cell when it is filled. A change of m_selectedIndex shows up
    // only after the cells concerned are redrawn.
    const bool selected = static_cast<int>(idx) == m_selectedIndex;
    DownloadPic* picture = engine::create<DownloadPic>(
        &DownloadPic::initImage, static_cast<int>(DownloadPic::kImage),
        selected ? entry.eventImage1 : entry.eventImage2, TileStyle::scaled(kBannerSize, kBannerSize),
        std::string(TileStyle::kPlaceholder), std::string());
    if (picture) {
        picture->setAnchorPoint(engine::Point(0.5f, 0.5f));
        picture->setPosition(kBannerCentre);
        cell->addChild(picture);
    }
    if (selected) {
        if (engine::Sprite* frame = engine::Sprite::create("cd-bg09.png")) {
            scaleForDevice(frame);
            frame->setPosition(kBannerCentre);
            cell->addChild(frame, kFrameZOrder);
        }
    }
    // Starts at most one waiting download for each cell filled. The size is tested first because
    // there must be an entry to pop.
    if (session->getDownloadQueueSize() > 0) {
        session->downloadQueuePop().start("");
    }
}

// Accepts -1 and banners without a cell and does nothing for them. Such a banner needs no redraw,
// as fillCell reads the current selection when it is next given a cell.
void RecommendLayer::redrawCell(int index) {
    if (index >= 0 && m_tableView->cellAtIndex(static_cast<unsigned>(index))) {
        m_tableView->updateCellAtIndex(static_cast<unsigned>(index));
    }
}

void RecommendLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (!acceptsPress()) {
        return;
    }
    // Following stops before the slide, or update would put the marker at its target in the next
    // frame. Stopping the actions also cancels the delay of an earlier touch, which would
    // otherwise resume following in the middle of the new slide.
    unscheduleUpdate();
    stopAllActions();
    // Ends a scroll of the strip that is still coasting.
    engine::Node* container = m_tableView->getContainer();
    container->stopAllActions();
    container->unscheduleAllSelectors();

    const int index = static_cast<int>(cell->getIdx());
    // A touch on the banner already selected skips the redraw and the reload, but still realigns
    // the marker and resumes the following stopped above.
    if (index != m_selectedIndex) {
        const int old = m_selectedIndex;
        // Changed before both redraws, since fillCell compares against it; in the other order the
        // old banner would keep its frame. `old` may be -1, which redrawCell ignores.
        m_selectedIndex = index;
        DataManager::GetSingleton()->setRecommendIndex(index);
        redrawCell(index);
        redrawCell(old);
        loadData(index);
    }
    // The target is measured once, which is why a coasting strip had to be halted first: it would
    // carry the banner away from the height the marker is sliding to.
    m_marker->moveToY(markerYForSelection());
    // The delay gives the marker time to slide before update begins to set its position directly.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kMarkerSlideSeconds),
         engine::CallFuncN::create(engine::Handler<engine::Node*>(this, &RecommendLayer::startFollowing))}));
}

// Node coordinates grow upwards, so the total height is worked out first and the parts are then
// placed from the top down with a falling y.
void RecommendLayer::loadData(int index) {
    DataManager* session = DataManager::GetSingleton();
    engine::Node* container = engine::Node::create();
    // Replaced before the index is checked, so the buttons of the previous entry are gone in
    // either case and cannot refer to rows of the new m_contents.
    m_details->setContainer(container);
    if (index < 0 || static_cast<size_t>(index) >= session->getSizeofRecommendedList()) {
        m_contents.clear();
        m_entryTitle.clear();
        m_title->setString("");
        m_details->setContentSize(engine::Size(kPanelWidth, 0));
        return;
    }
    const PromoEventData entry = session->getRecommendedListByIndex(static_cast<size_t>(index));
    m_contents = entry.contents;
    m_entryTitle = entry.title;
    m_title->setString(TileStyle::shortened(entry.title, kTitleWidth, static_cast<int>(kTitleFontSize)));

    const float sy = TileStyle::adjust().y;
    // An empty text is measured as one space and so still takes up a line. The result is
    // multiplied by the same factor as the label's vertical scale to get the height actually
    // drawn.
    const float textHeight = engine::TextMeasure::sizeOf(entry.eventText.empty() ? " " : entry.eventText,
                                                         TileStyle::kFont, kTextFontSize, kTextWidth)
                                 .height *
                             sy;
    const bool songs = entry.mediaType == kAudio;

    // One menu takes the entry buttons and, through placeRows, the row buttons. Being at the
    // origin, it lets items be placed in the container's coordinates.
    MyMenu* menu = MyMenu::create();
    menu->setPosition(engine::Point(0, 0));
    menu->setTouchPriority(kRowMenuTouchPriority);
    engine::MenuItemImage* playAll = nullptr;
    engine::MenuItemImage* collectAll = nullptr;
    float buttonsHeight = kVideoEntryFooter;
    if (songs) {
        playAll = engine::MenuItemImage::create(
            "btn-y.png", "btn-y.png", engine::Handler<engine::Ref*>(this, &RecommendLayer::playAllCallback));
        collectAll = engine::MenuItemImage::create(
            "btn-y.png", "btn-y.png", engine::Handler<engine::Ref*>(this, &RecommendLayer::addAllCallback));
        // The two buttons are shown together or not at all. If either picture fails, the height
        // keeps the plain footer and the rows still fit.
        if (playAll && collectAll) {
            buttonsHeight = kTextGap + playAll->getContentSize().height * sy;
        } else {
            playAll = collectAll = nullptr;
        }
    }
    // Sized from what it holds, so that the last row never hangs out of it.
    const float height = textHeight + buttonsHeight + kRowHeight * static_cast<float>(m_contents.size());
    container->setContentSize(engine::Size(kPanelWidth, height));

    engine::Label* textLabel =
        engine::Label::create(entry.eventText, TileStyle::kFont, kTextFontSize, engine::Size(kTextWidth, 0),
                              engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    textLabel->setColor(kEntryTextColor);
    textLabel->setScaleY(sy);
    textLabel->setAnchorPoint(engine::Point(0, 1));
    textLabel->setPosition(0, height);
    container->addChild(textLabel);
    float y = height - textHeight - kTextGap;

    if (playAll) {
        const engine::Size button(playAll->getContentSize().width * TileStyle::adjust().x,
                                  playAll->getContentSize().height * sy);
        // Leaves equal spaces to the left of, between and to the right of the buttons, measured to
        // a button's centre. Buttons 140 wide leave spaces of 40, so the centres are at 110 and
        // 290.
        const float margin = (kPanelWidth - 2 * button.width) / 3 + button.width / 2;
        const std::pair<engine::MenuItemImage*, const char*> buttons[] = {{playAll, Texts::kPlayAll},
                                                                          {collectAll, Texts::kCollectAll}};
        for (const auto& [item, caption] : buttons) {
            scaleForDevice(item);
            item->setPosition(item == playAll ? margin : kPanelWidth - margin, y - button.height / 2);
            engine::Label* label = engine::Label::create(text(caption), TileStyle::kFont, kTextFontSize);
            label->setColor(kTextColor);
            // The caption is a child of the scaled item, so it is centred with the item's unscaled
            // size and shrinks or grows along with it.
            label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
            item->addChild(label);
            menu->addChild(item);
        }
        y -= button.height;
    }
    placeRows(container, menu, y);
    container->addChild(menu);

    m_details->setContentSize(container->getContentSize());
    // The content's origin is at its bottom, so the smallest offset is the one that shows the top:
    // a content 700 high in the window of 510 starts at -190.
    m_details->setContentOffset(m_details->minContainerOffset(), false);
}

// `y` is the upper edge of the first row, and each row takes kRowHeight below it. The caller has
// sized the container so that the last row ends at 0.
void RecommendLayer::placeRows(engine::Node* container, MyMenu* menu, float y) {
    for (size_t r = 0; r < m_contents.size(); ++r) {
        const EventContent& content = m_contents[r];
        const bool video = content.mediaType == kVideo;
        y -= kRowHeight;
        const float middle = y + kRowHeight / 2;
        if (!video) {
            if (auto* add = engine::MenuItemImage::create(
                    "btn-add01.png", "btn-add01.png",
                    engine::Handler<engine::Ref*>(this, &RecommendLayer::addCallback))) {
                scaleForDevice(add);
                // The tag is the index into m_contents, counted from 0, while the number in the
                // row's name starts at 1.
                add->setTag(static_cast<int>(r));
                add->setPosition(kAddButtonX, middle);
                menu->addChild(add);
            }
        }
        const std::string name = engine::formatString(
            "%d.%s", static_cast<int>(r) + 1, (video ? content.productName : content.songName).c_str());
        engine::Label* label =
            TileStyle::makeLabel(name, kRowNameWidth * TileStyle::adjust().x, static_cast<int>(kRowFontSize),
                                 kRowFontSize, 0, kTextColor);
        const float labelWidth = label->getContentSize().width;
        // A label is placed by its centre, so half its width is added to keep all names on the
        // same left edge. The play button follows the name's end: a name 120 wide is centred at
        // 122 and its button at 210.
        label->setPosition(labelWidth / 2 + kRowNameLeft, middle);
        container->addChild(label);
        if (auto* play = engine::MenuItemImage::create(
                "btn-play.png", "btn-play.png",
                engine::Handler<engine::Ref*>(this, &RecommendLayer::playSongCallback))) {
            scaleForDevice(play);
            play->setTag(static_cast<int>(r));
            play->setPosition(labelWidth + kRowNameLeft + kPlayButtonGap, middle);
            menu->addChild(play);
        }
        if (engine::Sprite* line = rule(engine::Point(0, y))) {
            container->addChild(line);
        }
    }
}

void RecommendLayer::addAllDataToNowPlayingList(const std::vector<EventContent>& contents) {
    PlayActions::putAtHead(songEntries(contents));
}

bool RecommendLayer::detailsPressCounts() const {
    if (!acceptsPress()) {
        return false;
    }
    const engine::Touch* touch = engine::Director::getInstance()->getTouchDispatcher()->touchInDispatch();
    // Judged by where the touch began, not where it ended. When no touch is being dispatched there
    // is no place to check, and the press then depends on acceptsPress alone.
    return !touch || m_details->getViewRect().containsPoint(touch->getStartLocation());
}

// The pointer leads into m_contents and is valid only until loadData replaces that list, so
// callers copy what they need before handing control to other code.
const EventContent* RecommendLayer::pressedContent(engine::Ref* sender) const {
    if (!detailsPressCounts()) {
        return nullptr;
    }
    const int row = static_cast<engine::Node*>(sender)->getTag();
    return row >= 0 && static_cast<size_t>(row) < m_contents.size() ? &m_contents[static_cast<size_t>(row)]
                                                                    : nullptr;
}

void RecommendLayer::playAllCallback(engine::Ref*) {
    if (detailsPressCounts()) {
        PlayActions::playAll(songEntries(m_contents));
    }
}

void RecommendLayer::playSongCallback(engine::Ref* sender) {
    const EventContent* content = pressedContent(sender);
    if (!content) {
        return;
    }
    // Tests for anything that is not audio, as songEntries does, so a content that would be left
    // out of the list is never looked up in it.
    if (content->mediaType != kAudio) {
        // A video plays on its own, without entering the now-playing list.
        UserInfo::GetSingleton()->setMediaPlayerDataSource(content->href, false);
        return;
    }
    // Copied while the pointer is certain to be valid; it is needed after the list has been handed
    // on.
    const std::string productCode = content->productCode;
    addAllDataToNowPlayingList(m_contents);
    // The songs have to be in the list before the search. The row number would not do, because
    // videos are left out: after one video, row 2 is the second song that was added.
    PlayActions::playNowPlayingEntry(DataManager::GetSingleton()->findExistID(productCode));
}

void RecommendLayer::addAllCallback(engine::Ref*) {
    if (!detailsPressCounts()) {
        return;
    }
    std::string products;
    for (const EventContent& content : m_contents) {
        if (content.mediaType == kAudio) {
            // The first code stands bare and each later one brings its own parameter name, so A, B
            // and C become "A&products=B&products=C".
            products += (products.empty() ? "" : "&products=") + content.productCode;
        }
    }
    // An entry without any audio opens nothing.
    if (!products.empty()) {
        openAddToPlaylist(m_entryTitle, products, m_entryTitle, text(Texts::kAddRecommendSongsTitle));
    }
}

void RecommendLayer::addCallback(engine::Ref* sender) {
    if (const EventContent* content = pressedContent(sender)) {
        // Copied in full, since the pointer leads into m_contents and another scene is about to be
        // opened.
        const EventContent chosen = *content;
        openAddToPlaylist(chosen.albumName, chosen.productCode, chosen.songName, text(Texts::kAddSongTitle));
    }
}

// Shared by both kinds of add button: `products` is a single code or the joined codes from
// addAllCallback.
void RecommendLayer::openAddToPlaylist(const std::string& initialName, const std::string& products,
                                       const std::string& message, const std::string& title) {
    AddToSongListScene::openFor({initialName, products, message, title},
                                DataManager::GetSingleton()->getSampleBox());
}
