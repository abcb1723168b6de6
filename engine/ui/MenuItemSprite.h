#pragma once

#include "engine/base/RefPtr.h"
#include "engine/ui/MenuItem.h"

namespace engine {

// A menu item drawn by up to three nodes: the normal image, the one shown while selected and
// the one shown while disabled (each falls back to the normal image when missing). The item
// takes the normal image's size; opacity and colour cascade to the images.
class MenuItemSprite : public MenuItem {
public:
    MenuItemSprite() = default;
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, const Handler<Ref*>& handler = {});
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                  const Handler<Ref*>& handler = {});
    bool initWithImages(Node* normalImage, Node* selectedImage, Node* disabledImage,
                        const Handler<Ref*>& handler);
    const char* typeName() const override { return "MenuItemSprite"; }

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normalImage.get(); }
    Node* getSelectedImage() const { return m_selectedImage.get(); }
    Node* getDisabledImage() const { return m_disabledImage.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(RefPtr<Node>& slot, Node* image);
    void showImageForState();

    RefPtr<Node> m_normalImage;
    RefPtr<Node> m_selectedImage;
    RefPtr<Node> m_disabledImage;
};

}  // namespace engine
