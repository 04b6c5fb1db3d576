// The palette: background, ramps toward black or toward white, table order and wrap of ramp
// numbers.
#include "chart/palette.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/harness.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "runtime/program_area.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

using Rgb = std::array<int, 3>;

// Each test runs `Program` once and then reads the captured palette through `Entry` and
// `DefaultEntry`.
class PaletteTest : public ::testing::Test {
   protected:
    void Program(std::vector<ColourRamp> ramps) {
        platform::StartMachine(platform::RunOptions{});
        ResetProgramState();
        platform::SetVideoMode(platform::kGraphicsMode);
        // The mode's palette is saved before `ProgramPalette` runs, so tests can check which
        // entries it left at their defaults.
        std::memcpy(defaultPalette_, platform::detail::machine.dac, sizeof defaultPalette_);
        program.chartHeader.rampCount = static_cast<uint16_t>(ramps.size());
        // An empty table skips the copy, so `data()` is never passed to `memcpy`.
        if (!ramps.empty()) {
            std::memcpy(program.spanStorage.bytes, ramps.data(), ramps.size() * sizeof(ColourRamp));
        }
        ProgramPalette();
        // The palette is copied out before the machine shuts down, and `Entry` reads only this
        // copy.
        std::memcpy(dac_, platform::detail::machine.dac, sizeof dac_);
        platform::ShutDownMachine(0);
    }
    Rgb Entry(int index) const {
        return {dac_[index * 3], dac_[index * 3 + 1], dac_[index * 3 + 2]};
    }
    Rgb DefaultEntry(int index) const {
        return {defaultPalette_[index * 3], defaultPalette_[index * 3 + 1],
                defaultPalette_[index * 3 + 2]};
    }
    // 256 entries of three bytes each: entry i holds its red, green and blue at i*3, i*3+1 and
    // i*3+2.
    uint8_t dac_[768];
    uint8_t defaultPalette_[768];
};

TEST_F(PaletteTest, RedRampTowardBlack) {
    // Ramp 1 fills block 16 to 31. Shade k is 63*(15-k)/16 truncated: k=0 gives 59, k=2 gives 51,
    // k=4 gives 43 and k=15 gives 0.
    Program({{1, 63, 0, 0}});
    EXPECT_EQ(Entry(16), (Rgb{59, 0, 0}));
    EXPECT_EQ(Entry(18), (Rgb{51, 0, 0}));
    EXPECT_EQ(Entry(20), (Rgb{43, 0, 0}));
    EXPECT_EQ(Entry(31), (Rgb{0, 0, 0}));
    EXPECT_EQ(Entry(0), (Rgb{0, 0, 0}));  // no ramp-0 entry: black background
}

TEST_F(PaletteTest, ShadesFollowTheClosedForm) {
    // Ramp 2 fills entries 32 to 47 and ramp 5 fills entries 80 to 95.
    Program({{2, 48, 40, 0}, {5, 0, 0, 0}});
    // The values match c*(15-k)/16 truncated: 48*15/16 is 45, and 40*13/16 = 32.5 gives 32.
    const int red48[] = {45, 42, 39, 36, 33, 30, 27, 24, 21, 18, 15, 12, 9, 6, 3, 0};
    const int green40[] = {37, 35, 32, 30, 27, 25, 22, 20, 17, 15, 12, 10, 7, 5, 2, 0};
    // The expected ramp-5 values match 63*(k+1)/16 truncated: k=0 gives 3, k=1 gives 7 and k=15
    // gives 63.
    const int white[] = {3, 7, 11, 15, 19, 23, 27, 31, 35, 39, 43, 47, 51, 55, 59, 63};
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(Entry(32 + k), (Rgb{red48[k], green40[k], 0})) << k;
        EXPECT_EQ(Entry(80 + k), (Rgb{white[k], white[k], white[k]})) << k;
    }
}

TEST_F(PaletteTest, BackgroundComesFromTheFirstRampZeroEntry) {
    // Entry 0 takes its colour from the ramp-0 entry {0, 5, 6, 7}, which comes first; the later
    // {0, 40, 40, 40} is ignored for the background.
    Program({{3, 10, 20, 30}, {0, 5, 6, 7}, {0, 40, 40, 40}});
    EXPECT_EQ(Entry(0), (Rgb{5, 6, 7}));
    // Neither ramp-0 entry programs a block: entries 1 to 15 keep the mode's default colours.
    for (int i = 1; i < 16; ++i) EXPECT_EQ(Entry(i), DefaultEntry(i)) << i;
}

TEST_F(PaletteTest, EmptyTableSetsOnlyTheBackground) {
    Program({});
    EXPECT_EQ(Entry(0), (Rgb{0, 0, 0}));
    for (int i = 1; i < 256; ++i) ASSERT_EQ(Entry(i), DefaultEntry(i)) << i;
}

TEST_F(PaletteTest, LaterEntriesWinAndRampNumbersWrap) {
    // Ramp 16 lands in block 0 and ramp 17 in block 1.
    Program({{4, 63, 63, 63}, {4, 0, 63, 0}, {16, 63, 0, 0}, {17, 0, 0, 63}});
    // 63*15/16 truncates to 59.
    EXPECT_EQ(Entry(64), (Rgb{0, 59, 0}));  // the second entry for ramp 4
    EXPECT_EQ(Entry(0), (Rgb{59, 0, 0}));   // ramp 16 is block 0 and overwrites the background
    EXPECT_EQ(Entry(16), (Rgb{0, 0, 59}));  // ramp 17 is block 1
}

}  // namespace
}  // namespace nuclide3d
