#pragma once

#include <pango/pango.h>

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/textures/Texture2D.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// A text label drawn with Pango. The content size is the laid-out text, or the box of the
// given dimensions where a dimension is positive (a zero dimension is measured; a positive
// width wraps the text). The text is laid out again only when its text, font, size or box
// changes (with a box of both dimensions, only when it is next drawn), and rasterised (fill,
// shadow, stroke) only when the layout, its colours or the drawing scale change; a frame just
// paints the raster with the displayed opacity.
class Label : public Node {
public:
    Label() = default;
    ~Label() override;
    static Label* create();
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions, TextHAlignment hAlignment = TextHAlignment::Left,
                         TextVAlignment vAlignment = TextVAlignment::Top);
    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    const char* typeName() const override { return "Label"; }

    // Virtual so that a label made of several (a shadowed one) takes the text through a Label*.
    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

    // A black shadow at offset (points, y up) with opacity 0..1 and blur radius in points.
    void enableShadow(const Size& offset, float opacity, float blur);
    void disableShadow();
    bool hasShadow() const { return m_shadowEnabled; }
    // An outline of the glyphs; a size of 0 draws none.
    void enableStroke(const Color3B& color, float size);
    void disableStroke();
    bool hasStroke() const { return m_strokeEnabled; }
    const Color3B& getStrokeColor() const { return m_strokeColor; }
    float getStrokeSize() const { return m_strokeSize; }

    // How often the text was laid out and rasterised: layout work is never done per frame.
    unsigned layoutCount() const { return m_layoutCount; }
    unsigned rasterCount() const { return m_rasterCount; }

    void draw(Renderer& renderer) override;

private:
    void relayout();  // after a change of text, font, size or box
    void layOut();
    void setContentSizeFromText();
    void invalidateRaster() { m_raster.reset(); }
    void rasterise(double scaleX, double scaleY);  // device pixels per point
    float rasterMargin() const;                    // room around the box for stroke and shadow

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 0;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Left;
    TextVAlignment m_vAlignment = TextVAlignment::Top;

    bool m_shadowEnabled = false;
    Size m_shadowOffset;
    float m_shadowOpacity = 0;
    float m_shadowBlur = 0;
    bool m_strokeEnabled = false;
    Color3B m_strokeColor;
    float m_strokeSize = 0;

    PangoLayout* m_layout = nullptr;  // owned; null until laid out
    Size m_textSize;                  // of the laid-out text, points
    RefPtr<Texture2D> m_raster;       // the drawn text at the scale and colour below
    double m_rasterScaleX = 0;
    double m_rasterScaleY = 0;
    Color3B m_rasterColor;
    unsigned m_layoutCount = 0;
    unsigned m_rasterCount = 0;
};

}  // namespace engine
