// Text from an untrusted file made fit to show: only printable UTF-8 is kept.
#pragma once

#include <cstddef>

namespace nuclide3d {

// The bytes of `text` that form printable UTF-8 (control characters, malformed sequences and
// invisible format characters dropped), copied into `out`, cut at a character boundary to fit
// `capacity` bytes with a terminating zero; returns the length.
size_t KeepPrintable(const char* text, size_t length, char* out, size_t capacity);

}  // namespace nuclide3d
