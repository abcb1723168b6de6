#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Renderer;
}

namespace desktop {

// Stands in for the phone's native web view: keeps the rectangle (in frame pixels, y measured
// from the bottom as the core sends it), the visibility and the address it was asked to load,
// and draws a framed placeholder showing the address over the engine's frame.
class WebViewStandIn {
public:
    struct State {
        bool exists = false;
        bool visible = true;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::string url;
    };

    void create(int x, int y, int width, int height);
    void update(int x, int y, int width, int height);
    void setVisible(bool visible);
    void load(const std::string& url);
    void destroy();

    const State& state() const { return m_state; }

    // Draws the placeholder onto the frame the renderer has just drawn.
    void drawOverlay(engine::Renderer& renderer) const;

private:
    State m_state;
};

}  // namespace desktop
