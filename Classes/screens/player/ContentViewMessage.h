#pragma once

#include <string>

namespace engine {
class Node;
}  // namespace engine

// Shows a content view's message (UTF-8) in the message box of the nearest screen that holds the
// view: inside the full player that is the full player itself, so that the box is not clipped by
// the page the view scrolls in and its button stays reachable. A view on no screen logs it.
void showContentViewMessage(engine::Node* view, const std::string& text);
