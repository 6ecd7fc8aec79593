// DOS key codes as readKey() delivers them. An extended key is
// DOS_KEY_EXTENDED followed by its scan code.
#pragma once

constexpr int DOS_KEY_EXTENDED = 0;
constexpr int DOS_KEY_BACKSPACE = 8;
constexpr int DOS_KEY_TAB = 9;
constexpr int DOS_KEY_ENTER = 13;
constexpr int DOS_KEY_ESC = 27;
constexpr int DOS_KEY_SPACE = 32;

constexpr int DOS_SCAN_CTRL_AT = 3;  // Ctrl-@ (a NUL byte)
constexpr int DOS_SCAN_SHIFT_TAB = 15;
constexpr int DOS_SCAN_F1 = 59;      // F1..F10 are 59..68
constexpr int DOS_SCAN_F10 = 68;
constexpr int DOS_SCAN_HOME = 71;
constexpr int DOS_SCAN_UP = 72;
constexpr int DOS_SCAN_PAGE_UP = 73;
constexpr int DOS_SCAN_LEFT = 75;
constexpr int DOS_SCAN_RIGHT = 77;
constexpr int DOS_SCAN_END = 79;
constexpr int DOS_SCAN_DOWN = 80;
constexpr int DOS_SCAN_PAGE_DOWN = 81;
constexpr int DOS_SCAN_INSERT = 82;
constexpr int DOS_SCAN_DELETE = 83;
constexpr int DOS_SCAN_F11 = 133;
constexpr int DOS_SCAN_F12 = 134;
