/*
 * Lays out a row of nodes around a focus that may lie between two items during a drag. The state
 * is a whole focus index plus a drag shift counted in items; layoutItems turns their sum into
 * position, scale and drawing order. Moving a finger changes only the shift. Lifting it rounds the
 * sum to a new focus, clears the shift and tells the data source if the focus changed.
 */
#include "framework/widgets/FTinyCoverFlow.h"

#include <algorithm>
#include <cmath>

namespace {

// The focused item and one neighbour on either side share the width.
constexpr float kItemsAcross = 3;
// Each step away from the focus makes an item this much smaller, down to kSmallestScale.
constexpr float kScaleStep = 0.25f;
// Reached two steps from the focus: 1 - 0.25 * 2 = 0.5.
constexpr float kSmallestScale = 0.5f;

}  // namespace

FTinyCoverFlow* FTinyCoverFlow::create(const engine::Size& size,
                                       FTinyCoverFlowDataSourceDelegate* dataSourceDelegate) {
    return engine::create<FTinyCoverFlow>(&FTinyCoverFlow::initWithSize, size, dataSourceDelegate);
}

bool FTinyCoverFlow::initWithSize(const engine::Size& size,
                                  FTinyCoverFlowDataSourceDelegate* dataSourceDelegate) {
    if (!engine::Layer::init()) {
        return false;
    }
    ignoreAnchorPointForPosition(false);
    setContentSize(size);
    // The source and the size must be in place before reloadData, which asks the one and lays out
    // by the other.
    m_dataSourceDelegate = dataSourceDelegate;
    setTouchEnabled(true);
    reloadData();
    return true;
}

void FTinyCoverFlow::reloadData() {
    for (const auto& item : m_items) {
        removeChild(item, true);
    }
    m_items.clear();
    unsigned count = m_dataSourceDelegate ? m_dataSourceDelegate->coverFlowItemCount(this) : 0;
    for (unsigned idx = 0; idx < count; ++idx) {
        engine::Node* item = m_dataSourceDelegate->coverFlowItemAtIndex(this, idx);
        if (!item) {
            continue;
        }
        m_items.emplace_back(item);
        addChild(item);
    }
    // The empty row is handled apart because size() - 1 would wrap round to a huge unsigned
    // number.
    m_focusIndex = m_items.empty() ? 0 : std::min<unsigned>(m_focusIndex, m_items.size() - 1);
    m_dragShift = 0;
    layoutItems(0);
}

void FTinyCoverFlow::setFocusIndex(unsigned idx) {
    m_focusIndex = m_items.empty() ? 0 : std::min<unsigned>(idx, m_items.size() - 1);
    layoutItems(m_dragShift);
}

bool FTinyCoverFlow::clippingRect(engine::Rect& rect) const {
    rect = engine::Rect(engine::Point(), getContentSize());
    return true;
}

float FTinyCoverFlow::itemSpacing() const {
    return getContentSize().width / kItemsAcross;
}

void FTinyCoverFlow::layoutItems(float shift) {
    const engine::Size& size = getContentSize();
    float focus = static_cast<float>(m_focusIndex) + shift;
    for (unsigned idx = 0; idx < m_items.size(); ++idx) {
        engine::Node* item = m_items[idx].get();
        // With width 300, focus index 2 and shift 0.5, item 3 is 0.5 away: x = 150 + 0.5 * 100 =
        // 200, scale 0.875 and order -50.
        float away = static_cast<float>(idx) - focus;
        item->setPosition(size.width / 2 + away * itemSpacing(), size.height / 2);
        item->setScale(std::max(kSmallestScale, 1 - kScaleStep * std::fabs(away)));
        // Nearer the focus is drawn above.
        reorderChild(item, -static_cast<int>(std::lround(std::fabs(away) * 100)));
    }
}

bool FTinyCoverFlow::onTouchBegan(engine::Touch* touch) {
    if (m_items.empty() || !isVisible()) {
        return false;
    }
    engine::Rect box(engine::Point(), getContentSize());
    return box.containsPoint(convertToNodeSpace(touch->getLocation()));
}

void FTinyCoverFlow::onTouchMoved(engine::Touch* touch) {
    if (m_items.empty()) {
        return;
    }
    float dragged =
        convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(touch->getStartLocation()).x;
    // Dragging left brings later items to the middle; the row stops half an item past its ends.
    float lowest = -0.5f - static_cast<float>(m_focusIndex);
    // With 4 items and focus index 1 the shift may run from -1.5 to 2.5, which keeps the sum
    // between -0.5 and 3.5.
    float highest = static_cast<float>(m_items.size() - 1 - m_focusIndex) + 0.5f;
    m_dragShift = std::clamp(-dragged / itemSpacing(), lowest, highest);
    layoutItems(m_dragShift);
}

void FTinyCoverFlow::onTouchEnded(engine::Touch*) {
    if (m_items.empty()) {
        m_dragShift = 0;
        return;
    }
    long target = std::lround(static_cast<float>(m_focusIndex) + m_dragShift);
    // The clamp matters at the ends: a sum of -0.5 rounds to -1 and, with 4 items, 3.5 rounds to
    // 4.
    unsigned focus = static_cast<unsigned>(std::clamp(target, 0L, static_cast<long>(m_items.size()) - 1));
    bool changed = focus != m_focusIndex;
    // Cleared before setFocusIndex, which lays the row out with whatever shift is left.
    m_dragShift = 0;
    setFocusIndex(focus);
    if (changed && m_dataSourceDelegate) {
        m_dataSourceDelegate->coverFlowDidFocus(this, focus);
    }
}

void FTinyCoverFlow::onTouchCancelled(engine::Touch*) {
    // A cancelled drag puts the row back on the current focus index, and the data source hears
    // nothing.
    m_dragShift = 0;
    layoutItems(0);
}
