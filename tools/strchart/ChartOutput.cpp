#include "tools/strchart/ChartOutput.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <librsvg/rsvg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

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

bool writeReplacing(const std::string& path, const std::string& bytes, std::string& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = "exists and is not a regular file";
        return false;
    }
    const std::filesystem::path target(path);
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string pattern = (target.parent_path() / hidden).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // A new chart gets the permissions any new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    int failure = ok ? 0 : errno;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            failure = n < 0 ? errno : EIO;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (ok && fsync(fd) != 0 && errno != EINVAL) ok = false, failure = errno;
    if (::close(fd) != 0 && ok) ok = false, failure = errno;
    if (ok && std::rename(pattern.c_str(), path.c_str()) != 0) ok = false, failure = errno;
    if (!ok) {
        ::unlink(pattern.c_str());
        error = std::strerror(failure);
    }
    return ok;
}

}  // namespace strtools
