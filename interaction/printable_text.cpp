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

bool IsPlainWord(const char* text) {
    const PlainWord word = ReadPlainWord(text);
    return (word.outside | word.tabs) == 0;
}

}  // namespace

size_t KeepPrintable(const char* text, size_t length, char* out, size_t capacity) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t used = 0;
    for (size_t i = 0; i < length;) {
        // Runs of plain ASCII eight bytes at a time.
        if (i + sizeof(uint64_t) <= length && used + sizeof(uint64_t) < capacity &&
            IsPlainWord(text + i)) {
            std::memcpy(out + used, text + i, sizeof(uint64_t));
            used += sizeof(uint64_t);
            i += sizeof(uint64_t);
            continue;
        }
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

bool IsPrintableText(const char* text, size_t length) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    for (size_t i = 0; i < length;) {
        uint32_t code = 0;
        const size_t size = utf8::Decode(bytes + i, length - i, &code);
        if (size == 0 || !IsPrintableCode(code)) return false;
        i += size;
    }
    return true;
}

bool IsPlainPrintable(const char* text, size_t length) {
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= length; i += sizeof(uint64_t)) {
        if (!IsPlainWord(text + i)) return false;
    }
    for (; i < length; ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte < 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

}  // namespace nuclide3d
