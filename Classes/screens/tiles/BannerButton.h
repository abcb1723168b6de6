#pragma once

#include <string>

#include "engine/base/Handler.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

class DownloadPic;

// A promotion-event banner tile: the event's picture (a button) in a frame with a shadow, and
// the event's title below it.
class BannerButton : public engine::Layer {
public:
    using PressHandler = engine::Handler<engine::Ref*>;

    bool initWithImage(const std::string& imageAddress, int shadowClass, const std::string& title,
                       const PressHandler& onPress);

    void setTarget(const PressHandler& onPress);
    void setMenuItemTag(int tag);

    engine::MenuItem* getItem() const { return m_item.get(); }
    DownloadPic* getPicture() const { return m_picture.get(); }

private:
    engine::RefPtr<engine::MenuItem> m_item;  // the tree owns it too
    engine::RefPtr<DownloadPic> m_picture;
};
