/*
 * Builds screens from small XML layouts and checks the nodes, properties, events and pixels that
 * come out. RecordingScreen loads a layout and keeps the senders its handlers receive. The
 * fixture's show() wraps a layer body in a document, puts the screen into a running scene and
 * steps the Director, after which tap() can send touches to it. The pictures named in layouts are
 * written to a scratch directory by SetUp. The Director and the texture cache are shared by all
 * tests, so TearDown puts them back to an empty state.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableView.h"
#include "framework/FBaseScene.h"
#include "framework/widgets/FMultiColumnTableView.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPictures.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// A screen that records what reached its handlers.
class RecordingScreen : public FBaseScene {
public:
    // The build runs only after a successful load, and the screen is returned either way, so a
    // test can read `loaded` on a broken layout. The screen is autoreleased: a caller that needs
    // it for longer gives it a parent, as show() does.
    static RecordingScreen* create(const std::string& layout) {
        auto* screen = new RecordingScreen();
        screen->init();
        screen->autorelease();
        screen->loaded = screen->LoadFromBuffer(layout.data(), layout.size());
        if (screen->loaded) {
            screen->InitFBase(true);
        }
        return screen;
    }
    // The node of that name when it is a T.
    template <class T>
    T* find(const std::string& name) {
        // Null stands both for an unknown name and for a node of another type, so one null check
        // in a test covers both.
        return dynamic_cast<T*>(getNode(name));
    }
    void OnClick(Ref* sender) override { clicks.push_back(sender); }
    void OnValueChanged(Ref* sender, ControlEvent) override { valueChanges.push_back(sender); }

    bool loaded = false;
    // Senders in order of arrival, as plain pointers that keep nothing alive; compare them only
    // while the nodes still exist.
    std::vector<Ref*> clicks;
    std::vector<Ref*> valueChanges;
};

// The colour comes back from a saved frame as (51, 153, 230), which is 0.2, 0.6 and 0.9 of 255;
// the rendering test relies on it.
void writePng(const fs::path& path, int width, int height) {
    testsupport::writeSolidPng(path, width, height, 0.2, 0.6, 0.9);
}

class FBaseSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        writePng(m_resources.path() / "button.png", 60, 40);
        // The 40 by 40 size and the ".9" in the name both matter: the nine-patch test expects a
        // rectangle worked out from them.
        writePng(m_resources.path() / "frame.9.png", 40, 40);
        writePng(m_resources.path() / "a.png", 30, 30);
        writePng(m_resources.path() / "b.png", 30, 30);
        // There is no c.png, but d.png has to exist: the toggle test must stop at the absent
        // Image3 attribute and not at a missing picture.
        writePng(m_resources.path() / "d.png", 30, 30);
        FileUtils::getInstance()->setResourceRoot(m_resources.path().string());
        FileUtils::getInstance()->setSearchPaths({});
    }
    void TearDown() override {
        // The rendering test's Renderer is a local that is already destroyed when TearDown runs,
        // so the Director's pointer to it is cleared before anything else.
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAllTextures();
    }

    // Puts the screen on the stage so that touches reach its menus and buttons.
    RecordingScreen* show(const std::string& layerBody) {
        RecordingScreen* screen =
            RecordingScreen::create("<Screen><Layer>" + layerBody + "</Layer></Screen>");
        Scene* scene = Scene::create();
        scene->addChild(screen);
        Director::getInstance()->runWithScene(scene);
        // A step of zero seconds runs one frame with the new scene while no time passes for it.
        Director::getInstance()->step(0);
        return screen;
    }

    // Press and release use the same touch id and the same point, so the touch dispatcher sees one
    // finger that never moved.
    void tap(const Point& point) {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        touches->touchBegan(1, point);
        touches->touchEnded(1, point);
    }

    testsupport::ScratchDirectory m_resources{"fbasescene"};
};

TEST_F(FBaseSceneTest, EmptyLayerBuildsNothing) {
    RecordingScreen* screen = RecordingScreen::create("<Anything><Layer/></Anything>");
    EXPECT_TRUE(screen->loaded);
    // create() has already built this layout once; building it again with reset also succeeds when
    // there is nothing to build.
    EXPECT_TRUE(screen->InitFBase(true));
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    // The tag is never closed, so loading fails and create() skips the build.
    EXPECT_FALSE(RecordingScreen::create("<broken")->loaded);
}

struct ColourCase {
    const char* text;
    Color4B expected;
};

// The text is read as one hexadecimal number, with or without 0x, and its bytes are taken as red,
// green, blue, alpha from the lowest up. "0xFF0000" has low bytes 00 and 00 and then FF, so it is
// blue and not red. With no top byte the alpha is 0, and text that is not hexadecimal gives all
// zeros.
TEST_F(FBaseSceneTest, ColoursReadTheirBytesFromTheLeastSignificantUp) {
    const ColourCase cases[] = {
        {"0xFFFFFF", {255, 255, 255, 0}}, {"0xFF0000", {0, 0, 255, 0}}, {"0x800000FF", {255, 0, 0, 128}},
        {"FF", {255, 0, 0, 0}},           {"", {0, 0, 0, 0}},           {"zz", {0, 0, 0, 0}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(FBaseScene::Text2Color4B(testCase.text), testCase.expected) << testCase.text;
        EXPECT_EQ(FBaseScene::Text2Color3B(testCase.text), testCase.expected.rgb()) << testCase.text;
    }
}

TEST_F(FBaseSceneTest, CommonAttributesPlaceAndNameTheNode) {
    RecordingScreen* screen = show(
        "<box Type=\"LayerColor\" Color=\"0xC0102030\" PosX=\"10\" PosY=\"20\" Width=\"100\" Height=\"50\" "
        "zOrder=\"2.9\""
        " Tag=\"7\"/>"
        "<shy Type=\"LayerColor\" Visible=\"false\"/><gone Type=\"LayerColor\" Visible=\"False\"/>");
    auto* box = screen->find<LayerColor>("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getZOrder(), 2);
    EXPECT_EQ(box->getTag(), 7);
    EXPECT_EQ(box->getContentSize(), Size(100, 50));
    // From 0xC0102030 the lowest byte 0x30 is red, then 0x20 green and 0x10 blue; the top byte
    // 0xC0 becomes the opacity.
    EXPECT_EQ(box->getColor(), Color3B(0x30, 0x20, 0x10));
    EXPECT_EQ(box->getOpacity(), 0xC0);
    Rect frame = box->boundingBox();
    EXPECT_FLOAT_EQ(frame.getMinX(), 10);
    EXPECT_FLOAT_EQ(frame.getMinY(), 20) << "the box's lower-left corner sits at (PosX, PosY)";
    EXPECT_TRUE(screen->getNode("shy")->isVisible()) << "only \"False\" hides";
    EXPECT_FALSE(screen->getNode("gone")->isVisible());
}

TEST_F(FBaseSceneTest, ZOrdersTruncateTowardsZeroWithinTheIntRange) {
    // The int limits are expected for 1e30 and -1e30 because converting an out-of-range
    // floating-point value straight to int is undefined in C++; the value has to be limited first.
    const std::pair<const char*, int> cases[] = {
        {"2.9", 2}, {"-2.9", -2}, {"1e30", INT_MAX}, {"-1e30", INT_MIN}, {"nan", 0},
    };
    std::string layout;
    for (const auto& [text, expected] : cases) {
        // The expected value doubles as the name, giving "box2" or "box-2". New cases need
        // distinct results, since a later element of the same name hides the earlier one.
        layout += "<box" + std::to_string(expected) + " Type=\"LayerColor\" zOrder=\"" + text + "\"/>";
    }
    RecordingScreen* screen = show(layout);
    for (const auto& [text, expected] : cases) {
        Node* box = screen->getNode("box" + std::to_string(expected));
        ASSERT_NE(box, nullptr) << text;
        EXPECT_EQ(box->getZOrder(), expected) << text;
    }
}

// A NaN never equals its own clamp: a grid of width "nan" once scrolled itself without end.
TEST_F(FBaseSceneTest, SizesAndOffsetsThatAreNotFiniteReadAsZero) {
    RecordingScreen* screen = show(
        "<grid Type=\"FMultiColumnTableView\" Width=\"nan\" Height=\"30\"/>"
        "<list Type=\"ScrollView\" PosX=\"inf\" PosY=\"nan\" Width=\"-inf\" Height=\"nan\""
        " ContentWidth=\"nan\" ContentHeight=\"inf\" ContentOffsetX=\"nan\" ContentOffsetY=\"-inf\"/>"
        "<box Type=\"LayerColor\" PosX=\"nan\" PosY=\"-inf\" Width=\"inf\" Height=\"nan\"/>");
    auto* grid = screen->find<FMultiColumnTableView>("grid");
    ASSERT_NE(grid, nullptr);
    // Each number is judged by itself: the "nan" width becomes 0 while the valid height of 30
    // stays.
    EXPECT_EQ(grid->getTableView()->getViewSize(), Size(0, 30));
    EXPECT_EQ(grid->getContentSize(), Size(0, 30));
    auto* list = screen->find<ScrollView>("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getPosition(), Point(0, 0));
    EXPECT_EQ(list->getViewSize(), Size(0, 0));
    EXPECT_EQ(list->getContentSize(), Size(0, 0));
    EXPECT_EQ(list->getContentOffset(), Point(0, 0));
    Node* box = screen->getNode("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), Size(0, 0));
    EXPECT_EQ(box->getPosition(), Point(0, 0));
}

TEST_F(FBaseSceneTest, LaterElementsOfTheSameNameWinAndUnknownTypesBuildNothing) {
    RecordingScreen* screen = show(
        "<panel Type=\"LayerColor\"><twin Type=\"LayerColor\" Tag=\"1\"/></panel>"
        "<other Type=\"LayerColor\"><twin Type=\"LayerColor\" Tag=\"2\"/></other>"
        "<mystery Type=\"Gadget\"><inside Type=\"LayerColor\"/></mystery><untyped/>");
    // Both twins are built, each under its own parent, but the name leads to the one that comes
    // later in the document.
    EXPECT_EQ(screen->getNode("twin")->getTag(), 2);
    EXPECT_EQ(screen->getNode("twin")->getName(), "twin") << "nodes carry their element's name";
    EXPECT_EQ(screen->getNode("twin")->getParent(), screen->getNode("other"));
    EXPECT_EQ(screen->getNode("mystery"), nullptr);
    EXPECT_EQ(screen->getNode("inside"), nullptr) << "children of an unknown type are not visited";
    EXPECT_EQ(screen->getNode("untyped"), nullptr);
    // Only panel and other count: the twins are grandchildren of the screen, and mystery and
    // untyped built nothing.
    EXPECT_EQ(screen->getChildrenCount(), 2u);
}

TEST_F(FBaseSceneTest, NodesTheScreenRemovedAreNoLongerFoundByName) {
    RecordingScreen* screen =
        show("<panel Type=\"LayerColor\"><inner Type=\"LayerColor\"/></panel><kept Type=\"LayerColor\"/>");
    screen->getNode("panel")->removeFromParent();  // nothing else holds it: freed with its subtree
    EXPECT_EQ(screen->getNode("panel"), nullptr);
    // Nobody removed inner by itself; it went with its parent. The lookup by name must notice that
    // too, or it would hand out a pointer to a freed node.
    EXPECT_EQ(screen->getNode("inner"), nullptr);
    EXPECT_NE(screen->getNode("kept"), nullptr);
}

TEST_F(FBaseSceneTest, MissingImagesLeaveTheElementAndItsSubtreeOut) {
    RecordingScreen* screen = show(
        "<picture Type=\"Sprite\" Image=\"absent.png\"><child Type=\"LayerColor\"/></picture>"
        "<present Type=\"Sprite\" Image=\"a.png\"/>");
    EXPECT_EQ(screen->getNode("picture"), nullptr);
    EXPECT_EQ(screen->getNode("child"), nullptr);
    // A missing picture costs only its own element and what is nested in it; the next sibling is
    // still built.
    ASSERT_NE(screen->find<Sprite>("present"), nullptr);
}

TEST_F(FBaseSceneTest, LabelsGetTheirFontAlignmentAndAWhiteStrokeByDefault) {
    // The title names no font, stroke or shadow, so the checks on it show the defaults. Its colour
    // 0x0000FF is red, as the low byte is red. The second label sets a single shadow offset, which
    // is enough to turn the shadow on.
    RecordingScreen* screen = show(
        "<title Type=\"LabelTTF\" Text=\"新歌\" FontSize=\"30\" FontColor=\"0x0000FF\" Width=\"200\" "
        "Height=\"40\""
        " HorizontalAlignment=\"kTextAlignmentCenter\" VerticalAlignment=\"kVerticalTextAlignmentBottom\"/>"
        "<shadowed Type=\"LabelTTF\" Text=\"x\" ShadowOffsetX=\"2\" StrokeSize=\"-1\"/>");
    auto* title = screen->find<Label>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "新歌");
    EXPECT_EQ(title->getFontName(), "Tahoma");
    EXPECT_EQ(title->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(title->getHorizontalAlignment(), TextHAlignment::Center);
    EXPECT_EQ(title->getVerticalAlignment(), TextVAlignment::Bottom);
    EXPECT_TRUE(title->hasStroke());
    // Having a stroke and its size are separate: without StrokeSize the label has a white stroke
    // of size 0, and only a negative size takes the stroke away.
    EXPECT_EQ(title->getStrokeSize(), 0);
    EXPECT_EQ(title->getStrokeColor(), Color3B::white());
    EXPECT_FALSE(title->hasShadow());

    auto* shadowed = screen->find<Label>("shadowed");
    ASSERT_NE(shadowed, nullptr);
    EXPECT_TRUE(shadowed->hasShadow());
    EXPECT_FALSE(shadowed->hasStroke()) << "a negative stroke size asks for no stroke";
}

TEST_F(FBaseSceneTest, NinePatchInsetsApplyOnlyToDotNinePicturesWithAWidthAndHeight) {
    RecordingScreen* screen = show(
        "<marked Type=\"Scale9Sprite\" Image=\"frame.9.png\" CapInsetsX=\"12\" CapInsetsY=\"10\" "
        "CapInsetsW=\"8\""
        " CapInsetsH=\"6\"/>"
        "<plain Type=\"Scale9Sprite\" Image=\"button.png\" CapInsetsX=\"12\" CapInsetsY=\"10\" "
        "CapInsetsW=\"8\""
        " CapInsetsH=\"6\"/>"
        "<noWidth Type=\"Scale9Sprite\" Image=\"frame.9.png\" CapInsetsX=\"12\" CapInsetsY=\"10\" "
        "CapInsetsH=\"6\"/>");
    auto* marked = screen->find<Scale9Sprite>("marked");
    ASSERT_NE(marked, nullptr);
    // The 40 by 40 picture is cut to 36 by 36 starting at (3, 3), which leaves its border out. The
    // insets then count from the cut picture: their origin moves from (12, 10) to (10, 8), and
    // their size of 8 by 6 stays.
    EXPECT_EQ(marked->getTextureRect(), Rect(3, 3, 36, 36));
    EXPECT_EQ(marked->getCapInsets(), Rect(10, 8, 8, 6));
    // Each of these misses one condition: "plain" has all four insets but no ".9" in its picture's
    // name, and "noWidth" has the right picture but no CapInsetsW. Both keep the whole picture
    // from (0, 0).
    for (const char* name : {"plain", "noWidth"}) {
        auto* sprite = screen->find<Scale9Sprite>(name);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_EQ(sprite->getTextureRect().origin, Point(0, 0)) << name;
        EXPECT_EQ(sprite->getCapInsets().size, Size()) << name << ": the default division applies";
    }
}

TEST_F(FBaseSceneTest, MenuItemsSitInMenusOfTheirOwnAndReportToOnClick) {
    RecordingScreen* screen = show(
        "<play Type=\"MenuItemImage\" NormalImage=\"button.png\" SelectedImage=\"button.png\" PosX=\"100\""
        " PosY=\"200\" Width=\"60\" Height=\"40\" Visible=\"False\"/>"
        "<stop Type=\"MenuItemImage\" NormalImage=\"button.png\" PosX=\"300\" PosY=\"200\" Width=\"60\" "
        "Height=\"40\"/>");
    Node* play = screen->getNode("play");
    Node* stop = screen->getNode("stop");
    ASSERT_NE(dynamic_cast<MenuItem*>(play), nullptr);
    // A Menu is put between the item and the screen. Code that moves or removes an item through
    // its parent therefore deals with that menu and not with the screen.
    ASSERT_NE(dynamic_cast<Menu*>(play->getParent()), nullptr);
    EXPECT_EQ(play->getParent()->getParent(), screen);
    EXPECT_TRUE(play->getParent()->isVisible()) << "the item is hidden, not its menu";
    EXPECT_FALSE(play->isVisible());

    // The item covers x 300 to 360 and y 200 to 240, so this hits its middle. The next tap hits
    // the middle of the hidden one, which covers x 100 to 160, and must add no click.
    tap(Point(330, 220));
    tap(Point(130, 220));  // on the hidden item: nothing
    EXPECT_EQ(screen->clicks, std::vector<Ref*>{stop});
}

TEST_F(FBaseSceneTest, ToggleTakesImagesUpToTheFirstGapAndClampsItsIndex) {
    RecordingScreen* screen = show(
        "<mode Type=\"MenuItemToggle\" Image1=\"a.png\" Image2=\"b.png\" Image4=\"d.png\" "
        "SelectedIndex=\"12\""
        " Width=\"30\" Height=\"30\"/>"
        "<repeat Type=\"MenuItemToggle\" Image1=\"a.png\" Image2=\"b.png\" SelectedIndex=\"1\" Width=\"20\" "
        "Height=\"10\"/>"
        "<pastTheEnd Type=\"MenuItemToggle\" Image1=\"a.png\" Image2=\"b.png\" SelectedIndex=\"5\"/>");
    auto* mode = screen->find<MenuItemToggle>("mode");
    ASSERT_NE(mode, nullptr);
    // Image3 is absent, so the reading stops after two images and Image4 is not used although
    // d.png exists.
    EXPECT_EQ(mode->getSubItems().size(), 2u);
    // Index 12 is past the two sub-items and falls back to the first, not to the last.
    EXPECT_EQ(mode->getSelectedIndex(), 0u);
    auto* repeat = screen->find<MenuItemToggle>("repeat");
    ASSERT_NE(repeat, nullptr);
    EXPECT_EQ(repeat->getSelectedIndex(), 1u);
    // The cast is unchecked and relies on the toggle building its sub-items as MenuItemSprite.
    auto* firstItem = static_cast<MenuItemSprite*>(repeat->getSubItems()[0].get());
    auto* firstImage = dynamic_cast<Sprite*>(firstItem->getNormalImage());
    ASSERT_NE(firstImage, nullptr);
    // Width and Height choose a part of the 30 by 30 picture, here 20 by 10 from its corner.
    EXPECT_EQ(firstImage->getTextureRect(), Rect(0, 0, 20, 10));
    EXPECT_EQ(firstItem->getSelectedImage(), firstImage) << "one sprite is the normal and the selected image";
    auto* pastTheEnd = screen->find<MenuItemToggle>("pastTheEnd");
    ASSERT_NE(pastTheEnd, nullptr);
    EXPECT_EQ(pastTheEnd->getSelectedIndex(), 0u) << "an index past the last sub-item selects the first";
}

TEST_F(FBaseSceneTest, ButtonsAndSlidersReportToTheScreen) {
    RecordingScreen* screen = show(
        "<ok Type=\"ControlButton\" NormalImage=\"button.png\" HighlightedImage=\"button.png\" PosX=\"0\" "
        "PosY=\"0\""
        " Width=\"120\" Height=\"60\"/>"
        "<volume Type=\"ControlSlider\" BackgroundImage=\"button.png\" ProgressImage=\"button.png\""
        " ThumbImag=\"a.png\" MinValue=\"0\" MaxValue=\"10\" Value=\"4\" PosX=\"200\" PosY=\"400\"/>");
    auto* ok = screen->find<ControlButton>("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getPreferredSize(), Size(120, 60));
    EXPECT_FALSE(ok->getZoomOnTouchDown());
    // The button covers (0, 0) to (120, 60), so the tap lands in its middle. Its click arrives
    // through OnClick, as a menu item's does.
    tap(Point(60, 30));
    EXPECT_EQ(screen->clicks, std::vector<Ref*>{ok});

    auto* volume = screen->find<ControlSlider>("volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_FLOAT_EQ(volume->getMaximumValue(), 10);
    EXPECT_FLOAT_EQ(volume->getValue(), 4);
    // Building binds the slider before setting its range and value, so the screen already
    // heard those; a later change arrives as one more report from the slider.
    size_t reportsWhileBuilding = screen->valueChanges.size();
    // 6 lies within the range of 0 to 10 and differs from the current 4, so it is a real change
    // and is not limited on the way.
    volume->setValue(6);
    ASSERT_EQ(screen->valueChanges.size(), reportsWhileBuilding + 1);
    EXPECT_EQ(screen->valueChanges.back(), volume);
}

TEST_F(FBaseSceneTest, EditBoxKeywordsAndDefaults) {
    RecordingScreen* screen = show(
        "<mail Type=\"EditBox\" BackgroundImage=\"button.png\" Width=\"300\" Height=\"50\" Text=\"a@b\" "
        "MaxLength=\"20\""
        " InputMode=\"kEditBoxInputModeEmailAddr\" InputFlag=\"kEditBoxInputFlagPassword\""
        " KeyboardReturnType=\"kKeyboardReturnTypeDone\"/>"
        "<plain Type=\"EditBox\" BackgroundImage=\"button.png\" Width=\"300\" Height=\"50\"/>");
    auto* mail = screen->find<EditBox>("mail");
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->getText(), "a@b");
    EXPECT_EQ(mail->getMaxLength(), 20);
    EXPECT_EQ(mail->getInputMode(), EditBoxInputMode::EmailAddr);
    EXPECT_EQ(mail->getInputFlag(), EditBoxInputFlag::Password);
    EXPECT_EQ(mail->getReturnType(), KeyboardReturnType::Done);
    // This box sets none of the three keywords, so it shows what a layout gets by leaving them
    // out. The return key is then Send, and the input flag is a capitals setting rather than none.
    auto* plain = screen->find<EditBox>("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getReturnType(), KeyboardReturnType::Send);
    EXPECT_EQ(plain->getInputFlag(), EditBoxInputFlag::InitialCapsAllCharacters);
    EXPECT_EQ(plain->getInputMode(), EditBoxInputMode::Any);
}

TEST_F(FBaseSceneTest, ScrollViewTakesItsFirstChildAsContainer) {
    RecordingScreen* screen = show(
        "<list Type=\"ScrollView\" PosX=\"20\" PosY=\"30\" Width=\"300\" Height=\"200\" ContentWidth=\"300\""
        " ContentHeight=\"800\" Direction=\"kScrollViewDirectionVertical\">"
        "<content Type=\"LayerColor\" Width=\"300\" Height=\"800\"/><row Type=\"LayerColor\" Width=\"300\" "
        "Height=\"40\"/>"
        "</list>");
    auto* list = screen->find<ScrollView>("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getPosition(), Point(20, 30));
    EXPECT_EQ(list->getViewSize(), Size(300, 200));
    EXPECT_EQ(list->getDirection(), ScrollViewDirection::Vertical);
    // The content node is itself the container, with no extra node in between. The order of the
    // children in the layout therefore matters: a row placed first would become the container of
    // the rest.
    EXPECT_EQ(list->getContainer(), screen->getNode("content"));
    EXPECT_EQ(screen->getNode("row")->getParent(), list->getContainer())
        << "later children go into the container";
}

TEST_F(FBaseSceneTest, TableChildrenAreParkedOutOfViewAndDirectionDefaultsToHorizontal) {
    RecordingScreen* screen = show(
        "<table Type=\"TableView\" PosX=\"5\" PosY=\"6\" Width=\"400\" Height=\"300\">"
        "<cellTemplate Type=\"LayerColor\" Width=\"400\" Height=\"60\"/></table>"
        "<up Type=\"TableView\" Direction=\"kScrollViewDirectionVertical\" "
        "VerticalFillOrder=\"kTableViewFillBottomUp\"/>");
    auto* table = screen->find<TableView>("table");
    ASSERT_NE(table, nullptr);
    // The first table sets neither Direction nor VerticalFillOrder, so these are the defaults; the
    // second table sets both.
    EXPECT_EQ(table->getDirection(), ScrollViewDirection::Horizontal);
    EXPECT_EQ(table->getVerticalFillOrder(), TableViewFillOrder::TopDown);
    EXPECT_EQ(table->getPosition(), Point(5, 6));
    Node* cellTemplate = screen->getNode("cellTemplate");
    ASSERT_NE(cellTemplate, nullptr);
    EXPECT_FALSE(cellTemplate->isVisible());
    // The child is hidden and also moved a million units away, yet it can still be found by its
    // name. Code that shows it again has to give it a position too.
    EXPECT_EQ(cellTemplate->getPosition(), Point(1000000, 1000000));
    auto* up = screen->find<TableView>("up");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->getDirection(), ScrollViewDirection::Vertical);
    EXPECT_EQ(up->getVerticalFillOrder(), TableViewFillOrder::BottomUp);
}

TEST_F(FBaseSceneTest, ResetRebuildsFromTheSameDocument) {
    RecordingScreen* screen = show("<box Type=\"LayerColor\"/>");
    // Held, so that the new node cannot be given the freed one's address.
    RefPtr<Node> first = screen->getNode("box");
    ASSERT_TRUE(first);
    // No new load is needed: the document parsed by create() is kept, and the build starts from it
    // again after the old nodes are removed.
    screen->InitFBase(true);
    EXPECT_EQ(screen->getChildrenCount(), 1u);
    EXPECT_EQ(first->getParent(), nullptr) << "the old node is gone from the screen";
    ASSERT_NE(screen->getNode("box"), nullptr);
    EXPECT_NE(screen->getNode("box"), first.get());
    screen->InitFBase(false);
    // One node comes from the reset build above and one from this build.
    EXPECT_EQ(screen->getChildrenCount(), 2u)
        << "without reset the layout is built again beside the old nodes";
}

TEST_F(FBaseSceneTest, ALayoutRendersToAPng) {
    Renderer renderer(640, 960);
    // The renderer is set before the screen is shown, and it must outlive the frames drawn below,
    // as the Director holds only its address.
    Director::getInstance()->setRenderer(&renderer);
    show(
        "<back Type=\"LayerColor\" Color=\"0xFF204080\" Width=\"200\" Height=\"100\"/>"
        "<cover Type=\"Sprite\" Image=\"a.png\" PosX=\"300\" Width=\"30\" Height=\"30\"/>"
        "<title Type=\"LabelTTF\" Text=\"新歌排行\" FontSize=\"40\" FontColor=\"0xFFFFFF\" PosY=\"400\""
        " Width=\"300\" Height=\"60\"/>"
        "<list Type=\"ScrollView\" PosX=\"100\" PosY=\"600\" Width=\"200\" Height=\"100\">"
        "<content Type=\"LayerColor\" Color=\"0xFF00FF00\" PosX=\"-200\" PosY=\"-50\" Width=\"400\""
        " Height=\"100\"/></list>");
    Director::getInstance()->step(0);
    fs::path png = m_resources.path() / "frame.png";
    ASSERT_TRUE(renderer.savePng(png.string()));
    testsupport::SavedPicture frame(png);
    ASSERT_TRUE(frame.loaded());

    // 0xFF204080 read from the lowest byte gives red 0x80, green 0x40 and blue 0x20, with an
    // opaque top byte.
    EXPECT_EQ(frame.at(100, 50).rgb(), Color3B(0x80, 0x40, 0x20))
        << "the layer's colour, bytes read red first";
    // The layer is 200 wide, so this pixel lies just beyond its right edge and shows the empty
    // background.
    EXPECT_EQ(frame.at(201, 50).rgb(), Color3B::black());
    EXPECT_EQ(frame.at(315, 15).rgb(), Color3B(51, 153, 230)) << "the sprite's picture";
    // The shapes of the glyphs depend on the font, so the test counts pixels that are not black in
    // the label's 300 by 60 area. More than 200 of its 18000 are enough to show that something was
    // drawn.
    int lit = 0;
    for (int y = 400; y < 460; ++y) {
        for (int x = 0; x < 300; ++x) {
            lit += frame.at(x, y).rgb() != Color3B::black();
        }
    }
    EXPECT_GT(lit, 200) << "the Chinese title shows as glyphs";
    // The view covers x 100 to 300 and y 600 to 700, so the pixels at 299 and 301 lie on either
    // side of its right edge.
    EXPECT_EQ(frame.at(299, 650).rgb(), Color3B(0, 255, 0)) << "the scroll view's content inside the view";
    EXPECT_EQ(frame.at(301, 650).rgb(), Color3B::black()) << "and cut at the view's edge";
}

TEST_F(FBaseSceneTest, ReplaceSceneCrossFadesInAFifthOfASecond) {
    RecordingScreen* screen = show("");
    Scene* next = Scene::create();
    screen->ReplaceScene(next);
    Director::getInstance()->step(0);
    EXPECT_NE(Director::getInstance()->getRunningScene(), next) << "the transition runs first";
    Director::getInstance()->step(0.2f);
    // The step before uses up the 0.2 seconds of the fade; this one gives the Director a further
    // frame in which the target scene takes over from the transition.
    Director::getInstance()->step(0);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
}

}  // namespace
