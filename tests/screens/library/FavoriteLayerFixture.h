/*
 * Puts the playlist screen on a test scene and lets a test look at the same playlists from two
 * sides: as the service stores them and as the session and the tiles show them. The service
 * helpers create playlists and add songs, normally before the screen is opened, so that its first
 * load picks them up. Opening builds the content, shows the screen and waits for its requests to
 * end. After that the touch helpers work on tiles by their index in the session's list, and both
 * sides are compared as vectors of Playlist.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/TableViewCell.h"
#include "screens/library/AddResultMessageLayer.h"
#include "screens/library/FavoriteLayer.h"
#include "screens/tiles/FavoriteCell.h"
#include "support/ContentLayerFixture.h"
#include "support/NodeSearch.h"
#include "texts/Texts.h"

// The playlist screen as the main scene hosts it, with the session's add-result card, the demo
// user signed in against the service.
class FavoriteLayerFixture : public ContentLayerFixture<FavoriteLayer, CONTENT_FAVORITE> {
protected:
    void SetUp() override {
        ContentLayerFixture::SetUp();
        signInAsDemoUser();
        m_card = engine::RefPtr<AddResultMessageLayer>(
            engine::create<AddResultMessageLayer>(&AddResultMessageLayer::init));
        // The session receives only a weak reference, so m_card is what keeps the card alive until
        // buildContent() adds it to the scene.
        session().setAddMessageLayer(engine::WeakRef<AddResultMessageLayer>(m_card.get()));
    }

    // ---- the service's side --------------------------------------------------------------

    std::string createThroughService(const std::string& name) {
        // The new id is found by comparing the service's list before and after the call, not by
        // reading the answer. With two playlists before and three after, the id of the one missing
        // from the first snapshot is returned; if nothing was added the result is an empty string.
        const std::vector<Playlist> before = servicePlaylists();
        Json::Value answer = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doNewMultiPlayList(
                nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(), name, "");
        });
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(answer["newMultiPlayList"].asString(), "SUCCESS");
        for (const Playlist& list : servicePlaylists()) {
            if (std::find(before.begin(), before.end(), list) == before.end()) {
                return list.id;
            }
        }
        return std::string();
    }

    void addThroughService(const std::vector<std::string>& codes, const std::string& playlistId) {
        // All codes travel in one argument as a repeated parameter: {"a", "b", "c"} becomes
        // "a&products=b&products=c". The vector must hold at least one code, since front() is
        // called on it unchecked.
        std::string products = codes.front();
        for (size_t i = 1; i < codes.size(); ++i) {
            products += "&products=" + codes[i];
        }
        Json::Value answer = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doAddMyPlayList(
                nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(), products,
                playlistId);
        });
        ASSERT_EQ(answer["status"].asString(), "SUCCESS");
    }

    // ---- the screen's side ---------------------------------------------------------------

    // The main content with the screen, and the add-result card above it.
    void buildContent() {
        ContentLayerFixture::buildContent();
        scene()->addChild(m_card.get(), 140);
    }

    // The condition is the screen's own waiting flag, so call this after the touch that starts a
    // request; before it the flag is already down and the condition holds at once.
    bool waitForScreen() {
        return stepUntil([&] { return !m_screen->isWaiting(); });
    }

    void openScreen() {
        buildContent();
        showScreen();
        // A fatal assertion in a helper leaves only the helper, and the calling test runs on with
        // its next line.
        ASSERT_TRUE(waitForScreen());
    }

    // Read from the session's list and not from the tiles, in the session's order; shownTiles() is
    // the counterpart for what is drawn.
    std::vector<Playlist> screenPlaylists() {
        std::vector<Playlist> lists;
        for (size_t index = 0; index < session().getSizeofMultiPlayList(); ++index) {
            const MultiPlayListData data = session().getMultiPlayListByIndex(index);
            lists.push_back({data.playListId, data.listName});
        }
        return lists;
    }
    // The names the tiles of the column show, in order.
    std::vector<Playlist> shownTiles() {
        std::vector<Playlist> tiles;
        for (unsigned index = 0; index < m_screen->numberOfCellsInTableView(m_screen->playlistTable());
             ++index) {
            // A row without a tile is skipped, so a missing tile shows up as a shorter vector. The
            // id is taken from the session at the same index; only the name comes from the tile
            // itself.
            const FavoriteCell* tile = tileAt(index);
            if (tile) {
                tiles.push_back(
                    {session().getMultiPlayListByIndex(index).playListId, tile->getNameLabel()->getString()});
            }
        }
        return tiles;
    }
    // Takes a copy, so the caller's order is kept. Use it where both sides must hold the same
    // playlists but may list them differently.
    static std::vector<Playlist> sorted(std::vector<Playlist> lists) {
        std::sort(lists.begin(), lists.end());
        return lists;
    }
    // Gives -1 for an id the session doesn't list; check for that before casting the result to an
    // unsigned index.
    int indexOf(const std::string& playlistId) {
        for (size_t index = 0; index < session().getSizeofMultiPlayList(); ++index) {
            if (session().getMultiPlayListByIndex(index).playListId == playlistId) {
                return static_cast<int>(index);
            }
        }
        return -1;
    }

    // Null both when the table has no cell for the row and when the cell holds no FavoriteCell
    // under the tag.
    FavoriteCell* tileAt(unsigned index) const {
        engine::TableViewCell* cell = m_screen->playlistTable()->cellAtIndex(index);
        return cell ? dynamic_cast<FavoriteCell*>(cell->getChildByTag(FavoriteLayer::kCellTag)) : nullptr;
    }

    // Touches the tile of that playlist (scrolling the column to it) and waits for its songs.
    void selectPlaylist(int index) {
        selectPlaylistWithoutWaiting(index);
        ASSERT_TRUE(waitForScreen());
        ASSERT_EQ(m_screen->selectedIndex(), index);
    }
    void selectPlaylistWithoutWaiting(int index) {
        engine::TableView* table = m_screen->playlistTable();
        const float cellHeight = m_screen->cellSizeForTable(table).height;
        // Row 0 sits at the minimum offset and each further row adds one cell height, capped at 0.
        // With a minimum of -500 and cells 100 high, index 2 gives -300, while index 7 would give
        // 200 and is held at 0.
        const float y =
            std::min(0.0f, table->minContainerOffset().y + cellHeight * static_cast<float>(index));
        table->setContentOffset(engine::Point(0, y), false);
        // The tile is looked up only after a frame has run at the new offset, because a row that
        // was scrolled away may have had no cell.
        runFrames(1);
        FavoriteCell* tile = tileAt(static_cast<unsigned>(index));
        ASSERT_NE(tile, nullptr);
        tapNode(tile->getItem());
    }

    // This is a toggle: a second call brings the panel back. The frames let the slide move on
    // before the next touch aims at a button on the panel.
    void slidePanel() {
        tapNode(m_screen->slideToggle());
        runFrames(20);
    }

    // The box must already be open. The wait covers the request that the confirmation starts, so
    // callers can compare with the service straight away.
    void confirm() {
        CustomPopUpBox* box = m_screen->confirmBox();
        ASSERT_TRUE(box->isVisible());
        engine::Node* yes = box->getButtonMenu()->getChildren().back();  // the left, "刪除"
        tapNode(yes);
        ASSERT_TRUE(waitForScreen());
    }

    // Presses the button of the screen's message box.
    void closeMessageBox() {
        // No box is a normal case here, which lets a loop call this before each pass without
        // knowing how the last one ended.
        engine::Node* box = m_screen->messageBox();
        if (!box) {
            return;
        }
        if (engine::MenuItem* button = screentest::findMenuItem(box)) {
            tapNode(button);
        }
    }

    std::string resultTitle() const { return m_card->getTitleLabel()->getString(); }
    std::string resultMessage() const { return m_card->getMessageLabel()->getString(); }

    engine::RefPtr<AddResultMessageLayer> m_card;
};
