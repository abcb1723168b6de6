#pragma once

#include <array>
#include <string>

#include "engine/base/Handler.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/TableView.h"

namespace engine {
class MenuItem;
}  // namespace engine

// The strip of seven entries through which the user moves between the main screens: the five
// catalogue contents, the favourites (signed-in users only) and the settings. It slides in from
// the left together with its push node (the player bar) and clips its table to its own rectangle.
// The main scene holds one (kInMainScene) and the full player another (kInFullPlayer).
class FunctionMenu : public engine::LayerColor,
                     public engine::TableViewDataSource,
                     public engine::TableViewDelegate {
public:
    enum Type { kInMainScene = 0, kInFullPlayer = 1 };
    static constexpr int kEntryCount = 7;
    static constexpr int kFavoriteEntry = 5;  // needs a signed-in user
    static constexpr int kSettingsEntry = 6;  // not a content: opens the settings scene
    static constexpr float kSlideDistance = 730;
    static constexpr float kSlideSeconds = 0.4f;

    FunctionMenu() = default;
    bool init() override;  // through engine::create<FunctionMenu>(&FunctionMenu::init)
    const char* typeName() const override { return "FunctionMenu"; }

    void showUp();  // slides the table and the push node in, then shows the entry names
    void hide();    // hides the names, then slides both out
    bool isOpen() const;
    bool actionStillRunning() const;

    void setType(int type);  // the full player's menu starts with nothing selected
    int getType() const { return m_type; }
    // The node that slides along with the strip (not owned: the scene holds it).
    void setPushNode(engine::Node* node) { m_pushNode = node; }
    // Pushes the settings scene opened at the page given (0 the first page, 2 the sign-in page).
    void setSettingsOpener(const engine::Handler<int>& openSettings) { m_openSettings = openSettings; }

    int getSelectedIndex() const { return m_selectedIndex; }
    void setLastID(int index);  // -1: nothing selected
    void changeState();         // selects the content the session shows now
    // Acts as if the entry were touched, when its cell is on show (start actions use it).
    void tableCellTouched(int index);

    void menuWordShowCallback(engine::Node* sender);
    void menuWordHideCallback(engine::Node* sender);
    bool labelsShown() const { return m_labelsShown; }

    engine::TableView* getTableView() const { return m_tableView.get(); }

    // Table view data source and delegate.
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    bool onTouchBegan(engine::Touch* touch) override;
    void registerWithTouchDispatcher() override;
    void onEnter() override;
    bool clippingRect(engine::Rect& rect) const override;

private:
    void fillCell(engine::TableViewCell* cell, unsigned idx) const;
    void select(int index);  // redraws the cells of the old and the new selection
    void redrawCell(int index);
    void pressControlButton();
    engine::MenuItem* controlButton() const;

    bool m_settingsOpening = false;  // set when the settings entry pushed its scene
    int m_type = kInMainScene;
    engine::RefPtr<engine::TableView> m_tableView;  // also a child of the strip
    bool m_labelsShown = false;
    std::array<std::string, kEntryCount> m_entryNames;  // UTF-8
    engine::WeakRef<engine::Node> m_pushNode;
    engine::Handler<int> m_openSettings;
    int m_selectedIndex = -1;
};
