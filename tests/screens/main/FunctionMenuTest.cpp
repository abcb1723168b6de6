/*
 * Tests the sliding function menu inside a small copy of the main scene: content layers, a player
 * bar, a control button and a sign-in box. Taps on the control button reach MainControls, which
 * opens or closes the menu; taps on entries reach the menu, which changes the content and the
 * state stack kept in the session. The tests read the outcome from the multiplexer, the session,
 * the menu and the counters in MainControls. Since the slide takes time and the control button
 * ignores taps while it runs, the helpers step frames after each touch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "screens/main/FunctionMenu.h"
#include "support/NodeSearch.h"
#include "support/ScreenFixture.h"
#include "support/StateStack.h"
#include "texts/Texts.h"

namespace {

const engine::Point kMenuPosition(120, 30);
const engine::Point kControlButtonCentre(60, 85);
constexpr float kCellWidth = 90;
// The middle of the row of cells: 57.5 above the menu's own y of 30, which is 87.5 on the screen.
constexpr float kCellCentreY = 30 + 57.5f;

// What the main scene will wire around its function menu, in the same way: the control button
// that opens and closes the menu, and the settings scene the menu asks for.
class MainControls : public engine::Ref {
public:
    // A tap during the slide is dropped, so the menu cannot be reversed half-way. Only accepted
    // taps are counted, which lets a test tell whether the menu was closed through this button.
    void toggleMenu(engine::Ref*) {
        FunctionMenu* menu = DataManager::GetSingleton()->getFunctionMenu();
        if (!menu || menu->actionStillRunning()) {
            return;
        }
        if (menu->isOpen()) {
            menu->hide();
        } else {
            menu->showUp();
        }
        ++toggles;
    }
    // Records each request instead of opening a scene, so that a double opening shows up as two
    // elements.
    void openSettings(int page) { settingsPages.push_back(page); }
    void closeSignInBox(engine::Ref*) { signInBox->setVisible(false); }

    int toggles = 0;
    std::vector<int> settingsPages;
    // Weak because the fixture and the scene own the box. It is filled in only after the box has
    // been built, and closeSignInBox relies on it being set.
    engine::WeakRef<CustomPopUpBox> signInBox;
};

std::string text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

class FunctionMenuTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Has to exist before the scene is built, as the handlers created there point to it.
        controls = engine::RefPtr<MainControls>::adopt(new MainControls());
        buildMainScene(scene());
    }

    // The main scene's arrangement: nine plain content layers in the multiplexer, the player
    // bar (a plain node until the player's own lands), the control button, the menu at
    // (120, 30) and the sign-in box.
    void buildMainScene(engine::Node* root) {
        std::vector<engine::Layer*> layers;
        for (int i = 0; i < CONTENT_LAYER_COUNT; ++i) {
            layers.push_back(engine::Layer::create());
        }
        content = engine::LayerMultiplex::create(layers);
        root->addChild(content.get(), 4);
        session().setMainContent(content.get());
        // The stack starts as {0}, which is why the expected stacks in the tests begin with 0.
        session().pushStateStack(0);
        session().setNowContent(CONTENT_NEW_ALBUM);

        playerBar = engine::LayerColor::create(engine::Color4B(0x1C, 0x22, 0x30, 255), 640, 190);
        root->addChild(playerBar.get(), 5);

        auto* buttonFace = engine::LayerColor::create(engine::Color4B(0xFF, 0x5A, 0x6E, 255), 80, 80);
        controlButton = engine::MenuItemSprite::create(
            buttonFace, engine::LayerColor::create(engine::Color4B(0xD9, 0x43, 0x4F, 255), 80, 80),
            engine::Handler<engine::Ref*>(controls.get(), &MainControls::toggleMenu));
        controlButton->setPosition(kControlButtonCentre);
        root->addChild(engine::Menu::createWithItems({controlButton.get()}), 6);
        session().setMinControlButton(controlButton.get());

        menu = engine::create<FunctionMenu>(&FunctionMenu::init);
        ASSERT_NE(menu, nullptr);
        menu->setPosition(kMenuPosition);
        // This is the node the menu moves aside as it opens; the tests follow its x position.
        menu->setPushNode(playerBar.get());
        menu->setSettingsOpener(engine::Handler<int>(controls.get(), &MainControls::openSettings));
        session().setFunctionMenu(menu.get());
        root->addChild(menu.get());

        auto* okItem = engine::MenuItemSprite::create(
            engine::LayerColor::create(engine::Color4B(0xFF, 0x5A, 0x6E, 255), 232, 80),
            engine::LayerColor::create(engine::Color4B(0xD9, 0x43, 0x4F, 255), 232, 80),
            engine::Handler<engine::Ref*>(controls.get(), &MainControls::closeSignInBox));
        signInBox = CustomPopUpBox::createOKBox(
            engine::Color4B(0, 0, 0, 200),
            engine::LayerColor::create(engine::Color4B(0x26, 0x2E, 0x3F, 255), 580, 300),
            engine::Label::create(text(Texts::kSignInRequired), "Helvetica", 30), okItem,
            engine::Label::create(text(Texts::kOk), "Helvetica", 26));
        ASSERT_NE(signInBox, nullptr);
        signInBox->setVisible(false);
        // The high order puts the box above the rest of the scene, so its button is drawn over the
        // content and the player bar.
        root->addChild(signInBox.get(), 151);
        session().setSampleBox(signInBox.get());
        controls->signInBox = signInBox.get();
        runFrames(1);
    }

    void openMenu() {
        // Goes through the control button and not through showUp, so that opening takes the user's
        // path and adds to the toggle count.
        tap(kControlButtonCentre);
        runFrames(30);  // the 0.4 s slide
        ASSERT_TRUE(menu->isOpen());
        ASSERT_FALSE(menu->actionStillRunning());
    }

    // The centre of the entry's cell on the screen, wherever the strip is scrolled.
    engine::Point cellCentre(int index) const {
        // Entry 2, for instance, has its centre at 2 * 90 + 45 = 225 inside the container.
        // Converting from the container's space brings in the current scroll offset, so the point
        // stays right after a drag.
        engine::TableView* table = menu->getTableView();
        const engine::Point inContainer(kCellWidth * static_cast<float>(index) + kCellWidth / 2, 57.5f);
        return table->getContainer()->convertToWorldSpace(inContainer);
    }

    // Brings the last entries into the strip with a finger, as a user does.
    void scrollToTheEnd() {
        // A finger moving 300 to the left pulls the later entries into view. The frames afterwards
        // let the scrolling come to rest, since a cell still moving would be missed by the next
        // tap.
        drag(engine::Point(520, kCellCentreY), engine::Point(220, kCellCentreY), 10);
        runFrames(60);
    }

    void touchEntry(int index) {
        // Refuses a tap outside the strip, which spans x 120 to 570, because it would hit
        // something else and make the failure hard to read. Entry 6 has its centre at 585 in the
        // container, beyond the width of 450, so it needs scrollToTheEnd first.
        const engine::Point at = cellCentre(index);
        ASSERT_GT(at.x, kMenuPosition.x);
        ASSERT_LT(at.x, kMenuPosition.x + 450);
        tap(at);
        runFrames(30);
    }

    // The picture the cell of that entry shows.
    std::string cellPicture(int index) const {
        // Gives an empty string when the table has no filled cell for the entry, and "other" when
        // the cell shows neither of its two pictures. File names count from 1, so entry 0 uses
        // menu01; the b picture marks the selected entry and the a picture the others.
        engine::TableViewCell* cell = menu->getTableView()->cellAtIndex(static_cast<unsigned>(index));
        if (!cell || cell->getChildren().empty()) {
            return "";
        }
        auto* sprite = dynamic_cast<engine::Sprite*>(cell->getChildByTag(1));
        engine::TextureCache* textures = engine::TextureCache::getInstance();
        for (const char* state : {"a", "b"}) {
            const std::string name = "menu0" + std::to_string(index + 1) + state + ".png";
            // The texture cache returns the same object for the same name, so comparing pointers
            // is enough to identify the picture.
            if (sprite && sprite->getTexture() == textures->addImage(name)) {
                return name;
            }
        }
        return "other";
    }

    std::vector<int> stack() { return screentest::stateStackOf(session()); }

    engine::RefPtr<MainControls> controls;
    engine::RefPtr<engine::LayerMultiplex> content;
    engine::RefPtr<engine::Node> playerBar;
    engine::RefPtr<engine::MenuItem> controlButton;
    engine::RefPtr<FunctionMenu> menu;
    engine::RefPtr<CustomPopUpBox> signInBox;
};

TEST_F(FunctionMenuTest, OpeningSlidesTheStripAndThePlayerBarAndShowsTheNames) {
    EXPECT_FALSE(menu->isOpen());
    EXPECT_FALSE(screentest::hasLabelWithText(menu.get(), "viz"));
    openMenu();
    EXPECT_FLOAT_EQ(menu->getTableView()->getPosition().x, 10);
    // The bar moves as far as the strip does: the strip goes from -720 to 10, which is 730, and
    // the bar goes from 0 to 730.
    EXPECT_FLOAT_EQ(playerBar->getPosition().x, 730);
    for (const char* name : {"viz", "單曲榜", "活動", "推薦", "影音"}) {
        EXPECT_TRUE(screentest::hasLabelWithText(menu.get(), name)) << name;
    }
    EXPECT_EQ(cellPicture(0), "menu01b.png");
    EXPECT_EQ(cellPicture(1), "menu02a.png");

    tap(kControlButtonCentre);
    // Checked before any further frames, since the names must vanish as closing begins and not at
    // the end of the slide.
    EXPECT_FALSE(screentest::hasLabelWithText(menu.get(), "viz"));
    runFrames(30);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_FLOAT_EQ(menu->getTableView()->getPosition().x, -720);
    EXPECT_FLOAT_EQ(playerBar->getPosition().x, 0);
}

TEST_F(FunctionMenuTest, EntriesOfTheMainSceneShowTheirContentPushItAndCloseTheMenu) {
    struct EntryCase {
        int index;
        bool switches;
    };
    // Entry 0 is the content already on show, so touching it must neither push a state nor close
    // the menu. The other four do both.
    const EntryCase cases[] = {{1, true}, {2, true}, {3, true}, {4, true}, {0, false}};
    for (const EntryCase& entry : cases) {
        SCOPED_TRACE(entry.index);
        session().clearStateStack();
        session().pushStateStack(0);
        session().setNowContent(CONTENT_NEW_ALBUM);
        content->switchTo(0);
        // The selection follows the session's current content only when the menu is told to look
        // again. Without this call the entry selected in the previous case would still be marked.
        menu->changeState();
        openMenu();
        const int togglesBefore = controls->toggles;

        touchEntry(entry.index);
        EXPECT_EQ(static_cast<int>(content->getEnabledLayer()), entry.index);
        EXPECT_EQ(static_cast<int>(session().getNowContent()), entry.index);
        EXPECT_EQ(menu->getSelectedIndex(), entry.index);
        EXPECT_EQ(stack(), entry.switches ? std::vector<int>({0, entry.index}) : std::vector<int>({0}));
        EXPECT_EQ(menu->isOpen(), !entry.switches);
        // A switching entry closes the menu by way of the control button, which is why the toggle
        // count rises by one.
        EXPECT_EQ(controls->toggles, togglesBefore + (entry.switches ? 1 : 0));
        // Only the entry that does not switch leaves the menu open. It is closed here because
        // openMenu taps a toggle, which would shut an open menu.
        if (menu->isOpen()) {
            tap(kControlButtonCentre);
            runFrames(30);
        }
    }
}

TEST_F(FunctionMenuTest, FavouritesNeedASignedInUserAndSettingsOpenOnce) {
    openMenu();
    scrollToTheEnd();
    touchEntry(FunctionMenu::kFavoriteEntry);
    EXPECT_TRUE(signInBox->isVisible());
    EXPECT_EQ(menu->getSelectedIndex(), 0);
    EXPECT_EQ(content->getEnabledLayer(), 0u);
    EXPECT_EQ(stack(), std::vector<int>({0}));
    EXPECT_TRUE(menu->isOpen());
    // A node's position is given in its parent's space, so the conversion to screen coordinates
    // goes through the parent.
    const engine::Node* okItem = signInBox->getButtonMenu()->getChildren().front();
    tap(okItem->getParent()->convertToWorldSpace(okItem->getPosition()));
    runFrames(30);
    EXPECT_FALSE(signInBox->isVisible());
    EXPECT_FALSE(menu->isOpen());  // the button lies above the strip: that touch closes it too

    openMenu();
    scrollToTheEnd();
    // Raised beforehand so that the expectation below proves the settings entry lowers it.
    session().setMaxPlayerCleanup(true);
    touchEntry(FunctionMenu::kSettingsEntry);
    // The second touch must not ask for the settings again: the recorded pages stay at the single
    // 0.
    touchEntry(FunctionMenu::kSettingsEntry);
    EXPECT_EQ(controls->settingsPages, std::vector<int>({0}));
    EXPECT_FALSE(session().getMaxPlayerCleanup());
    EXPECT_EQ(content->getEnabledLayer(), 0u);

    session().setAnonymous(false);
    touchEntry(FunctionMenu::kFavoriteEntry);
    EXPECT_EQ(content->getEnabledLayer(), 5u);
    EXPECT_EQ(stack(), std::vector<int>({0, 5}));
    EXPECT_FALSE(signInBox->isVisible());
}

TEST_F(FunctionMenuTest, AStartActionOnTheClosedMenuShowsTheContentAndOpensTheMenu) {
    // Calls the touch handler directly, as a start action has no finger on the strip. Here the
    // closed menu has to open, whereas a switching touch on an open menu closes it.
    menu->tableCellTouched(3);
    runFrames(30);
    EXPECT_EQ(content->getEnabledLayer(), 3u);
    EXPECT_EQ(stack(), std::vector<int>({0, 3}));
    EXPECT_EQ(menu->getSelectedIndex(), 3);
    EXPECT_TRUE(menu->isOpen());
    EXPECT_TRUE(screentest::hasLabelWithText(menu.get(), "推薦"));
    // Entering again with the same start action does nothing more.
    menu->tableCellTouched(3);
    runFrames(30);
    EXPECT_EQ(stack(), std::vector<int>({0, 3}));
    EXPECT_TRUE(menu->isOpen());
}

TEST_F(FunctionMenuTest, EntriesScrolledIntoSightShowTheirStateAndName) {
    // The settings entry lies beyond the strip: its cell is filled only when the user scrolls
    // it into sight, while the strip is open and shows the names.
    session().setAnonymous(false);
    session().pushStateStack(CONTENT_FAVORITE);
    session().setNowContent(CONTENT_FAVORITE);
    menu->changeState();
    // Confirms that the settings entry has no cell yet; otherwise the checks after scrolling would
    // not show that cells are filled late.
    EXPECT_EQ(menu->getTableView()->cellAtIndex(FunctionMenu::kSettingsEntry), nullptr);
    openMenu();
    scrollToTheEnd();
    EXPECT_EQ(menu->getSelectedIndex(), FunctionMenu::kFavoriteEntry);
    // Entry 5 uses picture 06, and the b version marks it as the content set above.
    EXPECT_EQ(cellPicture(FunctionMenu::kFavoriteEntry), "menu06b.png");
    EXPECT_EQ(cellPicture(FunctionMenu::kSettingsEntry), "menu07a.png");
    for (const char* name : {"收藏", "設定"}) {
        EXPECT_TRUE(screentest::hasLabelWithText(menu.get(), name)) << name;
    }
}

TEST_F(FunctionMenuTest, TheFullPlayersMenuPopsItsSceneAndLeavesTheStackAlone) {
    session().pushStateStack(1);
    session().setNowContent(CONTENT_BILLBOARD);
    content->switchTo(1);
    menu->changeState();

    // The full player: a pushed scene with its own menu, control button and player bar.
    engine::Scene* player = engine::Scene::create();
    auto* playerBarInPlayer = engine::LayerColor::create(engine::Color4B(0x1C, 0x22, 0x30, 255), 640, 190);
    player->addChild(playerBarInPlayer, 5);
    auto* maxButton = engine::MenuItemSprite::create(
        engine::LayerColor::create(engine::Color4B(0xFF, 0x5A, 0x6E, 255), 80, 80),
        engine::LayerColor::create(engine::Color4B(0xD9, 0x43, 0x4F, 255), 80, 80));
    maxButton->setPosition(kControlButtonCentre);
    player->addChild(engine::Menu::createWithItems({maxButton}), 6);
    session().setMaxControlButton(maxButton);
    auto playerMenu = engine::RefPtr<FunctionMenu>(engine::create<FunctionMenu>(&FunctionMenu::init));
    playerMenu->setType(FunctionMenu::kInFullPlayer);
    playerMenu->setPosition(kMenuPosition);
    playerMenu->setPushNode(playerBarInPlayer);
    player->addChild(playerMenu.get());
    engine::Scene* mainScene = scene();
    director()->pushScene(player);
    runFrames(2);
    ASSERT_EQ(director()->getRunningScene(), player);
    // Inside the full player no entry stands for what is on show, so none is marked, even though
    // the session's current content is 1.
    EXPECT_EQ(playerMenu->getSelectedIndex(), -1);

    // Opened directly, because this scene's control button was created without a handler.
    playerMenu->showUp();
    runFrames(30);
    // The centre of entry 2, at 2 * 90 + 45 = 225 in the container of the player's own menu;
    // cellCentre would measure the main menu instead.
    const engine::Point at = playerMenu->getTableView()->getContainer()->convertToWorldSpace(
        engine::Point(2 * kCellWidth + 45, 57.5f));
    tap(at);
    runFrames(2);
    EXPECT_EQ(director()->getRunningScene(), mainScene);
    EXPECT_EQ(content->getEnabledLayer(), 2u);
    EXPECT_EQ(session().getNowContent(), CONTENT_ACTIVITY);
    // Content 2 is shown but not pushed: an entry chosen in the full player pops the scene and
    // switches the content, and the stack keeps what it held before.
    EXPECT_EQ(stack(), std::vector<int>({0, 1}));
    // Back in the main scene its menu marks what is shown, and every other entry works.
    EXPECT_EQ(menu->getSelectedIndex(), 2);
    openMenu();
    touchEntry(0);
    EXPECT_EQ(content->getEnabledLayer(), 0u);
    // Back in the main scene the usual rule holds again, so entry 0 is pushed on top of {0, 1}
    // even though 0 is already at the bottom.
    EXPECT_EQ(stack(), std::vector<int>({0, 1, 0}));
}

TEST_F(FunctionMenuTest, TouchesAboveTheOpenStripCloseIt) {
    openMenu();
    tap(engine::Point(320, 500));
    runFrames(30);
    EXPECT_FALSE(menu->isOpen());
    tap(engine::Point(320, 500));  // a closed menu stays closed
    runFrames(30);
    EXPECT_FALSE(menu->isOpen());
}

// Renders the open menu over the main scene's stand-ins for a person to look at.
TEST_F(FunctionMenuTest, ScreenshotOfTheOpenMenu) {
    auto* background = engine::LayerColor::create(engine::Color4B(0x12, 0x16, 0x1F, 255), 640, 960);
    scene()->addChild(background, -1);
    openMenu();
    engine::Renderer renderer(640, 960);
    scene()->renderFrame(renderer, engine::Size(640, 960));
    const std::filesystem::path directory = std::filesystem::path(CANTORA_BINARY_DIR) / "screenshots";
    // Succeeds without change when the directory already exists, so repeated runs need no cleaning
    // up.
    std::filesystem::create_directories(directory);
    ASSERT_TRUE(renderer.savePng((directory / "function-menu-open.png").string()));
    // The selected entry's picture is drawn in the accent inside the strip.
    bool accentSeen = false;
    // Rows of the picture count from the top, so 960 - 125 to 960 - 65 covers heights 65 to 125
    // above the bottom edge, inside the strip. The columns from 150 to 199 fall on the first entry
    // and stay clear of the control button, which has the accent colour too but ends at x 100.
    for (int x = 150; x < 200 && !accentSeen; ++x) {
        for (int y = 960 - 125; y < 960 - 65 && !accentSeen; ++y) {
            const engine::Color4B pixel = renderer.pixelAt(x, y);
            // The accent (255, 90, 110) passes these limits with room for blended edges, while the
            // dark background (18, 22, 31) fails on red alone.
            accentSeen = pixel.r > 200 && pixel.g < 120 && pixel.b < 140;
        }
    }
    EXPECT_TRUE(accentSeen);
}

}  // namespace
