/*
 * Checks a loading layer that blocks touches and shows a turning image in its middle. The fixture
 * adds a touch probe first and the layer after it, so a touch the probe counts is one the layer
 * let through. Some tests tap and read that count; others set an image, change the layer's size or
 * run frames, and read the image's position, rotation and running actions.
 */
#include "WidgetTestSupport.h"
#include "framework/widgets/LayerLoading.h"

namespace {

using engine::Point;
using engine::Size;

class LayerLoadingTest : public widgettest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        probe = addProbe();
        loading = LayerLoading::create(engine::Color4B(0, 0, 0, 120));
        scene()->addChild(loading);
    }

    static engine::Scale9Sprite* spinner(const Size& size) {
        engine::Scale9Sprite* image = engine::Scale9Sprite::create();
        image->setContentSize(size);
        return image;
    }

    widgettest::TouchProbe* probe = nullptr;
    LayerLoading* loading = nullptr;
};

TEST_F(LayerLoadingTest, CoversTheScreenAndSwallowsEveryTouchWhileVisible) {
    EXPECT_EQ(loading->getContentSize(), Size(640, 960));
    EXPECT_EQ(touches()->priorityOf(loading), LayerNonTouch::kTouchPriority);
    tap(Point(10, 10));
    tap(Point(630, 950));
    EXPECT_EQ(probe->touchesSeen, 0);

    loading->setVisible(false);
    tap(Point(320, 480));
    EXPECT_EQ(probe->touchesSeen, 1);
}

TEST_F(LayerLoadingTest, TouchesAreTestedAgainstTheRectangleFromThePositionWhateverTheAnchor) {
    // Drawn box: (0, 50)-(200, 150); touch rectangle: (100, 100)-(300, 200).
    loading->setContentSize(Size(200, 100));
    loading->ignoreAnchorPointForPosition(false);
    loading->setAnchorPoint(Point(0.5f, 0.5f));
    loading->setPosition(100, 100);
    // The edges belong to the touch rectangle, so both of its corners swallow. Point (50, 75) is
    // inside the drawn box but outside the rectangle, and its touch passes.
    const struct {
        Point at;
        bool swallowed;
    } cases[] = {
        {Point(250, 180), true}, {Point(100, 100), true}, {Point(300, 200), true},
        {Point(50, 75), false},  {Point(99, 150), false}, {Point(150, 201), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.at.x << ", " << test.at.y);
        // The probe keeps counting from case to case, so it starts again at zero here.
        probe->touchesSeen = 0;
        tap(test.at);
        EXPECT_EQ(probe->touchesSeen, test.swallowed ? 0 : 1);
    }
}

TEST_F(LayerLoadingTest, TheImageIsCentredAgainWhenTheLayerIsResized) {
    engine::Scale9Sprite* image = spinner(Size(40, 20));
    image->setAnchorPoint(Point(0.25f, 0.5f));
    loading->setImgLoading(image, 2);
    EXPECT_EQ(image->getParent(), loading);
    // The centred box has its lower left corner at ((640 - 40) / 2, (960 - 20) / 2) = (300, 470).
    // The anchor adds 0.25 * 40 = 10 and 0.5 * 20 = 10.
    EXPECT_EQ(image->getPosition(), Point(300 + 10, 470 + 10));

    loading->setContentSize(Size(200, 100));
    EXPECT_EQ(image->getPosition(), Point(80 + 10, 40 + 10));
}

TEST_F(LayerLoadingTest, ANewImageReplacesTheOldOne) {
    // The reference keeps the old image alive after the layer drops it, so it can still be asked
    // for its parent and actions.
    engine::RefPtr<engine::Scale9Sprite> old = spinner(Size(40, 40));
    loading->setImgLoading(old, 2);
    engine::Scale9Sprite* replacement = spinner(Size(30, 30));
    loading->setImgLoading(replacement, 2);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(old->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(loading->getImgLoading(), replacement);
    EXPECT_EQ(loading->getChildrenCount(), 1u);
}

TEST_F(LayerLoadingTest, TurnsOnceEveryCycleAndFurtherCyclesAddTheirSpeed) {
    engine::Scale9Sprite* image = spinner(Size(40, 40));
    loading->setImgLoading(image, 2);  // 180 degrees a second
    runFrames(30);
    // Thirty frames are half a second: 180 / 2 = 90 degrees.
    EXPECT_NEAR(image->getRotation(), 90, 0.01);

    loading->setCycleDuration(4);  // another 90 degrees a second
    runFrames(30);
    // Both turns run together at 180 + 90 = 270 degrees a second, which gives 135 in half a
    // second. The angle is not wrapped at 360: the last check expects 495.
    EXPECT_NEAR(image->getRotation(), 90 + 135, 0.01);
    runFrames(60);
    EXPECT_NEAR(image->getRotation(), 90 + 135 + 270, 0.01);
}

TEST_F(LayerLoadingTest, ACycleThatIsNotPositiveAddsNoTurn) {
    engine::Scale9Sprite* image = spinner(Size(40, 40));
    loading->setImgLoading(image, 0);
    loading->setCycleDuration(-1);
    runFrames(10);
    // Neither the zero cycle nor the negative one starts an action.
    EXPECT_EQ(image->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(image->getRotation(), 0);
}

TEST_F(LayerLoadingTest, AnImageFileThatCannotBeLoadedChangesNothing) {
    loading->setImgLoading("no-such-loading-icon.png", 2);
    EXPECT_EQ(loading->getImgLoading(), nullptr);
    EXPECT_EQ(loading->getChildrenCount(), 0u);
}

}  // namespace
