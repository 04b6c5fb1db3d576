// Code page 437, the character set of the program's messages and text screen, turned into UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Unicode code point of a code page 437 byte (printable reading: 00h to 7Fh stay ASCII).
uint16_t Cp437ToUnicode(uint8_t byte);
// Appends the UTF-8 form of one code page 437 byte.
void AppendCp437AsUtf8(std::string& out, uint8_t byte);

}  // namespace platform
