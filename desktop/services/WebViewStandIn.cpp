/*
 * Keeps the state of one web view and paints a placeholder for it; no page is fetched. The state
 * changes through create, update, setVisible, load and destroy, and drawOverlay reads it whenever
 * a frame is drawn. Drawing happens in raw frame pixels on the renderer's own Cairo context, whose
 * settings are restored afterwards.
 */
#include "desktop/services/WebViewStandIn.h"

#include <pango/pangocairo.h>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/TextMeasure.h"

namespace desktop {
namespace {

constexpr float kAddressFontSize = 14;
constexpr double kFrameWidth = 2;

}  // namespace

// Starting from a fresh State makes the view visible and forgets the previous address, so load has
// to come after create.
void WebViewStandIn::create(int x, int y, int width, int height) {
    m_state = State();
    m_state.exists = true;
    update(x, y, width, height);
    engine::log("[webview] created at %d,%d %dx%d", x, y, width, height);
}

void WebViewStandIn::update(int x, int y, int width, int height) {
    m_state.x = x;
    m_state.y = y;
    m_state.width = width;
    m_state.height = height;
}

void WebViewStandIn::setVisible(bool visible) {
    m_state.visible = visible;
}

void WebViewStandIn::load(const std::string& url) {
    m_state.url = url;
    engine::log("[webview] load %s", url.c_str());
}

void WebViewStandIn::destroy() {
    m_state = State();
    engine::log("[webview] destroyed");
}

void WebViewStandIn::drawOverlay(engine::Renderer& renderer) const {
    if (!m_state.exists || !m_state.visible || m_state.width <= 0 || m_state.height <= 0) {
        return;
    }
    cairo_t* context = renderer.context();
    // The transform and clip left by earlier drawing are dropped so that coordinates mean frame
    // pixels; the matching restore brings them back.
    cairo_save(context);
    cairo_identity_matrix(context);
    cairo_reset_clip(context);
    // The core measures y from the bottom of the frame; Cairo's frame space runs downwards.
    double top = renderer.frameHeight() - m_state.y - m_state.height;
    // For example, a frame 1000 high with y 100 and height 300 puts the top at 600.
    cairo_rectangle(context, m_state.x, top, m_state.width, m_state.height);
    cairo_set_source_rgb(context, 0.96, 0.96, 0.96);
    // The path is kept for the stroke, which is centred on the edge: one of its two pixels falls
    // outside the rectangle.
    cairo_fill_preserve(context);
    cairo_set_source_rgb(context, 0.35, 0.35, 0.4);
    cairo_set_line_width(context, kFrameWidth);
    cairo_stroke(context);

    // The stroke consumed the path, so it is built again, now as a clip that stops a long address
    // at the frame.
    cairo_rectangle(context, m_state.x, top, m_state.width, m_state.height);
    cairo_clip(context);
    // A layout of this context's own: the shared measuring layouts must keep their metrics.
    PangoLayout* layout = pango_cairo_create_layout(context);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, engine::TextMeasure::resolveFamily("Helvetica").c_str());
    pango_font_description_set_absolute_size(font, kAddressFontSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    std::string text = engine::TextMeasure::validUtf8(m_state.url.empty() ? "(web view)" : m_state.url);
    pango_layout_set_text(layout, text.c_str(), -1);
    // Eight pixels of margin on both sides: a view 320 wide wraps its text at 304.
    pango_layout_set_width(layout, (m_state.width - 16) * PANGO_SCALE);
    // An address may have no spaces to break at, so lines may break between characters.
    pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
    cairo_move_to(context, m_state.x + 8, top + 8);
    cairo_set_source_rgb(context, 0.1, 0.1, 0.3);
    pango_cairo_show_layout(context, layout);
    g_object_unref(layout);
    cairo_restore(context);
    // Completes pending drawing so that the surface's pixels can be read directly.
    cairo_surface_flush(renderer.surface());
}

}  // namespace desktop
