// UTF-8 decoding, written once for every layer: the code point of the well-formed sequence at the
// start of some bytes, or none.
#pragma once

#include <cstddef>
#include <cstdint>

namespace utf8 {

// The length (1 to 4) of the well-formed UTF-8 sequence at the start of `text` (`length` bytes
// available) and its code point in `*code`; 0 for a byte that starts no well-formed sequence: a
// stray continuation byte, a lead byte without its continuation bytes, an overlong form, a
// surrogate or a code point beyond U+10FFFF.
inline size_t Decode(const uint8_t* text, size_t length, uint32_t* code) {
    if (length == 0) return 0;
    const uint8_t lead = text[0];
    size_t size = 0;
    uint32_t value = 0;
    if (lead < 0x80) {
        *code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    if (size > length) return 0;
    for (size_t i = 1; i < size; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        value = value << 6 | (text[i] & 0x3Fu);
    }
    constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[size]) return 0;                // an overlong form
    if (value >= 0xD800 && value <= 0xDFFF) return 0;  // a surrogate
    if (value > 0x10FFFF) return 0;                    // beyond Unicode
    *code = value;
    return size;
}

}  // namespace utf8
