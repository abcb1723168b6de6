#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// Software renderer: the drawing target of a frame, a Cairo image surface of the frame size.
// The scene tree draws itself into it (Node::renderFrame); while a node draws, the Cairo context is in that
// node's own space (design units, origin at its lower left, y up), so nodes draw with plain Cairo calls.
class Renderer {
public:
    Renderer(int frameWidth, int frameHeight);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears to black and maps the design size onto the whole frame.
    void beginFrame(const Size& designSize);
    void endFrame();  // finishes the frame's drawing before its pixels are read

    // False, with nothing pushed, for a transform that flattens the node (a scale of 0): such a
    // node shows nothing, and Cairo would otherwise stay in an error state for good.
    bool pushTransform(const AffineTransform& nodeToParent);
    void popTransform();
    void pushClip(const Rect& rectInNodeSpace);
    void popClip();

    // The accumulated transform from the current node's space to design space.
    const AffineTransform& currentTransform() const { return m_transforms.back(); }

    cairo_t* context() const { return m_context; }
    cairo_surface_t* surface() const { return m_surface; }
    int frameWidth() const { return m_frameWidth; }
    int frameHeight() const { return m_frameHeight; }

    // Frame pixel in ARGB order, (0, 0) at the top left as in the saved image.
    Color4B pixelAt(int x, int y) const;
    bool savePng(const std::string& path) const;

    // Fills a rectangle of the current node's space; alpha already includes the node's opacity.
    void fillRect(const Rect& rect, const Color4B& color);
    // Paints the source rectangle of an image surface (pixels, origin at the top left, y down)
    // stretched onto the destination rectangle of the current node's space, at opacity 0..255.
    // The flips mirror the picture inside the destination.
    void drawSurface(cairo_surface_t* surface, const Rect& sourceRect, const Rect& destRect, uint8_t opacity,
                     bool flipX = false, bool flipY = false);

private:
    int m_frameWidth;
    int m_frameHeight;
    cairo_surface_t* m_surface;  // owned
    cairo_t* m_context;          // owned
    std::vector<AffineTransform> m_transforms;
};

}  // namespace engine
