#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Scale9Sprite.h"
#include "framework/widgets/LayerNonTouch.h"

// The loading overlay: a touch-swallowing layer with an optional background colour and a
// spinning image centred on it.
class LayerLoading : public LayerNonTouch {
public:
    // A layer of that colour over the whole screen; null when initialisation fails.
    static LayerLoading* create(const engine::Color4B& color);
    const char* typeName() const override { return "LayerLoading"; }

    // The spinning image: a nine-patch made from the file (nothing changes when it cannot be
    // loaded), or the given sprite. It replaces the previous image, is centred and set turning.
    void setImgLoading(const std::string& path, float cycleDuration);
    void setImgLoading(engine::Scale9Sprite* sprite, float cycleDuration);
    engine::Scale9Sprite* getImgLoading() const { return m_imgLoading.get(); }

    // Adds an endless turn of the image by 360 degrees every `seconds`; the turns of several
    // calls add up. A duration that is not positive adds nothing.
    void setCycleDuration(float seconds);

    // Resizes the layer and centres the image again.
    void setContentSize(const engine::Size& size) override;

private:
    void centreImgLoading();

    engine::RefPtr<engine::Scale9Sprite> m_imgLoading;  // also a child of this layer
};
