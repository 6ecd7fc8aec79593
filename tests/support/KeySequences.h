// Scripts of key codes for driving the program through its forms.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

// The codes the program reads for these keys; written out here rather than
// taken from the console so a wrong code there shows up as a failing script.
constexpr int TAB = 9;
constexpr int ENTER = 13;
constexpr int ESC = 27;
constexpr int SPACE = 32;

// The characters of a text, one code each.
inline std::vector<int> typed(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }

inline std::vector<int> repeated(int key, int times) { return std::vector<int>(static_cast<std::size_t>(times), key); }

inline std::vector<int> tabs(int count) { return repeated(TAB, count); }

// The parts one after the other.
inline std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
