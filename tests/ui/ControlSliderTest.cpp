/*
 * Checks how a ControlSlider turns a finger's position into a value, where it accepts touches, and
 * how it keeps minimum, maximum and value consistent. SetUp builds a slider from three written
 * pictures with a range of 0 to 100, so on the 200-wide track two points of x make one unit of
 * value. A ValueLog on the scene reads the slider's value each time a change is reported, and the
 * tests compare that record with the getters.
 */
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ControlSlider.h"

namespace {

using engine::ControlEvent;
using engine::ControlSlider;
using engine::Point;
using engine::Ref;
using engine::Size;

class ValueLog : public engine::Layer {
public:
    static ValueLog* create() { return engine::create<ValueLog>(&ValueLog::init); }
    void onValueChanged(Ref* sender, ControlEvent event) {
        EXPECT_EQ(event, ControlEvent::ValueChanged);
        // The value is read during the call, so the log also shows that the slider updates itself
        // before it reports. The cast holds because the log is registered on a slider only.
        values.push_back(static_cast<ControlSlider*>(sender)->getValue());
    }
    std::vector<float> values;
};

// A 200-wide track with a 20 x 30 thumb, centred at (320, 300): the track spans x 220..420.
class ControlSliderTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        log = ValueLog::create();
        scene()->addChild(log);
        slider =
            ControlSlider::create(writePicture("track.png", 200, 10), writePicture("progress.png", 200, 10),
                                  writePicture("thumb.png", 20, 30));
        ASSERT_NE(slider, nullptr);
        slider->setMinimumValue(0);
        slider->setMaximumValue(100);
        slider->setPosition(Point(320, 300));
        slider->addTargetWithActionForControlEvents(log, &ValueLog::onValueChanged,
                                                    ControlEvent::ValueChanged);
        scene()->addChild(slider);
    }

    ValueLog* log = nullptr;
    ControlSlider* slider = nullptr;
};

TEST_F(ControlSliderTest, TheFingerSetsTheValue) {
    // The width comes from the track and the height from the taller thumb.
    EXPECT_EQ(slider->getContentSize(), Size(200, 30));
    press(Point(270, 300));
    // The track starts at x = 220, so 270 gives (270 - 220) / 200 * 100 = 25.
    EXPECT_FLOAT_EQ(slider->getValue(), 25);
    EXPECT_TRUE(slider->isSelected());
    move(Point(370, 310));
    EXPECT_FLOAT_EQ(slider->getValue(), 75);
    move(Point(500, 300));  // past the right end
    EXPECT_FLOAT_EQ(slider->getValue(), 100);
    move(Point(100, 300));  // past the left end
    EXPECT_FLOAT_EQ(slider->getValue(), 0);
    move(Point(320, 300));
    // Releasing where the last move ended adds no second 50 to the log.
    release(Point(320, 300));
    EXPECT_FALSE(slider->isSelected());
    EXPECT_FLOAT_EQ(slider->getValue(), 50);
    EXPECT_EQ(log->values, (std::vector<float>{25, 75, 100, 0, 50}));
    // The thumb and the progress bar follow the value.
    EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPositionX(), 100);
    EXPECT_FLOAT_EQ(slider->getProgressSprite()->getContentSize().width, 100);
}

TEST_F(ControlSliderTest, WhereATouchCatchesTheSlider) {
    struct Case {
        const char* name;
        Point at;
        bool caught;
    };
    // The area is the track widened by half a thumb at each end, x 210 to 430, and as high as the
    // thumb, y 285 to 315. It does not move with the thumb: the first case leaves the thumb in the
    // middle, yet 212 is still caught. That order also makes each caught tap change the value.
    const Case cases[] = {
        {"on the track", {320, 300}, true},
        {"on the thumb overhang left of the track", {212, 300}, true},
        {"beyond the overhang", {205, 300}, false},
        {"above the thumb", {320, 320}, false},
    };
    for (const Case& c : cases) {
        log->values.clear();
        tap(c.at);
        EXPECT_EQ(!log->values.empty(), c.caught) << c.name;
    }
    slider->setEnabled(false);
    log->values.clear();
    tap(Point(320, 300));
    EXPECT_TRUE(log->values.empty());
    EXPECT_EQ(slider->getThumbSprite()->getOpacity(), 128);
}

TEST_F(ControlSliderTest, RangeRules) {
    struct Case {
        const char* name;
        float minimum;
        float maximum;
        float value;
        float expectedMinimum;
        float expectedMaximum;
        float expectedValue;
    };
    // Set in the order minimum, maximum, value, as layouts do.
    const Case cases[] = {
        {"plain", 0, 300, 120, 0, 300, 120},
        {"value above the maximum", 0, 300, 400, 0, 300, 300},
        {"value below the minimum", 10, 20, 5, 10, 20, 10},
        {"maximum not above the minimum", 50, 50, 50, 49, 50, 50},
        {"all zero", 0, 0, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        slider->setMinimumValue(c.minimum);
        slider->setMaximumValue(c.maximum);
        slider->setValue(c.value);
        EXPECT_FLOAT_EQ(slider->getMinimumValue(), c.expectedMinimum) << c.name;
        EXPECT_FLOAT_EQ(slider->getMaximumValue(), c.expectedMaximum) << c.name;
        EXPECT_FLOAT_EQ(slider->getValue(), c.expectedValue) << c.name;
        // Reset to a wide range for the next case.
        slider->setMinimumValue(-1000);
        slider->setMaximumValue(1000);
    }
    // A minimum at or above the maximum moves the maximum above it.
    slider->setMaximumValue(10);
    // The maximum is 10 here, so a minimum of 15 moves it to 15 + 1.
    slider->setMinimumValue(15);
    EXPECT_FLOAT_EQ(slider->getMaximumValue(), 16);
}

TEST_F(ControlSliderTest, MissingImageGivesNoSlider) {
    EXPECT_EQ(ControlSlider::create("no-such-track.png", "no-such-progress.png", "no-such-thumb.png"),
              nullptr);
}

}  // namespace
