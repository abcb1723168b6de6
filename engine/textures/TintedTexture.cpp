/*
 * Makes a tinted copy on demand and reuses it while source and colour stay the same.
 */
#include "engine/textures/TintedTexture.h"

namespace engine {

Texture2D* TintedTexture::forColor(Texture2D* source, const Color3B& color) {
    if (!source || color == Color3B::white()) {
        m_source.reset();
        m_tinted.reset();
        return source;
    }
    if (m_source.get() != source || m_color != color || !m_tinted) {
        // Holding the source keeps its address from being reused, so comparing pointers reliably
        // detects another texture.
        m_source = source;
        m_color = color;
        m_tinted = source->createTinted(color);
    }
    return m_tinted.get();
}

}  // namespace engine
