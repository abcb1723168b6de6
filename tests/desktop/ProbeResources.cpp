#include "ProbeResources.h"

#include <cairo.h>

#include <fstream>

namespace {

void writeOrangePng(const std::filesystem::path& path, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, 1.0, 0.5, 0.0);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

}  // namespace

void writeProbeResources(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "LM");
    writeOrangePng(root / "LM" / "button.png", 120, 60);
    std::ofstream(root / "HelloWorldProj.xml")
        << "<HelloWorldProj><Option AnimationInterval=\"30\"><DesignSize Width=\"640\" Height=\"960\"/>"
           "</Option></HelloWorldProj>";
    std::ofstream(root / "LM" / "Probe.xml")
        << "<Probe><Layer>"
           "<okButton Type=\"ControlButton\" NormalImage=\"button.png\" HighlightedImage=\"button.png\""
           " PosX=\"100\" PosY=\"100\" Width=\"120\" Height=\"60\"/>"
           "<playItem Type=\"MenuItemImage\" NormalImage=\"button.png\" PosX=\"400\" PosY=\"700\""
           " Width=\"120\" Height=\"60\"/>"
           "<searchBox Type=\"EditBox\" BackgroundImage=\"button.png\" PosX=\"100\" PosY=\"400\""
           " Width=\"300\" Height=\"50\" MaxLength=\"10\"/>"
           "<title Type=\"LabelTTF\" Text=\"新歌\" FontSize=\"30\" PosX=\"200\" PosY=\"850\" Width=\"200\""
           " Height=\"40\"/>"
           "</Layer></Probe>";
}
