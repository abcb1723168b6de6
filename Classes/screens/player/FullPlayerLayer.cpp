/*
 * Runs the full screen player: a now-playing list that slides aside to uncover one of four content
 * views, with the shared player node, menus and message boxes around it. init() builds the parts
 * and borrows the player; onExit() gives it back when the screen closes. DataManager holds the
 * list and the current index, and update() compares them every frame with what was last shown to
 * refresh rows, cover art and views. The touch cover's swallow flag, set by slide(), tells the
 * other methods whether the list covers the content. FullPlayerShared::m_bLoadData keeps a loaded
 * view from loading again.
 */
#include "screens/player/FullPlayerLayer.h"

#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Actions.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "framework/widgets/LayerLoading.h"
#include "framework/widgets/MenuSwitch.h"
#include "screens/account/Setting.h"
#include "screens/common/AnswerFields.h"
#include "screens/common/PlayActions.h"
#include "screens/library/AddResultMessageLayer.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/main/FunctionMenu.h"
#include "screens/player/AlbumsLayer.h"
#include "screens/player/BlockTouchLayer.h"
#include "screens/player/IntroductionLayer.h"
#include "screens/player/LyricLayer.h"
#include "screens/player/PlayerUIInfo.h"
#include "screens/player/SingerMVs.h"
#include "screens/tiles/DownloadPic.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

namespace {

constexpr const char* kLayoutFile = "FullPlayer.xml";

// The song list slides this far to the right to uncover the content area, the album art less.
const engine::Point kSongListSlide(400, 0);
const engine::Point kAlbumSlide(115, 0);
constexpr float kControlButtonTurn = 45;
constexpr float kControlButtonSeconds = 0.25f;
constexpr float kRightArrowDelay = 0.4f;
const engine::Point kControlMenuPosition(60, 85);

const engine::Size kCdArtSize(111, 111);
constexpr const char* kCdPlaceholder = "cd-pic09.png";

// The 500-high views fit between the large player's bands (190 and 680) with 6 units under each.
const engine::Point kContentPosition(50, 184);
const engine::Size kPageViewSize(390, 500);
// The z orders build on each other: player 2 over content 1, bottom band 5 over the player, the
// loading mask at 100 over those, and the sign-in prompt at 151 over the mask.
constexpr int kContentZOrder = 1;
constexpr int kPlayerZOrder = 2;  // its bands cover the song list's ends
constexpr int kBottomBandZOrder = 5;
constexpr int kFunctionMenuZOrder = 6;
constexpr int kAddResultZOrder = 10;
constexpr int kLoadingZOrder = 100;
constexpr int kSignInPromptZOrder = 151;
const engine::Point kFunctionMenuPosition(120, 30);

const engine::Size kSongTableSize(480, 420);
const engine::Point kSongTablePosition(50, 150);
const engine::Size kSongCellSize(480, 60);
// Lower values are served first: the rows at -128 come before the touch cover at -2, which
// otherwise would claim presses on the list lying over the content area. The sign-in prompt at
// -131 comes before the rows.
constexpr int kRowMenuTouchPriority = -128;
constexpr float kRowButtonY = 30;
constexpr float kAddButtonX = 31;
constexpr float kLabelX = 62;
constexpr float kPlayButtonGap = 28;
constexpr float kRowNameWidth = 245;
constexpr int kRowFontSize = 28;
const engine::Color3B kRowTextColor(0xF2, 0xF4, 0xF8);
const engine::Color3B kCurrentRowColor(0xFF, 0x5A, 0x6E);

const engine::Size kHolderSize(640, 200);
const engine::Point kViewMenuPosition(300, 100);
constexpr float kViewMenuPadding = 30;
constexpr int kCaptionFontSize = 22;
constexpr float kCaptionGap = 10;
const engine::Color3B kCaptionColor(0xF2, 0xF4, 0xF8);
const engine::Color3B kSelectedCaptionColor(0xFF, 0x5A, 0x6E);
constexpr unsigned char kDimmedOpacity = 30;
constexpr unsigned char kShownOpacity = 255;

const engine::Color4B kMaskColor(0, 0, 0, 200);
constexpr float kLoadingCycleSeconds = 1.0f;
const engine::Size kPromptSize(580, 300);
constexpr float kPromptTextWidth = 400;
constexpr int kPromptFontSize = 30;
constexpr int kPromptTouchPriority = -131;
constexpr float kAddResultFadeSeconds = 1.5f;
constexpr int kSignInSettingsPage = 2;

constexpr unsigned kSongListIndex = 0;  // "switcherButton" shows the song list
constexpr unsigned kContentIndex = 1;   // "switcherButton" shows the content area

struct ViewItem {
    const char* normal;
    const char* selected;
    const char* caption;
};
// The position in this table is the view's index: buildViewMenu() turns it into the button's tag
// and menuCallback() into a page of the switcher.
const ViewItem kViewItems[FullPlayerShared::kViewCount] = {
    {"menu08a.png", "menu08b.png", Texts::kTabLyrics},
    {"menu09a.png", "menu09b.png", Texts::kTabSongIntroduction},
    {"menu10a.png", "menu10b.png", Texts::kTabAlbums},
    {"menu11a.png", "menu11b.png", Texts::kTabMusicVideos},
};

std::string utf8(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

void scaleForDevice(engine::Node* node) {
    const engine::Point adjust = UserInfo::GetSingleton()->adjustSize();
    node->setScaleX(adjust.x);
    node->setScaleY(adjust.y);
}

// A view switch picture with its caption under it.
engine::Sprite* viewPicture(const char* picture, const char* caption, const engine::Color3B& color) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    if (!sprite) {
        return nullptr;
    }
    engine::Label* label = engine::Label::create(utf8(caption), "Helvetica", kCaptionFontSize, engine::Size(),
                                                 engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    label->setColor(color);
    // Anchored at its top with y -10, the caption hangs 10 units below the picture, outside the
    // sprite's own content size.
    label->setAnchorPoint(engine::Point(0.5f, 1));
    label->setPosition(sprite->getContentSize().width / 2, -kCaptionGap);
    sprite->addChild(label);
    return sprite;
}

// The identity of a song: a new song is a new product code, album or singer, wherever it stands
// in the list (songs are put at its head, so index 0 is chosen again and again).
bool sameSong(const NowPlayingListData& a, const NowPlayingListData& b) {
    return a.productCode == b.productCode && a.albumId == b.albumId && a.singerId == b.singerId;
}

}  // namespace

// Without a layer, for example when the layout cannot be built, the caller still gets a scene, but
// an empty one.
engine::Scene* FullPlayerLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (FullPlayerLayer* layer = engine::create<FullPlayerLayer>(&FullPlayerLayer::init)) {
        scene->addChild(layer);
    }
    return scene;
}

FullPlayerLayer::FullPlayerLayer() : ScreenLayer(false) {}

// The shared pointers are cleared only while they still point at this screen's nodes, so a newer
// full player that has registered its own keeps them.
FullPlayerLayer::~FullPlayerLayer() {
    if (FullPlayerShared::loadingOverlay.get() == m_loading.get()) {
        FullPlayerShared::loadingOverlay = nullptr;
    }
    if (DataManager* session = DataManager::GetSingleton()) {
        if (session->getBigSampleBox() == m_signInPrompt.get()) {
            session->setBigSampleBox(nullptr);
        }
    }
}

// reset() comes before anything here writes to the shared state, and lookUpNodes() before
// buildSongTable(), which hangs the table into the song list layer it finds.
bool FullPlayerLayer::init() {
    if (!ScreenLayer::init()) {
        return false;
    }
    setTouchEnabled(true);
    setKeypadEnabled(true);
    FullPlayerShared::reset();
    if (!buildLayout(kLayoutFile)) {
        return false;
    }
    lookUpNodes();
    takePlayer();
    buildContentViews();
    buildSongTable();
    buildViewMenu();
    buildOverlays();
    return true;
}

void FullPlayerLayer::lookUpNodes() {
    REQUIRE_NODE(m_songListLayer, "songListLayer");
    REQUIRE_NODE(m_switcherButton, "switcherButton");
    REQUIRE_NODE(m_rightArrow, "rightArrow");
    REQUIRE_NODE(m_albumBG, "albumBG");
    REQUIRE_NODE(m_album, "album");
    REQUIRE_NODE(m_controlButton, "controlButton");
    REQUIRE_NODE(m_play, "play");
    for (engine::Node* node : {static_cast<engine::Node*>(m_switcherButton), m_rightArrow, m_albumBG}) {
        if (node) {
            scaleForDevice(node);
        }
    }
    // Hidden until the function menu has been opened; showRightArrow() brings it out.
    if (m_rightArrow) {
        m_rightArrow->setVisible(false);
    }
    // The art starts with empty album values and a placeholder picture; resetImage() gives it an
    // album in onEnter() and on a song change.
    if (m_album) {
        m_cdArt = engine::create<DownloadPic>(&DownloadPic::initWithAlbum, std::string(), std::string(),
                                              kCdArtSize, std::string(kCdPlaceholder));
        if (m_cdArt) {
            m_album->addChild(m_cdArt.get());
        }
    }
    if (m_controlButton) {
        // The button turns about its own centre: it sits at its menu's origin and the menu, placed
        // by its anchor, carries the position and the device scale.
        m_controlButton->setPosition(0, 0);
        if (engine::Node* menu = m_controlButton->getParent()) {
            menu->ignoreAnchorPointForPosition(false);
            menu->setAnchorPoint(engine::Point(0, 0));
            scaleForDevice(menu);
            menu->setPosition(kControlMenuPosition);
        }
        DataManager::GetSingleton()->setMaxControlButton(m_controlButton);
    }
    // The nodes of the bottom band go above the player's ground there, which the player node
    // draws over the layout.
    for (engine::Node* node : {m_controlButton ? m_controlButton->getParent() : nullptr,
                               m_play ? m_play->getParent() : nullptr, m_rightArrow}) {
        if (node && node->getParent()) {
            node->getParent()->reorderChild(node, kBottomBandZOrder);
        }
    }
}

// The player node comes from the session and is only borrowed. m_player takes hold of it before it
// leaves its old parent, and cleanup false keeps its actions and timers from being dropped in the
// move.
void FullPlayerLayer::takePlayer() {
    PlayerUIInfo* player = DataManager::GetSingleton()->getPlayerUIInfo();
    if (!player) {
        engine::log("FullPlayerLayer: there is no player to show");
        return;
    }
    m_player = player;
    player->removeFromParentAndCleanup(false);
    addChild(player, kPlayerZOrder);
    player->setType(PlayerUIInfo::kMaximisedLook);
}

// Moving the pointer out leaves m_player null, so a second call does nothing.
void FullPlayerLayer::giveBackPlayer() {
    if (!m_player) {
        return;
    }
    engine::RefPtr<PlayerUIInfo> player = std::move(m_player);
    player->removeFromParentAndCleanup(false);
    player->setType(PlayerUIInfo::kSmallLook);
    // Kept alive until the end of this frame, so that the main scene, which enters the stage
    // right after this screen left it, can take it back from the session store.
    player->retain();
    player->autorelease();
}

// All four views are needed: if one cannot be made, no entry of m_views is set and there is no
// switcher, which the later methods allow for with null checks.
void FullPlayerLayer::buildContentViews() {
    LyricLayer* lyrics = LyricLayer::create();
    IntroductionLayer* introduction = IntroductionLayer::create();
    AlbumsLayer* albums = AlbumsLayer::create();
    SingerMVs* videos = SingerMVs::create();
    if (!lyrics || !introduction || !albums || !videos) {
        engine::log("FullPlayerLayer: cannot build the content views");
        return;
    }
    // Lyrics and introduction become containers of a scroll view; loadView() and setViewOpacity()
    // have to reach through it, while albums and videos stand in m_views directly.
    auto pageView = [](engine::Node* page) {
        engine::ScrollView* view = engine::ScrollView::create(kPageViewSize, page);
        view->setDirection(engine::ScrollViewDirection::Vertical);
        return view;
    };
    m_views[FullPlayerShared::kLyrics] = pageView(lyrics);
    m_views[FullPlayerShared::kIntroduction] = pageView(introduction);
    // Songs the albums view starts go into the now-playing list this screen shows.
    albums->setOnPlayed(engine::Handler<>(this, &FullPlayerLayer::reloadSongTable));
    m_views[FullPlayerShared::kAlbums] = albums;
    m_views[FullPlayerShared::kVideos] = videos;
    m_contentSwitcher = engine::LayerMultiplex::create({m_views.begin(), m_views.end()});
    m_contentSwitcher->setPosition(kContentPosition);
    addChild(m_contentSwitcher.get(), kContentZOrder);
}

// Rows run top down, so index 0 is the uppermost. The final reload also records the list state
// that update() compares against.
void FullPlayerLayer::buildSongTable() {
    m_songTable = engine::TableView::create(this, kSongTableSize);
    m_songTable->setDelegate(this);
    m_songTable->setTouchPriority(kRowMenuTouchPriority);
    m_songTable->setDirection(engine::ScrollViewDirection::Vertical);
    m_songTable->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
    m_songTable->setPosition(kSongTablePosition);
    if (m_songListLayer) {
        m_songListLayer->addChild(m_songTable.get());
    }
    reloadSongTable();
}

// Each button carries its view index as its tag, which menuCallback() reads. The menu sits in a
// holder of its own, which is handed to the function menu as its push node.
void FullPlayerLayer::buildViewMenu() {
    m_viewMenu = MenuSwitch::create();
    for (int view = 0; view < FullPlayerShared::kViewCount; ++view) {
        const ViewItem& item = kViewItems[view];
        engine::MenuItemSprite* button = engine::MenuItemSprite::create(
            viewPicture(item.normal, item.caption, kCaptionColor),
            viewPicture(item.selected, item.caption, kSelectedCaptionColor),
            engine::Handler<engine::Ref*>(this, &FullPlayerLayer::menuCallback));
        // A button that could not be made is left out; the tags keep the remaining ones tied to
        // the right view.
        if (!button) {
            continue;
        }
        button->setTag(view);
        scaleForDevice(button);
        if (view == FullPlayerShared::kLyrics) {
            button->selected();
        }
        m_viewMenu->addChild(button);
    }
    m_viewMenu->alignItemsHorizontally(kViewMenuPadding);
    m_viewMenu->setPosition(kViewMenuPosition);

    m_menuHolder = engine::Node::create();
    m_menuHolder->setContentSize(kHolderSize);
    m_menuHolder->setPosition(0, 0);
    m_menuHolder->addChild(m_viewMenu.get());
    addChild(m_menuHolder.get(), kBottomBandZOrder);

    m_functionMenu = engine::create<FunctionMenu>(&FunctionMenu::init);
    if (m_functionMenu) {
        m_functionMenu->setType(FunctionMenu::kInFullPlayer);
        m_functionMenu->setPosition(kFunctionMenuPosition);
        m_functionMenu->setPushNode(m_menuHolder.get());
        m_functionMenu->setSettingsOpener(engine::Handler<int>(this, &FullPlayerLayer::openSettings));
        addChild(m_functionMenu.get(), kFunctionMenuZOrder);
    }
}

void FullPlayerLayer::buildOverlays() {
    m_touchCover = BlockTouchLayer::create();
    // The screen starts with the song list over the content, so the cover swallows from the
    // beginning; slide() changes that.
    m_touchCover->setSwallow(true);
    addChild(m_touchCover.get());

    m_loading = LayerLoading::create(kMaskColor);
    m_loading->setImgLoading("loadingIcon.png", kLoadingCycleSeconds);
    m_loading->setVisible(false);
    addChild(m_loading.get(), kLoadingZOrder);
    // Content views find the overlay through this shared pointer, and ContentPopUp::hostOf() uses
    // its parent to find this screen.
    FullPlayerShared::loadingOverlay = m_loading.get();
    m_albumSongs.setMask(m_loading.get());
    m_albumSongs.setFailureHandler(
        RequestGate::FailureHandler(static_cast<ScreenLayer*>(this), &ScreenLayer::showMessage));

    engine::Scale9Sprite* background = engine::Scale9Sprite::create("popup.png");
    if (background) {
        background->setPreferredSize(kPromptSize);
    }
    engine::Label* message = engine::Label::create(
        utf8(Texts::kSignInRequired), "Helvetica", kPromptFontSize, engine::Size(kPromptTextWidth, 0),
        engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    engine::MenuItemSprite* okItem = engine::MenuItemSprite::create(
        engine::Sprite::create("popup_ok.png"), engine::Sprite::create("popup_ok.png"),
        engine::Handler<engine::Ref*>(this, &FullPlayerLayer::onSignInPromptOK));
    engine::Label* okLabel = engine::Label::create(utf8(Texts::kOk), "Helvetica", kPromptFontSize);
    m_signInPrompt = CustomPopUpBox::createOKBox(kMaskColor, background, message, okItem, okLabel);
    if (m_signInPrompt) {
        // The box colours its words for a light background; this one is dark.
        message->setColor(kRowTextColor);
        okLabel->setColor(kRowTextColor);
        m_signInPrompt->setTouchPriority(kPromptTouchPriority);
        m_signInPrompt->setVisible(false);
        addChild(m_signInPrompt.get(), kSignInPromptZOrder);
        // The destructor withdraws this entry again, as the session outlives the screen.
        DataManager::GetSingleton()->setBigSampleBox(m_signInPrompt.get());
    }

    m_addResult = engine::create<AddResultMessageLayer>(&AddResultMessageLayer::init);
    if (m_addResult) {
        m_addResult->setOpacity(0);
        addChild(m_addResult.get(), kAddResultZOrder);
    }
}

// --- Stage -------------------------------------------------------------------------------------

void FullPlayerLayer::onEnter() {
    ScreenLayer::onEnter();
    DataManager* session = DataManager::GetSingleton();
    // Leaving closes the screen for good unless openSettings() or openAddToPlaylist() clears this
    // flag first, so it is set again on each entry.
    session->setMaxPlayerCleanup(true);
    if (m_functionMenu) {
        m_functionMenu->setLastID(-1);
    }
    if (!m_addResult || !m_addResult->showPendingResult(kAddResultFadeSeconds)) {
        if (m_contentSwitcher) {
            m_contentSwitcher->switchTo(static_cast<unsigned>(m_selectedView));
        }
    }
    const bool hasSong = hasCurrentSong();
    if (m_albumBG) {
        m_albumBG->setVisible(hasSong);
    }
    if (hasSong && m_cdArt) {
        const NowPlayingListData song = currentSong();
        m_cdArt->resetImage(song.albumId, song.albumCode);
    }
    // The list may have changed while another scene covered this one.
    reloadSongTable();
    // onSignInPromptOK() disabled the button before it pushed the settings; coming back makes it
    // usable again.
    if (m_signInPrompt) {
        m_signInPrompt->setOKEnabled(true);
    }
    scheduleUpdate();
}

// Runs for a covering scene as well as for the end. Timers, actions and the open album request
// stop either way; only with the cleanup flag set are the children taken apart.
void FullPlayerLayer::onExit() {
    unscheduleAllSelectors();
    stopAllActions();
    m_albumSongs.abandon();
    ScreenLayer::onExit();
    if (DataManager::GetSingleton()->getMaxPlayerCleanup()) {
        // The screen closes for good (a pushed scene clears the flag first).
        giveBackPlayer();
        // giveBackPlayer() has to come first: until then the player is still a child, and this
        // call would clean it up with the rest.
        removeAllChildrenWithCleanup(true);
    }
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

// Back leaves the screen whether or not something is loading. With the overlay up, the session's
// ignore count also rises by one for the answer still expected.
void FullPlayerLayer::keyBackClicked() {
    if (m_loading && m_loading->isVisible()) {
        m_loading->setVisible(false);
        ++DataManager::GetSingleton()->m_iIgnoreResponseCount;
    }
    engine::Director::getInstance()->popScene();
}

// Priority 0 without swallowing: the layer claims each touch, yet delegates behind it still
// receive it.
void FullPlayerLayer::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
}

bool FullPlayerLayer::onTouchBegan(engine::Touch*) {
    return true;
}

// --- Buttons -----------------------------------------------------------------------------------

void FullPlayerLayer::OnClick(engine::Ref* sender) {
    // The null test matters because a null sender would equal a missing button.
    if (sender == m_controlButton && m_controlButton) {
        // Presses during the menu's animation are ignored. The turns are relative, +45 and -45
        // degrees, so each opening must be matched by one closing or the button ends up askew.
        if (!m_functionMenu || m_functionMenu->actionStillRunning()) {
            return;
        }
        if (m_functionMenu->isOpen()) {
            m_controlButton->runAction(engine::RotateBy::create(kControlButtonSeconds, -kControlButtonTurn));
            if (m_rightArrow) {
                m_rightArrow->setVisible(false);
            }
            functionButtonClose();
        } else {
            m_controlButton->runAction(engine::RotateBy::create(kControlButtonSeconds, kControlButtonTurn));
            functionButtonOpen();
            if (m_rightArrow) {
                m_rightArrow->runAction(engine::Sequence::create(
                    engine::DelayTime::create(kRightArrowDelay),
                    engine::CallFunc::create(engine::Handler<>(this, &FullPlayerLayer::showRightArrow))));
            }
        }
    } else if (sender == m_switcherButton && m_switcherButton) {
        if (m_songListLayer && m_songListLayer->getNumberOfRunningActions() > 0) {
            // A press during the slide is refused: the toggle goes back.
            m_switcherButton->setSelectedIndex(
                m_switcherButton->getSelectedIndex() == kContentIndex ? kSongListIndex : kContentIndex);
            return;
        }
        // The toggle has changed its index before this runs, so the index names the wanted state.
        // The refusal above is needed because slides are relative moves: one started midway would
        // add to the first. A refused press from 0 to 1 is set back to 0.
        slide(m_switcherButton->getSelectedIndex() == kContentIndex);
    } else if (sender == m_play && m_play) {
        if (!hasCurrentSong()) {
            return;
        }
        DataManager* session = DataManager::GetSingleton();
        // The current entry is copied, and its album id and code ask for the whole album;
        // onGetAlbumSongDone() then hands those songs to the now-playing list.
        const NowPlayingListData song = currentSong();
        ApiMusicTaskHelper::GetSingleton()->doGetAlbumSong(
            getParent(), m_albumSongs.open(this, &FullPlayerLayer::onGetAlbumSongDone), song.albumId,
            song.albumCode, session->getChannelServiceId(), session->getChannelUserId(),
            session->getDeviceId());
    }
}

// The swallow flag is set before ContentShow(), which reads it to choose between loading at 255
// and dimming to 30. The list moves by 400 * 1 = 400 to uncover the content and by -400 to return;
// the album art goes 115 each way.
void FullPlayerLayer::slide(bool toContent) {
    const float direction = toContent ? 1.0f : -1.0f;
    auto moveList = [&] {
        if (m_songListLayer) {
            m_songListLayer->runAction(engine::MoveBy::create(kSlideSeconds, kSongListSlide * direction));
        }
        if (m_albumBG) {
            m_albumBG->runAction(engine::MoveBy::create(kSlideSeconds, kAlbumSlide * direction));
        }
    };
    if (m_touchCover) {
        m_touchCover->setSwallow(!toContent);
    }
    if (toContent) {
        moveList();
        ContentShow();
    } else {
        ContentShow();
        moveList();
    }
}

// While the cover swallows, the view is only dimmed and nothing is requested, so loading waits
// until the content is uncovered.
void FullPlayerLayer::ContentShow() {
    if (!hasCurrentSong()) {
        return;
    }
    if (m_touchCover && m_touchCover->getSwallow()) {
        setViewOpacity(m_selectedView, kDimmedOpacity);
        return;
    }
    loadView(m_selectedView, currentSong());
    setViewOpacity(m_selectedView, kShownOpacity);
}

// A missing touch cover counts as the song list being on show.
FullPlayerLayer::Presentation FullPlayerLayer::presentation() const {
    return m_touchCover && !m_touchCover->getSwallow() ? Presentation::Content : Presentation::SongList;
}

void FullPlayerLayer::menuCallback(engine::Ref* sender) {
    const int view = static_cast<engine::Node*>(sender)->getTag();
    if (view < 0 || view >= FullPlayerShared::kViewCount) {
        return;
    }
    // The choice is stored before the toggle is activated, because OnClick(), slide() and
    // ContentShow() then load whatever m_selectedView names.
    m_selectedView = view;
    if (m_contentSwitcher) {
        m_contentSwitcher->switchTo(static_cast<unsigned>(view));
    }
    if (m_switcherButton && m_switcherButton->getSelectedIndex() == kSongListIndex) {
        // The song list covers the content: slide it away, which loads the view.
        engine::RefPtr<engine::MenuItemToggle> keep(m_switcherButton);
        // activate() runs OnClick() just as a press would; the reference above keeps the toggle
        // alive until that call returns.
        m_switcherButton->selected();
        m_switcherButton->activate();
        return;
    }
    if (!hasCurrentSong()) {
        return;
    }
    const bool dimmed = m_touchCover && m_touchCover->getSwallow();
    if (view == FullPlayerShared::kVideos) {
        setViewOpacity(view, dimmed ? kDimmedOpacity : kShownOpacity);
    }
    loadView(view, currentSong());
    setViewOpacity(view, dimmed ? kDimmedOpacity : kShownOpacity);
}

void FullPlayerLayer::functionButtonOpen() {
    if (m_functionMenu) {
        m_functionMenu->showUp();
    }
}

void FullPlayerLayer::functionButtonClose() {
    if (m_functionMenu) {
        m_functionMenu->hide();
    }
}

void FullPlayerLayer::showRightArrow() {
    if (m_rightArrow) {
        m_rightArrow->setVisible(true);
    }
}

// With the flag cleared before the push, onExit() keeps the player and the children, so they are
// still in place when the settings are popped.
void FullPlayerLayer::openSettings(int mode) {
    DataManager::GetSingleton()->setMaxPlayerCleanup(false);
    engine::Director::getInstance()->pushScene(Setting::scene(mode));
}

void FullPlayerLayer::onSignInPromptOK(engine::Ref*) {
    if (!m_signInPrompt) {
        return;
    }
    // The button is disabled before the push, so a second press cannot open the settings twice. A
    // hidden prompt opens nothing.
    if (m_signInPrompt->isVisible()) {
        m_signInPrompt->setOKEnabled(false);
        openSettings(kSignInSettingsPage);
    }
    m_signInPrompt->setVisible(false);
}

// --- Album songs -------------------------------------------------------------------------------

void FullPlayerLayer::onGetAlbumSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                         const std::string&) {
    // Tested before close(), so a dropped answer neither reaches the gate's outcome handling nor
    // changes the list.
    if (FullPlayerShared::dropsAnswer()) {
        m_albumSongs.abandon();
        return;
    }
    if (!m_albumSongs.close(outcome)) {
        return;
    }
    std::vector<NowPlayingListData> songs;
    for (const Json::Value& item : AnswerFields::objectsOf(json, "getAlbumSong")) {
        songs.push_back(PlayActions::entryForSong(AnswerFields::albumSongOf(item)));
    }
    // An album without songs changes nothing: the list and the song playing stay.
    if (PlayActions::playAll(songs)) {
        reloadSongTable();
    }
}

// --- Content views -----------------------------------------------------------------------------

void FullPlayerLayer::loadView(int view, const NowPlayingListData& song) {
    // A view whose flag is set is not asked again. The albums view sets its own flag only after a
    // good answer, so a failed load is tried again the next time the view is shown.
    if (view < 0 || view >= FullPlayerShared::kViewCount || FullPlayerShared::m_bLoadData[view] ||
        !m_views[view]) {
        return;
    }
    switch (view) {
        case FullPlayerShared::kLyrics:
            // The stored pointer is the scroll view and its container is the page, so the casts
            // rely on buildContentViews() having filled these two slots that way.
            static_cast<LyricLayer*>(static_cast<engine::ScrollView*>(m_views[view])->getContainer())
                ->loadData(song.albumId, song.songCode);
            break;
        case FullPlayerShared::kIntroduction:
            static_cast<IntroductionLayer*>(static_cast<engine::ScrollView*>(m_views[view])->getContainer())
                ->loadData(song.singerId, song.albumId, song.albumCode);
            break;
        case FullPlayerShared::kAlbums:
            static_cast<AlbumsLayer*>(m_views[view])->loadData(song.singerId);
            break;
        case FullPlayerShared::kVideos:
            static_cast<SingerMVs*>(m_views[view])->loadData(song.singerId);
            break;
        default:
            break;
    }
}

// For a scroll view the value goes to its container, the page itself; the other views take it
// directly.
void FullPlayerLayer::setViewOpacity(int view, uint8_t opacity) {
    if (view < 0 || view >= FullPlayerShared::kViewCount || !m_views[view]) {
        return;
    }
    engine::Node* page = m_views[view];
    if (auto* scroll = dynamic_cast<engine::ScrollView*>(page)) {
        page = scroll->getContainer();
    }
    page->setOpacity(opacity);
}

// The index can be negative or past the end, as in an empty list, where 0 < 0 fails. Callers test
// this before currentSong(), which does not check.
bool FullPlayerLayer::hasCurrentSong() const {
    const DataManager* session = DataManager::GetSingleton();
    const int index = session->getNowPlayingSongID();
    return index >= 0 && static_cast<size_t>(index) < session->getSizeofNowPlayingList();
}

// Returns a copy, so the caller's entry stays valid if the list changes during a load.
NowPlayingListData FullPlayerLayer::currentSong() const {
    const DataManager* session = DataManager::GetSingleton();
    return session->getNowPlayingListByIndex(static_cast<size_t>(session->getNowPlayingSongID()));
}

// The list is watched by its size, the product code at its head and the playing index. A different
// song put at the head changes the code even if the index stays 0. An index change alone only
// moves the mark and does not reload the table.
void FullPlayerLayer::update(float) {
    const DataManager* session = DataManager::GetSingleton();
    const size_t size = session->getSizeofNowPlayingList();
    const std::string head = size > 0 ? session->getNowPlayingListByIndex(0).productCode : std::string();
    if (size != m_shownListSize || head != m_shownHead) {
        reloadSongTable();  // songs came to the head of the list, or went
    } else if (session->getNowPlayingSongID() != m_shownIndex) {
        moveMark();
    }
    if (!hasCurrentSong()) {
        return;
    }
    const NowPlayingListData song = currentSong();
    // Before the first song m_shownSong holds nothing to compare with, so m_hasShownSong is asked
    // first.
    if (!m_hasShownSong || !sameSong(song, m_shownSong)) {
        noticeSongChange(song);
    }
}

// Clears the load flags according to what differs. Moving to another track of the same album and
// singer changes the song code, so the lyrics reload while introduction, albums, videos and cover
// stay. A new singer clears introduction, albums and videos.
void FullPlayerLayer::noticeSongChange(const NowPlayingListData& song) {
    const NowPlayingListData old = m_shownSong;
    const bool first = !m_hasShownSong;
    bool* loaded = FullPlayerShared::m_bLoadData;
    if (first || old.albumId != song.albumId || old.songCode != song.songCode ||
        old.productCode != song.productCode) {
        loaded[FullPlayerShared::kLyrics] = false;
    }
    if (first || old.albumId != song.albumId || old.singerId != song.singerId) {
        loaded[FullPlayerShared::kIntroduction] = false;
    }
    if (first || old.singerId != song.singerId) {
        loaded[FullPlayerShared::kAlbums] = false;
        loaded[FullPlayerShared::kVideos] = false;
    }
    if ((first || old.albumId != song.albumId || old.albumCode != song.albumCode) && m_cdArt) {
        m_cdArt->resetImage(song.albumId, song.albumCode);
    }
    if (m_albumBG) {
        m_albumBG->setVisible(true);
    }
    // Recorded here so that update() does not report the same song again on the next frame.
    m_shownSong = song;
    m_hasShownSong = true;
    // Only the view on show reloads, and only while the song list does not cover it.
    if (presentation() == Presentation::Content && !loaded[m_selectedView]) {
        loadView(m_selectedView, song);
    }
}

// --- Song table --------------------------------------------------------------------------------

void FullPlayerLayer::reloadSongTable() {
    const DataManager* session = DataManager::GetSingleton();
    // The three shown values are taken in the same step as the reload; update() would otherwise
    // see a difference and reload again each frame.
    m_shownIndex = session->getNowPlayingSongID();
    m_shownListSize = session->getSizeofNowPlayingList();
    m_shownHead = m_shownListSize > 0 ? session->getNowPlayingListByIndex(0).productCode : std::string();
    if (m_songTable) {
        m_songTable->reloadData();
        // New songs arrive at the head of the list: show it from the top.
        m_songTable->setContentOffset(m_songTable->minContainerOffset());
    }
}

void FullPlayerLayer::moveMark() {
    const int old = m_shownIndex;
    m_shownIndex = DataManager::GetSingleton()->getNowPlayingSongID();
    // Only the old and the new row are rebuilt. Going from row 3 to row 4 touches those two; a row
    // without a cell is skipped, as it gets its colour when it is built.
    for (int row : {old, m_shownIndex}) {
        if (m_songTable && row >= 0 && m_songTable->cellAtIndex(static_cast<unsigned>(row))) {
            m_songTable->updateCellAtIndex(static_cast<unsigned>(row));
        }
    }
}

engine::Size FullPlayerLayer::cellSizeForTable(engine::TableView*) {
    return kSongCellSize;
}

unsigned FullPlayerLayer::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(DataManager::GetSingleton()->getSizeofNowPlayingList());
}

engine::TableViewCell* FullPlayerLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = engine::TableViewCell::create();
    }
    // A reused cell still holds another row's label, menu and rule.
    cell->removeAllChildrenWithCleanup(true);
    const DataManager* session = DataManager::GetSingleton();
    const NowPlayingListData song = session->getNowPlayingListByIndex(idx);
    const bool current = static_cast<int>(idx) == session->getNowPlayingSongID();
    UserInfo* user = UserInfo::GetSingleton();
    const engine::Point adjust = user->adjustSize();

    // The name is shortened to 245 units times the horizontal scale, so a long one cannot push the
    // play button after it out of the row.
    const std::string name = user->getStringWithEllipsis(
        song.songName, static_cast<int>(kRowNameWidth * adjust.x), kRowFontSize, false);
    // Rows count from 1 for the reader, while the button tags keep the index from 0.
    engine::Label* label = engine::Label::create(engine::formatString("%u.%s", idx + 1, name.c_str()),
                                                 "Helvetica", kRowFontSize);
    label->setColor(current ? kCurrentRowColor : kRowTextColor);
    label->setScaleY(adjust.y);
    const float labelWidth = label->getContentSize().width;
    // The label is placed by its centre. For a width of 200 that is 100 + 62 = 162, its right end
    // is at 262, and the play button follows at 262 + 28 = 290.
    label->setPosition(labelWidth / 2 + kLabelX, kRowButtonY);

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->setTouchPriority(kRowMenuTouchPriority);
    auto rowButton = [&](const char* picture, void (FullPlayerLayer::*handler)(engine::Ref*), float x) {
        engine::MenuItemSprite* button =
            engine::MenuItemSprite::create(engine::Sprite::create(picture), engine::Sprite::create(picture),
                                           engine::Handler<engine::Ref*>(this, handler));
        if (button) {
            // playSongCallback() and addSongCallback() read this tag as an index into the
            // now-playing list, so rows must be rebuilt when the list shifts.
            button->setTag(static_cast<int>(idx));
            scaleForDevice(button);
            button->setPosition(x, kRowButtonY);
            menu->addChild(button);
        }
    };
    rowButton("btn-add01.png", &FullPlayerLayer::addSongCallback, kAddButtonX);
    rowButton("btn-play.png", &FullPlayerLayer::playSongCallback, labelWidth + kLabelX + kPlayButtonGap);
    cell->addChild(menu);
    cell->addChild(label);
    if (engine::Sprite* divider = engine::Sprite::create("line02.png")) {
        // The rule runs from the row's origin along its bottom edge.
        divider->setAnchorPoint(engine::Point(0, 0.5f));
        divider->setPosition(0, 0);
        cell->addChild(divider);
    }
    return cell;
}

// A touch on the row itself does nothing; rows act through their two buttons.
void FullPlayerLayer::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}

void FullPlayerLayer::playSongCallback(engine::Ref* sender) {
    const int row = static_cast<engine::Node*>(sender)->getTag();
    if (row >= 0) {
        PlayActions::playNowPlayingEntry(static_cast<size_t>(row));
    }
}

void FullPlayerLayer::addSongCallback(engine::Ref* sender) {
    const int row = static_cast<engine::Node*>(sender)->getTag();
    const DataManager* session = DataManager::GetSingleton();
    // The list may have become shorter since the row was built, so the tag is checked against its
    // present size.
    if (row < 0 || static_cast<size_t>(row) >= session->getSizeofNowPlayingList()) {
        return;
    }
    openAddToPlaylist(session->getNowPlayingListByIndex(static_cast<size_t>(row)));
}

// Unless the session is anonymous, the cleanup flag is cleared, so onExit() keeps the player while
// another scene covers this one. An anonymous session leaves it set; if the user then confirms the
// sign-in prompt, openSettings() clears it.
void FullPlayerLayer::openAddToPlaylist(const NowPlayingListData& song) {
    DataManager* session = DataManager::GetSingleton();
    if (!session->getAnonymous()) {
        session->setMaxPlayerCleanup(false);
    }
    // Without an album name the song's own name stands in for it.
    AddToSongListScene::openFor({song.albumName.empty() ? song.songName : song.albumName, song.productCode,
                                 song.songName, utf8(Texts::kAddSongTitle)},
                                m_signInPrompt.get());
}
