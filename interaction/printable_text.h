// Text from an untrusted file made fit to show: only printable UTF-8 is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nuclide3d {

// The bytes of `text` that form printable UTF-8 (control characters, malformed sequences and
// invisible format characters dropped), copied into `out`, cut at a character boundary to fit
// `capacity` bytes with a terminating zero; returns the length.
size_t KeepPrintable(const char* text, size_t length, char* out, size_t capacity);

// Whether the text is printable UTF-8 as it stands: KeepPrintable would keep all of it.
bool IsPrintableText(const char* text, size_t length);

// Whether every byte is printable ASCII: the text is kept as it stands, with no need to decode it.
bool IsPlainPrintable(const char* text, size_t length);

// Eight bytes of a line read at once: the tabs among them and the bytes that are neither printable
// ASCII nor a tab, each marked by the top bit of its byte (the first byte in the low bits on a
// little-endian machine). Exact for every byte, so that the marks can be combined.
struct PlainWord {
    uint64_t tabs;
    uint64_t outside;
};
inline PlainWord ReadPlainWord(const char* text) {
    constexpr uint64_t kEveryByte = 0x0101010101010101ull;
    constexpr uint64_t kLowBits = 0x7F * kEveryByte;
    constexpr uint64_t kTopBits = 0x80 * kEveryByte;
    uint64_t word;
    std::memcpy(&word, text, sizeof word);
    const uint64_t low = word & kLowBits;
    const uint64_t below = ~((low + (0x80 - 0x20) * kEveryByte) | word) & kTopBits;  // below 0x20
    const uint64_t above = ((low + kEveryByte) | word) & kTopBits;  // 0x7F and above
    const uint64_t v = word ^ ('\t' * kEveryByte);
    const uint64_t tabs = ~(((v & kLowBits) + kLowBits) | v | kLowBits);  // bytes equal to a tab
    return PlainWord{tabs, (below | above) & ~tabs};
}

}  // namespace nuclide3d
