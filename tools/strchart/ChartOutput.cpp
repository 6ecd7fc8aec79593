#include "tools/strchart/ChartOutput.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "system/DeviceError.h"
#include "system/FileIO.h"

namespace strtools {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool chartFormatOf(const std::string& path, ChartFormat& format) {
    const std::string extension = lowered(std::filesystem::path(path).extension().string());
    if (extension == ".svg")
        format = ChartFormat::Svg;
    else if (extension == ".pdf")
        format = ChartFormat::Pdf;
    else if (extension == ".png")
        format = ChartFormat::Png;
    else
        return false;
    return true;
}

bool renderChart(const std::string& svg, ChartFormat format, std::string& bytes, std::string& error) {
    bytes.clear();
    if (format == ChartFormat::Svg) {
        bytes = svg;
        return true;
    }
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (handle == nullptr) {
        error = std::string("the drawing cannot be rendered: ") + (gerror ? gerror->message : "unknown error");
        if (gerror) g_error_free(gerror);
        return false;
    }
    rsvg_handle_set_dpi(handle, 96.0);
    double width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width <= 0 || height <= 0) {
        g_object_unref(handle);
        error = "the drawing has no size";
        return false;
    }
    // PDF pages are measured in points, 72 to the inch, against CSS's 96 pixels.
    const double toSurface = format == ChartFormat::Pdf ? 72.0 / 96.0 : 1.0;
    const double surfaceWidth = format == ChartFormat::Pdf ? width * toSurface : std::ceil(width);
    const double surfaceHeight = format == ChartFormat::Pdf ? height * toSurface : std::ceil(height);
    cairo_surface_t* surface =
        format == ChartFormat::Pdf
            ? cairo_pdf_surface_create_for_stream(appendBytes, &bytes, surfaceWidth, surfaceHeight)
            : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(surfaceWidth),
                                         static_cast<int>(surfaceHeight));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, toSurface, toSurface);
    const RsvgRectangle viewport{0, 0, width, height};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    if (!drawn) error = std::string("the drawing cannot be rendered: ") + (gerror ? gerror->message : "unknown error");
    if (gerror) g_error_free(gerror);
    cairo_destroy(cr);
    bool ok = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (ok && format == ChartFormat::Png)
        ok = cairo_surface_write_to_png_stream(surface, appendBytes, &bytes) == CAIRO_STATUS_SUCCESS;
    cairo_surface_finish(surface);
    ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    if (!ok && error.empty()) error = "the renderer failed";
    return ok;
}

bool writeChart(const std::string& path, const std::string& bytes, std::string& error) {
    const std::string refusal = replacementRefusal(path.c_str());
    if (!refusal.empty()) {
        error = refusal;
        return false;
    }
    const auto reason = [] {
        const int system = lastDeviceError();
        return system != 0 ? std::string(std::strerror(system)) : std::string("the system refused it");
    };
    FileHandle* file = openReplacement(path.c_str());
    if (file == nullptr) {
        error = reason();
        return false;
    }
    if (!writeBlock(file, bytes.data(), bytes.size())) {
        error = reason();
        discardReplacement(file);
        return false;
    }
    if (!commitReplacement(file)) {
        error = reason();
        return false;
    }
    return true;
}

}  // namespace strtools
