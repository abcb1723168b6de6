#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Control.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A horizontal slider: a background track, a progress bar filled from the left up to the
// thumb, and the thumb. The value runs from the minimum at the track's left end to the
// maximum at its right end; a touch on the slider moves the thumb under the finger. Every
// change of the value (by touch or by code) sends ValueChanged.
class ControlSlider : public Control {
public:
    ControlSlider() = default;
    // Null when an image cannot be loaded.
    static ControlSlider* create(const std::string& backgroundFile, const std::string& progressFile,
                                 const std::string& thumbFile);
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb);
    bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb);
    const char* typeName() const override { return "ControlSlider"; }

    // Clamped to [minimum, maximum].
    void setValue(float value);
    float getValue() const { return m_value; }
    // A minimum at or above the maximum pushes the maximum to one above it, and the other
    // way round; the value is clamped again.
    void setMinimumValue(float minimum);
    float getMinimumValue() const { return m_minimum; }
    void setMaximumValue(float maximum);
    float getMaximumValue() const { return m_maximum; }

    Sprite* getBackgroundSprite() const { return m_background.get(); }
    Sprite* getProgressSprite() const { return m_progress.get(); }
    Sprite* getThumbSprite() const { return m_thumb.get(); }

    void setEnabled(bool enabled) override;
    // The slider's box, widened by half the thumb at both ends.
    bool isTouchInside(Touch* touch) const override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    void needsLayout() override;

private:
    float valueForLocation(const Point& location) const;  // location in the slider's space
    void endTracking();

    RefPtr<Sprite> m_background;
    RefPtr<Sprite> m_progress;
    RefPtr<Sprite> m_thumb;
    Rect m_progressRect;  // the progress image's whole texture rectangle
    float m_value = 0;
    float m_minimum = 0;
    float m_maximum = 1;
};

}  // namespace engine
