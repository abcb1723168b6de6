/*
 * Turns image file names into sprites and passes them to MenuItemSprite's initWithImages; both
 * create overloads end in initWithFiles.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/ui/Sprite.h"

namespace engine {
namespace {

// An empty name yields null without trying to load anything. For the normal image that null makes
// initWithImages return false; a missing selected or disabled image is accepted.
Sprite* spriteOrNull(const std::string& fileName) {
    return fileName.empty() ? nullptr : Sprite::create(fileName);
}

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const Handler<Ref*>& handler) {
    return create(normalImage, selectedImage, "", handler);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const Handler<Ref*>& handler) {
    return engine::create<MenuItemImage>(&MenuItemImage::initWithFiles, normalImage, selectedImage,
                                         disabledImage, handler);
}

bool MenuItemImage::initWithFiles(const std::string& normalImage, const std::string& selectedImage,
                                  const std::string& disabledImage, const Handler<Ref*>& handler) {
    return initWithImages(spriteOrNull(normalImage), spriteOrNull(selectedImage), spriteOrNull(disabledImage),
                          handler);
}

}  // namespace engine
