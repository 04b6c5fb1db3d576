// Saved-view bytes to and from hexadecimal, and a started engine put on a saved view.
#include "support/saved_views.h"

#include <stdexcept>

#include "interaction/saved_view_file.h"
#include "interaction/selection_output.h"
#include "support/scratch_directory.h"

namespace nuclide3d::support {
namespace {

// Accepts both upper and lower case; any other character throws, so a bad string fails instead of
// giving wrong bytes.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument("not a hexadecimal digit in a saved view");
}

}  // namespace

SavedViewBytes SavedViewFromHex(const std::string& hex) {
    SavedViewBytes bytes{};
    // Exactly 32 digits are needed, and the length is checked before any pair is read.
    if (hex.size() != 2 * bytes.size()) throw std::invalid_argument("a saved view is 16 bytes");
    for (size_t i = 0; i < bytes.size(); ++i) {
        // High digit first: "1f" gives 1 * 16 + 15 = 31.
        bytes[i] = static_cast<uint8_t>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
    }
    return bytes;
}

std::string HexOfSavedView(const SavedViewBytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : bytes) {
        // High nibble then low, in lower case, so 31 comes out as "1f" and reads back unchanged.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

void UseSavedView(const SavedViewBytes& bytes) {
    // The file exists only while the directory does, so LoadSavedView must run inside this scope;
    // the directory is removed when the function returns.
    ScratchDirectory directory;
    WriteBytes(kSavedViewFile, std::string(bytes.begin(), bytes.end()));
    LoadSavedView();
}

}  // namespace nuclide3d::support
