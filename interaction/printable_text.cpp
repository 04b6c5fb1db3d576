// Printable UTF-8: well-formed characters that are neither control characters nor invisible
// format characters (among them the direction overrides that could reorder a line).
#include "interaction/printable_text.h"

#include <cstdint>
#include <cstring>

#include "base/utf8.h"

namespace nuclide3d {
namespace {

bool IsPrintableCode(uint32_t code) {
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;  // control characters
    if (code == 0xAD || code == 0x2028 || code == 0x2029 || code == 0xFEFF) return false;
    if ((code >= 0x200B && code <= 0x200F) || (code >= 0x202A && code <= 0x202E) ||
        (code >= 0x2060 && code <= 0x2069)) {
        return false;  // invisible format characters, among them the direction overrides
    }
    if ((code & 0xFFFE) == 0xFFFE || (code >= 0xFDD0 && code <= 0xFDEF)) return false;
    return code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

}  // namespace

size_t KeepPrintable(const char* text, size_t length, char* out, size_t capacity) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t used = 0;
    for (size_t i = 0; i < length;) {
        if (bytes[i] >= 0x20 && bytes[i] < 0x7F) {  // plain ASCII, nearly every byte of a file
            if (used + 2 > capacity) break;
            out[used++] = text[i++];
            continue;
        }
        uint32_t code = 0;
        const size_t size = utf8::Decode(bytes + i, length - i, &code);
        if (size == 0) {
            ++i;  // a byte that starts no well-formed character
            continue;
        }
        if (IsPrintableCode(code)) {
            if (used + size + 1 > capacity) break;
            std::memcpy(out + used, text + i, size);
            used += size;
        }
        i += size;
    }
    if (capacity > 0) out[used] = '\0';
    return used;
}

}  // namespace nuclide3d
