// Views given as the 16 bytes of a saved view (config.kiv) and put into a started engine the way
// the frame loop takes them at start, so that a benchmark or a test looks exactly as a user would.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace nuclide3d::support {

// A view by name, with its saved-view bytes as 32 hexadecimal digits.
struct SavedView {
    const char* name;
    const char* bytes;
};

using SavedViewBytes = std::array<uint8_t, 16>;

// The bytes of 32 hexadecimal digits (upper or lower case).
SavedViewBytes SavedViewFromHex(const std::string& hex);
std::string HexOfSavedView(const SavedViewBytes& bytes);

// Writes the bytes as config.kiv in a scratch directory and takes the view from it as the frame
// loop does at start (the chart's default view first, then every field the file holds).
void UseSavedView(const SavedViewBytes& bytes);

}  // namespace nuclide3d::support
