// strchart's renderer as a module that velorbis loads only when it draws a
// PNG (the night's plot): librsvg, cairo and what they bring (glib, pango,
// ICU) are then mapped into the process for that run alone, so every other
// run starts as small and as quickly as before.
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/strchart/ChartOutput.h"

namespace {

char* copied(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out != nullptr) std::memcpy(out, text.data(), text.size() + 1);
    return out;
}

}  // namespace

// The PNG of an SVG document: 1 with *png (malloc'ed, *size bytes), 0 with
// *error (malloc'ed, one line). The caller frees what it is given.
extern "C" __attribute__((visibility("default"))) int velorbis_render_png(const char* svg, std::size_t length,
                                                                          char** png, std::size_t* size,
                                                                          char** error) {
    std::string bytes, why;
    *png = nullptr;
    *error = nullptr;
    *size = 0;
    if (!strtools::renderChart(std::string(svg, length), strtools::ChartFormat::Png, bytes, why)) {
        *error = copied(why);
        return 0;
    }
    *png = static_cast<char*>(std::malloc(bytes.size() > 0 ? bytes.size() : 1));
    if (*png == nullptr) {
        *error = copied("no memory for the picture");
        return 0;
    }
    std::memcpy(*png, bytes.data(), bytes.size());
    *size = bytes.size();
    return 1;
}
