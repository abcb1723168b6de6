#pragma once

#include <json/value.h>

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/EditBox.h"
#include "screens/common/RequestGate.h"
#include "screens/common/ScreenLayer.h"

namespace engine {
class Label;
class LayerMultiplex;
class MenuItem;
class Node;
class Scene;
}  // namespace engine
class AddResultMessageLayer;
class CustomPopUpBox;
class FunctionMenu;
class LayerLoading;
class PlayerUIInfo;
class SearchLayer;

// The main scene, root of all browsing: the nine contents in a multiplexer (new albums, charts,
// events, recommendations, video, favourites, search results, one album's page, one singer's
// albums), the function menu with its control button, the search bar, the set button, the one
// player bar, the add-result card, the loading mask, the exit box and the sign-in box. It keeps
// the navigation rules of the back key, carries out the start actions a push message left in
// the session, loads the event list after a sign-in, starts a search and opens an album's page.
// Built from "HelloWorld.xml"; created once per run of the opening scene through scene().
class HelloWorld : public ScreenLayer, public engine::EditBoxDelegate {
public:
    static constexpr int kPlayerZOrder = 5;
    static constexpr int kContentZOrder = 4;
    static constexpr float kFunctionButtonSeconds = 0.25f;
    static constexpr float kAddResultFadeSeconds = 1.5f;
    static constexpr int kSearchTextWidth = 177;
    static constexpr int kSearchTextFontSize = 30;

    // A new scene holding one new main scene.
    static engine::Scene* scene();
    static HelloWorld* create();

    HelloWorld();
    ~HelloWorld() override;
    bool init() override;
    const char* typeName() const override { return "HelloWorld"; }

    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;
    void OnClick(engine::Ref* sender) override;  // "controlButton", "searchBar"

    void setCallback(engine::Ref* sender);  // the set button
    void functionButtonOpen(engine::Node* sender);
    void functionButtonClose(engine::Node* sender);
    void popupConfirmCallback(engine::Ref* sender);  // the exit box
    void popupCloseCallback(engine::Ref* sender);
    void signInCallback(engine::Ref* sender);  // the sign-in box
    // Pushes the settings scene at that page (0 the first page, 2 the sign-in page); the function
    // menu's settings entry comes here too.
    void openSettings(int page);

    // Edit-box delegate of the search box.
    void editBoxEditingDidBegin(engine::EditBox* editBox) override;
    void editBoxTextChanged(engine::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(engine::EditBox* editBox) override;

    // Opens the page of the session's go-to album (content 7), which is emptied.
    void goAlbumPage();
    void clearAlbumPage();

    void onGetPromoEventListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                 const std::string& tag);
    void onGetSearch(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    virtual void onGetAlbumInfoDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                    const std::string& tag);
    virtual void onGetAlbumSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                    const std::string& tag);
    virtual void onGetAlbumImageDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                     const std::string& tag);

    // What the scene holds, for its owner and its tests.
    engine::LayerMultiplex* mainContent() const { return m_content.get(); }
    FunctionMenu* functionMenu() const { return m_functionMenu.get(); }
    PlayerUIInfo* player() const { return m_player.get(); }
    CustomPopUpBox* exitBox() const { return m_exitBox.get(); }
    CustomPopUpBox* signInBox() const { return m_signInBox.get(); }
    LayerLoading* loadingMask() const { return m_loadingMask.get(); }
    AddResultMessageLayer* addResultLayer() const { return m_addResult.get(); }
    engine::MenuItem* controlButton() const { return m_controlButton; }
    engine::MenuItem* searchBar() const { return m_searchBar; }
    engine::MenuItem* setButton() const { return m_setButton; }
    engine::EditBox* searchBox() const { return m_editBox; }
    engine::Label* searchText() const { return m_searchText; }
    engine::Node* rightArrow() const { return m_rightArrow; }
    const std::string& albumCode() const { return m_albumCode; }
    const std::string& albumName() const { return m_albumName; }
    const std::string& albumSingerName() const { return m_albumSingerName; }
    const std::string& albumImage() const { return m_albumImage; }
    bool isSearchWaiting() const { return m_search.isWaiting(); }
    bool isEventListWaiting() const { return m_events.isWaiting(); }
    bool isAlbumPageWaiting() const { return m_albumPage.isWaiting(); }

private:
    bool lookUpNodes();
    void buildSetButton();
    void buildContent();
    void buildBoxes();
    engine::Node* sceneNode();  // the scene this layer is in: the owner of its requests

    void takePlayer();
    void applyStartActions();
    void requestEventList();
    void showExitBox(const char* message, const char* confirmWord);  // Big5 texts
    void showConnectionExitBox(const std::string& failureText);
    void showSearchFailure(const std::string& failureText);
    void showSearchText(const std::string& text, bool finished);
    void startSearch(const std::string& keyword);
    void goBack();
    void hideRightArrow();
    void showRightArrow();
    SearchLayer* searchLayer() const;

    // Layout nodes (the tree owns them).
    engine::Node* m_rightArrow = nullptr;
    engine::MenuItem* m_controlButton = nullptr;
    engine::Label* m_searchText = nullptr;
    engine::EditBox* m_editBox = nullptr;
    engine::MenuItem* m_searchBar = nullptr;
    engine::MenuItem* m_setButton = nullptr;  // its menu, a child, owns it

    engine::RefPtr<engine::LayerMultiplex> m_content;  // the nine contents; also a child
    engine::RefPtr<FunctionMenu> m_functionMenu;       // also a child
    engine::RefPtr<PlayerUIInfo> m_player;             // a child while this scene shows it
    engine::RefPtr<AddResultMessageLayer> m_addResult;
    engine::RefPtr<LayerLoading> m_loadingMask;
    engine::RefPtr<CustomPopUpBox> m_exitBox;
    engine::RefPtr<CustomPopUpBox> m_signInBox;

    RequestGate m_events;     // the event list after a sign-in
    RequestGate m_search;     // the multi-search: only the latest keyword's answer is read
    RequestGate m_albumPage;  // the album page's info, songs and image, one after the other

    std::string m_albumCode;
    std::string m_albumName;
    std::string m_albumSingerName;
    std::string m_albumImage;
};
