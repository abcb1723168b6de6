#pragma once

#include <deque>

#include "desktop/frontend/FrontEnd.h"

namespace desktop {

// No display: frames stay in the renderer's image (a script saves them), and input comes only
// from a script.
class HeadlessFrontEnd : public FrontEnd {
public:
    bool pumpEvents(InputRouter& router) override;
    void present(const engine::Renderer&) override {}
    void inject(const FrontEndEvent& event) override { m_pending.push_back(event); }
    bool saveScreenshot(const engine::Renderer& renderer, const std::string& pngPath) override;

private:
    std::deque<FrontEndEvent> m_pending;
};

}  // namespace desktop
