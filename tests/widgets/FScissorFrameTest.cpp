/*
 * Checks by looking at pixels that FScissorFrame cuts its children to its own box. The fixture
 * gives the director a renderer and places a red frame with a green child that sticks out of it.
 * expectScreenshot then draws one frame, saves it as a PNG and compares single points, given in
 * world coordinates with y upwards. The flat colours of frame, child and background differ, so one
 * pixel tells which of them was drawn there.
 */
#include <string>

#include "WidgetTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/scheduler/Actions.h"
#include "framework/widgets/FScissorFrame.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPictures.h"

namespace {

using engine::Color4B;
using engine::Point;

const Color4B kFrameColour(255, 0, 0, 255);
const Color4B kChildColour(0, 255, 0, 255);
const Color4B kBackground(0, 0, 0, 255);

::testing::AssertionResult sameColour(const Color4B& actual, const Color4B& expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    // The casts make the channels print as numbers; a byte-sized value could print as a character.
    return ::testing::AssertionFailure() << "(" << int(actual.r) << ", " << int(actual.g) << ", "
                                         << int(actual.b) << ", " << int(actual.a) << ")";
}

struct PixelCase {
    const char* what;
    int x, y;
    Color4B expected;
};

// A 100 x 100 red frame, placed by its centre as the scene builder places it, with a green
// 200 x 40 child from the frame's x = 50 rightwards, sticking out by 50 points.
class FScissorFrameTest : public widgettest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        director()->setRenderer(&m_renderer);

        parent = engine::Node::create();
        scene()->addChild(parent);
        frame = FScissorFrame::create(kFrameColour, 100, 100);
        // Makes the anchor count, so that the position is the frame's centre and the box starts at
        // (150 - 50, 250 - 50).
        frame->ignoreAnchorPointForPosition(false);
        frame->setAnchorPoint(Point(0.5f, 0.5f));
        frame->setPosition(150, 250);  // box (100, 200)-(200, 300)
        parent->addChild(frame);
        child = engine::LayerColor::create(kChildColour, 200, 40);
        child->setPosition(50, 30);  // world (150, 230)-(350, 270)
        frame->addChild(child);
    }

    void expectScreenshot(std::initializer_list<PixelCase> pixels) {
        director()->step(kFrame);
        // The running number keeps a second screenshot in the same test from overwriting the
        // first.
        std::string path = (m_directory.path() / ("frame" + std::to_string(m_shots++) + ".png")).string();
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(m_renderer.savePng(path));
        testsupport::SavedPicture picture(path);
        ASSERT_TRUE(picture.loaded());
        for (const PixelCase& pixel : pixels) {
            EXPECT_TRUE(sameColour(picture.at(pixel.x, pixel.y), pixel.expected)) << pixel.what;
        }
    }

    engine::Renderer m_renderer{640, 960};
    testsupport::ScratchDirectory m_directory{"scissor-frame"};
    int m_shots = 0;
    engine::Node* parent = nullptr;
    FScissorFrame* frame = nullptr;
    engine::LayerColor* child = nullptr;
};

TEST_F(FScissorFrameTest, AChildIsCutAtTheFrameEdge) {
    // The box covers the columns 100 to 199: the child shows at 199 and is gone at 200, although
    // it reaches to 350.
    expectScreenshot({
        {"frame fill", 120, 280, kFrameColour},
        {"child inside the frame", 160, 250, kChildColour},
        {"child at the frame's last column", 199, 250, kChildColour},
        {"child just past the frame's right edge", 200, 250, kBackground},
        {"child far outside the frame", 300, 250, kBackground},
        {"outside the frame", 90, 250, kBackground},
    });
}

TEST_F(FScissorFrameTest, AChildSizedPastEveryEdgeIsCutToTheBox) {
    // The child now spans (50, 150) to (350, 450) and sticks out on all four sides, so the green
    // must end exactly at the frame's box.
    child->setPosition(-50, -50);
    child->setContentSize(engine::Size(300, 300));
    expectScreenshot({
        {"inside, lower left", 101, 201, kChildColour},
        {"inside, upper right", 198, 298, kChildColour},
        {"below", 150, 199, kBackground},
        {"above", 150, 300, kBackground},
        {"left", 99, 250, kBackground},
    });
}

TEST_F(FScissorFrameTest, AHiddenFrameHidesItsChildrenToo) {
    frame->setVisible(false);
    // The child's own flag is still on, so only the hidden frame can keep it from being drawn.
    ASSERT_TRUE(child->isVisible());
    expectScreenshot({
        {"frame fill", 120, 280, kBackground},
        {"child", 160, 250, kBackground},
    });
}

TEST_F(FScissorFrameTest, TheClipFollowsAMovingParent) {
    parent->runAction(engine::MoveBy::create(1, Point(200, 300)));
    // Sixty frames cover the action's one second; the next line makes sure it has arrived before
    // pixels are compared.
    runFrames(60);
    ASSERT_EQ(parent->getPosition(), Point(200, 300));
    // The frame's box is now (300, 500)-(400, 600).
    expectScreenshot({
        {"child inside the moved frame", 360, 550, kChildColour},
        {"child past the moved frame's edge", 401, 550, kBackground},
        {"the frame's old place", 160, 250, kBackground},
    });
}

TEST_F(FScissorFrameTest, NothingStaysClippedAfterTheFrameIsDrawn) {
    engine::LayerColor* sibling = engine::LayerColor::create(kChildColour, 100, 100);
    // The sibling covers (400, 600) to (500, 700), away from the frame's box, and is drawn later
    // because of its z order of 1. If the frame's clip were still in force, the point (450, 650)
    // would stay black.
    sibling->setPosition(400, 600);
    scene()->addChild(sibling, 1);
    expectScreenshot({{"a node drawn after the frame", 450, 650, kChildColour}});
}

}  // namespace
