#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

class DownloadPic;

// A small album tile of a singer's album list: the cover in a card and the album's name below.
class SingerAlbums : public engine::Sprite {
public:
    bool initWithName(const std::string& albumId, const std::string& albumName);
    void setOpacity(uint8_t opacity) override;  // the card, the cover and the name

    DownloadPic* getPicture() const { return m_picture.get(); }
    engine::Label* getNameLabel() const { return m_nameLabel.get(); }

private:
    engine::RefPtr<DownloadPic> m_picture;  // children of this card
    engine::RefPtr<engine::Label> m_nameLabel;
};
