/*
 * Lets the user put the songs named in the session into an existing playlist or into a newly
 * created one, then leaves with a result text. The request is stored in the session before the
 * scene is pushed, and the later steps read it back from there. A tapped row leads straight to the
 * add request, while a typed name first needs a create request whose answer must yield the new
 * playlist's id. Listing, creating and adding have a gate each, and an answer is used only after
 * its gate has closed successfully. Both ways end by writing the result to the session and popping
 * the scene.
 */
#include "screens/library/AddToSongListScene.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/MenuItemImage.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "framework/widgets/MyMenu.h"
#include "framework/widgets/myScrollView.h"
#include "screens/common/AnswerFields.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

namespace {

using AnswerFields::arrayOf;
using AnswerFields::stringOf;

const engine::Rect kBarRect(0, 0, 640, 75);
const engine::Color3B kInitialNameColor(166, 166, 166);
const engine::Color3B kRowTextColor(0xF2, 0xF4, 0xF8);
const engine::Color4B kLoadingColor(0, 0, 0, 200);
constexpr float kLoadingCycleSeconds = 1.0f;
constexpr int kLoadingZOrder = 100;
constexpr int kListZOrder = 2;
constexpr int kEditBoxTouchPriority = -135;
constexpr int kListTouchPriority = -129;  // sees a drag before the rows' menu
const engine::Size kListViewSize(580, 520);
const engine::Point kListPosition(28, 50);
constexpr float kListWidth = 575;
constexpr float kRowHeight = 65;
constexpr float kRowFontSize = 28;
// 32.5 is half of kRowHeight, which together with the label's left-middle anchor centres the name
// vertically in its row.
const engine::Point kRowLabelPosition(20, 32.5f);
const engine::Point kHiddenPosition(5000, 5000);

std::string text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

// The picture of a playlist row: the first and last rows are rounded, the middle ones
// alternate their tone, and the last one continues the alternation.
std::string rowPicture(size_t index, size_t count) {
    // Tested before the last-row case, so a list with a single playlist gets the top picture.
    if (index == 0) {
        return "input02b.png";
    }
    if (index + 1 == count) {
        // With 4 rows the middle ones are input03w and input03b, and the last, at an even count,
        // is input04w. With 5 rows the middle ones end on input03w and the last is input04b.
        return count % 2 == 1 ? "input04b.png" : "input04w.png";
    }
    return index % 2 == 1 ? "input03w.png" : "input03b.png";
}

void setText(engine::Label* label, const char* big5) {
    // A null label is skipped, which covers a failed cast of "completeLabel" in init.
    if (label) {
        label->setString(text(big5));
    }
}

void scaleForDevice(engine::Node* node) {
    const engine::Point adjust = UserInfo::GetSingleton()->adjustSize();
    node->setScaleX(adjust.x);
    node->setScaleY(adjust.y);
}

}  // namespace

bool AddToSongListScene::openFor(const Request& request, CustomPopUpBox* signInBox) {
    DataManager* session = DataManager::GetSingleton();
    // Tested before anything is written, so a refused request leaves the session's earlier values
    // as they were.
    if (session->getAnonymous()) {
        if (signInBox) {
            signInBox->setVisible(true);
        }
        return false;
    }
    // The session has to be filled before the push: onEnter reads the initial name, addTo the
    // product codes and onAddPlayListDone the message.
    session->setInitPlayListName(request.initialName);
    session->setAddProductCode(request.products);
    session->setAddMessage(request.message);
    session->setAddTitle(request.title);
    engine::Director::getInstance()->pushScene(scene());
    return true;
}

engine::Scene* AddToSongListScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (AddToSongListScene* layer = engine::create<AddToSongListScene>(&AddToSongListScene::init)) {
        scene->addChild(layer);
    }
    return scene;
}

// Builds the layout, the loading layer and the gates, but asks the service for nothing; that waits
// for onEnter. A missing layout or loading layer makes the whole scene fail.
bool AddToSongListScene::init() {
    if (!ScreenLayer::init()) {
        return false;
    }
    setKeypadEnabled(true);
    // Remembered before setVisible can move the scene to kHiddenPosition, so that showing it again
    // has a place to return to.
    m_homePosition = getPosition();
    if (!buildLayout("addToSongList.xml")) {
        return false;
    }
    REQUIRE_NODE(m_bar, "bar");
    REQUIRE_NODE(m_cancel, "cancel");
    REQUIRE_NODE(m_complete, "editboxComplete");
    REQUIRE_NODE(m_editBox, "editbox");
    REQUIRE_NODE(m_addLabel, "AddLabel");
    REQUIRE_NODE(m_addToNewList, "addToNewList");
    REQUIRE_NODE(m_addToExitList, "addToExitList");
    REQUIRE_NODE(m_inputBackground, "inputbg");
    if (m_bar) {
        m_bar->setTextureRect(kBarRect);
        // With the top-left corner as anchor, placing the bar at the content height pins it to the
        // upper edge. At a height of 960 an unscaled bar covers y 885 to 960.
        m_bar->setAnchorPoint(engine::Point(0, 1));
        m_bar->setPosition(0, getContentSize().height);
    }
    // The casts give the list a single element type. Nodes that are null are passed over.
    for (engine::Node* node : {static_cast<engine::Node*>(m_cancel), static_cast<engine::Node*>(m_complete),
                               static_cast<engine::Node*>(m_editBox), static_cast<engine::Node*>(m_addLabel),
                               static_cast<engine::Node*>(m_addToNewList),
                               static_cast<engine::Node*>(m_addToExitList), m_inputBackground}) {
        if (node) {
            scaleForDevice(node);
        }
    }
    if (m_editBox) {
        m_editBox->setTouchPriority(kEditBoxTouchPriority);
    }
    setText(m_addLabel, Texts::kAddToPlaylistTitle);
    setText(m_addToNewList, Texts::kAddPlaylist);
    setText(m_addToExitList, Texts::kAddToExistingPlaylist);
    setText(dynamic_cast<engine::Label*>(getNode("completeLabel")), Texts::kCreateAndAdd);

    m_loading = LayerLoading::create(kLoadingColor);
    if (!m_loading) {
        return false;
    }
    m_loading->setImgLoading("loadingIcon.png", kLoadingCycleSeconds);
    m_loading->setVisible(false);
    // Z order 100 keeps the loading layer above the playlist rows, which showPlaylists adds at 2.
    addChild(m_loading.get(), kLoadingZOrder);
    // The three gates share one loading layer and one way of reporting a failure, so the done
    // methods only have to return when close answers false.
    for (RequestGate* gate : {&m_playlistsRequest, &m_createRequest, &m_addRequest}) {
        gate->setMask(m_loading.get());
        gate->setFailureHandler(
            RequestGate::FailureHandler(static_cast<ScreenLayer*>(this), &ScreenLayer::showMessage));
    }
    return true;
}

// Runs on each entry to the stage, so the name field goes back to the session's initial name and
// the playlists are requested afresh.
void AddToSongListScene::onEnter() {
    ScreenLayer::onEnter();
    if (m_editBox) {
        m_editBox->setText(DataManager::GetSingleton()->getInitPlayListName());
        m_editBox->setFontColor(kInitialNameColor);
    }
    loadPlaylists();
}

void AddToSongListScene::onExit() {
    unscheduleAllSelectors();
    stopAllActions();
    // Requests still on the way are given up here, so that their answers do not act on a scene
    // that has left the stage.
    for (RequestGate* gate : {&m_playlistsRequest, &m_createRequest, &m_addRequest}) {
        gate->abandon();
    }
    ScreenLayer::onExit();
    // A whole-screen scene's pictures are not shared with the scene below it.
    engine::TextureCache::getInstance()->removeUnusedTextures();
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

void AddToSongListScene::setVisible(bool visible) {
    ScreenLayer::setVisible(visible);
    setPosition(visible ? m_homePosition : kHiddenPosition);
    // A scene that is not running yet makes no request here, because its onEnter will make one.
    if (visible && isRunning()) {
        loadPlaylists();
    }
}

void AddToSongListScene::loadPlaylists() {
    DataManager* session = DataManager::GetSingleton();
    // The gate ties the answer to onGetMultiPlayListDone, which has to close the same gate before
    // it reads the data.
    ApiMusicTaskHelper::GetSingleton()->doGetMultiPlayList(
        getParent(), m_playlistsRequest.open(this, &AddToSongListScene::onGetMultiPlayListDone),
        session->getChannelServiceId(), session->getChannelUserId());
}

void AddToSongListScene::onGetMultiPlayListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                                const std::string&) {
    // After a failure the known playlists and m_playlistsLoaded keep their values.
    // onNewMultiPlayListDone uses that flag to tell a user without playlists from a list that
    // never arrived.
    if (!m_playlistsRequest.close(outcome)) {
        return;
    }
    showPlaylists(arrayOf(json, "getMyMultiPlayList"));
    m_playlistsLoaded = true;
}

void AddToSongListScene::showPlaylists(const Json::Value& playlists) {
    // Names and ids are filled in step, so one index finds both parts of a playlist, and that
    // index is also the row's tag.
    m_playlistNames.clear();
    m_playlistIds.clear();
    std::vector<engine::MenuItem*> rows;
    for (Json::ArrayIndex i = 0; i < playlists.size(); ++i) {
        const Json::Value& playlist = playlists[i];
        m_playlistIds.push_back(stringOf(playlist, "PlayListId"));
        m_playlistNames.push_back(stringOf(playlist, "ListName"));
        const std::string picture = rowPicture(i, playlists.size());
        engine::MenuItemImage* row = engine::MenuItemImage::create(
            picture, picture, engine::Handler<engine::Ref*>(this, &AddToSongListScene::songListCallback));
        // A row whose picture cannot be loaded is not shown but stays in both vectors, so later
        // tags still fit. If the second of three rows fails, the third keeps tag 2 and finds
        // m_playlistIds[2].
        if (!row) {
            engine::log("AddToSongListScene: cannot load the row picture %s", picture.c_str());
            continue;
        }
        row->setTag(static_cast<int>(i));
        engine::Label* name = engine::Label::create(m_playlistNames.back(), "Helvetica", kRowFontSize);
        name->setScaleY(UserInfo::GetSingleton()->adjustSize().y);
        name->setColor(kRowTextColor);
        name->setAnchorPoint(engine::Point(0, 0.5f));
        name->setPosition(kRowLabelPosition);
        row->addChild(name);
        rows.push_back(row);
    }
    // The old rows go even when the new list is empty, because their tags would otherwise index
    // the replaced vectors.
    if (engine::Node* old = getChildByTag(kListTag)) {
        old->removeFromParentAndCleanup(true);
    }
    if (rows.empty()) {
        return;
    }
    MyMenu* menu = MyMenu::create();
    for (engine::MenuItem* row : rows) {
        menu->addChild(row);
    }
    menu->alignItemsVertically(0);
    // The rows are stacked without gaps around the menu's origin, hence the menu's place in the
    // middle of the container. Eight rows make 520 and just fill the view, while ten make 650 and
    // need scrolling.
    const float height = kRowHeight * static_cast<float>(rows.size());
    auto* container = engine::Node::create();
    container->setContentSize(engine::Size(kListWidth, height));
    menu->setPosition(kListWidth / 2, height / 2);
    container->addChild(menu);

    myScrollView* list = myScrollView::create();
    list->setViewSize(kListViewSize);
    list->setContainer(container);
    list->setContentSize(container->getContentSize());
    list->setDirection(engine::ScrollViewDirection::Vertical);
    list->setPosition(kListPosition);
    list->setTouchPriority(kListTouchPriority);
    list->setContentOffset(list->minContainerOffset(), false);  // the first row at the top
    addChild(list, kListZOrder, kListTag);
}

void AddToSongListScene::OnClick(engine::Ref* sender) {
    // Cancelling bypasses finishWith, so the add-song-list flag is not set on this way out.
    if (sender == m_cancel) {
        engine::Director::getInstance()->popScene();
        return;
    }
    if (sender == m_complete && isVisible() && m_editBox) {
        const std::string name = m_editBox->getText();
        if (name.empty()) {
            return;
        }
        // The comparison is exact and uses the playlists known at this moment. Before a list has
        // arrived, every non-empty name passes.
        if (std::find(m_playlistNames.begin(), m_playlistNames.end(), name) != m_playlistNames.end()) {
            showMessage(text(Texts::kListExists));
            return;
        }
        createPlaylist(name);
    }
}

void AddToSongListScene::keyBackClicked() {
    engine::Director::getInstance()->popScene();
}

void AddToSongListScene::songListCallback(engine::Ref* sender) {
    auto* row = dynamic_cast<engine::Node*>(sender);
    // A tag below zero or past the known ids stands for no playlist, and the tap is dropped.
    if (!row || !isVisible() || row->getTag() < 0 ||
        static_cast<size_t>(row->getTag()) >= m_playlistIds.size()) {
        return;
    }
    addTo(m_playlistIds[static_cast<size_t>(row->getTag())]);
}

// The last request of both ways, reached from a tapped row or from a successful creation. The
// product codes go out as stored in the session, so several songs need only one request.
void AddToSongListScene::addTo(const std::string& playlistId) {
    DataManager* session = DataManager::GetSingleton();
    ApiMusicTaskHelper::GetSingleton()->doAddMyPlayList(
        getParent(), m_addRequest.open(this, &AddToSongListScene::onAddPlayListDone),
        session->getChannelServiceId(), session->getChannelUserId(), session->getAddProductCode(),
        playlistId);
}

void AddToSongListScene::createPlaylist(const std::string& name) {
    DataManager* session = DataManager::GetSingleton();
    // Kept because onNewMultiPlayListDone compares the listed names with it to recognise the new
    // playlist.
    m_newPlaylistName = name;
    // Replaces the message of the request, so that the result text after a creation begins with
    // the new playlist's name.
    session->setAddMessage(name);
    ApiMusicTaskHelper::GetSingleton()->doNewMultiPlayList(
        getParent(), m_createRequest.open(this, &AddToSongListScene::onNewMultiPlayListDone),
        session->getChannelServiceId(), session->getChannelUserId(), name, "");
}

void AddToSongListScene::onNewMultiPlayListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                                const std::string&) {
    if (!m_createRequest.close(outcome)) {
        return;
    }
    DataManager* session = DataManager::GetSingleton();
    const std::string status = stringOf(json, "newMultiPlayList");
    const Json::Value& playlists = arrayOf(json, "getMyMultiPlayList");
    // The new playlist is the one whose id was not listed before. When the earlier list could
    // not be loaded, every id is new: then only a successful answer and the name entered tell
    // which one was made, so that the songs never go into another playlist.
    const bool nameTells = m_playlistsLoaded || status == "SUCCESS";
    const Json::Value* created = nullptr;
    // The first pass wants an unknown id that also bears the entered name. The second takes any
    // unknown id, but only when the earlier list was loaded. With ids 1 and 2 known and an answer
    // of 1, 2 and 3 where 3 has a different name, the first pass finds nothing and the second
    // picks 3.
    for (int pass = 0; pass < 2 && !created; ++pass) {
        for (const Json::Value& playlist : playlists) {
            const std::string id = stringOf(playlist, "PlayListId");
            const bool known =
                std::find(m_playlistIds.begin(), m_playlistIds.end(), id) != m_playlistIds.end();
            const bool named = stringOf(playlist, "ListName") == m_newPlaylistName;
            if (!id.empty() && !known && (pass == 0 ? named && nameTells : m_playlistsLoaded)) {
                created = &playlist;
                break;
            }
        }
    }
    std::string createdId;
    if (created) {
        // Whatever the answer says, a playlist the service made is kept.
        MultiPlayListData data;
        data.playListId = stringOf(*created, "PlayListId");
        data.listName = stringOf(*created, "ListName");
        data.listDesp = stringOf(*created, "ListDesp");
        session->addDataToMultiPlayList(data);
        // Makes FavoriteLayer load its playlists again the next time it is entered.
        session->setAdjustFavorite(true);
        createdId = data.playListId;
    }
    // An answer without the list member leaves the rows alone instead of emptying them. This step
    // must follow the search above, since showPlaylists overwrites m_playlistIds and the new id
    // would then count as known.
    if (json.isObject() && json.isMember("getMyMultiPlayList")) {
        // The answer lists the user's playlists as they are now, a new one included.
        showPlaylists(playlists);
        m_playlistsLoaded = true;
    }

    if (status == "SUCCESS") {
        // A reported success without a recognisable new playlist ends as a failure, because there
        // is no id to add the songs to.
        if (createdId.empty()) {
            finishWith(text(Texts::kAddPlaylistFailed));
        } else {
            addTo(createdId);
        }
    } else if (status == "FAILURE") {
        finishWith(text(Texts::kAddPlaylistFailed));
    } else if (status == "MAX_PLAYLIST_LIMIT") {
        finishWith(text(Texts::kPlaylistLimitReached));
    }
}

void AddToSongListScene::onAddPlayListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                           const std::string&) {
    if (!m_addRequest.close(outcome)) {
        return;
    }
    DataManager* session = DataManager::GetSingleton();
    const std::string status = stringOf(json, "status");
    std::string result;
    // A song that is already in the playlist counts as added, since the user ends up with what was
    // asked for.
    if (status == "SUCCESS" || status == "ALREADY_EXIST") {
        result = session->getAddMessage() + text(Texts::kAddedSuffix);
        session->setAdjustFavorite(true);
    } else if (status == "FAIL") {
        result = session->getAddMessage() + text(Texts::kProcessFailedSuffix);
    } else if (status == "ILLEGAL") {
        result = text(Texts::kLimitReached);
    } else {
        result = text(Texts::kUnknownError);
    }
    finishWith(result);
}

void AddToSongListScene::finishWith(const std::string& resultText) {
    DataManager* session = DataManager::GetSingleton();
    // The session is written before the pop, so that the result is in place when the screen below
    // comes back.
    session->setAddMessage(resultText);
    session->setAddSongList(true);
    engine::Director::getInstance()->popScene();
}
