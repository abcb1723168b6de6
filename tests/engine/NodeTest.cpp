#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include "engine/scene/Director.h"

namespace {

using engine::Node;
using engine::Point;
using engine::Size;

TEST(NodeTest, ChildrenOrderedByZThenArrival) {
    engine::RefPtr<Node> parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    parent->addChild(d, 0);
    std::vector<Node*> expected{b, d, a, c};
    EXPECT_EQ(parent->getChildren(), expected);
    parent->reorderChild(a, 1);   // reordering at the same z moves it behind its equals
    expected = {b, d, c, a};
    EXPECT_EQ(parent->getChildren(), expected);
    engine::Director::getInstance()->reset();
}

}  // namespace
