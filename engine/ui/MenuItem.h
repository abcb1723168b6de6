#pragma once

#include "engine/base/Handler.h"
#include "engine/scene/Node.h"

namespace engine {

// Something a menu can activate. The menu shows it selected while a touch is on it and
// activates it when the touch ends there; activation calls the handler with the item as sender.
class MenuItem : public Node {
public:
    MenuItem();
    static MenuItem* create(const Handler<Ref*>& handler = {});
    bool init() override;
    const char* typeName() const override { return "MenuItem"; }

    void setHandler(const Handler<Ref*>& handler) { m_handler = handler; }
    const Handler<Ref*>& getHandler() const { return m_handler; }

    // Runs the handler when the item is enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The touchable area in the item's own space.
    Rect rect() const;

private:
    Handler<Ref*> m_handler;
    bool m_selected = false;
    bool m_enabled = true;
};

}  // namespace engine
