#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Layer.h"
#include "engine/scheduler/Action.h"

namespace engine {

class ScrollView;

// The axes along which a scroll view moves its content; the numbering is the layout files'.
enum class ScrollViewDirection { None = -1, Horizontal = 0, Vertical = 1, Both = 2 };

// Told about every change of a scroll view's content offset and zoom.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

// A window of `viewSize` onto a larger container node that the finger drags. The container's
// position is the content offset: (0, 0) shows the container's lower-left corner at the
// view's lower-left corner, and the offset ranges from minContainerOffset() (the container's
// top / right edge at the view's) up to maxContainerOffset() = (0, 0). A bounceable view lets
// a drag go past either end by a fifth of the view and springs back when released; a flick
// keeps the content moving, slowing down, after the finger lifts. Moves by code and the
// coasting after a flick run as actions on the container, so stopping the container's actions
// stops the scrolling where it is. Drawing is clipped to the view.
//
// The view registers at its touch priority without swallowing, so buttons under the finger
// still see the touch; it claims touches that begin inside the view while it and its
// ancestors are visible.
class ScrollView : public Layer {
public:
    ScrollView() = default;
    ~ScrollView() override;
    static ScrollView* create();  // a 200 x 200 view over an empty container
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr);
    const char* typeName() const override { return "ScrollView"; }

    // The scrolled node; a new container replaces the old one and every other child.
    void setContainer(Node* container);
    Node* getContainer() const { return m_container.get(); }

    void setViewSize(const Size& viewSize);
    const Size& getViewSize() const { return m_viewSize; }
    // Sets the size of the content, which is the container's size.
    void setContentSize(const Size& size) override;
    // The size of the content (the container's), not of the view.
    const Size& getContentSize() const;

    // Moves the content at once (clamped to the allowed range unless the view bounces), or
    // over a short animation. An offset that is not finite, or whose clamp is not, moves nothing.
    void setContentOffset(const Point& offset, bool animated = false);
    void setContentOffsetInDuration(const Point& offset, float duration);
    // Moves the content by `notches` turns of a mouse wheel (positive: turned away from the
    // user, towards the content's start, its top or left) along the view's direction, at once
    // and within the allowed range; a move by code or a coast under way stops first.
    void scrollByWheel(float notches);
    static constexpr float kWheelNotchDistance = 60;  // design units
    Point getContentOffset() const;
    Point minContainerOffset() const;
    Point maxContainerOffset() const;

    // Scales the container about the centre of the view.
    void setZoomScale(float scale);
    float getZoomScale() const;

    void setDirection(ScrollViewDirection direction) { m_direction = direction; }
    ScrollViewDirection getDirection() const { return m_direction; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    void setClippingToBounds(bool clipping) { m_clippingToBounds = clipping; }
    bool isClippingToBounds() const { return m_clippingToBounds; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }  // an engine object
    ScrollViewDelegate* getDelegate() const { return m_delegate.get(); }

    // A finger is on the view / it has moved far enough to count as a drag rather than a tap.
    bool isDragging() const { return m_dragging; }
    bool isTouchMoved() const { return m_touchMoved; }
    // The view's rectangle in world space.
    Rect getViewRect() const;

    // Children other than the container go into the container.
    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

    bool clippingRect(Rect& rect) const override;

protected:
    // Called after every change of the content offset or zoom; tells the delegate.
    virtual void onScroll();
    // Moves the content back into the allowed range, as a short bounce when animated.
    void relocateContainer(bool animated);

private:
    class Deceleration;
    class OffsetAnimation;

    // One step of the coasting after a flick; false once it has come to rest.
    bool decelerate(float dt);
    Point clampedOffset(const Point& offset) const;  // into [min, max]; min wins when content is short
    Point overscrollLimitedOffset(const Point& offset) const;
    void moveContainerTo(const Point& offset);
    void runScrollAction(Action* action);
    void stopScrolling();

    RefPtr<Node> m_container;
    RefPtr<Action> m_scrollAction;  // the coasting or the animated move running on the container
    Size m_viewSize;
    ScrollViewDirection m_direction = ScrollViewDirection::Both;
    bool m_bounceable = true;
    bool m_clippingToBounds = true;
    WeakRef<ScrollViewDelegate> m_delegate;

    int m_touchId = -1;      // the one touch being tracked
    Point m_touchPoint;      // its last location, in the view's space
    Point m_scrollDistance;  // the last step of the drag, the speed the content coasts with
    bool m_dragging = false;
    bool m_touchMoved = false;
};

}  // namespace engine
