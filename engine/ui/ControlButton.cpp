/*
 * Implements a push button from a title label and a background sprite per state. Touches switch
 * the highlight and send control events, while changes of state, title, colour, background or
 * preferred size run needsLayout. The layout picks the entries for the current state, falls back
 * to those of Normal, and gives all backgrounds one common size. During a touch the highlight also
 * records whether the finger was last inside, which is how entering and leaving are told from
 * plain movement.
 */
#include "engine/ui/ControlButton.h"

#include <algorithm>

#include "engine/scheduler/Actions.h"

namespace engine {
namespace {

constexpr int kZoomActionTag = 0xC0C2;
constexpr float kZoomDuration = 0.05f;
constexpr float kHighlightedZoom = 1.1f;
const char* const kDefaultTitleFont = "Helvetica";
constexpr float kDefaultTitleSize = 12;
// Room kept around a title that is larger than the button.
constexpr float kTitleMarginH = 24;
constexpr float kTitleMarginV = 12;

}  // namespace

ControlButton* ControlButton::create(Label* title, Scale9Sprite* background) {
    return engine::create<ControlButton>(&ControlButton::initWithLabelAndBackgroundSprite, title, background);
}

ControlButton* ControlButton::create(Scale9Sprite* background) {
    return create(Label::create("", kDefaultTitleFont, kDefaultTitleSize), background);
}

bool ControlButton::initWithLabelAndBackgroundSprite(Label* title, Scale9Sprite* background) {
    if (!title || !background || !Control::init()) {
        return false;
    }
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    m_titleLabel = title;
    title->setAnchorPoint(Point(0.5f, 0.5f));
    addChild(title, 1);
    // Stored before the background is set, because that call runs the layout, which writes the
    // stored title and colour back to the label. Without these entries the text would be emptied
    // and the colour turned white.
    m_titles[ControlState::Normal] = title->getString();
    m_titleColors[ControlState::Normal] = title->getColor();
    setBackgroundSpriteForState(background, ControlState::Normal);
    return true;
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* background, ControlState state) {
    auto previous = m_backgrounds.find(state);
    if (previous != m_backgrounds.end()) {
        // The map still holds the sprite here, so it stays alive until it has been removed as a
        // child. With a null background the state is left without an entry and falls back to
        // Normal.
        removeChild(previous->second, true);
        m_backgrounds.erase(previous);
    }
    if (background) {
        background->setAnchorPoint(Point(0.5f, 0.5f));
        // Starts hidden; the layout below shows it only if it is the one for the current state.
        background->setVisible(false);
        addChild(background, 0);
        m_backgrounds[state] = background;
    }
    needsLayout();
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(ControlState state) const {
    const RefPtr<Scale9Sprite>* background = valueForState(m_backgrounds, state);
    return background ? background->get() : nullptr;
}

void ControlButton::setTitleForState(const std::string& title, ControlState state) {
    m_titles[state] = title;
    needsLayout();
}

std::string ControlButton::getTitleForState(ControlState state) const {
    const std::string* title = valueForState(m_titles, state);
    return title ? *title : std::string();
}

void ControlButton::setTitleColorForState(const Color3B& color, ControlState state) {
    m_titleColors[state] = color;
    needsLayout();
}

Color3B ControlButton::getTitleColorForState(ControlState state) const {
    const Color3B* color = valueForState(m_titleColors, state);
    return color ? *color : Color3B::white();
}

void ControlButton::setPreferredSize(const Size& size) {
    m_preferredSize = size;
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    // Ends a zoom still under way so that two scale actions do not compete when the highlight
    // changes quickly.
    stopActionByTag(kZoomActionTag);
    if (m_zoomOnTouchDown) {
        // Anything but a highlighted, enabled and unselected button heads back to 1.0. The scale
        // is absolute, so a different scale set on the button does not survive a touch while
        // zooming is on.
        float scale = highlighted && isEnabled() && !isSelected() ? kHighlightedZoom : 1.0f;
        Action* zoom = ScaleTo::create(kZoomDuration, scale);
        zoom->setTag(kZoomActionTag);
        runAction(zoom);
    }
}

bool ControlButton::onTouchBegan(Touch* touch) {
    if (!canTakeTouches() || !isTouchInside(touch)) {
        return false;
    }
    // The state is set before the event is sent, so a TouchDown handler sees the button already
    // highlighted.
    m_pushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch) {
    // A button that is disabled or selected in mid-touch loses its highlight and sends no drag
    // events.
    if (!isEnabled() || !m_pushed || isSelected()) {
        if (isHighlighted()) {
            setHighlighted(false);
        }
        return;
    }
    bool inside = isTouchInside(touch);
    // A finger sliding out and back sends DragExit on the first move outside, DragOutside on
    // further ones, DragEnter on the first move back inside and DragInside after that. The
    // highlight is switched before the event is sent.
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(ControlEvent::DragEnter);
    } else if (inside) {
        sendActionsForControlEvents(ControlEvent::DragInside);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(ControlEvent::DragExit);
    } else {
        sendActionsForControlEvents(ControlEvent::DragOutside);
    }
}

void ControlButton::onTouchEnded(Touch* touch) {
    // The pressed state is cleared even when the button was disabled during the touch; only the
    // event is then withheld. Sending comes last because a handler may let go of the button, and
    // no member is used afterwards.
    m_pushed = false;
    setHighlighted(false);
    if (!isEnabled()) {
        return;
    }
    sendActionsForControlEvents(isTouchInside(touch) ? ControlEvent::TouchUpInside
                                                     : ControlEvent::TouchUpOutside);
}

void ControlButton::onTouchCancelled(Touch*) {
    m_pushed = false;
    setHighlighted(false);
    // Sent to a disabled button's handlers as well, unlike the events of onTouchEnded.
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

void ControlButton::needsLayout() {
    // Setting sizes below calls back into the layout through the setters of the base.
    if (!m_titleLabel || m_inLayout) {
        return;
    }
    m_inLayout = true;
    ControlState state = getState();
    // The text has to be set before the title is measured below, or the size would be that of the
    // previous state's title.
    m_titleLabel->setString(getTitleForState(state));
    m_titleLabel->setColor(getTitleColorForState(state));

    Scale9Sprite* shown = getBackgroundSpriteForState(state);
    Size size = m_preferredSize;
    // A preferred size counts only when both sides are positive; otherwise the Normal background's
    // original size is used, or zero without one.
    if (size.width <= 0 || size.height <= 0) {
        Scale9Sprite* normal = getBackgroundSpriteForState(ControlState::Normal);
        size = normal ? normal->getOriginalSize() : Size();
    }
    if (!m_titleLabel->getString().empty()) {
        const Size& title = m_titleLabel->getContentSize();
        // A title 100 wide needs 100 + 2 * 24 = 148, so a width of 120 grows to 148 and a width of
        // 200 stays. An empty title adds no margin.
        size.width = std::max(size.width, title.width + 2 * kTitleMarginH);
        size.height = std::max(size.height, title.height + 2 * kTitleMarginV);
    }
    setContentSize(size);
    Point middle(size.width / 2, size.height / 2);
    m_titleLabel->setPosition(middle);
    // Hidden backgrounds are sized too. When the state has no background of its own, the Normal
    // one matches and is shown.
    for (auto& [backgroundState, background] : m_backgrounds) {
        background->setPreferredSize(size);
        background->setPosition(middle);
        background->setVisible(background.get() == shown);
    }
    m_shownBackground = shown;
    m_inLayout = false;
}

// With entries for Normal and Disabled only, Highlighted gets the Normal one. The result points
// into the map, so it must not be used after that entry is erased; it is null when neither entry
// exists.
template <class Value>
const Value* ControlButton::valueForState(const std::map<ControlState, Value>& values, ControlState state) {
    auto found = values.find(state);
    if (found == values.end()) {
        found = values.find(ControlState::Normal);
    }
    return found == values.end() ? nullptr : &found->second;
}

}  // namespace engine
