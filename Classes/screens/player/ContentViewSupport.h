#pragma once

#include <string>

namespace engine {
class Node;
class ScrollView;
}  // namespace engine

// What the full player's content views share besides FullPlayerShared.
namespace ContentViewSupport {

// Shows a view's message (UTF-8) in the message box of the nearest screen that holds the view:
// inside the full player that is the full player itself, so that the box is not clipped by the
// page the view scrolls in and its button stays reachable. A view on no screen logs it.
void showMessage(engine::Node* view, const std::string& text);

// Whether a button in a list that scrolls in `window` may act on the press being handed out: the
// full player lets touches through, the list is shown, and the touch began inside the window
// (a row partly scrolled out of it is not pressable where it is clipped). True outside a touch.
bool acceptsPressIn(const engine::ScrollView* window);

}  // namespace ContentViewSupport
