// A value named in a line on standard error, made safe to show on a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::detail {

constexpr size_t kLongestEcho = 64;

// sound form: a value a line on standard error names (a setting, a file name, a word of a key
// script) shows its printable ASCII bytes, each other byte as '?', and at most kLongestEcho of
// them, then "...": no control character or escape sequence reaches the terminal, and no value
// makes the line long.
inline std::string EchoedValue(std::string_view value) {
    constexpr uint8_t kFirstPrintable = 0x20;  // the space
    constexpr uint8_t kDelete = 0x7F;
    std::string shown;
    for (size_t i = 0; i < value.size() && i < kLongestEcho; ++i) {
        const auto byte = static_cast<uint8_t>(value[i]);
        shown.push_back(byte >= kFirstPrintable && byte < kDelete ? static_cast<char>(byte) : '?');
    }
    if (value.size() > kLongestEcho) shown += "...";
    return shown;
}

}  // namespace platform::detail
