/*
 * Holds up to three image nodes as children and shows at most one of them. The setters pass
 * through replaceImage, which keeps the children in step with the slots; state changes update the
 * base class flag first and then call showImageForState, which reads it.
 */
#include "engine/ui/MenuItemSprite.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, const Handler<Ref*>& handler) {
    return create(normalImage, selectedImage, nullptr, handler);
}

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                       const Handler<Ref*>& handler) {
    return engine::create<MenuItemSprite>(&MenuItemSprite::initWithImages, normalImage, selectedImage,
                                          disabledImage, handler);
}

bool MenuItemSprite::initWithImages(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                    const Handler<Ref*>& handler) {
    if (!normalImage) {
        return false;
    }
    setHandler(handler);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setNormalImage(normalImage);
    setSelectedImage(selectedImage);
    setDisabledImage(disabledImage);
    return true;
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normalImage, image);
    if (image) {
        setContentSize(image->getContentSize());
    }
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selectedImage, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabledImage, image);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    showImageForState();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    showImageForState();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    showImageForState();
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    if (slot.get() == image) {
        return;
    }
    // The old node is held here so that it outlives the overwritten slot. The slot must be
    // assigned before inUse runs, because inUse looks at the slots as they are now: if one sprite
    // is both normal and selected image, replacing the selected one leaves it a child through the
    // normal slot.
    RefPtr<Node> previous = slot;
    slot = image;
    // One node may serve as several images (a toggle's sub-items show the same sprite
    // selected or not): it stays a child while any slot holds it.
    auto inUse = [this](const Node* node) {
        return node == m_normalImage.get() || node == m_selectedImage.get() || node == m_disabledImage.get();
    };
    if (previous && !inUse(previous)) {
        removeChild(previous, true);
    }
    // A node that already fills another slot is a child by now and must not be added twice.
    if (image && image->getParent() != this) {
        // The images fill the item from its lower-left corner.
        image->setAnchorPoint(Point(0, 0));
        image->setPosition(Point(0, 0));
        addChild(image);
    }
    showImageForState();
}

void MenuItemSprite::showImageForState() {
    Node* shown = m_normalImage.get();
    // Being disabled outranks being selected: a disabled item without a disabled image shows the
    // normal one, even while selected.
    if (!isEnabled() && m_disabledImage) {
        shown = m_disabledImage.get();
    } else if (isEnabled() && isSelected() && m_selectedImage) {
        shown = m_selectedImage.get();
    }
    for (Node* image : {m_normalImage.get(), m_selectedImage.get(), m_disabledImage.get()}) {
        if (image) {
            // Nodes are compared, not slots, so a node that fills two slots gets the same answer
            // both times.
            image->setVisible(image == shown);
        }
    }
}

}  // namespace engine
