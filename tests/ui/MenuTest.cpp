/*
 * Menu is driven here through simulated touches, and a shared recorder logs which items were
 * activated and in what order. The fixture puts the recorder in the scene, and addItem() wires
 * each new item's handler to it before hanging the item in a menu of its own. Touch sinks
 * registered at chosen priorities stand before or after the menu, so their counters show whether a
 * touch was passed on or swallowed. The remaining tests cover hit boxes under scaling and
 * clipping, removal in mid-touch, and layout.
 */
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"

namespace {

using engine::Menu;
using engine::MenuItem;
using engine::Point;
using engine::Ref;
using engine::Size;

// Records which items were activated, in order.
class Recorder : public engine::Layer {
public:
    static Recorder* create() { return engine::create<Recorder>(&Recorder::init); }
    void clicked(Ref* sender) { activated.push_back(static_cast<MenuItem*>(sender)); }
    std::vector<MenuItem*> activated;
};

// A layer that claims every touch at its priority, recording that it saw one.
class TouchSink : public engine::Layer {
public:
    static TouchSink* create(int priority, bool swallows) {
        auto* sink = engine::create<TouchSink>(&TouchSink::init);
        sink->m_swallows = swallows;
        // Priority and swallow flag are both set before touches are enabled, because
        // registerWithTouchDispatcher() reads them when it adds the delegate.
        sink->setTouchPriority(priority);
        sink->setTouchEnabled(true);
        return sink;
    }
    void registerWithTouchDispatcher() override {
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                                   m_swallows);
    }
    // The position is not looked at: a sink claims a touch anywhere on the screen, so its count
    // tells whether the dispatcher got as far as this priority.
    bool onTouchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;

private:
    bool m_swallows = true;
};

class MenuTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        recorder = Recorder::create();
        scene()->addChild(recorder);
    }

    // A 100 x 50 item centred at `centre` in a menu at the origin of `parent`.
    MenuItem* addItem(engine::Node* parent, const Point& centre, Menu** menuOut = nullptr) {
        MenuItem* item = MenuItem::create(engine::Handler<Ref*>(recorder, &Recorder::clicked));
        item->setContentSize(Size(100, 50));
        item->setPosition(centre);
        Menu* menu = Menu::createWithItems({item});
        parent->addChild(menu);
        // The item is reached through the menu that owns it; a test that needs the menu itself
        // passes a pointer to receive it.
        if (menuOut) {
            *menuOut = menu;
        }
        return item;
    }

    Recorder* recorder = nullptr;
};

TEST_F(MenuTest, ActivatesOnlyWhenTheTouchEndsOnTheItemItBeganOn) {
    Menu* menu = nullptr;
    MenuItem* item = addItem(scene(), Point(200, 200), &menu);
    MenuItem* other = MenuItem::create(engine::Handler<Ref*>(recorder, &Recorder::clicked));
    other->setContentSize(Size(100, 50));
    other->setPosition(Point(200, 400));
    menu->addChild(other);
    struct Case {
        const char* name;
        Point begin;
        std::vector<Point> moves;
        Point end;
        std::vector<MenuItem*> expected;
    };
    // The item covers [150, 250] x [175, 225] and the other one [150, 250] x [375, 425], borders
    // included, so (150, 175) still hits. A begin or a move selects the item under the finger, and
    // the lift activates it if it lands on that same item. Hence a move to (200, 400) followed by
    // a lift there activates the other item, while a lift there without the move activates
    // nothing.
    const std::vector<Case> cases = {
        {"tap on the item", {200, 200}, {}, {200, 200}, {item}},
        {"tap on the border", {150, 175}, {}, {150, 175}, {item}},
        {"moves within the item", {180, 190}, {{220, 210}}, {240, 220}, {item}},
        {"drags off and lifts outside", {200, 200}, {{200, 300}}, {200, 300}, {}},
        {"lifts outside without a last move", {200, 200}, {}, {200, 300}, {}},
        {"lifts on another item without a last move", {200, 200}, {}, {200, 400}, {}},
        {"drags off and back", {200, 200}, {{200, 300}, {210, 205}}, {210, 205}, {item}},
        {"begins outside, ends on it", {400, 200}, {}, {200, 200}, {}},
        {"drags onto another item of the menu", {200, 200}, {{200, 400}}, {200, 400}, {other}},
    };
    for (const Case& c : cases) {
        recorder->activated.clear();
        press(c.begin);
        for (const Point& at : c.moves) {
            move(at);
        }
        release(c.end);
        EXPECT_EQ(recorder->activated, c.expected) << c.name;
        // The cases share both items, so a selection left behind by one case would leak into the
        // next.
        EXPECT_FALSE(item->isSelected()) << c.name;
        EXPECT_FALSE(other->isSelected()) << c.name;
    }
}

TEST_F(MenuTest, SelectionFollowsTheFinger) {
    MenuItem* item = addItem(scene(), Point(200, 200));
    press(Point(200, 200));
    EXPECT_TRUE(item->isSelected());
    move(Point(200, 600));
    EXPECT_FALSE(item->isSelected());
    move(Point(200, 210));
    EXPECT_TRUE(item->isSelected());
    // The finger is back on the item when the touch is cancelled, so this checks that a cancel
    // clears a live selection without activating, unlike a release at the same point.
    touches()->touchCancelled(1, Point(200, 210));
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(recorder->activated.empty());
}

TEST_F(MenuTest, HiddenOrDisabledThingsTakeNoTouches) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // each gets the objects it changes as arguments.
        void (*change)(engine::Layer* parent, Menu* menu, MenuItem* item);
    };
    const Case cases[] = {
        {"item hidden", [](engine::Layer*, Menu*, MenuItem* item) { item->setVisible(false); }},
        {"item disabled", [](engine::Layer*, Menu*, MenuItem* item) { item->setEnabled(false); }},
        {"menu hidden", [](engine::Layer*, Menu* menu, MenuItem*) { menu->setVisible(false); }},
        {"menu disabled", [](engine::Layer*, Menu* menu, MenuItem*) { menu->setEnabled(false); }},
        {"parent hidden", [](engine::Layer* parent, Menu*, MenuItem*) { parent->setVisible(false); }},
    };
    for (const Case& c : cases) {
        engine::Layer* parent = engine::Layer::create();
        scene()->addChild(parent);
        Menu* menu = nullptr;
        MenuItem* item = addItem(parent, Point(300, 300), &menu);
        // The sink at 0 comes after the menu in priority, so it counts the touch only if the menu
        // has declined it.
        TouchSink* below = TouchSink::create(0, true);
        scene()->addChild(below);
        c.change(parent, menu, item);
        recorder->activated.clear();
        tap(Point(300, 300));
        EXPECT_TRUE(recorder->activated.empty()) << c.name;
        EXPECT_EQ(below->began, 1) << c.name << ": the touch goes on to what lies below";
        // Each case builds its own parent and sink. A swallowing sink left over from an earlier
        // case could claim the next tap first and leave the new sink's count at 0.
        parent->removeFromParent();
        below->removeFromParent();
    }
}

TEST_F(MenuTest, AnItemScrolledOutOfItsListsWindowLeavesTheTouchToWhatIsDrawnThere) {
    // A list whose 200-high window ends at y 200; its content reaches below, where an item sits.
    engine::ScrollView* list = engine::ScrollView::create(Size(400, 200));
    list->setPosition(Point(100, 200));
    scene()->addChild(list);
    // With the list at (100, 200), this item is centred at (250, 150) on the screen and spans y
    // 125 to 175, wholly under the window's lower edge. The next one is centred at (250, 300),
    // inside the window.
    MenuItem* clippedAway = addItem(list->getContainer(), Point(150, -50));
    MenuItem* inTheWindow = addItem(list->getContainer(), Point(150, 100));
    TouchSink* below = TouchSink::create(0, true);
    scene()->addChild(below);

    tap(Point(250, 150));  // where the item below the window would be
    EXPECT_TRUE(recorder->activated.empty());
    EXPECT_EQ(below->began, 1) << "the touch goes on to what lies below";

    tap(Point(250, 300));
    ASSERT_EQ(recorder->activated.size(), 1u);
    EXPECT_EQ(recorder->activated[0], inTheWindow);

    list->setClippingToBounds(false);  // drawn below the window now, so touched there too
    tap(Point(250, 150));
    ASSERT_EQ(recorder->activated.size(), 2u);
    EXPECT_EQ(recorder->activated[1], clippedAway);
}

TEST_F(MenuTest, PriorityOrderAndSwallowing) {
    // A menu at -128 is asked before a layer at 0 and swallows what it claims; a layer ahead
    // of it that does not swallow sees the touch too.
    TouchSink* ahead = TouchSink::create(-200, false);
    // Lower numbers are asked first. This layer joins the scene before the one at -200, so the
    // order seen below comes from the priorities and not from the order of adding.
    TouchSink* behind = TouchSink::create(0, false);
    scene()->addChild(behind);
    scene()->addChild(ahead);
    MenuItem* item = addItem(scene(), Point(200, 200));
    EXPECT_EQ(touches()->priorityOf(static_cast<Menu*>(item->getParent())), engine::kMenuHandlerPriority);

    tap(Point(200, 200));
    EXPECT_EQ(recorder->activated, std::vector<MenuItem*>{item});
    EXPECT_EQ(ahead->began, 1);
    EXPECT_EQ(behind->began, 0);

    tap(Point(500, 800));  // no item there: the menu declines
    EXPECT_EQ(ahead->began, 2);
    EXPECT_EQ(behind->began, 1);

    // A swallowing layer ahead of the menu takes the touch from it.
    TouchSink* blocker = TouchSink::create(-140, true);
    scene()->addChild(blocker);
    tap(Point(200, 200));
    EXPECT_EQ(blocker->began, 1);
    EXPECT_EQ(recorder->activated.size(), 1u);
}

TEST_F(MenuTest, ItemsAreHitInTheirOwnSpace) {
    // The item's box is [0, 100] x [0, 50] in a parent moved to (100, 100) and scaled twice:
    // [100, 300] x [100, 200] on the screen.
    engine::Node* parent = engine::Node::create();
    parent->setPosition(Point(100, 100));
    parent->setScale(2);
    scene()->addChild(parent);
    addItem(parent, Point(50, 25));
    struct Case {
        Point at;
        size_t activations;
    };
    // In the parent's space (290, 190) becomes (95, 45), inside the box, and (310, 190) becomes
    // (105, 45), just past its right edge. Leaving out the scale would turn the first into (190,
    // 90) and miss.
    const Case cases[] = {{{290, 190}, 1}, {{110, 110}, 1}, {{310, 190}, 0}, {{200, 210}, 0}, {{90, 150}, 0}};
    for (const Case& c : cases) {
        recorder->activated.clear();
        tap(c.at);
        EXPECT_EQ(recorder->activated.size(), c.activations) << c.at.x << "," << c.at.y;
    }
}

TEST_F(MenuTest, DisabledItemIgnoresActivationAndHandlerGetsTheItem) {
    MenuItem* item = addItem(scene(), Point(200, 200));
    item->activate();
    item->setEnabled(false);
    // The list compared below holds one entry: the first call got through with the item as sender,
    // and this one, made while disabled, added nothing.
    item->activate();
    EXPECT_EQ(recorder->activated, std::vector<MenuItem*>{item});
}

TEST_F(MenuTest, LeavingTheStageEndsTracking) {
    Menu* menu = nullptr;
    MenuItem* item = addItem(scene(), Point(200, 200), &menu);
    // Removal from the scene drops the parent's hold on the menu, and the menu holds the item.
    // Without this reference the checks after removeFromParent() could read freed objects.
    engine::RefPtr<Menu> keep(menu);
    press(Point(200, 200));
    menu->removeFromParent();
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    // The finger lifts where it went down, which would activate the item had the menu still been
    // tracking the touch.
    release(Point(200, 200));
    EXPECT_TRUE(recorder->activated.empty());
}

TEST_F(MenuTest, AlignItemsVerticallyAndHorizontally) {
    Menu* menu = Menu::create();
    std::vector<MenuItem*> items;
    for (float height : {20.f, 40.f, 60.f}) {
        MenuItem* item = MenuItem::create();
        item->setContentSize(Size(height * 2, height));
        menu->addChild(item);
        items.push_back(item);
    }
    // The top edge is at 70, so the first centre is 70 - 10 = 60. The second is 70 - 20 - 10 - 20
    // = 20 and the third 20 - 20 - 10 - 30 = -40.
    menu->alignItemsVertically(10);
    // Total height 20 + 40 + 60 + 2 x 10 = 140, centred on the origin, first child on top.
    EXPECT_EQ(items[0]->getPosition(), Point(0, 60));
    EXPECT_EQ(items[1]->getPosition(), Point(0, 20));
    EXPECT_EQ(items[2]->getPosition(), Point(0, -40));
    // Widths are 40, 80 and 120 with no gap, so the centres are -120 + 20 = -100, -80 + 40 = -40
    // and 0 + 60 = 60. The y of the earlier column is set back to 0.
    menu->alignItemsHorizontally(0);
    // Total width 240: from -120.
    EXPECT_EQ(items[0]->getPosition(), Point(-100, 0));
    EXPECT_EQ(items[1]->getPosition(), Point(-40, 0));
    EXPECT_EQ(items[2]->getPosition(), Point(60, 0));
    // The menu was never given a parent, so this reference carries it through the reset and lets
    // go when the test ends.
    engine::RefPtr<Menu> keep(menu);
    director()->reset();
}

}  // namespace
