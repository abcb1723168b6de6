/*
 * Runs a scrolling wall of tiles in three columns, slides it aside for a page of categories, and
 * keeps what a wall screen needs back after leaving the stage. The columns share one container, so
 * after build each change of the tile count takes a reset and then a finish, which sizes and
 * rewinds the scroll view. Opening a tile scrolls to it, moves the columns aside and fades a frame
 * in; separate calls reverse these steps, and settle drops them all at once. The pages are driven
 * by a toggle that also carries the lock against a second slide.
 */
#include "screens/browse/TileWall.h"

#include <cmath>

#include "engine/scene/LayerColor.h"
#include "engine/scheduler/Actions.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/Sprite.h"
#include "framework/FUtils.h"
#include "framework/widgets/myScrollView.h"
#include "screens/tiles/AlbumButton.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/TileStyle.h"
#include "screens/tiles/WallColumn.h"

namespace {

// The resting places of the columns, used when they are built, moved back and settled, so that all
// three agree.
constexpr float kColumnX[TileWall::kColumns] = {0, 180, 395};
constexpr float kWallWidth = 640;
const engine::Size kViewSize(kWallWidth, 680);
const engine::Size kLargeFrame(226, 257);
const engine::Size kSmallFrame(132, 150);
constexpr float kColumnMove = 0.5f;
constexpr float kFrameFade = 0.15f;
constexpr float kScrollSecondsPerUnit = 0.001f;

constexpr float kPageMove = 0.25f;
constexpr float kPageDistance = 550;
// No slide may start while an action with this tag is on the toggle.
constexpr int kPageMarkerTag = 123;  // the delay on the toggle while the pages slide
// The dark theme's colours: the selected category in the accent, the others as secondary text.
const engine::Color3B kAccent(0xFF, 0x5A, 0x6E);

}  // namespace

// ---- wall ------------------------------------------------------------------------------------

TileWall::TileWall() = default;
TileWall::~TileWall() = default;

// The columns start without tiles and the container without height; the wall can be scrolled only
// after reset and finish.
void TileWall::build(engine::Node* holder, engine::Node* const (&frames)[kColumns]) {
    m_columns[0] = engine::create<LeftView>(&LeftView::initWithCount, 0);
    m_columns[1] = engine::create<MiddleView>(&MiddleView::initWithCount, 0);
    m_columns[2] = engine::create<RightView>(&RightView::initWithCount, 0);
    m_container = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), kWallWidth, 0);
    for (int c = 0; c < kColumns; ++c) {
        m_columns[c]->setPosition(kColumnX[c], 0);
        m_container->addChild(m_columns[c].get());
    }
    m_view = myScrollView::create();
    m_view->setViewSize(kViewSize);
    m_view->setContainer(m_container.get());
    m_view->setDirection(engine::ScrollViewDirection::Vertical);
    holder->addChild(m_view.get(), 2);

    for (int f = 0; f < kColumns; ++f) {
        m_frames[f] = frames[f];
        // Hidden through opacity, not visibility, because showFrame and hideFrame work by fading.
        m_frames[f]->setOpacity(0);
    }
    // The first frame fits the large tiles and the other two the small ones; frameFor makes the
    // same division.
    m_frames[0]->setContentSize(TileStyle::scaled(kLargeFrame.width, kLargeFrame.height));
    m_frames[1]->setContentSize(TileStyle::scaled(kSmallFrame.width, kSmallFrame.height));
    m_frames[2]->setContentSize(TileStyle::scaled(kSmallFrame.width, kSmallFrame.height));
}

// Each column is given the count of the whole wall, not a share of it. The scroll view keeps its
// old size until finish is called.
void TileWall::reset(int tileCount) {
    for (const auto& column : m_columns) {
        column->reset(tileCount);
    }
}

void TileWall::finish() {
    if (DataManager::GetSingleton()->getDownloadQueueSize() > 0) {
        DownloadPic::pumpDownloadQueue();
    }
    // The first column's height stands for the whole wall, so it has to be up to date here, that
    // is, after reset.
    m_container->setContentSize(engine::Size(kWallWidth, m_columns[0]->getContentSize().height));
    m_view->setContentSize(m_container->getContentSize());
    // The smallest offset shows the top of the wall. It depends on the content size and is
    // therefore set last.
    m_view->setContentOffset(m_view->minContainerOffset());
}

// Puts the wall at rest without animation, from any stage of opening or closing a tile.
void TileWall::settle() {
    m_view->setTouchEnabled(true);
    m_view->setDragable(true);
    for (engine::Node* frame : m_frames) {
        // Stopped before the value is set, otherwise a running fade would overwrite it in the next
        // frame. The same holds for the columns below.
        frame->stopAllActions();
        frame->setOpacity(0);
    }
    for (int c = 0; c < kColumns; ++c) {
        m_columns[c]->stopAllActions();
        m_columns[c]->setPosition(kColumnX[c], 0);
    }
}

float TileWall::scrollDurationTo(const AlbumButton* tile, float fromOffsetY) const {
    const float tileDistance = tile->getPositionY() - m_view->getViewSize().height;
    // scrollToTile aims at minus tileDistance, so this sum is the way to go. A tile at 1500 in the
    // view of 680 has the target -820; from -300 that is 520 units, or 0.52 seconds.
    return std::fabs(tileDistance + fromOffsetY) * kScrollSecondsPerUnit;
}

void TileWall::scrollToTile(const AlbumButton* tile, float duration) {
    const float tileDistance = tile->getPositionY() - m_view->getViewSize().height;
    // Brings the tile's position level with the top of the view: 1500 - 820 = 680.
    m_view->setContentOffsetInDuration(engine::Point(0, -tileDistance), duration);
    // Keeps the user from dragging the wall away from the open tile. scrollBack or settle must
    // follow to allow scrolling again.
    m_view->setTouchEnabled(false);
    m_view->setDragable(false);
}

void TileWall::scrollBack(float offsetY, float duration) {
    m_view->setContentOffsetInDuration(engine::Point(0, offsetY), duration);
    m_view->setTouchEnabled(true);
    m_view->setDragable(true);
}

void TileWall::moveColumnsAside(const ColumnPlaces& places) {
    for (int c = 0; c < kColumns; ++c) {
        // The targets are absolute, so the columns arrive at `places` wherever they start from.
        m_columns[c]->runAction(engine::MoveTo::create(kColumnMove, engine::Point(places[c], 0)));
    }
}

void TileWall::moveColumnsBack() {
    moveColumnsAside(kColumnX);
}

// Position 2 takes the second frame and 3 to 5 the third; all other positions, such as 0, 1 or 6,
// take the first.
engine::Node* TileWall::frameFor(int position) const {
    if (position == 2) {
        return m_frames[1];
    }
    return position >= 3 && position <= 5 ? m_frames[2] : m_frames[0];
}

// `space` is the node in whose coordinates the frame is placed. The tile is measured once, so this
// belongs after the wall has stopped moving; the frame does not follow it.
void TileWall::showFrame(engine::Node* frame, AlbumButton* tile, engine::Node* space) {
    // The frame goes round the tile's picture where the tile now stands.
    engine::MenuItem* picture = tile->getTileItem();
    const engine::Size& pictureSize = picture->getContentSize();
    const engine::Point centre = space->convertToNodeSpace(
        picture->convertToWorldSpace(engine::Point(pictureSize.width / 2, pictureSize.height / 2)));
    const engine::Size& frameSize = frame->getContentSize();
    // The margin at the sides is used at the top as well, and what is left of the frame lies under
    // the picture. A frame of 226 by 257 round a picture of 200 by 200 has 13 on three sides and
    // 44 below.
    const float margin = (frameSize.width - pictureSize.width) / 2;
    const engine::Point lowerLeft(centre.x - frameSize.width / 2,
                                  centre.y + pictureSize.height / 2 + margin - frameSize.height);
    // The corner is turned into a position by adding the anchor, so the frame may have any anchor
    // point.
    frame->setPosition(lowerLeft.x + frame->getAnchorPointInPoints().x,
                       lowerLeft.y + frame->getAnchorPointInPoints().y);
    frame->runAction(engine::FadeTo::create(kFrameFade, 255));
}

void TileWall::hideFrame(engine::Node* frame) {
    frame->runAction(engine::FadeTo::create(kFrameFade, 0));
}

// ---- pages -----------------------------------------------------------------------------------

WallPages::WallPages() = default;
WallPages::~WallPages() = default;

void WallPages::build(engine::Node* screen, engine::Node* categoryHolder,
                      const std::vector<const char*>& categories, engine::Handler<engine::Ref*> onPage,
                      engine::Handler<engine::Ref*> onCategory) {
    const engine::Point adjust = TileStyle::adjust();
    auto pageItem = [&adjust](const char* picture) {
        engine::Node* box = engine::Node::create();
        box->setContentSize(engine::Size(70, 70));
        if (engine::Sprite* arrow = engine::Sprite::create(picture)) {
            arrow->setScaleX(adjust.x);
            arrow->setScaleY(adjust.y);
            arrow->setPosition(35, 35);
            box->addChild(arrow);
        }
        engine::MenuItem* item =
            engine::MenuItemSprite::create(box, nullptr, engine::Handler<engine::Ref*>());
        item->setContentSize(engine::Size(70, 70));
        return item;
    };
    m_toggle =
        engine::MenuItemToggle::create({pageItem("btn-arrow01.png"), pageItem("btn-arrow02.png")}, onPage);
    m_toggle->setPosition(53, 927);
    engine::Menu* toggleMenu = engine::Menu::createWithItems({m_toggle.get()});
    toggleMenu->setPosition(0, 0);
    screen->addChild(toggleMenu);

    m_menu = engine::Menu::create();
    m_menu->setTag(1);
    for (const char* name : categories) {
        // The tag is the category's place in m_labels, which is what colour compares with.
        const int tag = static_cast<int>(m_labels.size());
        engine::Label* label = engine::Label::create(FUtils::String::AnsiToUtf8(name), TileStyle::kFont, 60);
        label->setScaleY(adjust.y);
        label->setAnchorPoint(engine::Point(0, 0));
        label->setPosition(10, 10);
        engine::Node* box = engine::Node::create();
        box->setContentSize(engine::Size(440, label->getContentSize().height * adjust.y + 20));
        box->addChild(label);
        if (engine::Sprite* line = engine::Sprite::create("line01.png")) {
            line->setAnchorPoint(engine::Point(0, 0));
            box->addChild(line);
        }
        engine::MenuItem* item = engine::MenuItemSprite::create(box, nullptr, onCategory);
        item->setContentSize(box->getContentSize());
        item->setAnchorPoint(engine::Point(0, 0));
        item->setTag(tag);
        m_menu->addChild(item);
        m_labels.push_back(label);
    }
    m_menu->alignItemsVertically(5);
    m_menu->setPosition(50, 280);
    categoryHolder->addChild(m_menu.get());
}

// A tag that belongs to no category, such as -1, leaves all of them in the secondary colour.
void WallPages::colour(int selectedTag) {
    for (size_t tag = 0; tag < m_labels.size(); ++tag) {
        m_labels[tag]->setColor(static_cast<int>(tag) == selectedTag ? kAccent : TileStyle::kSecondaryText);
    }
}

// Expects the toggle to have changed its index already, as it does on a press: 1 means that the
// categories are to come in, 0 that the wall returns.
void WallPages::switchPage(engine::Node* wallHolder, engine::Node* categoryHolder) {
    if (m_toggle->getActionByTag(kPageMarkerTag)) {
        // A press during a slide is undone by flipping the index back, so the arrow keeps matching
        // the page that is arriving.
        m_toggle->setSelectedIndex(1 - m_toggle->getSelectedIndex());
        return;
    }
    // Both holders move by the same distance and so stay side by side: 550 to the right for the
    // categories, 550 back for the wall.
    const float dx = m_toggle->getSelectedIndex() == 1 ? kPageDistance : -kPageDistance;
    wallHolder->runAction(engine::MoveBy::create(kPageMove, engine::Point(dx, 0)));
    categoryHolder->runAction(engine::MoveBy::create(kPageMove, engine::Point(dx, 0)));
    // The delay has no effect of its own. It lasts exactly as long as the slide, and its tag is
    // the lock tested above.
    m_toggle->runAction(engine::DelayTime::create(kPageMove))->setTag(kPageMarkerTag);
}

// Works by pressing the toggle in code, so its index and the page handler run as for a real press.
// On the wall page already, nothing happens.
void WallPages::showWallPage() {
    if (m_toggle->getSelectedIndex() == 1) {
        m_toggle->selected();
        m_toggle->activate();
    }
}

// ---- stage -----------------------------------------------------------------------------------

WallStage::WallStage() = default;
WallStage::~WallStage() = default;

// To be called while the tile's action is still running, since it is found by its tag on the tile.
// Without an open tile there is nothing to remember.
void WallStage::leave(AlbumButton* openingTile, int tileActionTag) {
    DataManager* session = DataManager::GetSingleton();
    m_tileAction = openingTile ? openingTile->getActionByTag(tileActionTag) : nullptr;
    session->pauseDownloadQueue();
    // Copied before the queue is cleared, while the pause keeps it from moving on in between.
    session->CopyDownloadQueue(m_downloads);
    session->clearDownloadQueue();
}

void WallStage::resumeTile(AlbumButton* openingTile) {
    if (m_tileAction && openingTile) {
        openingTile->runAction(m_tileAction.get());
    }
    // Forgotten even when there is no tile to run it on, so a later call cannot start an old
    // action.
    m_tileAction = nullptr;
}

void WallStage::restoreDownloads() {
    // An empty copy leaves the session's queue as it is. The copy is emptied after use, so a
    // second call does not put the same downloads back.
    if (!m_downloads.empty()) {
        DataManager::GetSingleton()->setDownloadQueue(m_downloads);
        m_downloads.clear();
    }
}
