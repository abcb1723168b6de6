/*
 * Builds an album card whose cover and name are its children, and fades all three together.
 * setOpacity needs a successful initWithName, because it uses both children unchecked.
 */
#include "screens/tiles/SingerAlbums.h"

#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/TileStyle.h"

bool SingerAlbums::initWithName(const std::string& albumId, const std::string& albumName) {
    if (!initWithFile("cd-bg06.png")) {
        return false;
    }
    const engine::Point factor = TileStyle::adjust();
    // The card's scale stretches its children too, so the sizes below stay unscaled.
    setScaleX(factor.x);
    setScaleY(factor.y);
    m_picture = engine::create<DownloadPic>(&DownloadPic::initWithAlbum, albumId, "", engine::Size(129, 129),
                                            TileStyle::kPlaceholder);
    if (!m_picture) {
        return false;
    }
    m_picture->setAnchorPoint(engine::Point(0, 0));
    m_picture->setPosition(10, 8);
    addChild(m_picture.get());
    m_nameLabel = TileStyle::makeLabel(albumName, 129, 24, 24, 129, TileStyle::kText);
    // A negative y puts the name under the card's bottom edge.
    m_nameLabel->setPosition(getContentSize().width / 2, -20);
    addChild(m_nameLabel.get());
    return true;
}

void SingerAlbums::setOpacity(uint8_t opacity) {
    Sprite::setOpacity(opacity);
    m_picture->setOpacity(opacity);
    m_nameLabel->setOpacity(opacity);
}
