#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {

// A push button: a nine-patch background per state and a title label in the middle. A touch
// that begins on the button highlights it (and zooms it a little, unless switched off); the
// button is pressed (TouchUpInside) when the touch ends inside it. The button is as large as
// its preferred size, or its normal background, and grows to hold the title with margins.
class ControlButton : public Control {
public:
    ControlButton() = default;
    // Null without a background. The second form makes an empty title label.
    static ControlButton* create(Label* title, Scale9Sprite* background);
    static ControlButton* create(Scale9Sprite* background);
    bool initWithLabelAndBackgroundSprite(Label* title, Scale9Sprite* background);
    const char* typeName() const override { return "ControlButton"; }

    // A state without a background of its own shows the normal one; likewise for titles.
    void setBackgroundSpriteForState(Scale9Sprite* background, ControlState state);
    Scale9Sprite* getBackgroundSpriteForState(ControlState state) const;
    Scale9Sprite* getBackgroundSprite() const { return m_shownBackground; }
    void setTitleForState(const std::string& title, ControlState state);
    std::string getTitleForState(ControlState state) const;
    void setTitleColorForState(const Color3B& color, ControlState state);
    Color3B getTitleColorForState(ControlState state) const;
    Label* getTitleLabel() const { return m_titleLabel.get(); }

    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    bool getZoomOnTouchDown() const { return m_zoomOnTouchDown; }

    void setHighlighted(bool highlighted) override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    void needsLayout() override;

private:
    template <class Value>
    static const Value* valueForState(const std::map<ControlState, Value>& values, ControlState state);

    RefPtr<Label> m_titleLabel;
    std::map<ControlState, RefPtr<Scale9Sprite>> m_backgrounds;  // each also a child
    std::map<ControlState, std::string> m_titles;
    std::map<ControlState, Color3B> m_titleColors;
    Scale9Sprite* m_shownBackground = nullptr;  // one of m_backgrounds
    Size m_preferredSize;
    bool m_zoomOnTouchDown = true;
    bool m_pushed = false;
    bool m_inLayout = false;
};

}  // namespace engine
