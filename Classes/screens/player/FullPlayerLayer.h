#pragma once

#include <json/value.h>

#include <array>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/TableView.h"
#include "screens/common/RequestGate.h"
#include "screens/common/ScreenLayer.h"
#include "screens/player/FullPlayerShared.h"
#include "session/CatalogueRecords.h"

namespace engine {
class LayerMultiplex;
class MenuItem;
class MenuItemToggle;
class Scene;
class Sprite;
}  // namespace engine
class AddResultMessageLayer;
class BlockTouchLayer;
class CustomPopUpBox;
class DownloadPic;
class FunctionMenu;
class LayerLoading;
class MenuSwitch;
class PlayerUIInfo;

// The whole-screen player pushed from the mini player: the player node in its maximised look,
// the now-playing list as a table with the current song marked, the current album's art, and a
// content area with four views about the current song (lyrics, introduction, the singer's
// albums, the singer's music videos) that the song list slides away to uncover. It also carries
// the function menu, whose choice pops this screen and switches the main scene's content.
//
// The player node is lent: it is taken from its parent when the screen is built and handed back,
// detached and in its small look, when the screen really closes; the main scene takes it back
// from the session store when it enters the stage again.
class FullPlayerLayer : public ScreenLayer,
                        public engine::TableViewDataSource,
                        public engine::TableViewDelegate {
public:
    enum class Presentation { SongList, Content };

    static constexpr float kSlideSeconds = 0.25f;

    static engine::Scene* scene();
    FullPlayerLayer();
    ~FullPlayerLayer() override;
    bool init() override;  // through engine::create<FullPlayerLayer>(&FullPlayerLayer::init)
    const char* typeName() const override { return "FullPlayerLayer"; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;  // notices a change of the current song
    void keyBackClicked() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;

    void OnClick(engine::Ref* sender) override;
    void menuCallback(engine::Ref* sender);      // the view switch menu; the item's tag is the view
    void addSongCallback(engine::Ref* sender);   // a row's add button; its tag is the row
    void playSongCallback(engine::Ref* sender);  // a row's play button; its tag is the row
    void ContentShow();
    void functionButtonOpen();
    void functionButtonClose();
    void onGetAlbumSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);

    // Table view data source and delegate.
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    Presentation presentation() const;
    int selectedView() const { return m_selectedView; }
    engine::Layer* contentView(FullPlayerShared::ContentView view) const { return m_views[view]; }
    engine::LayerMultiplex* contentSwitcher() const { return m_contentSwitcher.get(); }
    engine::TableView* songTable() const { return m_songTable.get(); }
    engine::Node* songListLayer() const { return m_songListLayer; }
    engine::MenuItemToggle* switcherButton() const { return m_switcherButton; }
    engine::MenuItem* controlButton() const { return m_controlButton; }
    engine::MenuItem* playAlbumButton() const { return m_play; }
    engine::Node* rightArrow() const { return m_rightArrow; }
    engine::Node* albumBackground() const { return m_albumBG; }
    DownloadPic* cdArt() const { return m_cdArt.get(); }
    MenuSwitch* viewMenu() const { return m_viewMenu.get(); }
    FunctionMenu* functionMenu() const { return m_functionMenu.get(); }
    BlockTouchLayer* touchCover() const { return m_touchCover.get(); }
    LayerLoading* loadingOverlay() const { return m_loading.get(); }
    CustomPopUpBox* signInPrompt() const { return m_signInPrompt.get(); }
    AddResultMessageLayer* addResultMessage() const { return m_addResult.get(); }

private:
    void lookUpNodes();
    void buildContentViews();
    void buildSongTable();
    void buildViewMenu();
    void buildOverlays();
    void takePlayer();
    void giveBackPlayer();

    void slide(bool toContent);
    void showRightArrow();
    // Loads the view for `song` unless it already shows that song's data.
    void loadView(int view, const NowPlayingListData& song);
    void setViewOpacity(int view, uint8_t opacity);
    bool hasCurrentSong() const;
    NowPlayingListData currentSong() const;
    void noticeSongChange(const NowPlayingListData& song);
    void reloadSongTable();  // and shows it from the top
    void moveMark();         // redraws the rows of the old and the new current song
    void openAddToPlaylist(const NowPlayingListData& song);
    void onSignInPromptOK(engine::Ref* sender);
    void openSettings(int mode);

    // Layout nodes, owned by the tree.
    engine::Node* m_songListLayer = nullptr;
    engine::MenuItemToggle* m_switcherButton = nullptr;
    engine::Node* m_rightArrow = nullptr;
    engine::Node* m_albumBG = nullptr;
    engine::Node* m_album = nullptr;
    engine::MenuItem* m_controlButton = nullptr;
    engine::MenuItem* m_play = nullptr;

    // Built here; each is also a child of this screen (or of the content switcher).
    engine::RefPtr<engine::LayerMultiplex> m_contentSwitcher;
    std::array<engine::Layer*, FullPlayerShared::kViewCount> m_views{};  // owned by the switcher
    engine::RefPtr<engine::TableView> m_songTable;
    engine::RefPtr<DownloadPic> m_cdArt;
    engine::RefPtr<MenuSwitch> m_viewMenu;
    engine::RefPtr<engine::Node> m_menuHolder;  // slides with the function menu
    engine::RefPtr<FunctionMenu> m_functionMenu;
    engine::RefPtr<BlockTouchLayer> m_touchCover;
    engine::RefPtr<LayerLoading> m_loading;
    engine::RefPtr<CustomPopUpBox> m_signInPrompt;
    engine::RefPtr<AddResultMessageLayer> m_addResult;
    // The one player of the run while this screen shows it.
    engine::RefPtr<PlayerUIInfo> m_player;

    RequestGate m_albumSongs;
    int m_selectedView = FullPlayerShared::kLyrics;
    // The song the screen shows, and where it stood in the list, as last seen by update().
    NowPlayingListData m_shownSong;
    bool m_hasShownSong = false;
    int m_shownIndex = -1;
    size_t m_shownListSize = 0;
    std::string m_shownHead;  // product code of the list's first song
};
