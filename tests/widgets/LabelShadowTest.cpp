/*
 * Checks that a label with a shadow keeps a second label behind it in step with its text, size and
 * scale. The fixture builds one label with offsets of (-3, -3) and puts it on the stage. A test
 * changes that label and then measures the gap between the two centres in world coordinates, so
 * scaling shows up in the result.
 */
#include "WidgetTestSupport.h"
#include "framework/widgets/LabelShadow.h"

namespace {

using engine::Point;
using engine::Size;

class LabelShadowTest : public widgettest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        label = LabelShadow::create("Hi", "Helvetica", 30, -3, -3, engine::Color3B(10, 20, 30), 128, Size(),
                                    engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        // Stops the set-up before a null label is used below.
        ASSERT_NE(label, nullptr);
        label->setPosition(320, 480);
        scene()->addChild(label);
    }

    // Starts from the middle of the content box, so the node's anchor point does not affect the
    // result.
    static Point worldCentre(const engine::Node* node) {
        const Size& size = node->getContentSize();
        return node->convertToWorldSpace(Point(size.width / 2, size.height / 2));
    }
    void expectShadowAt(const Point& offsetInWorld) const {
        engine::Label* shadow = label->getShadowLabel();
        EXPECT_EQ(shadow->getContentSize(), label->getContentSize());
        Point gap = worldCentre(shadow) - worldCentre(label);
        EXPECT_NEAR(gap.x, offsetInWorld.x, 1e-3);
        EXPECT_NEAR(gap.y, offsetInWorld.y, 1e-3);
    }

    LabelShadow* label = nullptr;
};

TEST_F(LabelShadowTest, TheShadowIsASecondLabelBehindInTheShadowColour) {
    engine::Label* shadow = label->getShadowLabel();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getParent(), label);
    EXPECT_EQ(shadow->getZOrder(), -1);
    EXPECT_EQ(shadow->getString(), "Hi");
    EXPECT_EQ(shadow->getFontName(), "Helvetica");
    EXPECT_EQ(shadow->getFontSize(), 30);
    EXPECT_EQ(shadow->getHorizontalAlignment(), engine::TextHAlignment::Center);
    EXPECT_EQ(shadow->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(shadow->getOpacity(), 128);
    EXPECT_EQ(label->getColor(), engine::Color3B::white());
}

TEST_F(LabelShadowTest, TheShadowSitsByTheOffsetsFromTheLabelCentre) {
    expectShadowAt(Point(-3, -3));
}

TEST_F(LabelShadowTest, ALongerTextMovesTheShadowUnderTheNewText) {
    float shortWidth = label->getContentSize().width;
    label->setString("A much longer line of text");
    // The text must really be wider, or the check below would pass with a shadow that never moved.
    ASSERT_GT(label->getContentSize().width, shortWidth);
    EXPECT_EQ(label->getShadowLabel()->getString(), "A much longer line of text");
    expectShadowAt(Point(-3, -3));
}

TEST_F(LabelShadowTest, ATextSetThroughThePlainLabelReachesTheShadowToo) {
    // The call goes through the base type, so it reaches the shadow only if setString is virtual.
    engine::Label* plain = label;
    plain->setString("Another line");
    EXPECT_EQ(label->getShadowLabel()->getString(), "Another line");
    expectShadowAt(Point(-3, -3));
}

TEST_F(LabelShadowTest, ScalingTheLabelScalesTheShadowWithIt) {
    label->setScale(2);
    label->setScaleY(1.5f);
    // The offsets scale per axis: -3 * 2 = -6 and -3 * 1.5 = -4.5.
    expectShadowAt(Point(-6, -4.5f));
    Size labelSize = label->boundingBox().size;
    // The shadow's box is in the label's own space; the transform brings it into the parent's,
    // where the label's box is measured.
    engine::Rect shadowBox = label->nodeToParentTransform().apply(label->getShadowLabel()->boundingBox());
    EXPECT_NEAR(shadowBox.size.width, labelSize.width, 1e-3);
    EXPECT_NEAR(shadowBox.size.height, labelSize.height, 1e-3);
}

}  // namespace
