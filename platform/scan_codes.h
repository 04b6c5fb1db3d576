// The PC keyboard's keys with their scan code set 1 make codes, named once: key scripts name keys
// by these names, the window maps its key events onto them, and the program reads its command
// keys through them. A key's break code is its make code with bit 7 set; the grey keys send the
// code of their keypad twin behind an E0h prefix.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

struct PcKey {
    const char* name;
    uint8_t code;
};

// clang-format off
inline constexpr PcKey kPcKeys[] = {
    {"Esc", 0x01},       {"1", 0x02},          {"2", 0x03},         {"3", 0x04},
    {"4", 0x05},         {"5", 0x06},          {"6", 0x07},         {"7", 0x08},
    {"8", 0x09},         {"9", 0x0A},          {"0", 0x0B},         {"Minus", 0x0C},
    {"Equals", 0x0D},    {"Backspace", 0x0E},  {"Tab", 0x0F},       {"Q", 0x10},
    {"W", 0x11},         {"E", 0x12},          {"R", 0x13},         {"T", 0x14},
    {"Y", 0x15},         {"U", 0x16},          {"I", 0x17},         {"O", 0x18},
    {"P", 0x19},         {"LeftBracket", 0x1A}, {"RightBracket", 0x1B}, {"Enter", 0x1C},
    {"Ctrl", 0x1D},      {"A", 0x1E},          {"S", 0x1F},         {"D", 0x20},
    {"F", 0x21},         {"G", 0x22},          {"H", 0x23},         {"J", 0x24},
    {"K", 0x25},         {"L", 0x26},          {"Semicolon", 0x27}, {"Apostrophe", 0x28},
    {"Grave", 0x29},     {"Shift", 0x2A},      {"Backslash", 0x2B}, {"Z", 0x2C},
    {"X", 0x2D},         {"C", 0x2E},          {"V", 0x2F},         {"B", 0x30},
    {"N", 0x31},         {"M", 0x32},          {"Comma", 0x33},     {"Period", 0x34},
    {"Slash", 0x35},     {"RightShift", 0x36}, {"KpStar", 0x37},    {"Alt", 0x38},
    {"Space", 0x39},     {"CapsLock", 0x3A},   {"F1", 0x3B},        {"F2", 0x3C},
    {"F3", 0x3D},        {"F4", 0x3E},         {"F5", 0x3F},        {"F6", 0x40},
    {"F7", 0x41},        {"F8", 0x42},         {"F9", 0x43},        {"F10", 0x44},
    {"NumLock", 0x45},   {"ScrollLock", 0x46}, {"Home", 0x47},      {"Up", 0x48},
    {"PgUp", 0x49},      {"KpMinus", 0x4A},    {"Left", 0x4B},      {"Kp5", 0x4C},
    {"Right", 0x4D},     {"KpPlus", 0x4E},     {"End", 0x4F},       {"Down", 0x50},
    {"PgDn", 0x51},      {"Ins", 0x52},        {"Del", 0x53},       {"Iso102", 0x56},
    {"F11", 0x57},       {"F12", 0x58},        {"LeftWin", 0x5B},   {"RightWin", 0x5C},
    {"Menu", 0x5D},
};
// clang-format on

// The make code of a key named in the table. At compile time a name missing from the table is an
// error; at run time it gives 0.
constexpr uint8_t ScanCodeOf(std::string_view name) {
    for (const PcKey& key : kPcKeys) {
        if (name == key.name) return key.code;
    }
    return 0;
}

// The make code of a key known by name, checked when the program is compiled.
template <size_t N>
consteval uint8_t KeyCode(const char (&name)[N]) {
    const uint8_t code = ScanCodeOf(std::string_view(name, N - 1));
    if (code == 0) throw "no such key in the scan-code table";
    return code;
}

}  // namespace platform
