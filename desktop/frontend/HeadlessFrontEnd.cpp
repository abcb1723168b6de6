/*
 * Empties the queue of injected input into the router, oldest first, and takes screenshots from
 * the renderer. With no window to close, pumpEvents() always answers true.
 */
#include "desktop/frontend/HeadlessFrontEnd.h"

#include "desktop/frontend/InputRouter.h"
#include "engine/render/Renderer.h"

namespace desktop {

bool HeadlessFrontEnd::pumpEvents(InputRouter& router) {
    while (!m_pending.empty()) {
        FrontEndEvent event = std::move(m_pending.front());
        m_pending.pop_front();
        router.handle(event);
    }
    return true;
}

bool HeadlessFrontEnd::saveScreenshot(const engine::Renderer& renderer, const std::string& pngPath) {
    return renderer.savePng(pngPath);
}

}  // namespace desktop
