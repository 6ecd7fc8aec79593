#include "shell/PngRenderer.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using RenderPng = int (*)(const char*, std::size_t, char**, std::size_t*, char**);

constexpr const char* MODULE = "velorbis-render.so";

std::vector<std::string> modulePlaces(const std::string& executable) {
    std::vector<std::string> places;
    if (!executable.empty()) {
        const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
        places.push_back((folder / MODULE).string());
        places.push_back((folder / ".." / VELORBIS_INSTALL_LIBDIR / "velorbis" / "modules" / MODULE).lexically_normal().string());
        places.push_back(std::string(VELORBIS_RENDER_INSTALL_DIR) + "/" + MODULE);
    } else {
        places.push_back(std::string(VELORBIS_RENDER_BUILD_DIR) + "/" + MODULE);
    }
    return places;
}

// The module's function, loaded once; null with why set when none loads.
RenderPng loaded(const std::string& executable, std::string& why) {
    static RenderPng function = nullptr;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        for (const std::string& place : modulePlaces(executable)) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(place, ec)) continue;
            void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (module == nullptr) {
                const char* error = dlerror();
                failure = error != nullptr ? error : place + " cannot be loaded";
                continue;
            }
            function = reinterpret_cast<RenderPng>(dlsym(module, "velorbis_render_png"));
            if (function != nullptr) break;
            failure = place + " holds no renderer";
        }
        if (function == nullptr && failure.empty()) failure = std::string("the renderer ") + MODULE + " is not installed";
    }
    why = failure;
    return function;
}

}  // namespace

bool renderPng(const std::string& svg, const std::string& executable, std::string& png, std::string& why) {
    const RenderPng render = loaded(executable, why);
    if (render == nullptr) return false;
    char* bytes = nullptr;
    char* error = nullptr;
    std::size_t size = 0;
    const bool ok = render(svg.data(), svg.size(), &bytes, &size, &error) != 0;
    if (ok) png.assign(bytes, size);
    else why = error != nullptr ? error : "the drawing cannot be rendered";
    std::free(bytes);
    std::free(error);
    return ok;
}
