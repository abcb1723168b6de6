#pragma once

namespace engine {
class Node;
class ScrollView;
}  // namespace engine

// How the full player's content views show new content in their scroll views.
namespace ContentScroll {

// Shows the content from its top; the view bounces only when its content is taller than it.
void showFromTop(engine::ScrollView* view);
// The scroll view holding `page` as its container takes the page's size as its content size and
// shows it from the top; nothing for a page outside a scroll view.
void fitToPage(engine::Node* page);

}  // namespace ContentScroll
