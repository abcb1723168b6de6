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
    void setTitle(const std::string& title) override { m_title = title; }
    std::string title() const override { return m_title; }

private:
    std::deque<FrontEndEvent> m_pending;
    std::string m_title;
};

}  // namespace desktop
