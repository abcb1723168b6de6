#pragma once

namespace engine {
class ScrollView;
}  // namespace engine

// What the full player's content views share besides FullPlayerShared and ContentPopUp.
namespace ContentViewSupport {

// Whether a button in a list that scrolls in `window` may act on the press being handed out: the
// full player lets touches through, the list is shown, and the touch began inside the window
// (a row partly scrolled out of it is not pressable where it is clipped). True outside a touch.
bool acceptsPressIn(const engine::ScrollView* window);

}  // namespace ContentViewSupport
