#pragma once

#include <string>

#include "engine/base/Handler.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"

class DownloadPic;

// An album or video tile: the framed picture (a button), the name and the singer below it, a
// shadow, and on request a play icon on the picture's corner that takes touches only while
// it is fully shown.
class AlbumButton : public engine::Layer {
public:
    using PressHandler = engine::Handler<engine::Ref*>;

    // `kind` says what `image` is: 0 an album id, 2 an album code, 3 a singer image address
    // (with the singer code in `singerCode`), else an image address of that picture kind.
    // A large tile frames 212 x 212, a small one 119 x 119; `shadowClass` 1 to 3 shifts the shadow.
    bool initWithAlbum(int kind, const std::string& image, bool large, int shadowClass,
                       const PressHandler& onTile, const PressHandler& onPlay, const std::string& name,
                       const std::string& singer, bool showPlayIcon, const std::string& extra,
                       const std::string& singerCode);

    void setTarget(const PressHandler& onTile);
    void setMenuItemTag(int tag);  // the tile and the play icon
    void showButton(bool shown);   // fades the play icon in or out over 0.3 s

    engine::MenuItem* getTileItem() const { return m_tileItem.get(); }
    engine::MenuItem* getPlayItem() const { return m_playItem.get(); }  // null without a play icon
    DownloadPic* getPicture() const { return m_picture.get(); }
    const std::string& getExtra() const { return m_extra; }

private:
    engine::RefPtr<engine::MenuItem> m_tileItem;  // the tree owns them too
    engine::RefPtr<engine::MenuItem> m_playItem;
    engine::RefPtr<DownloadPic> m_picture;
    std::string m_extra;
};
