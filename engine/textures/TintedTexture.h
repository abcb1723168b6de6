#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// Keeps a colour-multiplied copy of a texture for a node drawn in a colour other than white,
// so the tint is computed when the colour or texture changes, not on every frame.
class TintedTexture {
public:
    // The texture to draw: the source itself for white, else the cached tinted copy.
    Texture2D* forColor(Texture2D* source, const Color3B& color);

private:
    RefPtr<Texture2D> m_source;
    RefPtr<Texture2D> m_tinted;
    Color3B m_color;
};

}  // namespace engine
