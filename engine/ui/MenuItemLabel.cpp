/*
 * Wraps a label as a menu item: the label is a child at the item's lower-left corner, and the item
 * copies its content size. Selection animates the item's scale through one tagged action, and
 * selected() records the scale that unselected() and activate() go back to.
 */
#include "engine/ui/MenuItemLabel.h"

#include "engine/scheduler/Actions.h"

namespace engine {
namespace {

constexpr int kZoomActionTag = 0xC0C1;
constexpr float kZoomDuration = 0.1f;
constexpr float kSelectedZoom = 1.2f;

}  // namespace

MenuItemLabel* MenuItemLabel::create(Label* label, const Handler<Ref*>& handler) {
    return engine::create<MenuItemLabel>(&MenuItemLabel::initWithLabel, label, handler);
}

bool MenuItemLabel::initWithLabel(Label* label, const Handler<Ref*>& handler) {
    if (!label) {
        return false;
    }
    setHandler(handler);
    setCascadeOpacityEnabled(true);
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Label* label) {
    if (m_label) {
        removeChild(m_label, true);
    }
    m_label = label;
    if (label) {
        label->setAnchorPoint(Point(0, 0));
        label->setPosition(Point(0, 0));
        addChild(label);
        setContentSize(label->getContentSize());
    }
}

void MenuItemLabel::setString(const std::string& text) {
    m_label->setString(text);
    setContentSize(m_label->getContentSize());
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    m_disabledColor = color;
    if (!isEnabled()) {
        m_label->setColor(color);
    }
}

void MenuItemLabel::activate() {
    if (!isEnabled()) {
        return;
    }
    // The zoom is cut off and the resting scale set at once, so the handler runs with the item at
    // its normal size, not in mid-zoom.
    stopActionByTag(kZoomActionTag);
    setScale(m_restingScale);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!isEnabled()) {
        return;
    }
    MenuItem::selected();
    // While a zoom runs, the scale is an in-between value such as 1.1; taking that as the resting
    // scale would make the item grow with quick reselections.
    if (!getActionByTag(kZoomActionTag)) {
        m_restingScale = getScale();
    }
    zoomTo(m_restingScale * kSelectedZoom);
}

void MenuItemLabel::unselected() {
    if (!isEnabled()) {
        return;
    }
    MenuItem::unselected();
    zoomTo(m_restingScale);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Without this return, disabling twice would save the disabled colour as the enabled one.
    if (enabled == isEnabled()) {
        return;
    }
    if (enabled) {
        m_label->setColor(m_enabledColor);
    } else {
        m_enabledColor = m_label->getColor();
        m_label->setColor(m_disabledColor);
    }
    MenuItem::setEnabled(enabled);
}

void MenuItemLabel::zoomTo(float scale) {
    stopActionByTag(kZoomActionTag);
    Action* zoom = ScaleTo::create(kZoomDuration, scale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

}  // namespace engine
