#pragma once

#include <string>

#include "engine/ui/MenuItemSprite.h"

namespace engine {

// A sprite menu item whose images are loaded from files; an empty name means no such image.
class MenuItemImage : public MenuItemSprite {
public:
    MenuItemImage() = default;
    // Null when the normal image cannot be loaded.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const Handler<Ref*>& handler = {});
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const Handler<Ref*>& handler = {});
    bool initWithFiles(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disabledImage, const Handler<Ref*>& handler);
    const char* typeName() const override { return "MenuItemImage"; }
};

}  // namespace engine
