#pragma once

#include <string>

#include "engine/base/Handler.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"

class DownloadPic;

// A playlist tile: a card (a button) with the cover of one of the list's albums, the number of
// songs and the list's name on a plate. Renaming swaps the plate for an edit box that opens
// the keyboard.
class FavoriteCell : public engine::Layer {
public:
    using PressHandler = engine::Handler<engine::Ref*>;

    bool initWithList(const std::string& listName, const std::string& albumId, int songCount, int tag,
                      const PressHandler& onTile);

    void changeName();                                           // enables the edit box and opens it
    bool isTouchEditBox(const engine::Point& worldPoint) const;  // inside the tile's rectangle
    void setListName(const std::string& name);
    void setEditBoxDelegate(engine::EditBoxDelegate* delegate);  // not owned: outlives the cell
    void setOpacity(uint8_t opacity) override;

    engine::MenuItem* getItem() const { return m_item.get(); }
    DownloadPic* getPicture() const { return m_picture.get(); }
    engine::Label* getNameLabel() const { return m_nameLabel.get(); }
    engine::Label* getCountLabel() const { return m_countLabel.get(); }
    engine::EditBox* getEditBox() const { return m_editBox.get(); }

private:
    engine::RefPtr<engine::MenuItem> m_item;  // all children of this tile
    engine::RefPtr<DownloadPic> m_picture;
    engine::RefPtr<engine::Label> m_countLabel;
    engine::RefPtr<engine::Label> m_nameLabel;
    engine::RefPtr<engine::EditBox> m_editBox;
};
