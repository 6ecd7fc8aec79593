#include "jobs/FileNames.h"

#include <cstring>
#include <string>
#include <string_view>

#include "jobs/JobSettings.h"

namespace {

constexpr std::size_t MAX_DRIVE = 2;
constexpr std::size_t MAX_DIRECTORY = 65;
constexpr std::size_t MAX_NAME = 8;
constexpr std::size_t MAX_EXTENSION = 4;

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void normaliseFileName(char* fileName, const char* text) {
    if (text == nullptr || *text == '\0') return;
    while (*text == ' ') ++text;
    std::string_view rest(text);

    std::string_view drive;
    if (rest.size() >= 2 && isLetter(rest[0]) && rest[1] == ':') {
        drive = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    // A last component of "." or ".." names a directory, not a file.
    const std::size_t lastSeparator = rest.find_last_of("\\/");
    std::size_t nameStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
    const std::string_view last = rest.substr(nameStart);
    if (last == "." || last == "..") nameStart = rest.size();
    const std::string_view directory = rest.substr(0, nameStart);
    rest.remove_prefix(nameStart);

    std::string_view name = rest;
    std::string_view extension;
    const std::size_t dot = rest.rfind('.');
    if (dot != std::string_view::npos) {
        name = rest.substr(0, dot);
        extension = rest.substr(dot);
    }

    name = name.substr(0, MAX_NAME);
    if (name.empty()) return;

    std::string rebuilt(drive.substr(0, MAX_DRIVE));
    rebuilt += directory.substr(0, MAX_DIRECTORY);
    if (!rebuilt.empty() && rebuilt.size() > drive.size() && !isSeparator(rebuilt.back())) rebuilt += '\\';
    rebuilt += name;
    rebuilt += extension.substr(0, MAX_EXTENSION);

    if (rebuilt.size() >= FILE_NAME_CAPACITY) return;
    std::memcpy(fileName, rebuilt.c_str(), rebuilt.size() + 1);
}
