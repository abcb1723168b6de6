#pragma once

#include "engine/scene/Node.h"

// The small "離線" notice shown over the running scene while its screens are served the
// cache's last answers because the network does not answer. The request gate shows it for an
// offline copy and takes it away at the next fresh answer; no screen handles it itself.
class OfflineNotice {
public:
    static void show();  // on the running scene; a scene holds one at most
    static void hide();  // wherever it is shown

    // The notice on the running scene, or null.
    static engine::Node* shown();

    static constexpr int kTag = 0x0ff1;  // the notice's tag among the scene's children
};
