/*
 * Builds the main screen from a layout and runs it: nine content layers in a multiplexer, the
 * sliding function menu, the shared player bar, a loading mask and two message boxes. Much state
 * lives in the DataManager session, where init registers its layers and where a stack of content
 * indexes records the way back. Requests for events, searches and album pages go out through a
 * RequestGate whose open supplies the callback and whose close, called in the answer handler,
 * tells whether the answer may be used. Entering the scene takes the player bar back, carries out
 * pending start actions and re-enables buttons that were switched off before leaving; the back key
 * unwinds boxes, mask and contents in a fixed order.
 */
#include "screens/main/HelloWorld.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Actions.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextMeasure.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "framework/widgets/LayerLoading.h"
#include "screens/account/Setting.h"
#include "screens/browse/ActivityLayer.h"
#include "screens/browse/BillBoardLayer.h"
#include "screens/browse/NewAlbumLayer.h"
#include "screens/browse/RecommendLayer.h"
#include "screens/browse/VideoLayer.h"
#include "screens/common/AnswerFields.h"
#include "screens/library/AddResultMessageLayer.h"
#include "screens/library/FavoriteLayer.h"
#include "screens/library/SearchAlbumShowContent.h"
#include "screens/library/SearchLayer.h"
#include "screens/library/SearchSingerAlbum.h"
#include "screens/main/FunctionMenu.h"
#include "screens/main/PromoEvents.h"
#include "screens/player/PlayerUIInfo.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

namespace {

const char* const kLayoutFile = "HelloWorld.xml";
const engine::Color4B kMaskColor(0, 0, 0, 200);
const engine::Color3B kTextColor(0xF2, 0xF4, 0xF8);
const engine::Size kBoxSize(580, 300);
constexpr float kMessageWidth = 450;
constexpr float kMessageFontSize = 30;
constexpr float kButtonFontSize = 26;
// The stacking follows the back key's order: the loading mask covers the contents, the exit box
// lies over the mask and the sign-in box over both, so the box closed first is also the one on
// top.
constexpr int kLoadingZOrder = 100;
constexpr int kExitBoxZOrder = 150;
constexpr int kSignInBoxZOrder = 151;
constexpr int kAddResultZOrder = 10;
constexpr int kControlZOrder = 6;  // the title bar's and the control button's menus, over the contents
const engine::Size kSetButtonSize(70, 70);
const engine::Point kSetButtonPosition(593, 927);
const engine::Point kControlMenuPosition(60, 85);
const engine::Point kFunctionMenuPosition(120, 30);
constexpr float kLoadingCycleSeconds = 2.0f;
constexpr float kRightArrowDelaySeconds = 0.4f;
// The turn is relative: opening adds 45 degrees and closing takes 45 away, so the button stands
// straight only while openings and closings alternate.
constexpr float kControlButtonTurn = 45;
constexpr int kSearchStart = 0;
// The search asks for 4 while kSearchTilesKept holds 3, so a fourth singer or album in the answer
// is left out; songs are not cut.
constexpr int kSearchLimit = 4;
constexpr size_t kSearchTilesKept = 3;  // singers and albums the result screen shows at first
const char* const kEventDeviceId = "1606";
const char* const kUserAgent = "ap";
// Image-size members of the music-play-info answer, in the order the album page prefers them.
const char* const kAlbumImageKeys[] = {"180X180TILES", "180X180INTRO", "150X150ALBUM", "150X150ARTIST",
                                       "150X150LIST",  "50X50ARTIST",  "180X180LIST",  "150X150INTRO"};

std::string text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

// Sets the scale rather than multiplying it, so a second call on the same node does not scale it
// twice. Any scale the layout gave the node is replaced.
void scaleForDevice(engine::Node* node) {
    const engine::Point adjust = UserInfo::GetSingleton()->adjustSize();
    node->setScaleX(adjust.x);
    node->setScaleY(adjust.y);
}

// A width above zero gives centred text laid out in that width, as for the messages; zero or less
// leaves out the dimensions, as for the short button words.
engine::Label* boxLabel(const char* big5, float fontSize, float width) {
    engine::Label* label = width > 0
                               ? engine::Label::create(text(big5), "Helvetica", fontSize,
                                                       engine::Size(width, 0), engine::TextHAlignment::Center)
                               : engine::Label::create(text(big5), "Helvetica", fontSize);
    return label;
}

// Gives null when the picture cannot be made, so callers test the result before they build a box
// on it.
engine::Scale9Sprite* boxBackground() {
    engine::Scale9Sprite* background = engine::Scale9Sprite::create("popup.png");
    if (background) {
        background->setPreferredSize(kBoxSize);
    }
    return background;
}

// The box colours its words for a light background; ours is the dark raised surface.
void colourWords(std::initializer_list<engine::Label*> labels) {
    for (engine::Label* label : labels) {
        label->setColor(kTextColor);
    }
}

}  // namespace

// A layer that fails to build leaves an empty scene, not a null one: a caller cannot tell the
// failure from the result.
engine::Scene* HelloWorld::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (HelloWorld* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

HelloWorld* HelloWorld::create() {
    return engine::create<HelloWorld>(&HelloWorld::init);
}

HelloWorld::HelloWorld() : ScreenLayer(false) {}

HelloWorld::~HelloWorld() = default;

// Any missing part makes init fail, so later methods use the boxes, the menu and the mask without
// testing them. The order matters: the boxes read the mask's touch priority, so the mask is made
// before buildBoxes, and the gates receive it after that.
bool HelloWorld::init() {
    if (!ScreenLayer::init()) {
        return false;
    }
    setTouchEnabled(true);
    if (!buildLayout(kLayoutFile) || !lookUpNodes()) {
        return false;
    }
    DataManager* session = DataManager::GetSingleton();

    scaleForDevice(m_rightArrow);
    m_rightArrow->setVisible(false);
    buildSetButton();

    // The button sits at the origin of its menu and the menu carries the place and the scale, so
    // moving the control means changing kControlMenuPosition.
    m_controlButton->setPosition(0, 0);
    session->setMinControlButton(m_controlButton);
    if (engine::Node* controlMenu = m_controlButton->getParent()) {
        controlMenu->setAnchorPoint(engine::Point(0, 0));
        scaleForDevice(controlMenu);
        controlMenu->setPosition(kControlMenuPosition);
    }

    // The edit box takes the typing but stays hidden; its delegate calls copy the text to
    // m_searchText, which is what the user sees.
    m_editBox->setVisible(false);
    m_editBox->setDelegate(this);
    scaleForDevice(m_searchBar);

    // The one player of the run: a main scene built again takes the one there is.
    m_player = PlayerUIInfo::sharedPlayer();
    if (!m_player) {
        return false;
    }
    m_player->setTouchPriority(PlayerUIInfo::kTouchPriority);
    session->setPlayerUIInfo(m_player.get());

    buildContent();

    m_addResult = engine::create<AddResultMessageLayer>(&AddResultMessageLayer::init);
    if (!m_addResult) {
        return false;
    }
    // The layer joins the scene fully transparent. onEnter asks it to show a result when the
    // session says songs were added.
    m_addResult->setOpacity(0);
    addChild(m_addResult.get(), kAddResultZOrder);
    session->setAddMessageLayer(m_addResult.get());

    m_loadingMask = LayerLoading::create(kMaskColor);
    if (!m_loadingMask) {
        return false;
    }
    m_loadingMask->setImgLoading("loadingIcon.png", kLoadingCycleSeconds);
    m_loadingMask->setVisible(false);
    addChild(m_loadingMask.get(), kLoadingZOrder);
    session->setMinPlayerLoadingMask(m_loadingMask.get());

    buildBoxes();
    // buildContent and buildBoxes return nothing, so a failure in them shows up here as a member
    // that is still null.
    if (!m_exitBox || !m_signInBox || !m_content || !m_functionMenu) {
        return false;
    }
    session->setShowSearchLayer(0);

    // A failed event request offers to leave the application, while a failed search just shows its
    // text. The album page's gate gets neither mask nor handler here: its answer handlers deal
    // with failure themselves.
    m_events.setMask(m_loadingMask.get());
    m_events.setFailureHandler(RequestGate::FailureHandler(this, &HelloWorld::showConnectionExitBox));
    m_search.setMask(m_loadingMask.get());
    m_search.setFailureHandler(RequestGate::FailureHandler(this, &HelloWorld::showSearchFailure));
    return true;
}

// The lookup stands to the left of the && so that it runs even after an earlier one failed. With
// the operands swapped, the first missing node would skip the lookups after it.
bool HelloWorld::lookUpNodes() {
    bool found = REQUIRE_NODE(m_rightArrow, "rightArrow");
    found = REQUIRE_NODE(m_controlButton, "controlButton") && found;
    found = REQUIRE_NODE(m_searchText, "searchtext") && found;
    found = REQUIRE_NODE(m_editBox, "InputEditBox") && found;
    found = REQUIRE_NODE(m_searchBar, "searchBar") && found;
    return found;
}

// The face is an empty node of fixed size with the picture centred inside it. The button therefore
// keeps its 70 by 70 box whatever the device scale, and exists even when the picture does not
// load.
void HelloWorld::buildSetButton() {
    auto* face = engine::Node::create();
    face->setContentSize(kSetButtonSize);
    if (engine::Sprite* gear = engine::Sprite::create("btn-set.png")) {
        scaleForDevice(gear);
        gear->setPosition(kSetButtonSize.width / 2, kSetButtonSize.height / 2);
        face->addChild(gear);
    }
    auto* item = engine::MenuItemSprite::create(
        face, nullptr, nullptr, engine::Handler<engine::Ref*>(this, &HelloWorld::setCallback));
    item->setContentSize(kSetButtonSize);
    item->setPosition(kSetButtonPosition);
    engine::Menu* menu = engine::Menu::createWithItems({item});
    menu->setPosition(0, 0);
    addChild(menu, kControlZOrder);
    m_setButton = item;
}

// Leaves m_content or m_functionMenu null when a part does not build, which init takes as failure.
// The singer-album layer is built on the search layer and is skipped when that one is null.
void HelloWorld::buildContent() {
    DataManager* session = DataManager::GetSingleton();
    // The children of the multiplexer, in the order of the content indexes.
    SearchLayer* search = engine::create<SearchLayer>(&SearchLayer::init);
    std::vector<engine::Layer*> layers = {
        engine::create<NewAlbumLayer>(&NewAlbumLayer::init),
        engine::create<BillBoardLayer>(&BillBoardLayer::init),
        engine::create<ActivityLayer>(&ActivityLayer::init),
        engine::create<RecommendLayer>(&RecommendLayer::init),
        engine::create<VideoLayer>(&VideoLayer::init),
        engine::create<FavoriteLayer>(&FavoriteLayer::init),
        search,
        engine::create<SearchAlbumShowContent>(&SearchAlbumShowContent::init),
        search ? engine::create<SearchSingerAlbum>(&SearchSingerAlbum::initWithSearch, search) : nullptr,
    };
    for (size_t index = 0; index < layers.size(); ++index) {
        if (!layers[index]) {
            engine::log("HelloWorld: content %zu did not build", index);
            return;
        }
    }

    // These casts are unchecked and trust the position in the list: an entry added or moved above
    // without changing the CONTENT_ constants would hand the session a pointer of the wrong type.
    session->setSearchResultLayer(static_cast<SearchAlbumShowContent*>(layers[CONTENT_SEARCH_ALBUM_SHOW]));
    session->setSearchSingerAlbumLayer(static_cast<SearchSingerAlbum*>(layers[CONTENT_SEARCH_SINGER_ALBUM]));

    m_functionMenu = engine::create<FunctionMenu>(&FunctionMenu::init);
    if (!m_functionMenu) {
        return;
    }
    m_functionMenu->setPosition(kFunctionMenuPosition);
    m_functionMenu->setSettingsOpener(engine::Handler<int>(this, &HelloWorld::openSettings));
    session->setFunctionMenu(m_functionMenu.get());
    // Over the contents, which paint the whole screen, beside the player bar it pushes away.
    addChild(m_functionMenu.get(), kPlayerZOrder);

    m_content = engine::LayerMultiplex::create(layers);
    // The stack starts with the new albums as its one entry. That entry is the root:
    // keyBackClicked asks about leaving when the size is 1 and goes back from 2 upwards.
    session->clearStateStack();
    session->pushStateStack(CONTENT_NEW_ALBUM);
    addChild(m_content.get(), kContentZOrder);
    session->setMainContent(m_content.get());
    session->setNowContent(CONTENT_NEW_ALBUM);
}

void HelloWorld::buildBoxes() {
    DataManager* session = DataManager::GetSingleton();
    // Taken from the mask's own priority rather than fixed, so the boxes keep their place next to
    // the mask if that value changes.
    const int boxPriority = m_loadingMask->getTouchPriority() - 1;

    engine::Scale9Sprite* exitBackground = boxBackground();
    auto* yes = engine::MenuItemImage::create(
        "popup_y.png", "popup_y.png", engine::Handler<engine::Ref*>(this, &HelloWorld::popupConfirmCallback));
    auto* no = engine::MenuItemImage::create(
        "popup_n.png", "popup_n.png", engine::Handler<engine::Ref*>(this, &HelloWorld::popupCloseCallback));
    engine::Label* exitMessage = boxLabel(Texts::kConfirmExit, kMessageFontSize, kMessageWidth);
    engine::Label* yesWord = boxLabel(Texts::kConfirm, kButtonFontSize, 0);
    engine::Label* noWord = boxLabel(Texts::kCancel, kButtonFontSize, 0);
    if (exitBackground && yes && no) {
        m_exitBox = CustomPopUpBox::createDecideBox(kMaskColor, exitBackground, exitMessage, yes, yesWord, no,
                                                    noWord);
    }
    if (m_exitBox) {
        // The box widens its buttons' boxes to half its width but leaves their pictures at the
        // left of them: the words go back to the middle of the pictures.
        for (auto [item, word] : {std::pair(yes, yesWord), std::pair(no, noWord)}) {
            const engine::Size picture = item->getNormalImage()->getContentSize();
            word->setPosition(picture.width / 2, picture.height / 2);
        }
        colourWords({exitMessage, yesWord, noWord});
        m_exitBox->setTouchPriority(boxPriority);
        // The box is built once and stays in the scene; showing and closing it just switch its
        // visibility, which keyBackClicked also reads to know whether it is up.
        m_exitBox->setVisible(false);
        addChild(m_exitBox.get(), kExitBoxZOrder);
    }

    engine::Scale9Sprite* signInBackground = boxBackground();
    auto* ok = engine::MenuItemImage::create(
        "popup_ok.png", "popup_ok.png", engine::Handler<engine::Ref*>(this, &HelloWorld::signInCallback));
    engine::Label* signInMessage = boxLabel(Texts::kSignInRequired, kMessageFontSize, kMessageWidth);
    engine::Label* okWord = boxLabel(Texts::kOk, kButtonFontSize, 0);
    if (signInBackground && ok) {
        m_signInBox = CustomPopUpBox::createOKBox(kMaskColor, signInBackground, signInMessage, ok, okWord);
    }
    if (m_signInBox) {
        colourWords({signInMessage, okWord});
        m_signInBox->setTouchPriority(boxPriority);
        m_signInBox->setVisible(false);
        addChild(m_signInBox.get(), kSignInBoxZOrder);
        // Through the session other screens can reach this box to ask for a sign-in; its button
        // still ends in signInCallback here.
        session->setSampleBox(m_signInBox.get());
    }
}

// Climbs to the topmost parent, which is handed to the requests as their node. Before the layer
// has a parent, the result is the layer itself.
engine::Node* HelloWorld::sceneNode() {
    engine::Node* node = this;
    while (node->getParent()) {
        node = node->getParent();
    }
    return node;
}

// Null when the contents were not built or the child at that index is not a SearchLayer, so
// callers test it before use.
SearchLayer* HelloWorld::searchLayer() const {
    return m_content ? dynamic_cast<SearchLayer*>(m_content->getLayer(CONTENT_SEARCH)) : nullptr;
}

void HelloWorld::onEnter() {
    // The back key reaches this scene before its contents, which register as they enter: the
    // rules below read the loading mask and the boxes before a content changes them.
    engine::Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    ScreenLayer::onEnter();
    DataManager* session = DataManager::GetSingleton();
    takePlayer();
    applyStartActions();
    // The flag is cleared before the request goes out, so one reload wish leads to one request,
    // even if the scene is entered again before the answer comes.
    if (UserInfo::GetSingleton()->isReloadActivityAndRecommand()) {
        UserInfo::GetSingleton()->setReloadActivityAndRecommand(false);
        requestEventList();
    }
    // setCallback switches this button and the search bar off, and signInCallback switches off the
    // OK button. Coming back into the scene is where they are switched on again; without this they
    // would stay dead after a visit to the settings.
    m_setButton->setEnabled(true);
    m_signInBox->setOKEnabled(true);
    if (session->getAddSongList()) {
        m_addResult->showPendingResult(kAddResultFadeSeconds);
    }
    // A menu left open is closed by activating the control button instead of calling hide, so that
    // the button's turn, the arrow and the menu change together as in OnClick.
    if (m_functionMenu->isOpen()) {
        if (engine::MenuItem* button = session->getMinControlButton()) {
            button->selected();
            button->activate();
        }
    }
    m_searchBar->setEnabled(true);
}

// Undoes the keypad registration of onEnter and stops actions on this layer, including an OnClick
// sequence still waiting to show the arrow.
void HelloWorld::onExit() {
    unscheduleAllSelectors();
    stopAllActions();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    engine::Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    ScreenLayer::onExit();
}

// The player bar comes back from the full player, which showed it in its maximised look.
void HelloWorld::takePlayer() {
    // The local reference keeps the player alive between its removal from the old parent and
    // addChild, when no parent holds it. Removing it without cleanup leaves its running actions
    // and timers in place.
    engine::RefPtr<PlayerUIInfo> player = m_player;
    if (player->getParent() != this) {
        player->removeFromParentAndCleanup(false);
        addChild(player.get(), kPlayerZOrder);
    }
    player->setType(PlayerUIInfo::kSmallLook);
    m_functionMenu->setPushNode(player.get());
}

// What a push message left for this scene: a function-menu entry to show, an album to open.
// Each is carried out once.
void HelloWorld::applyStartActions() {
    // The entry index is reset to -1, meaning none, before it is acted on, so entering the scene
    // again does not repeat it. An index of 5, for example, touches the favourites entry;
    // goAlbumPage empties the album code in the same way.
    DataManager* session = DataManager::GetSingleton();
    const int entry = session->getMainFunctionIndex();
    if (entry >= 0) {
        session->setMainFunctionIndex(-1);
        m_functionMenu->tableCellTouched(entry);
    }
    if (!session->getGoToAlbumCode().empty()) {
        goAlbumPage();
    }
}

void HelloWorld::requestEventList() {
    DataManager* session = DataManager::GetSingleton();
    ApiMusicTaskHelper::GetSingleton()->doGetPromoEvent(
        sceneNode(), m_events.open(this, &HelloWorld::onGetPromoEventListDone),
        session->getChannelServiceId(), session->getChannelUserId(), kEventDeviceId, "", kUserAgent);
}

void HelloWorld::onGetPromoEventListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                         const std::string&) {
    // A failure keeps the lists the session has and offers to leave (see showConnectionExitBox).
    if (!m_events.close(outcome)) {
        return;
    }
    PromoEvents::fillSessionLists(json, *DataManager::GetSingleton());
}

// The failure text passed in is ignored in favour of a fixed message. The exit box is reused with
// other words, so its confirm button still ends the application.
void HelloWorld::showConnectionExitBox(const std::string&) {
    showExitBox(Texts::kCheckConnection, Texts::kLeave);
}

void HelloWorld::showSearchFailure(const std::string& failureText) {
    showMessage(failureText);
}

// Two questions share this box and its words stay from one showing to the next, so message and
// confirm word are both set each time.
void HelloWorld::showExitBox(const char* message, const char* confirmWord) {
    m_exitBox->setMessage(text(message));
    m_exitBox->setDecideLeftButtonWord(text(confirmWord));
    m_exitBox->setVisible(true);
}

// Each press does the first thing that applies and stops there. After the boxes and the mask, the
// search content handles its own way back, then a locked session swallows the key, and just then
// does the size of the stack decide; an empty stack does nothing.
void HelloWorld::keyBackClicked() {
    DataManager* session = DataManager::GetSingleton();
    // A box on show is closed first, whatever is under it.
    if (m_signInBox->isVisible()) {
        m_signInBox->setVisible(false);
        return;
    }
    if (m_exitBox->isVisible()) {
        // Goes through the cancel callback instead of hiding the box directly, because that
        // callback may have to bring the loading mask back.
        popupCloseCallback(nullptr);
        return;
    }
    if (session->getIsSearching() && m_loadingMask->isVisible()) {
        // The search is given up: its answer and the answers of the per-kind searches are dropped.
        session->setIsSearching(false);
        session->setLeaveSearchSinger(true);
        session->setLeaveSearchAlbum(true);
        session->setLeaveSearchSong(true);
        m_search.abandon();
        m_loadingMask->setVisible(false);
        session->resumeDownloadQueue();
        return;
    }
    // A mask without a running search is just hidden: no gate is abandoned here, so the answer of
    // the request under way is still handled when it arrives.
    if (m_loadingMask->isVisible()) {
        m_loadingMask->setVisible(false);
        return;
    }
    if (session->getTopOfStateStack() == CONTENT_SEARCH) {
        if (SearchLayer* search = searchLayer()) {
            search->goBackCallback(nullptr);
        }
        return;
    }
    if (session->getLock()) {
        return;
    }
    if (session->getSizeofStateStack() == 1) {
        showExitBox(Texts::kConfirmExit, Texts::kConfirm);
    } else if (session->getSizeofStateStack() >= 2) {
        goBack();
    }
}

// The content must change before the menu is told, since changeState selects the entry of whatever
// content the session shows at that moment.
void HelloWorld::goBack() {
    DataManager* session = DataManager::GetSingleton();
    session->showMainContent(ContentLayerFromIndex(session->popStateStack()));
    m_functionMenu->changeState();
}

// Confirms both the ordinary exit question and the connection failure. Without automatic sign-in
// the session is marked signed out before the application closes.
void HelloWorld::popupConfirmCallback(engine::Ref*) {
    DataManager* session = DataManager::GetSingleton();
    if (!session->m_bAutoLogin) {
        session->setIsLogin(false);
    }
    UserInfo::GetSingleton()->exitApplication();
    engine::Director::getInstance()->end();
}

// Reached from the cancel button and from the back key. The mask returns when the session says it
// was left on, so closing the question does not uncover the contents during a wait.
void HelloWorld::popupCloseCallback(engine::Ref*) {
    if (!m_exitBox->isVisible()) {
        return;
    }
    m_exitBox->setVisible(false);
    if (DataManager::GetSingleton()->getLeaveLoadingMask()) {
        m_loadingMask->setVisible(true);
    }
}

// The OK button is switched off before the settings open so that a second touch cannot push a
// second scene; onEnter switches it on again.
void HelloWorld::signInCallback(engine::Ref*) {
    if (m_signInBox->isVisible()) {
        m_signInBox->setOKEnabled(false);
        openSettings(Setting::kModeSignInPrompt);
    }
    m_signInBox->setVisible(false);
}

void HelloWorld::openSettings(int page) {
    engine::Director::getInstance()->pushScene(Setting::scene(page));
}

// Does nothing while the player prepares a song. Otherwise both buttons go off first, so that one
// touch cannot be followed by another that pushes a second scene.
void HelloWorld::setCallback(engine::Ref*) {
    if (m_player->isPreparing()) {
        return;
    }
    m_searchBar->setEnabled(false);
    m_setButton->setEnabled(false);
    openSettings(Setting::kModeSettings);
}

// Serves the search bar, whose touch is passed on to the hidden edit box, and the control button.
// Presses during a slide are dropped: one accepted then could turn the button the wrong way for
// the state the menu ends in.
void HelloWorld::OnClick(engine::Ref* sender) {
    if (sender == m_searchBar) {
        m_editBox->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
        return;
    }
    if (sender != m_controlButton || m_functionMenu->actionStillRunning()) {
        return;
    }
    m_controlButton->stopAllActions();
    if (m_functionMenu->isOpen()) {
        m_controlButton->runAction(engine::RotateBy::create(kFunctionButtonSeconds, -kControlButtonTurn));
        runAction(engine::Sequence::create(
            engine::CallFunc::create(engine::Handler<>(this, &HelloWorld::hideRightArrow)),
            engine::CallFuncN::create(
                engine::Handler<engine::Node*>(this, &HelloWorld::functionButtonClose))));
    } else {
        // The arrow waits 0.4 seconds, the same as FunctionMenu::kSlideSeconds, so it appears
        // about when the strip has arrived. On closing, the arrow goes first and the slide
        // follows.
        m_controlButton->runAction(engine::RotateBy::create(kFunctionButtonSeconds, kControlButtonTurn));
        runAction(engine::Sequence::create(
            engine::CallFuncN::create(engine::Handler<engine::Node*>(this, &HelloWorld::functionButtonOpen)),
            engine::DelayTime::create(kRightArrowDelaySeconds),
            engine::CallFunc::create(engine::Handler<>(this, &HelloWorld::showRightArrow))));
    }
}

void HelloWorld::functionButtonOpen(engine::Node*) {
    m_functionMenu->showUp();
}

void HelloWorld::functionButtonClose(engine::Node*) {
    m_functionMenu->hide();
}

void HelloWorld::hideRightArrow() {
    m_rightArrow->setVisible(false);
}

void HelloWorld::showRightArrow() {
    m_rightArrow->setVisible(true);
}

// Shortens the text to the width of the search bar; the keyword itself stays whole for the search.
// An empty result counts as a host failure only when something was typed, so clearing the box
// simply shows nothing.
void HelloWorld::showSearchText(const std::string& typed, bool finished) {
    std::string shown = UserInfo::GetSingleton()->getStringWithEllipsis(typed, kSearchTextWidth,
                                                                        kSearchTextFontSize, finished);
    // A host that cannot shorten answers nothing: the text is then shortened here.
    if (shown.empty() && !typed.empty()) {
        shown = engine::TextMeasure::ellipsize(typed, m_searchText->getFontName(), kSearchTextFontSize,
                                               kSearchTextWidth);
    }
    m_searchText->setString(shown);
}

void HelloWorld::editBoxEditingDidBegin(engine::EditBox* editBox) {
    showSearchText(editBox->getText(), false);
}

void HelloWorld::editBoxTextChanged(engine::EditBox*, const std::string& typed) {
    showSearchText(typed, false);
}

// Returning with an empty box starts no search and leaves the content on show as it is.
void HelloWorld::editBoxReturn(engine::EditBox* editBox) {
    const std::string keyword = editBox->getText();
    if (!keyword.empty()) {
        startSearch(keyword);
    }
}

// Clears what the last search left, stores the keyword and then sends the request. The download
// queue is paused meanwhile; giving up with the back key or a failed answer resumes it.
void HelloWorld::startSearch(const std::string& keyword) {
    DataManager* session = DataManager::GetSingleton();
    showSearchText(keyword, true);
    SearchLayer* search = searchLayer();
    if (search) {
        search->reset();
    }
    session->pauseDownloadQueue();
    session->clearSearchSingerList();
    session->clearSearchSingerAlbumList();
    session->clearSearchAlbumList();
    session->clearSearchSongList();
    session->setSearchKeyword(keyword);
    if (SearchSingerAlbum* singerAlbums = session->getSearchSingerAlbumLayer()) {
        singerAlbums->resetSelection();
    }
    // Must be set before the request goes out: onGetSearch drops an answer that finds it false,
    // and the back key reads it to tell a search from another wait.
    session->setIsSearching(true);
    if (search) {
        search->setKeyword(keyword);
    }
    // Opening the gate drops the answer of any earlier search still on its way.
    ApiMusicTaskHelper::GetSingleton()->doSearch(sceneNode(), m_search.open(this, &HelloWorld::onGetSearch),
                                                 session->getDeviceCode(), session->getChannelUserId(),
                                                 session->getChannelServiceId(), kUserAgent, keyword,
                                                 kSearchStart, kSearchLimit);
    session->setStartSearch(true);
}

void HelloWorld::onGetSearch(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string&) {
    DataManager* session = DataManager::GetSingleton();
    // Tested before the gate is closed, because a failure reported by close would put up a message
    // for a search the user has already left.
    if (!session->getIsSearching()) {
        m_search.abandon();
        return;
    }
    session->setIsSearching(false);
    if (!m_search.close(outcome)) {
        // The failure text is on show; the lists say there is nothing.
        session->clearSearchSingerList();
        session->clearSearchAlbumList();
        session->clearSearchSongList();
        session->setSearchSingerTotalCount(0);
        session->setSearchAlbumTotalCount(0);
        session->setSearchSongTotalCount(0);
        session->resumeDownloadQueue();
        return;
    }
    // Indexing by name is allowed on a JSON object or null, so an answer of another kind, such as
    // an array, is replaced by the null value first.
    const Json::Value& response = json.isObject() ? json["response"] : Json::Value::nullSingleton();
    // The count is held at zero or more before the cast: an answer of -1 would otherwise become
    // 4294967295. It is the total found and may exceed what is listed; 57 singers found with 4
    // sent gives a count of 57 and 3 tiles.
    session->setSearchSingerTotalCount(
        static_cast<unsigned>(std::max(0, AnswerFields::numberOf(response, "singernumfound"))));
    const std::vector<Json::Value> singers = AnswerFields::objectsOf(response, "singerlist");
    for (size_t i = 0; i < std::min(singers.size(), kSearchTilesKept); ++i) {
        session->addDataToSearchSingerList(AnswerFields::searchSingerOf(singers[i]));
    }
    session->setSearchAlbumTotalCount(
        static_cast<unsigned>(std::max(0, AnswerFields::numberOf(response, "albumnumfound"))));
    const std::vector<Json::Value> albums = AnswerFields::objectsOf(response, "albumlist");
    for (size_t i = 0; i < std::min(albums.size(), kSearchTilesKept); ++i) {
        session->addDataToSearchAlbumList(AnswerFields::searchAlbumOf(albums[i]));
    }
    session->setSearchSongTotalCount(
        static_cast<unsigned>(std::max(0, AnswerFields::numberOf(response, "songnumfound"))));
    for (const Json::Value& item : AnswerFields::objectsOf(response, "songlist")) {
        session->addDataToSearchSongList(AnswerFields::searchSongOf(item));
    }
    // The lists are filled by now, so loadData can read them. Search results belong to no menu
    // entry, hence the -1 that clears the selection. An answer with no hits comes here too and
    // opens the same content.
    session->pushStateStack(CONTENT_SEARCH);
    session->showMainContent(CONTENT_SEARCH);
    m_functionMenu->setLastID(-1);
    if (SearchLayer* search = searchLayer()) {
        search->loadData();
    }
}

void HelloWorld::clearAlbumPage() {
    m_albumCode.clear();
    m_albumName.clear();
    m_albumSingerName.clear();
    m_albumImage.clear();
}

// Starts a chain of three requests over one gate: album info, then its songs, then its pictures,
// each sent from the handler of the one before. The page is shown at the end of the chain, so the
// fields filled on the way must last until then.
void HelloWorld::goAlbumPage() {
    DataManager* session = DataManager::GetSingleton();
    if (SearchLayer* search = searchLayer()) {
        search->reset();
    }
    clearAlbumPage();
    // The code is copied after clearAlbumPage, which would wipe it, and before the session's copy
    // is emptied. That emptying keeps applyStartActions from opening the same album at the next
    // entry.
    m_albumCode = session->getGoToAlbumCode();
    session->setGoToAlbumCode("");
    session->clearSearchAlbumShowSong();
    ApiMusicTaskHelper::GetSingleton()->doGetAlbumInfo(
        sceneNode(), m_albumPage.open(this, &HelloWorld::onGetAlbumInfoDone), session->getChannelServiceId(),
        session->getDeviceId(), "", m_albumCode);
}

void HelloWorld::onGetAlbumInfoDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                    const std::string&) {
    if (!m_albumPage.close(outcome)) {
        clearAlbumPage();
        return;
    }
    // The album comes as the first element of an array, or as the object itself.
    const Json::Value& info = json.isObject() ? json["getAlbumInfo"] : Json::Value::nullSingleton();
    // Both shapes end as one object: an array holding one album gives its first element, an object
    // gives itself. An empty array gives null, which the next test turns away.
    const Json::Value& album =
        info.isArray() ? (info.empty() ? Json::Value::nullSingleton() : info[0u]) : info;
    if (!album.isObject()) {
        clearAlbumPage();
        return;
    }
    m_albumName = AnswerFields::stringOf(album, "AlbumName");
    m_albumSingerName = AnswerFields::stringOf(album, "SingerName");
    m_albumImage = AnswerFields::stringOf(album, "Image");
    // An album without a name ends the chain here: no songs are asked for and the content on show
    // stays.
    if (m_albumName.empty()) {
        clearAlbumPage();
        return;
    }
    DataManager* session = DataManager::GetSingleton();
    ApiMusicTaskHelper::GetSingleton()->doGetAlbumSong(
        sceneNode(), m_albumPage.open(this, &HelloWorld::onGetAlbumSongDone), "", m_albumCode,
        session->getChannelServiceId(), session->getChannelUserId(), session->getDeviceId());
}

void HelloWorld::onGetAlbumSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                    const std::string&) {
    if (!m_albumPage.close(outcome)) {
        clearAlbumPage();
        return;
    }
    DataManager* session = DataManager::GetSingleton();
    // goAlbumPage cleared this list already; clearing it again means that songs put there while
    // the requests were under way do not mix with this album's.
    session->clearSearchAlbumShowSong();
    for (const Json::Value& item : AnswerFields::objectsOf(json, "getAlbumSong")) {
        AlbumSongData song = AnswerFields::albumSongOf(item);
        // The image field is overwritten with the album id, so readers of this list find an id
        // there and not what albumSongOf may have stored.
        song.image = song.albumId;
        session->addDataToSearchAlbumShowSong(song);
    }
    ApiMusicTaskHelper::GetSingleton()->doGetMusicPlayInfo(
        sceneNode(), m_albumPage.open(this, &HelloWorld::onGetAlbumImageDone), session->getChannelServiceId(),
        "", m_albumCode, "", session->getDeviceId());
}

void HelloWorld::onGetAlbumImageDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                     const std::string&) {
    // Without the sizes the page keeps the address of the album info.
    if (m_albumPage.close(outcome)) {
        // The first key with a non-empty address wins. If the first two are missing and
        // 150X150ALBUM has one, that address is taken and the later keys are not read; if none has
        // one, the address from the album info stays.
        for (const char* key : kAlbumImageKeys) {
            const std::string address = AnswerFields::stringOf(json, key);
            if (!address.empty()) {
                m_albumImage = address;
                break;
            }
        }
    }
    // This part runs whether or not the picture request succeeded, since name, singer and songs
    // are already there. The page is loaded before it is shown, and pushing its index lets the
    // back key return to the content before it.
    DataManager* session = DataManager::GetSingleton();
    session->resumeDownloadQueue();
    if (SearchAlbumShowContent* page = session->getSearchResultLayer()) {
        page->loadData(m_albumImage, m_albumName, m_albumSingerName);
    }
    session->pushStateStack(CONTENT_SEARCH_ALBUM_SHOW);
    session->showMainContent(CONTENT_SEARCH_ALBUM_SHOW);
}
