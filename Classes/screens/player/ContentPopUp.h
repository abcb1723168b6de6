#pragma once

#include <string>

#include "engine/base/Handler.h"
#include "engine/base/WeakRef.h"

namespace engine {
class Node;
class Ref;
}  // namespace engine
class CustomPopUpBox;

// The message box of a full player content view. The views sit in clipped scroll views and
// switchers, so the box goes onto the screen that holds them (the full player), where its button
// is always reachable: the child of the view's scene that holds the view, or, while another view
// is shown, the screen holding the shared loading overlay; failing both, the view itself.
class ContentPopUp {
public:
    static constexpr int kZOrder = 150;
    static constexpr int kTouchPriority = -140;

    // Shows `text` (UTF-8) in a new box whose OK button calls `onOk`; an earlier box goes.
    void show(engine::Node* view, const std::string& text, const engine::Handler<engine::Ref*>& onOk);
    // The OK button: hides the box and empties it; the emptied box stays attached.
    void close();
    // Takes the box away and forgets it.
    void remove();

    // The box shown last, or null once it has gone.
    CustomPopUpBox* box() const { return m_box.get(); }

    // Where a view's box goes (see above).
    static engine::Node* hostOf(engine::Node* view);

private:
    engine::WeakRef<CustomPopUpBox> m_box;
};
