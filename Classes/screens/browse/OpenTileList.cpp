/*
 * Builds a table of rows inside a holder node and slides that holder between a resting place off
 * to the right and its shown place. build() comes first, since the other methods that move the
 * holder or reload the table use what it stores. The row helpers give a data source a blank cell,
 * a numbered name and a dividing line.
 */
#include "screens/browse/OpenTileList.h"

#include <cstdio>

#include "engine/scheduler/Actions.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "screens/tiles/TileStyle.h"

namespace {

const engine::Point kShown(426, 190);
const engine::Point kHidden(854, 190);
const engine::Size kTableSize(380, 500);
constexpr int kNameSize = 28;

}  // namespace

OpenTileList::OpenTileList() = default;
OpenTileList::~OpenTileList() = default;

void OpenTileList::build(engine::Node* holder, engine::TableViewDataSource* rows) {
    m_holder = holder;
    // Makes the position mean the holder's bottom centre, which kShown and kHidden are measured
    // for.
    m_holder->ignoreAnchorPointForPosition(false);
    m_holder->setAnchorPoint(engine::Point(0.5f, 0));
    m_holder->setPosition(kHidden);
    m_table = engine::TableView::create(rows, kTableSize);
    m_table->setDirection(engine::ScrollViewDirection::Vertical);
    m_table->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_table->setPosition(40, 0);
    m_holder->addChild(m_table.get());
}

void OpenTileList::reloadFromTop() {
    m_table->reloadData();
    // Set after the reload because the minimum offset depends on the height of the new rows.
    m_table->setContentOffset(m_table->minContainerOffset());
}

void OpenTileList::slideIn() {
    m_holder->runAction(engine::MoveTo::create(kSlideSeconds, kShown));
}

void OpenTileList::slideOut() {
    m_holder->runAction(engine::MoveTo::create(kSlideSeconds, kHidden));
}

void OpenTileList::hideNow() {
    // A slide still running would otherwise move the holder away from kHidden again.
    m_holder->stopAllActions();
    m_holder->setPosition(kHidden);
}

engine::TableViewCell* OpenTileList::emptyRow(engine::TableView* table) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        // A reused cell still carries the children of its former row.
        cell->removeAllChildren();
        return cell;
    }
    return engine::TableViewCell::create();
}

engine::Label* OpenTileList::numberedName(unsigned idx, const std::string& name, float nameWidth,
                                          float labelWidth) {
    char number[16];
    // Row 0 reads "1."; only the name is shortened, so the number stays whole.
    std::snprintf(number, sizeof number, "%u.", idx + 1);
    return TileStyle::makeLabel(number + TileStyle::shortened(name, nameWidth, kNameSize), labelWidth,
                                kNameSize, kNameSize, 0, TileStyle::kText);
}

void OpenTileList::underline(engine::TableViewCell* row) {
    if (engine::Sprite* line = engine::Sprite::create("line02.png")) {
        line->setAnchorPoint(engine::Point(0, 0));
        row->addChild(line);
    }
}
