#include "desktop/frontend/HeadlessFrontEnd.h"

#include "desktop/frontend/InputRouter.h"

namespace desktop {

bool HeadlessFrontEnd::pumpEvents(InputRouter& router) {
    while (!m_pending.empty()) {
        FrontEndEvent event = std::move(m_pending.front());
        m_pending.pop_front();
        router.handle(event);
    }
    return true;
}

}  // namespace desktop
