#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Sprite.h"
#include "framework/widgets/LayerLoading.h"
#include "screens/common/RequestGate.h"
#include "screens/common/ScreenLayer.h"

namespace engine {
class Scene;
}  // namespace engine
class CustomPopUpBox;

// The whole-screen scene that puts songs into one of the user's playlists on the service: it
// lists the playlists to choose from and offers a name field to create a new one and add to it.
// The screen that opens it hands the songs over in the session (see Request); when the scene
// pops itself with a result, the session's add-song-list flag is set and its add message holds
// the result text, for that screen's AddResultMessageLayer.
class AddToSongListScene : public ScreenLayer {
public:
    // What a screen hands over: the new playlist's initial name, the product code (or a list
    // "CODE&products=CODE..." sent as it is), the message that prefixes the result and the
    // title of the result card.
    struct Request {
        std::string initialName;
        std::string products;
        std::string message;
        std::string title;
    };

    static constexpr int kListTag = 123;

    // Hands the request over and pushes the scene. Playlists need a signed-in user: in an
    // anonymous session the sign-in box is shown instead (when there is one) and false answered.
    static bool openFor(const Request& request, CustomPopUpBox* signInBox);
    static engine::Scene* scene();

    AddToSongListScene() : ScreenLayer(false) {}
    bool init() override;  // through engine::create<AddToSongListScene>(&AddToSongListScene::init)
    const char* typeName() const override { return "AddToSongListScene"; }

    void OnClick(engine::Ref* sender) override;
    void songListCallback(engine::Ref* sender);  // a playlist row; its tag is the row's index
    void keyBackClicked() override;

    void onGetMultiPlayListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onAddPlayListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onNewMultiPlayListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);

    // Hiding moves the scene out of sight; showing brings it back and loads the playlists again.
    void setVisible(bool visible) override;

    void onEnter() override;
    void onExit() override;

    // The playlists listed, in the service's order.
    const std::vector<std::string>& playlistNames() const { return m_playlistNames; }
    const std::vector<std::string>& playlistIds() const { return m_playlistIds; }
    engine::EditBox* editBox() const { return m_editBox; }
    engine::Node* loadingLayer() const { return m_loading.get(); }

private:
    void loadPlaylists();
    // Replaces the known playlists and their rows with the answer's "getMyMultiPlayList".
    void showPlaylists(const Json::Value& playlists);
    void createPlaylist(const std::string& name);
    void addTo(const std::string& playlistId);
    // Leaves with a result text for the screen that opened the scene.
    void finishWith(const std::string& resultText);

    // Layout nodes, owned by the node tree.
    engine::Sprite* m_bar = nullptr;
    engine::MenuItem* m_cancel = nullptr;
    engine::MenuItem* m_complete = nullptr;
    engine::EditBox* m_editBox = nullptr;
    engine::Label* m_addLabel = nullptr;
    engine::Label* m_addToNewList = nullptr;
    engine::Label* m_addToExitList = nullptr;
    engine::Node* m_inputBackground = nullptr;

    engine::RefPtr<LayerLoading> m_loading;  // also a child of the scene
    std::vector<std::string> m_playlistNames;
    std::vector<std::string> m_playlistIds;
    bool m_playlistsLoaded = false;  // the list above is the service's, not just empty
    std::string m_newPlaylistName;   // the name of the playlist being created
    engine::Point m_homePosition;

    RequestGate m_playlistsRequest;
    RequestGate m_createRequest;
    RequestGate m_addRequest;
};
