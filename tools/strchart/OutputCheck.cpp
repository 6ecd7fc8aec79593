#include "tools/strchart/OutputCheck.h"

#include <sys/stat.h>

#include "system/FileIO.h"

namespace strtools {

std::string inputAtOutput(const std::string& output, const std::vector<std::string>& inputs) {
    struct stat target {};
    // The name the file layer will write through.
    if (stat(hostPath(output.c_str()).c_str(), &target) != 0) return {};
    for (const std::string& input : inputs) {
        struct stat info {};
        if (stat(input.c_str(), &info) == 0 && info.st_dev == target.st_dev && info.st_ino == target.st_ino)
            return input;
    }
    return {};
}

}  // namespace strtools
