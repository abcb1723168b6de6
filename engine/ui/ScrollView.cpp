#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/NodeVisibility.h"

namespace engine {
namespace {

const Size kDefaultViewSize(200, 200);
// How far a finger travels before the touch counts as a drag, in design points.
constexpr float kDragThreshold = 8;
// How long the content takes to spring back into range after a drag or a flick.
constexpr float kBounceDuration = 0.15f;
// How far past either end a bounceable view lets the content go, as a part of the view size.
constexpr float kOverscrollRatio = 0.2f;
// The coasting speed is kept per 1/60 s frame and shrinks by this factor every such frame;
// it ends below kMinCoastStep points per frame.
constexpr float kFramesPerSecond = 60;
constexpr float kCoastDecay = 0.95f;
constexpr float kMinCoastStep = 1;

Point lerp(const Point& from, const Point& to, float t) {
    return from + (to - from) * t;
}

bool isFinite(const Point& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

}  // namespace

// Keeps the content moving after a flick; done once the view says it has come to rest.
class ScrollView::Deceleration : public Action {
public:
    explicit Deceleration(ScrollView* view) : m_view(view) {}
    bool isDone() const override { return m_done; }
    void step(float dt) override { m_done = !m_view->decelerate(dt); }

private:
    ScrollView* m_view;  // not owned: the view stops this action before it goes away
    bool m_done = false;
};

// Moves the content offset in a straight line over a duration.
class ScrollView::OffsetAnimation : public ActionInterval {
public:
    OffsetAnimation(ScrollView* view, const Point& from, const Point& to, float duration)
        : ActionInterval(duration), m_view(view), m_from(from), m_to(to) {}
    void update(float t) override { m_view->moveContainerTo(lerp(m_from, m_to, t)); }

private:
    ScrollView* m_view;  // not owned: the view stops this action before it goes away
    Point m_from;
    Point m_to;
};

ScrollView::~ScrollView() {
    stopScrolling();
}

ScrollView* ScrollView::create() {
    return engine::create<ScrollView>(&ScrollView::init);
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return engine::create<ScrollView>(&ScrollView::initWithViewSize, viewSize, container);
}

bool ScrollView::init() {
    return initWithViewSize(kDefaultViewSize);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    Layer::init();
    setContainer(container ? container : Layer::create());
    setViewSize(viewSize);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == m_container.get()) {
        return;
    }
    stopScrolling();
    RefPtr<Node> keepAlive(container);
    removeAllChildrenWithCleanup(true);
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(Point(0, 0));
    m_container = container;
    Layer::addChild(container, container->getZOrder(), container->getTag());
}

void ScrollView::setViewSize(const Size& viewSize) {
    m_viewSize = viewSize;
    Node::setContentSize(viewSize);
}

void ScrollView::setContentSize(const Size& size) {
    // Layer::init sets a size before the container exists; the view's own size is its view size.
    if (m_container) {
        m_container->setContentSize(size);
    }
}

const Size& ScrollView::getContentSize() const {
    return m_container->getContentSize();
}

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (!isFinite(offset)) {
        return;
    }
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    moveContainerTo(m_bounceable ? offset : clampedOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float duration) {
    runScrollAction(new OffsetAnimation(this, getContentOffset(), offset, duration));
}

void ScrollView::scrollByWheel(float notches) {
    if (m_direction == ScrollViewDirection::None || !std::isfinite(notches)) {
        return;
    }
    stopScrolling();
    const float distance = notches * kWheelNotchDistance;
    Point offset = getContentOffset();
    // The start of a vertical list is shown at the lowest offset, of a horizontal one at 0.
    if (m_direction == ScrollViewDirection::Horizontal) {
        offset.x += distance;
    } else {
        offset.y -= distance;
    }
    moveContainerTo(clampedOffset(offset));
}

Point ScrollView::getContentOffset() const {
    return m_container->getPosition();
}

Point ScrollView::minContainerOffset() const {
    const Size& content = getContentSize();
    return Point(m_viewSize.width - content.width * m_container->getScaleX(),
                 m_viewSize.height - content.height * m_container->getScaleY());
}

Point ScrollView::maxContainerOffset() const {
    return Point(0, 0);
}

void ScrollView::setZoomScale(float scale) {
    if (scale <= 0 || scale == m_container->getScale()) {
        return;
    }
    // Keep the content point under the middle of the view where it is.
    Point middle(m_viewSize.width / 2, m_viewSize.height / 2);
    Point contentPoint = m_container->convertToNodeSpace(convertToWorldSpace(middle));
    m_container->setScale(scale);
    Point moved = convertToNodeSpace(m_container->convertToWorldSpace(contentPoint));
    if (m_delegate) {
        m_delegate->scrollViewDidZoom(this);
    }
    setContentOffset(getContentOffset() + (middle - moved));
}

float ScrollView::getZoomScale() const {
    return m_container->getScale();
}

Rect ScrollView::getViewRect() const {
    return nodeToWorldTransform().apply(Rect(Point(), m_viewSize));
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (child == m_container.get()) {
        Layer::addChild(child, zOrder, tag);
    } else {
        m_container->addChild(child, zOrder, tag);
    }
}

void ScrollView::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), false);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (m_touchId >= 0 || !isVisibleWithAncestors(this) ||
        !getViewRect().containsPoint(touch->getLocation())) {
        return false;
    }
    // A finger on the content holds it: coasting and animated moves stop.
    stopScrolling();
    m_touchId = touch->getId();
    m_touchPoint = convertToNodeSpace(touch->getLocation());
    m_scrollDistance = Point();
    m_dragging = true;
    m_touchMoved = false;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch->getId() != m_touchId) {
        return;
    }
    Point location = convertToNodeSpace(touch->getLocation());
    Point distance = location - m_touchPoint;
    if (!m_touchMoved) {
        // Small movements leave the touch a tap; the move that makes it a drag only starts it.
        if (location.distanceTo(convertToNodeSpace(touch->getStartLocation())) < kDragThreshold) {
            return;
        }
        m_touchMoved = true;
        distance = Point();
    }
    m_touchPoint = location;
    if (!getViewRect().containsPoint(touch->getLocation())) {
        return;
    }
    switch (m_direction) {
        case ScrollViewDirection::None:
            distance = Point();
            break;
        case ScrollViewDirection::Horizontal:
            distance.y = 0;
            break;
        case ScrollViewDirection::Vertical:
            distance.x = 0;
            break;
        case ScrollViewDirection::Both:
            break;
    }
    m_scrollDistance = distance;
    moveContainerTo(overscrollLimitedOffset(getContentOffset() + distance));
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch->getId() != m_touchId) {
        return;
    }
    bool moved = m_touchMoved;
    m_touchId = -1;
    m_dragging = false;
    m_touchMoved = false;
    if (moved) {
        runScrollAction(new Deceleration(this));
    } else {
        relocateContainer(true);
    }
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch->getId() != m_touchId) {
        return;
    }
    m_touchId = -1;
    m_dragging = false;
    m_touchMoved = false;
    relocateContainer(true);
}

void ScrollView::onExit() {
    // The end of a touch in progress never arrives once the view is off the stage.
    m_touchId = -1;
    m_dragging = false;
    m_touchMoved = false;
    Layer::onExit();
}

bool ScrollView::clippingRect(Rect& rect) const {
    if (!m_clippingToBounds) {
        return false;
    }
    rect = Rect(Point(), m_viewSize);
    return true;
}

void ScrollView::onScroll() {
    if (m_delegate) {
        m_delegate->scrollViewDidScroll(this);
    }
}

bool ScrollView::decelerate(float dt) {
    float frames = dt * kFramesPerSecond;
    Point wanted = getContentOffset() + m_scrollDistance * frames;
    Point reached = overscrollLimitedOffset(wanted);
    moveContainerTo(reached);
    m_scrollDistance = m_scrollDistance * std::pow(kCoastDecay, frames);
    bool slow =
        std::fabs(m_scrollDistance.x) < kMinCoastStep && std::fabs(m_scrollDistance.y) < kMinCoastStep;
    if (slow || reached != wanted) {
        relocateContainer(true);
        return false;
    }
    return true;
}

void ScrollView::relocateContainer(bool animated) {
    Point offset = getContentOffset();
    Point inRange = clampedOffset(offset);
    if (inRange != offset) {
        if (animated) {
            setContentOffsetInDuration(inRange, kBounceDuration);
        } else {
            moveContainerTo(inRange);
        }
    }
}

Point ScrollView::clampedOffset(const Point& offset) const {
    Point low = minContainerOffset();
    Point high = maxContainerOffset();
    return Point(std::max(low.x, std::min(offset.x, high.x)), std::max(low.y, std::min(offset.y, high.y)));
}

Point ScrollView::overscrollLimitedOffset(const Point& offset) const {
    if (!m_bounceable) {
        return clampedOffset(offset);
    }
    Point low = minContainerOffset();
    Point high = maxContainerOffset();
    // A view size from a layout may be negative; the slack never is, so the bounds stay ordered.
    float slackX = std::max(0.0f, m_viewSize.width * kOverscrollRatio);
    float slackY = std::max(0.0f, m_viewSize.height * kOverscrollRatio);
    return Point(std::clamp(offset.x, std::min(low.x, high.x) - slackX, std::max(low.x, high.x) + slackX),
                 std::clamp(offset.y, std::min(low.y, high.y) - slackY, std::max(low.y, high.y) + slackY));
}

void ScrollView::moveContainerTo(const Point& offset) {
    // A clamp against a size that is not finite gives NaN, and NaN never equals the position it
    // was clamped to: a subclass that clamps in onScroll would move again without end.
    if (!isFinite(offset) || offset == m_container->getPosition()) {
        return;
    }
    m_container->setPosition(offset);
    onScroll();
}

void ScrollView::runScrollAction(Action* action) {
    RefPtr<Action> owned = RefPtr<Action>::adopt(action);
    stopScrolling();
    m_scrollAction = owned;
    m_container->runAction(action);
}

void ScrollView::stopScrolling() {
    if (m_scrollAction) {
        if (m_container) {
            m_container->stopAction(m_scrollAction.get());
        }
        m_scrollAction.reset();
    }
}

}  // namespace engine
