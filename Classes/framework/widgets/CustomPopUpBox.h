#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "framework/widgets/MyMenu.h"

// The modal message box: a background with a message and one button (OK box) or two (decide
// box), over a full-screen mask of its own colour. While it is visible the mask swallows every
// touch, wherever it falls; the buttons still work because their menu is asked first.
class CustomPopUpBox : public engine::LayerColor {
public:
    // The items arrive with their handlers set by the screen. Null when a part is missing.
    static CustomPopUpBox* createOKBox(const engine::Color4B& maskColor, engine::Node* background,
                                       engine::Label* message, engine::MenuItem* okItem,
                                       engine::Label* okLabel);
    static CustomPopUpBox* createDecideBox(const engine::Color4B& maskColor, engine::Node* background,
                                           engine::Label* message, engine::MenuItem* leftItem,
                                           engine::Label* leftLabel, engine::MenuItem* rightItem,
                                           engine::Label* rightLabel);
    bool initWithOKBox(const engine::Color4B& maskColor, engine::Node* background, engine::Label* message,
                       engine::MenuItem* okItem, engine::Label* okLabel);
    bool initWithDecideBox(const engine::Color4B& maskColor, engine::Node* background, engine::Label* message,
                           engine::MenuItem* leftItem, engine::Label* leftLabel, engine::MenuItem* rightItem,
                           engine::Label* rightLabel);
    const char* typeName() const override { return "CustomPopUpBox"; }

    void setMessage(const std::string& text);
    void setOKButtonWord(const std::string& text);
    void setDecideLeftButtonWord(const std::string& text);
    // The left decide item calls `handler` with itself as sender, instead of its first handler.
    void setDecideButtonLeftSelector(const engine::Handler<engine::Ref*>& handler);
    void setOKEnabled(bool enabled);
    void setDecideEnabled(bool enabled);  // both decide buttons

    // Shows or hides the box together with its button items (the button menu does not look at
    // the visibility of its ancestors).
    void setVisible(bool visible) override;
    // The mask takes `priority`, the button menu `priority - 1`, so that it is asked first.
    void setTouchPriority(int priority);

    bool onTouchBegan(engine::Touch* touch) override;

    engine::Node* getBackground() const { return m_background.get(); }
    MyMenu* getButtonMenu() const { return m_menu.get(); }

private:
    bool initMask(const engine::Color4B& maskColor, engine::Node* background, engine::Label* message);

    // The parts are children of the box; they are also held here because screens empty a box
    // they have finished with (removing its children) and may still call it afterwards.
    engine::RefPtr<engine::Node> m_background;
    engine::RefPtr<engine::Label> m_message;
    engine::RefPtr<engine::MenuItem> m_okItem;
    engine::RefPtr<engine::Label> m_okLabel;
    engine::RefPtr<engine::MenuItem> m_leftItem;
    engine::RefPtr<engine::Label> m_leftLabel;
    engine::RefPtr<engine::MenuItem> m_rightItem;
    engine::RefPtr<engine::Label> m_rightLabel;
    engine::RefPtr<MyMenu> m_menu;
};
