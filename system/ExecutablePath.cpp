#include "system/ExecutablePath.h"

#include <filesystem>
#include <system_error>

std::string executablePath() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}
