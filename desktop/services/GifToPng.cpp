/*
 * Replaces a GIF file with a PNG of its first frame, under the same path. The path and the six
 * signature bytes are checked before the decoder opens the file. The decoded indices are then
 * painted into a Cairo surface, which is written to a temporary file and renamed over the
 * original. Each failure is logged and returns false.
 */
#include "desktop/services/GifToPng.h"

#include <cairo.h>
#include <gif_lib.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace desktop {
namespace {

constexpr int kMaxCanvasSide = 8192;

// Compares whole path components after links and ".." are resolved, so with a root of /data/app
// the file /data/app2/x.gif is refused although its text begins the same.
bool insideWritableDirectory(const std::string& path) {
    std::error_code error;
    std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
    std::filesystem::path root =
        std::filesystem::weakly_canonical(engine::FileUtils::getInstance()->getWritablePath(), error);
    if (error) {
        return false;
    }
    auto fileParts = file.begin();
    for (auto rootPart = root.begin(); rootPart != root.end(); ++rootPart, ++fileParts) {
        if (rootPart->empty()) {
            continue;  // the trailing separator of the directory
        }
        if (fileParts == file.end() || *fileParts != *rootPart) {
            return false;
        }
    }
    return fileParts != file.end();
}

// A missing file or one shorter than six bytes leaves the stream failed and gives false. So does a
// picture already converted, which makes a second conversion leave the file alone.
bool hasGifSignature(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char signature[6] = {};
    in.read(signature, sizeof(signature));
    std::string text(signature, sizeof(signature));
    return in && (text == "GIF87a" || text == "GIF89a");
}

// Paints the first frame into an ARGB surface of the canvas size; null when it cannot.
cairo_surface_t* firstFrame(GifFileType* gif) {
    // The limit applies before the surface is allocated: at four bytes a pixel, 8192 by 8192
    // already takes 256 MiB.
    if (gif->ImageCount < 1 || gif->SWidth <= 0 || gif->SHeight <= 0 || gif->SWidth > kMaxCanvasSide ||
        gif->SHeight > kMaxCanvasSide) {
        return nullptr;
    }
    const SavedImage& image = gif->SavedImages[0];
    const GifImageDesc& place = image.ImageDesc;
    // A frame's own colour table takes precedence over the picture's shared one.
    const ColorMapObject* colours = place.ColorMap ? place.ColorMap : gif->SColorMap;
    if (!colours || !image.RasterBits) {
        return nullptr;
    }
    GraphicsControlBlock control{};
    // Set before the lookup, which leaves it alone when the frame has no graphics control block; a
    // zero here would turn colour index 0 transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, 0, &control);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gif->SWidth, gif->SHeight);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < place.Height; ++row) {
        int y = place.Top + row;
        if (y < 0 || y >= gif->SHeight) {
            continue;
        }
        // The stride counts bytes, so the row offset is added before the cast to pixels.
        auto* line = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int column = 0; column < place.Width; ++column) {
            int x = place.Left + column;
            // The raster is laid out by the frame's width, not the canvas's: with Left 10 and
            // Width 20, row 2, column 3 reads index 43 and paints x 13.
            int index = image.RasterBits[row * place.Width + column];
            // Skipped pixels keep the zero a new surface starts with, which is fully transparent.
            if (x < 0 || x >= gif->SWidth || index == control.TransparentColor ||
                index >= colours->ColorCount) {
                continue;
            }
            const GifColorType& colour = colours->Colors[index];
            // ARGB32 expects colours premultiplied by alpha; at full alpha they stay as they are,
            // so 255, 128, 0 becomes 0xFFFF8000.
            line[x] =
                0xFF000000u | (uint32_t(colour.Red) << 16) | (uint32_t(colour.Green) << 8) | colour.Blue;
        }
    }
    // Cairo has to be told of pixels written behind its back before it uses the surface again.
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

bool GifToPng::convertInPlace(const std::string& path) {
    if (!insideWritableDirectory(path)) {
        engine::log("[gif] %s is outside the writable directory; left alone", path.c_str());
        return false;
    }
    if (!hasGifSignature(path)) {
        engine::log("[gif] %s is not a GIF; left alone", path.c_str());
        return false;
    }
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) {
        engine::log("[gif] %s: %s", path.c_str(), GifErrorString(error));
        return false;
    }
    cairo_surface_t* frame = DGifSlurp(gif) == GIF_OK ? firstFrame(gif) : nullptr;
    // The surface holds its own pixels, so the decoder's memory can go before the PNG is written.
    DGifCloseFile(gif, &error);
    if (!frame) {
        engine::log("[gif] %s cannot be decoded", path.c_str());
        return false;
    }
    // A temporary file in the same directory lets the rename replace the GIF in one step; until
    // then the original is intact.
    std::string temporary = path + ".png-part";
    bool written = cairo_surface_write_to_png(frame, temporary.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(frame);
    std::error_code renameError;
    if (written) {
        std::filesystem::rename(temporary, path, renameError);
    }
    if (!written || renameError) {
        std::filesystem::remove(temporary, renameError);
        engine::log("[gif] %s cannot be rewritten", path.c_str());
        return false;
    }
    return true;
}

}  // namespace desktop
