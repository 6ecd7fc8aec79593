// The chart must never be written over anything it reads. Names are not
// compared but files: the device and inode each name leads to once every
// symbolic link is followed, so "./a.str", "../x/a.str", a link and a hard
// link to a.str are all a.str.
#pragma once

#include <string>
#include <vector>

namespace strtools {

// The first of inputs that is the same file as output; empty when none is
// (or output does not exist yet, so it cannot be one of them).
std::string inputAtOutput(const std::string& output, const std::vector<std::string>& inputs);

}  // namespace strtools
