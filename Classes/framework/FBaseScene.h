#pragma once

#include <map>
#include <string>

#include "FTinyXML.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Control.h"

namespace engine {
class Scene;
}  // namespace engine

// The attributes every layout element has; a position or size that is not finite reads as 0.
struct NodeBaseData {
    std::string m_Type;
    float m_PosX = 0;  // lower-left corner of the element's box, points
    float m_PosY = 0;
    float m_Width = 0;
    float m_Height = 0;
    int m_ZOrder = 0;
    bool m_Visible = true;
    int m_Tag = 0;

    void Load(const FTinyXMLNode& element);
};

// Base of every screen: builds a node tree from a layout file, registers each node under its
// element name, and routes every menu item, push button and slider to OnClick / OnValueChanged.
class FBaseScene : public engine::Layer {
public:
    bool LoadFromFile(const char* fileName);
    bool LoadFromBuffer(const char* data, size_t length);
    // Builds every child element of the layout's Layer element under this screen; with `reset`
    // the screen's children and the object map are emptied first.
    bool InitFBase(bool reset);
    // Builds one element and its subtree; null when the element builds nothing.
    engine::Node* CreateObject(engine::Node* parent, FTinyXMLNode& element);
    engine::Node* getNode(const std::string& name) const;  // null for an unknown name or a node gone

    // Gives the node the element's size and places its box's lower-left corner at (x, y).
    static void setPosScale(engine::Node* node, const NodeBaseData& data, int mode);
    static void setPosScale(engine::Node* node, float x, float y, float width, float height, int mode);
    static engine::Color3B Text2Color3B(const std::string& text);
    static engine::Color4B Text2Color4B(const std::string& text);

    virtual void OnClick(engine::Ref* sender);
    // Asked before a button's press reaches OnClick or OnValueChanged; a screen that answers
    // false ignores the press. Every press is taken by default.
    virtual bool acceptsPress() const { return true; }
    virtual void OnValueChanged(engine::Ref* sender, engine::ControlEvent controlEvent);
    virtual void ReplaceScene(engine::Scene* scene);  // cross-fades over 0.2 s

    // Every push button's touch-up-inside goes here; it calls OnClick.
    void touchUpInsideAction(engine::Ref* sender, engine::ControlEvent controlEvent);
    void valueChangedAction(engine::Ref* sender, engine::ControlEvent controlEvent);
    void menuItemAction(engine::Ref* sender);

    const char* typeName() const override { return "FBaseScene"; }

protected:
    FTinyXML m_Layout;
    std::map<std::string, engine::WeakRef<engine::Node>> m_ObjectMap;  // the node tree owns the nodes
};
