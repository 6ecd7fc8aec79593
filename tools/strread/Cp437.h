// Text of the console's code page (CP437) for today's terminals and files.
#pragma once

#include <string>
#include <string_view>

namespace strtools {

// UTF-8 text of CP437 bytes. Control bytes become the glyphs the DOS screen
// showed for them (0x1B is "←"), so a label can never drive the terminal; a
// zero byte becomes a blank.
std::string cp437ToUtf8(std::string_view text);

}  // namespace strtools
