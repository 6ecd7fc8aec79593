// A PNG from an SVG document, by strchart's renderer (librsvg and cairo),
// which velorbis loads only when it is asked for a PNG: the module
// velorbis-render.so beside the executable, in lib/velorbis/modules/ of a moved
// installation, or in the folder it was installed to.
#pragma once

#include <string>

// executable: the running program's path (empty when unknown, as in tests:
// the build's own module is used then). False with why set when the module
// cannot be loaded or the drawing cannot be rendered.
bool renderPng(const std::string& svg, const std::string& executable, std::string& png, std::string& why);
