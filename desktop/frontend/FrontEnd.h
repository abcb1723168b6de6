#pragma once

#include <string>

#include "desktop/frontend/FrontEndEvent.h"

namespace engine {
class Renderer;
}

namespace desktop {

class InputRouter;

// Where frames are shown and input comes from: a window, or nothing at all in a headless run.
// Input from a script enters through inject() and then takes the same path as the user's.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // Hands the input that arrived since the last frame to the router; false once the user has
    // closed the window.
    virtual bool pumpEvents(InputRouter& router) = 0;
    // Shows the frame the renderer has just drawn.
    virtual void present(const engine::Renderer& renderer) = 0;
    // Queues input as if the user had given it; delivered at the next pumpEvents().
    virtual void inject(const FrontEndEvent& event) = 0;
    // Saves what was last shown as a PNG of the frame size: the window's own pixels, or the
    // renderer's image when there is no window.
    virtual bool saveScreenshot(const engine::Renderer& renderer, const std::string& pngPath) = 0;
    // The window's title; without a window it is only kept.
    virtual void setTitle(const std::string& title) = 0;
    virtual std::string title() const = 0;
};

}  // namespace desktop
