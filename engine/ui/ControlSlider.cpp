/*
 * Turns touches on a track into a number and shows that number as a thumb position and a bar
 * length. A touch passes through valueForLocation to setValue, which clamps it, moves the sprites
 * through needsLayout and then tells the listeners. The setters of the two limits end in setValue
 * as well. The selected flag marks a drag in progress: a touch that begins on the slider sets it
 * and endTracking drops it.
 */
#include "engine/ui/ControlSlider.h"

#include <algorithm>

namespace engine {
namespace {

const Color3B kTrackedThumbColor(166, 166, 166);
constexpr uint8_t kDisabledThumbOpacity = 128;

}  // namespace

ControlSlider* ControlSlider::create(const std::string& backgroundFile, const std::string& progressFile,
                                     const std::string& thumbFile) {
    return create(Sprite::create(backgroundFile), Sprite::create(progressFile), Sprite::create(thumbFile));
}

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb) {
    return engine::create<ControlSlider>(&ControlSlider::initWithSprites, background, progress, thumb);
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb) {
    if (!background || !progress || !thumb || !Control::init()) {
        return false;
    }
    setCascadeOpacityEnabled(true);
    m_background = background;
    m_progress = progress;
    m_thumb = thumb;
    // Read before needsLayout trims the sprite's rectangle, so that the full width stays known.
    m_progressRect = progress->getTextureRect();
    const Size& track = background->getContentSize();
    const Size& knob = thumb->getContentSize();
    // A 200 by 10 track with a 30 by 30 thumb gives a box of 200 by 30 and a middle of 15.
    setContentSize(Size(track.width, std::max(track.height, knob.height)));
    float middle = getContentSize().height / 2;
    // Track, progress and thumb share the horizontal axis through the middle, from x = 0.
    background->setAnchorPoint(Point(0, 0.5f));
    background->setPosition(Point(0, middle));
    progress->setAnchorPoint(Point(0, 0.5f));
    progress->setPosition(Point(0, middle));
    thumb->setAnchorPoint(Point(0.5f, 0.5f));
    thumb->setPosition(Point(0, middle));
    addChild(background, 0);
    addChild(progress, 1);
    addChild(thumb, 2);
    needsLayout();
    return true;
}

// Sends ValueChanged on each call, even when clamping leaves the value as it was.
void ControlSlider::setValue(float value) {
    m_value = std::clamp(value, m_minimum, m_maximum);
    needsLayout();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void ControlSlider::setMinimumValue(float minimum) {
    m_minimum = minimum;
    // With the maximum at 1, a minimum of 5 moves the maximum to 6. The limits must be in order
    // before setValue clamps against them.
    if (m_minimum >= m_maximum) {
        m_maximum = m_minimum + 1;
    }
    setValue(m_value);
}

void ControlSlider::setMaximumValue(float maximum) {
    m_maximum = maximum;
    if (m_maximum <= m_minimum) {
        m_minimum = m_maximum - 1;
    }
    setValue(m_value);
}

void ControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (m_thumb) {
        m_thumb->setOpacity(enabled ? 255 : kDisabledThumbOpacity);
    }
}

bool ControlSlider::isTouchInside(Touch* touch) const {
    Point location =
        getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    Rect box = boundingBox();
    // The box is in the parent's space, so the thumb's width is scaled too: 40 wide at scale 0.5
    // adds 10 at each end.
    float overhang = m_thumb ? m_thumb->getContentSize().width * getScaleX() / 2 : 0;
    box.origin.x -= overhang;
    box.size.width += 2 * overhang;
    return box.containsPoint(location);
}

bool ControlSlider::onTouchBegan(Touch* touch) {
    if (!canTakeTouches() || !isTouchInside(touch)) {
        return false;
    }
    setSelected(true);
    m_thumb->setColor(kTrackedThumbColor);
    setValue(valueForLocation(convertToNodeSpace(touch->getLocation())));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch) {
    if (isSelected()) {
        setValue(valueForLocation(convertToNodeSpace(touch->getLocation())));
    }
}

void ControlSlider::onTouchEnded(Touch*) {
    endTracking();
}

void ControlSlider::onTouchCancelled(Touch*) {
    endTracking();
}

void ControlSlider::needsLayout() {
    if (!m_thumb) {
        return;
    }
    float fraction = (m_value - m_minimum) / (m_maximum - m_minimum);  // the range is never empty
    float x = fraction * m_background->getContentSize().width;
    m_thumb->setPositionX(x);
    // Starts from the whole rectangle each time, so the bar can grow again after shrinking. An
    // image narrower than the track stops at its own width.
    Rect filled = m_progressRect;
    filled.size.width = std::min(x, m_progressRect.size.width);
    m_progress->setTextureRect(filled);
}

// Not clamped: on a 200 wide track from 0 to 10, x = 50 gives 2.5 and x = -10 gives -0.5, which
// setValue raises to 0.
float ControlSlider::valueForLocation(const Point& location) const {
    float width = m_background->getContentSize().width;
    float fraction = width > 0 ? location.x / width : 0;
    return m_minimum + fraction * (m_maximum - m_minimum);
}

void ControlSlider::endTracking() {
    if (isSelected()) {
        m_thumb->setColor(Color3B::white());
        setSelected(false);
    }
}

}  // namespace engine
