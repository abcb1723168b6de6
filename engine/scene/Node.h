#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Handler.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class Renderer;

// The element of every scene tree. A node sits with its anchor point at its position in the
// parent's space, y up; children are ordered by z, then by arrival. A node only runs its
// timers and actions while it is on the stage (between onEnter and onExit).
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

    Node();
    static Node* create();
    virtual bool init();
    ~Node() override;

    // Tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int zOrder);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const;  // in drawing order
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }  // not owned: the parent owns this node
    int getZOrder() const { return m_zOrder; }

    // Identity
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    Ref* getUserObject() const { return m_userObject.get(); }
    void setUserObject(Ref* object) { m_userObject = object; }
    virtual const char* typeName() const { return "Node"; }

    // Geometry
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    Point getAnchorPointInPoints() const;
    // Layers, scenes and menus place their lower-left corner at their position.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    virtual void setScale(float scale);
    float getScale() const { return m_scaleX; }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    virtual void setRotation(float degrees);  // clockwise
    float getRotation() const { return m_rotation; }
    Rect boundingBox() const;  // in the parent's space

    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;

    // Appearance
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_realOpacity; }
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_realColor; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // Stage
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();  // stops actions and timers of the whole subtree
    bool isRunning() const { return m_running; }

    // Actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned getNumberOfRunningActions() const;

    // Timers (the target is this node; paused while the node is off the stage)
    void schedule(Handler<float> handler, float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0);
    void scheduleOnce(Handler<float> handler, float delay);
    void unschedule(const Handler<float>& handler);
    void unscheduleAllSelectors();
    void scheduleUpdate();  // calls update(dt) every frame
    void unscheduleUpdate();
    virtual void update(float dt);
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Drawing
    void renderFrame(Renderer& renderer, const Size& designSize);  // one whole frame with this node as root
    virtual void visit(Renderer& renderer);
    virtual void draw(Renderer& renderer);
    // A node that clips its subtree answers true and fills the rectangle, in its own space.
    virtual bool clippingRect(Rect& rect) const;

protected:
    void sortChildrenIfNeeded() const;

private:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);

    mutable std::vector<Node*> m_children;  // retained
    mutable bool m_childrenNeedSorting = false;
    Node* m_parent = nullptr;
    int m_zOrder = 0;
    unsigned m_orderOfArrival = 0;
    int m_tag = kInvalidTag;
    std::string m_name;
    RefPtr<Ref> m_userObject;

    Point m_position;
    Point m_anchorPoint;
    bool m_ignoreAnchorPointForPosition = false;
    Size m_contentSize;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_rotation = 0;

    bool m_visible = true;
    uint8_t m_realOpacity = 255;
    uint8_t m_displayedOpacity = 255;
    Color3B m_realColor;
    Color3B m_displayedColor;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;

    bool m_running = false;
};

}  // namespace engine
