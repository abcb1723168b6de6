/*
 * Checks the menu items that show pictures, labels or a cycle of sub-items: which child is visible
 * in which state, how the item's size follows its content, and when its handler runs. Items tested
 * on their own are held in a RefPtr and driven by direct calls such as selected(). Those that need
 * touches are put into a Menu on the scene and tapped there. The ToggleWatcher made in SetUp
 * receives the handler calls and records what it saw.
 */
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/Sprite.h"

namespace {

using engine::Menu;
using engine::MenuItem;
using engine::MenuItemImage;
using engine::MenuItemLabel;
using engine::MenuItemSprite;
using engine::MenuItemToggle;
using engine::Node;
using engine::Point;
using engine::Ref;
using engine::Size;

// Records the toggle's selected index each time its handler runs.
class ToggleWatcher : public engine::Layer {
public:
    static ToggleWatcher* create() { return engine::create<ToggleWatcher>(&ToggleWatcher::init); }
    // Reads the index during the call, so it shows whether the toggle moves on before it runs its
    // handler. The cast requires that only toggles use this handler.
    void toggled(Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); }
    void clicked(Ref*) { ++clicks; }
    std::vector<unsigned> seen;
    int clicks = 0;
};

// A bare node with a size is enough here, since a sprite item takes any node as its image.
Node* image(float width, float height) {
    Node* node = Node::create();
    node->setContentSize(Size(width, height));
    return node;
}

class MenuItemsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        watcher = ToggleWatcher::create();
        scene()->addChild(watcher);
    }
    ToggleWatcher* watcher = nullptr;
};

TEST_F(MenuItemsTest, SpriteItemShowsTheImageOfItsState) {
    struct Case {
        const char* name;
        bool withSelected;
        bool withDisabled;
        bool enabled;
        bool selected;
        int shown;  // 0 normal, 1 selected, 2 disabled image
    };
    // The last two cases leave out the image for the state being tested, and the normal one must
    // stand in for it.
    const Case cases[] = {
        {"normal", true, true, true, false, 0},
        {"selected", true, true, true, true, 1},
        {"disabled", true, true, false, false, 2},
        {"selected without its image", false, true, true, true, 0},
        {"disabled without its image", true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<Node*> images{image(80, 40), c.withSelected ? image(80, 40) : nullptr,
                                  c.withDisabled ? image(80, 40) : nullptr};
        engine::RefPtr<MenuItemSprite> item = MenuItemSprite::create(images[0], images[1], images[2]);
        item->setEnabled(c.enabled);
        if (c.selected) {
            item->selected();
        }
        for (int index = 0; index < 3; ++index) {
            // An image that was left out is null and has no visibility to check.
            if (images[index]) {
                EXPECT_EQ(images[index]->isVisible(), index == c.shown) << c.name << " image " << index;
            }
        }
        EXPECT_EQ(item->getContentSize(), Size(80, 40)) << c.name;
    }
    // The normal image is the only one that cannot be missing.
    EXPECT_EQ(MenuItemSprite::create(nullptr, image(1, 1)), nullptr);
}

TEST_F(MenuItemsTest, OneNodeCanBeNormalAndSelectedImage) {
    Node* picture = image(60, 30);
    engine::RefPtr<MenuItemSprite> item = MenuItemSprite::create(picture, picture);
    // The shared node is added as a child once. It must stay visible in both states, so hiding the
    // image of the state being left may not hide it.
    EXPECT_EQ(item->getChildrenCount(), 1u);
    item->selected();
    EXPECT_TRUE(picture->isVisible());
    item->unselected();
    EXPECT_TRUE(picture->isVisible());
    // Clearing one role must not detach a node that still has the other; it leaves the item only
    // when the normal image is replaced too.
    item->setSelectedImage(nullptr);  // still the normal image
    EXPECT_EQ(picture->getParent(), item.get());
    item->setNormalImage(image(60, 30));
    EXPECT_EQ(picture->getParent(), nullptr);
}

TEST_F(MenuItemsTest, SpriteItemOpacityReachesItsImages) {
    engine::Sprite* normal = engine::Sprite::create();
    engine::RefPtr<MenuItemSprite> item = MenuItemSprite::create(normal, nullptr);
    item->setOpacity(100);
    // The displayed opacity includes what comes down from the parent, so the item's 100 shows on a
    // sprite that was not changed itself.
    EXPECT_EQ(normal->getDisplayedOpacity(), 100);
}

TEST_F(MenuItemsTest, ImageItemLoadsItsFiles) {
    std::string normal = writePicture("item.png", 64, 32);
    std::string selected = writePicture("item-on.png", 64, 32);
    MenuItemImage* item = MenuItemImage::create(normal, selected, "");
    ASSERT_NE(item, nullptr);
    engine::RefPtr<MenuItemImage> keep(item);
    EXPECT_EQ(item->getContentSize(), Size(64, 32));
    EXPECT_NE(item->getSelectedImage(), nullptr);
    // An empty path means no image for that state and is no error, whereas a normal picture that
    // cannot be loaded makes create return null.
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_EQ(MenuItemImage::create("no-such-picture.png", selected, ""), nullptr);
}

TEST_F(MenuItemsTest, ToggleCyclesThroughItsSubItems) {
    std::vector<MenuItem*> subItems;
    for (float width : {40.f, 50.f, 60.f}) {
        subItems.push_back(MenuItemSprite::create(image(width, 30), nullptr));
    }
    MenuItemToggle* toggle =
        MenuItemToggle::create(subItems, engine::Handler<Ref*>(watcher, &ToggleWatcher::toggled));
    toggle->setPosition(Point(200, 200));
    scene()->addChild(Menu::createWithItems({toggle}));
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    for (int tapCount = 0; tapCount < 4; ++tapCount) {
        // The point (10, 10) lies inside even the smallest sub-item, 40 x 30. It is converted anew
        // for each tap because the toggle changes its size with each step.
        tap(toggle->convertToWorldSpace(Point(10, 10)));
    }
    // Three sub-items and four taps from index 0: the third tap wraps round to 0. Each entry is
    // the index after the step.
    EXPECT_EQ(watcher->seen, (std::vector<unsigned>{1, 2, 0, 1}));
    // Only the selected sub-item is shown, in the middle of the toggle, which takes its size.
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    EXPECT_EQ(toggle->getChildren().front(), subItems[1]);
    EXPECT_EQ(toggle->getContentSize(), Size(50, 30));
    // Half of the second sub-item's 50 x 30.
    EXPECT_EQ(subItems[1]->getPosition(), Point(25, 15));

    toggle->setSelectedIndex(7);  // past the end: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    toggle->setSelectedIndex(2);
    EXPECT_EQ(toggle->selectedItem(), subItems[2]);

    toggle->setEnabled(false);
    toggle->activate();
    // A disabled toggle does not move on when activated, and disabling it also reaches sub-items
    // that are not shown.
    EXPECT_EQ(toggle->getSelectedIndex(), 2u);
    EXPECT_FALSE(subItems[0]->isEnabled());
    // Still the four entries from the taps: choosing an index by code does not run the handler.
    EXPECT_EQ(watcher->seen.size(), 4u);
}

TEST_F(MenuItemsTest, ToggleSelectionReachesTheShownSubItem) {
    MenuItem* first = MenuItem::create();
    MenuItem* second = MenuItem::create();
    // No handler is given, and no menu is needed, because selected() and unselected() are called
    // directly.
    engine::RefPtr<MenuItemToggle> toggle = MenuItemToggle::create({first, second});
    toggle->selected();
    EXPECT_TRUE(first->isSelected());
    toggle->unselected();
    EXPECT_FALSE(first->isSelected());
    EXPECT_FALSE(second->isSelected());
}

TEST_F(MenuItemsTest, LabelItemZoomsWhileSelected) {
    engine::Label* label = engine::Label::create("播放全部", "Helvetica", 26);
    MenuItemLabel* item =
        MenuItemLabel::create(label, engine::Handler<Ref*>(watcher, &ToggleWatcher::clicked));
    item->setPosition(Point(320, 480));
    scene()->addChild(Menu::createWithItems({item}));
    EXPECT_EQ(item->getContentSize(), label->getContentSize());
    press(Point(320, 480));
    // Ten frames are about 0.167 seconds, by which time the zoom has ended at 1.2.
    runFrames(10);
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
    release(Point(320, 480));
    // No frame runs between the release and this check, so the item must return to its normal
    // scale at once.
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(watcher->clicks, 1);

    engine::Color3B colour(42, 76, 0);
    // The colour is set on the label behind the item's back, so the item has to remember it when
    // it is disabled, not when it is created, to bring it back.
    label->setColor(colour);
    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), item->getDisabledColor());
    item->setEnabled(true);
    EXPECT_EQ(label->getColor(), colour);

    item->setString("收藏全部歌曲");
    // A new string resizes the label, and the item must take over that size, or its touch area
    // would stay that of the old text.
    EXPECT_EQ(item->getContentSize(), label->getContentSize());
}

}  // namespace
