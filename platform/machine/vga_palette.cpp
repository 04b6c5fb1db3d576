// The palette the graphics mode loads when it is entered: the standard VGA default palette.
#include "platform/machine/machine.h"

namespace platform::detail {

void LoadDefaultPalette(uint8_t* dac) {
    // The standard VGA mode 13h palette: 16 text colours, 16 greys, 9 hue circles of 24, black.
    static const uint8_t kText[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                         {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                         {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                         {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    static const uint8_t kLevels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    // Hue circle as indexes into the five levels of a group: blue, magenta, red, yellow, green,
    // cyan, back toward blue.
    static const uint8_t kCircle[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
    int entry = 0;
    for (const auto& colour : kText) {
        for (int c = 0; c < 3; ++c) dac[entry * 3 + c] = colour[c];
        ++entry;
    }
    for (uint8_t grey : kGreys) {
        for (int c = 0; c < 3; ++c) dac[entry * 3 + c] = grey;
        ++entry;
    }
    for (const auto& levels : kLevels) {
        for (const auto& hue : kCircle) {
            for (int c = 0; c < 3; ++c) dac[entry * 3 + c] = levels[hue[c]];
            ++entry;
        }
    }
    while (entry < kDacEntries) {
        for (int c = 0; c < 3; ++c) dac[entry * 3 + c] = 0;
        ++entry;
    }
}

}  // namespace platform::detail
