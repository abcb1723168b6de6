#pragma once

#include <vector>

#include "engine/base/Handler.h"
#include "engine/base/RefPtr.h"
#include "session/DataManager.h"

namespace engine {
class Action;
class Label;
class Menu;
class MenuItemToggle;
class Node;
class Ref;
}  // namespace engine
class AlbumButton;
class WallColumn;
class myScrollView;

// The wall of tiles in three columns that the browse screens show in a holder of their layout,
// and the moves of opening a tile in place: the wall scrolls the tile to the top and stops
// moving, the columns slide aside, a frame fades in round the tile's picture. The screen decides
// when each step runs (its animation on the opening tile); the wall only moves its own nodes.
class TileWall {
public:
    static constexpr int kColumns = 3;
    using ColumnPlaces = float[kColumns];  // x of the left, middle and right column

    TileWall();
    ~TileWall();  // out of line: the owned nodes are only declared here

    // Builds the columns at rest in a scroll view added to `holder`. `frames` are the layout's
    // frames round a large, a small left-column and a small middle-column tile (the tree owns them).
    void build(engine::Node* holder, engine::Node* const (&frames)[kColumns]);

    myScrollView* view() const { return m_view.get(); }
    engine::Node* container() const { return m_container.get(); }
    WallColumn* column(int c) const { return m_columns[c].get(); }

    void reset(int tileCount);  // every column emptied for a wall of that many tiles
    void finish();              // content size, top offset, first picture downloads
    // Columns back in place and frames hidden at once; the wall takes touches again.
    void settle();

    // Seconds the scroll from `fromOffsetY` to `tile` at the top takes.
    float scrollDurationTo(const AlbumButton* tile, float fromOffsetY) const;
    void scrollToTile(const AlbumButton* tile, float duration);  // and holds the wall still
    void scrollBack(float offsetY, float duration);              // and lets it move again
    void moveColumnsAside(const ColumnPlaces& places);
    void moveColumnsBack();

    // The frame of wall position `position` (within the wall's period).
    engine::Node* frameFor(int position) const;
    // Fades `frame` in round the picture of `tile`, placed in the space of `space`.
    static void showFrame(engine::Node* frame, AlbumButton* tile, engine::Node* space);
    static void hideFrame(engine::Node* frame);

private:
    engine::RefPtr<myScrollView> m_view;
    engine::RefPtr<engine::Node> m_container;
    engine::RefPtr<WallColumn> m_columns[kColumns];
    engine::Node* m_frames[kColumns] = {};  // the screen's layout tree owns them
};

// The two pages of a wall screen, the wall and the category list beside it, switched by the
// arrow toggle; the selected category is shown in the accent colour.
class WallPages {
public:
    WallPages();
    ~WallPages();  // out of line: the owned nodes are only declared here

    // Adds the toggle to `screen` and the menu of `categories` (Big5 names, tag = index) to
    // `categoryHolder`.
    void build(engine::Node* screen, engine::Node* categoryHolder, const std::vector<const char*>& categories,
               engine::Handler<engine::Ref*> onPage, engine::Handler<engine::Ref*> onCategory);

    engine::MenuItemToggle* toggle() const { return m_toggle.get(); }
    engine::Menu* menu() const { return m_menu.get(); }

    void colour(int selectedTag);
    // Slides both holders to the other page; a press while they still slide is undone.
    void switchPage(engine::Node* wallHolder, engine::Node* categoryHolder);
    void showWallPage();  // back to the wall page when the categories are shown

private:
    engine::RefPtr<engine::MenuItemToggle> m_toggle;
    engine::RefPtr<engine::Menu> m_menu;
    std::vector<engine::Label*> m_labels;  // by tag; the menu owns them
};

// What a wall screen keeps while it is off the stage: the opening tile's animation and the
// picture downloads of its wall, paused.
class WallStage {
public:
    WallStage();
    ~WallStage();  // out of line: the saved animation is only declared here

    void leave(AlbumButton* openingTile, int tileActionTag);  // saves, pauses and empties the queue
    void resumeTile(AlbumButton* openingTile);                // runs the saved animation again
    void restoreDownloads();                                  // back in the session's queue
    void forgetTileAction() { m_tileAction = nullptr; }
    void forgetDownloads() { m_downloads.clear(); }

private:
    engine::RefPtr<engine::Action> m_tileAction;
    DataManager::DownloadQueue m_downloads;
};
