#pragma once

#include <cairo.h>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;

// A picture ready to draw: a Cairo image surface of premultiplied ARGB. One pixel is one design
// unit, so the texture's content size in points equals its size in pixels.
class Texture2D : public Ref {
public:
    Texture2D() = default;
    static Texture2D* createWithImage(const Image& image);
    // Takes over one reference to an ARGB32 image surface.
    static Texture2D* createWithSurface(cairo_surface_t* surface);
    ~Texture2D() override;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    cairo_surface_t* surface() const { return m_surface; }

    // A new texture whose channels are this one's multiplied by the colour (white keeps them).
    Texture2D* createTinted(const Color3B& color) const;

    bool initWithSurface(cairo_surface_t* surface);  // takes over the reference; false for a bad surface

private:
    cairo_surface_t* m_surface = nullptr;  // owned
    int m_width = 0;
    int m_height = 0;
};

}  // namespace engine
