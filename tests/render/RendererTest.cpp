/*
 * Checks that a node scaled to nothing does not stop the rest of the tree from drawing. Each case
 * flattens one layer, draws two frames with the same renderer, and then looks at a healthy layer,
 * at the flattened one's place and at Cairo's status.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RenderTestSupport.h"
#include "engine/scene/LayerColor.h"

namespace {

using engine::Color4B;
using engine::LayerColor;
using engine::Node;
using engine::RefPtr;

struct FlatteningCase {
    const char* what;
    std::function<void(Node*)> flatten;
};

// A red layer made to show nothing, then a green one beside it: the green one must still draw,
// in this frame and the next, whatever was done to the red one.
TEST(RendererTest, ANodeThatShowsNothingLeavesTheOthersAndLaterFramesDrawing) {
    const FlatteningCase cases[] = {
        {"scaled to nothing", [](Node* node) { node->setScale(0); }},
        {"flattened sideways", [](Node* node) { node->setScaleX(0); }},
    };
    for (const FlatteningCase& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        engine::Renderer renderer(rendertest::kFrameWidth, rendertest::kFrameHeight);
        RefPtr<Node> root = Node::create();
        LayerColor* flat = LayerColor::create(Color4B(255, 0, 0, 255), 100, 50);
        // The child shares its parent's scale, so drawing has to cope with the flattened transform
        // further down the tree too.
        LayerColor* child = LayerColor::create(Color4B(255, 0, 0, 255), 100, 50);
        flat->addChild(child);
        root->addChild(flat);
        // Added last, so it draws after the flattened layer and would suffer from any state that
        // layer left behind.
        LayerColor* after = LayerColor::create(Color4B(0, 255, 0, 255), 100, 50);
        after->setPosition(200, 200);
        root->addChild(after);
        testCase.flatten(flat);

        for (int frame = 0; frame < 2; ++frame) {
            root->renderFrame(renderer, engine::Size(rendertest::kFrameWidth, rendertest::kFrameHeight));
            EXPECT_EQ(rendertest::pixelAtDesign(renderer, 250, 220), Color4B(0, 255, 0, 255)) << frame;
            // An unscaled red layer would cover this point, so black shows that it drew nothing.
            EXPECT_EQ(rendertest::pixelAtDesign(renderer, 5, 5), rendertest::kBlack) << frame;
        }
        // An error in a Cairo context is permanent and turns later drawing into no-ops, so one
        // check at the end covers both frames.
        EXPECT_EQ(cairo_status(renderer.context()), CAIRO_STATUS_SUCCESS);
        // This test has no fixture to do it, so each case resets the director itself.
        engine::Director::getInstance()->reset();
    }
}

}  // namespace
