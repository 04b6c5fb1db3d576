// Fuzzes the saved-view reader over a valid chart: any cell size, position, angles or flag bytes
// must draw a frame without a crash or a division by zero.
#include <string>

#include "fuzz_support.h"

namespace {

// A 4 x 4 block of columns with walls, seen from above by its default view.
std::string SmallChart() {
    std::string out;
    auto word = [&out](int value) {
        out.push_back(static_cast<char>(value & 0xFF));
        out.push_back(static_cast<char>((value >> 8) & 0xFF));
    };
    word(10), word(10), word(0), word(9), word(9);
    out.push_back(8);
    word(20), word(-60), word(-120), word(-100), word(0), word(2);
    out += std::string("\x00\x05\x05\x0A\x01\x14\x14\x3F", 8);
    for (int i = 0; i < 16; ++i) {
        word((i % 4) * 10), word(-((i * 7) % 30)), word((i / 4) * 10);
        out.push_back(1);
    }
    for (int i = 0; i < 16; ++i) {
        word(i % 4 < 3 ? i + 1 : 0xFFFF);
        word(i / 4 < 3 ? i + 4 : 0xFFFF);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nuclide3d::fuzzing::EnterScratchDirectory();
    const std::string chart = SmallChart();
    nuclide3d::fuzzing::WriteFile("nuc.bin", reinterpret_cast<const uint8_t*>(chart.data()),
                                  chart.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nuclide3d::fuzzing::WriteFile("config.kiv", data, size);
    nuclide3d::fuzzing::RunOnce();
    return 0;
}
