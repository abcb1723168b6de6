#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Sprite.h"

// A marker with a long line on either side that slides under a row of tabs (horizontal) or
// along a list (vertical). The bar shows only a window of its length: `window` long, starting
// `offset` from its position.
class MoveLineBar : public engine::Layer {
public:
    bool initWithLength(float length, float lineLength, float window, float offset, bool horizontal);

    void setToX(float x);                       // the marker's x, at once
    void setToY(float y);                       // the marker's y, at once
    void moveToX(float x);                      // the marker slides to (x, 0) over 0.1 s
    void moveToY(float y);                      // the marker slides to (18, y) over 0.1 s
    void setOpacity(uint8_t opacity) override;  // the marker and both lines

    engine::Sprite* getMarker() const { return m_marker.get(); }
    bool clippingRect(engine::Rect& rect) const override;

private:
    engine::Sprite* makeLine(const char* picture, float lineLength, const engine::Point& anchor,
                             const engine::Point& position);

    engine::RefPtr<engine::Sprite> m_marker;  // child of the bar; the lines are the marker's children
    engine::RefPtr<engine::Sprite> m_lines[2];
    bool m_horizontal = true;
    float m_window = 0;
    float m_offset = 0;
};
