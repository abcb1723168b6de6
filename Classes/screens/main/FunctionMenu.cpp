/*
 * Runs a horizontal strip of menu entries that slides in from the left and switches the main
 * content. A tap reaches tableCellTouched, which moves the selection and then opens the settings,
 * shows the content in the main scene, or leaves the full player and shows it there. The type set
 * by setType decides between the last two and picks the control button and sign-in box used. Cells
 * are redrawn from m_selectedIndex and m_labelsShown, so those change first and the table is
 * refreshed afterwards.
 */
#include "screens/main/FunctionMenu.h"

#include "engine/base/StringFormat.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Actions.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Sprite.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

namespace {

// Five cells of 90 fit in the 450 width; the remaining entries are reached by scrolling.
const engine::Size kStripSize(450, 115);
const engine::Size kCellSize(90, 115);
const engine::Point kPicturePosition(45, 65);
const engine::Point kNamePosition(45, 12.5f);
constexpr float kNameFontSize = 24;
// isOpen wants an x of 0 or more, so the slide distance has to cover at least these 720 units.
constexpr float kClosedX = -720;
constexpr int kTableTouchPriority = -127;
constexpr int kStripTouchPriority = -131;
// Entry names in the art direction's colours: the accent marks the selected entry.
const engine::Color3B kNameColor(0xF2, 0xF4, 0xF8);
const engine::Color3B kSelectedNameColor(0xFF, 0x5A, 0x6E);
constexpr int kCellPictureTag = 1;
constexpr int kCellNameTag = 2;

// The order matters: an entry's position here is also its picture number, its content index and
// the value compared with kFavoriteEntry and kSettingsEntry.
const char* const kEntryNames[FunctionMenu::kEntryCount] = {
    Texts::kMenuNewAlbums, Texts::kMenuCharts,   Texts::kMenuEvents,   Texts::kMenuRecommend,
    Texts::kMenuVideo,     Texts::kMenuFavorite, Texts::kMenuSettings,
};

}  // namespace

bool FunctionMenu::init() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 0), kStripSize.width, kStripSize.height)) {
        return false;
    }
    // Converted once here, so drawing a cell only has to copy a finished UTF-8 string.
    for (int i = 0; i < kEntryCount; ++i) {
        m_entryNames[i] = FUtils::String::AnsiToUtf8(kEntryNames[i]);
    }
    m_tableView =
        engine::create<engine::TableView>(&engine::TableView::initWithViewSize, kStripSize, nullptr);
    if (!m_tableView) {
        return false;
    }
    // The table takes its cell count, sizes and cells from this object, so it is set before
    // reloadData.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setDirection(engine::ScrollViewDirection::Horizontal);
    m_tableView->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_tableView->setPosition(kClosedX, 0);
    addChild(m_tableView.get());
    m_tableView->reloadData();
    m_tableView->setContentOffset(m_tableView->maxContainerOffset(), false);
    m_tableView->setTouchPriority(kTableTouchPriority);
    // Set before touches are enabled, because registerWithTouchDispatcher reads the priority when
    // it registers.
    setTouchPriority(kStripTouchPriority);
    setTouchEnabled(true);
    return true;
}

void FunctionMenu::registerWithTouchDispatcher() {
    // Sees every touch without taking it from the content under the strip.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               false);
}

bool FunctionMenu::clippingRect(engine::Rect& rect) const {
    rect = engine::Rect(0, 0, getContentSize().width, getContentSize().height);
    return true;
}

void FunctionMenu::onEnter() {
    engine::LayerColor::onEnter();
    // The content may have changed while the strip was off the stage, for example from the full
    // player, so the selection is read again.
    if (m_type == kInMainScene) {
        changeState();
    }
    // Back on the stage, the settings entry may open its page again.
    m_settingsOpening = false;
}

// The move is relative, so a second call during or after a slide would push the strip further;
// isOpen and actionStillRunning let a caller check first. The names appear only once the slide has
// ended, through the callback at the end of the sequence.
void FunctionMenu::showUp() {
    const engine::Point slide(kSlideDistance, 0);
    m_tableView->runAction(engine::Sequence::create(engine::MoveBy::create(kSlideSeconds, slide),
                                                    engine::CallFuncN::create(engine::Handler<engine::Node*>(
                                                        this, &FunctionMenu::menuWordShowCallback))));
    // Moved by the same distance in the same time, so the node stays beside the strip.
    if (engine::Node* pushNode = m_pushNode.get()) {
        pushNode->runAction(engine::MoveBy::create(kSlideSeconds, slide));
    }
}

void FunctionMenu::hide() {
    // The names go before the slide starts, the reverse of showUp. The callback ignores its
    // argument, so null is fine.
    menuWordHideCallback(nullptr);
    const engine::Point slide(-kSlideDistance, 0);
    m_tableView->runAction(engine::MoveBy::create(kSlideSeconds, slide));
    if (engine::Node* pushNode = m_pushNode.get()) {
        pushNode->runAction(engine::MoveBy::create(kSlideSeconds, slide));
    }
}

// Judged by position alone: the strip counts as closed until a slide in reaches 0, and again as
// soon as a slide out begins to move it.
bool FunctionMenu::isOpen() const {
    return m_tableView->getPosition().x >= 0;
}

bool FunctionMenu::actionStillRunning() const {
    return m_tableView->getNumberOfRunningActions() > 0;
}

void FunctionMenu::setType(int type) {
    m_type = type;
    if (type == kInFullPlayer) {
        // No entry matches -1, so in the full player a tap on any entry counts as a new choice.
        // Nothing is redrawn here; the next reload shows the change.
        m_selectedIndex = -1;
    }
}

void FunctionMenu::setLastID(int index) {
    m_selectedIndex = index;
    m_tableView->reloadData();
}

void FunctionMenu::changeState() {
    // Content numbers double as entry indices. One outside the entries' range leaves every entry
    // unselected, as redrawCell ignores it.
    select(DataManager::GetSingleton()->getNowContent());
}

// Lets code choose an entry as if it had been tapped. An index out of range, or one for which the
// table has no cell, does nothing.
void FunctionMenu::tableCellTouched(int index) {
    if (index >= 0 && index < kEntryCount) {
        if (engine::TableViewCell* cell = m_tableView->cellAtIndex(static_cast<unsigned>(index))) {
            tableCellTouched(m_tableView.get(), cell);
        }
    }
}

void FunctionMenu::menuWordShowCallback(engine::Node*) {
    m_labelsShown = true;
    // A full reload, since the names change on all cells and not just on the selected one.
    m_tableView->reloadData();
}

void FunctionMenu::menuWordHideCallback(engine::Node*) {
    m_labelsShown = false;
    m_tableView->reloadData();
}

engine::Size FunctionMenu::cellSizeForTable(engine::TableView*) {
    return kCellSize;
}

unsigned FunctionMenu::numberOfCellsInTableView(engine::TableView*) {
    return kEntryCount;
}

engine::TableViewCell* FunctionMenu::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = engine::TableViewCell::create();
    }
    fillCell(cell, idx);
    return cell;
}

// New and reused cells are drawn alike: the picture of the entry's state, scaled for the
// device, and the name while the strip is open.
void FunctionMenu::fillCell(engine::TableViewCell* cell, unsigned idx) const {
    // A reused cell carries the picture and name of another entry or state.
    cell->removeAllChildren();
    cell->setContentSize(kCellSize);  // the touch test uses the cell's box
    const bool selected = static_cast<int>(idx) == m_selectedIndex;
    // Files are numbered from 1, with "b" for the selected state: index 0 selected gives
    // menu01b.png, index 6 unselected gives menu07a.png. The fixed 0 suits single digits only.
    const std::string picture =
        engine::formatString("menu0%d%s.png", static_cast<int>(idx) + 1, selected ? "b" : "a");
    if (engine::Sprite* sprite = engine::Sprite::create(picture)) {
        const engine::Point adjust = UserInfo::GetSingleton()->adjustSize();
        sprite->setScaleX(adjust.x);
        sprite->setScaleY(adjust.y);
        sprite->setPosition(kPicturePosition);
        cell->addChild(sprite, 0, kCellPictureTag);
    }
    if (m_labelsShown) {
        engine::Label* name = engine::Label::create(m_entryNames[idx], "Helvetica", kNameFontSize);
        name->setColor(selected ? kSelectedNameColor : kNameColor);
        name->setPosition(kNamePosition);
        cell->addChild(name, 0, kCellNameTag);
    }
}

void FunctionMenu::redrawCell(int index) {
    // A cell that is not laid out needs no update: it is drawn from the current selection when it
    // scrolls in.
    if (index >= 0 && index < kEntryCount && m_tableView->cellAtIndex(static_cast<unsigned>(index))) {
        m_tableView->updateCellAtIndex(static_cast<unsigned>(index));
    }
}

void FunctionMenu::select(int index) {
    const int old = m_selectedIndex;
    // Changed before the redraws, so the old cell loses its mark and the new one gains it.
    m_selectedIndex = index;
    redrawCell(old);
    redrawCell(index);
}

void FunctionMenu::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    const int index = static_cast<int>(cell->getIdx());
    DataManager* session = DataManager::GetSingleton();
    // Favourites need a signed-in user. The tap ends here with the sign-in box, and the selection
    // stays as it was.
    if (index == kFavoriteEntry && session->getAnonymous()) {
        CustomPopUpBox* signInBox =
            m_type == kInMainScene ? session->getSampleBox() : session->getBigSampleBox();
        if (signInBox) {
            signInBox->setVisible(true);
        }
        return;
    }
    // Ends a scroll of the strip that is still coasting.
    engine::Node* container = m_tableView->getContainer();
    container->stopAllActions();
    container->unscheduleAllSelectors();
    // Tapping the current entry only stops the scroll; the content is not shown again.
    if (index == m_selectedIndex) {
        return;
    }
    select(index);
    if (index == kSettingsEntry) {
        // Keeps the settings from being opened twice before onEnter clears the flag.
        if (!m_settingsOpening) {
            m_settingsOpening = true;
            session->setMaxPlayerCleanup(false);
            if (m_openSettings) {
                m_openSettings(0);
            }
        }
        return;
    }
    if (m_type == kInMainScene) {
        // Recorded before the content is shown; the full player branch below adds no state.
        session->pushStateStack(index);
        session->showMainContent(ContentLayerFromIndex(index));
        pressControlButton();
    } else {
        // The full player goes; the main scene's own menu picks the new content up when it
        // enters the stage again.
        engine::Director::getInstance()->popScene();
        session->showMainContent(ContentLayerFromIndex(index));
    }
}

engine::MenuItem* FunctionMenu::controlButton() const {
    DataManager* session = DataManager::GetSingleton();
    return m_type == kInMainScene ? session->getMinControlButton() : session->getMaxControlButton();
}

void FunctionMenu::pressControlButton() {
    if (engine::MenuItem* button = controlButton()) {
        // Holds a reference so the button lives until activate returns, even if its handler lets
        // go of it.
        engine::RefPtr<engine::MenuItem> keep(button);
        button->selected();
        button->activate();
    }
}

bool FunctionMenu::onTouchBegan(engine::Touch* touch) {
    const engine::Point local = convertToNodeSpace(touch->getLocation());
    // A touch above the open strip acts as a press on the control button. With the strip at y 0
    // and height 115, a touch at y 200 presses it and one at y 80 does not. Only the height is
    // compared, so touches beside the strip do not count.
    if (isOpen() && local.y > getPosition().y + getContentSize().height) {
        pressControlButton();
    }
    return true;
}
