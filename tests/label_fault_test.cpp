// A zero scale word in the chart header: converting a labelled face's position divides by zero
// and ends the program through the divide-error exit, before anything is drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "render/label_geometry.h"
#include "render/reference/labels.h"
#include "render/reference/span_list.h"
#include "runtime/divide_error.h"
#include "runtime/program_state.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using LabelFault = testing::EngineTest;

TEST_F(LabelFault, ZeroScaleEndsThroughTheDivideErrorExit) {
    const struct {
        int16_t neutronScale, protonScale;
        FaultSite site;
        int16_t coordinate;
    } cases[] = {
        {0, 1, FaultSite::NeutronScaleOfLabel, 30},
        {1, 0, FaultSite::ProtonScaleOfLabel, -26},
        {0, 0, FaultSite::NeutronScaleOfLabel, 30},  // N is converted first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.site));
        testing::WriteBytes(kErrorDumpFile, std::string(error_dump::kBytes, '\0'));
        StartEngine("");
        program.chartHeader.neutronScale = c.neutronScale;
        program.chartHeader.protonScale = c.protonScale;
        const uint8_t* frame = program.workingMemory.backBuffer;
        uint8_t* texture = program.workingMemory.labelTexture;
        std::memset(texture, 0, kLabelTexels);
        StoreSpanWord(0, kSideA, 150);
        StoreSpanWord(0, kSideB, 170);
        const LabelFace face{
            0x20, {30, -26}, {-16384, -16384, 65536}, {32768, 0, 0}, {0, 32768, 0}};
        const platform::RunResult result = RunToEnd([&] { DrawLabelPolygon(face, 100, 100); });
        EXPECT_EQ(result.exitCode, 255);
        EXPECT_EQ(result.output, "\aDivide by 0 error.");
        const std::string dump = testing::ReadBytes(kErrorDumpFile);
        ASSERT_EQ(dump.size(), size_t{error_dump::kBytes});
        const auto byte = [&](size_t i) { return static_cast<uint8_t>(dump[i]); };
        EXPECT_EQ(byte(0) | (byte(1) << 8), static_cast<int>(c.site));
        EXPECT_EQ(static_cast<int16_t>(byte(38) | (byte(39) << 8)), c.coordinate);
        EXPECT_EQ(byte(42) | (byte(43) << 8), 0);  // the scale word
        // Nothing was drawn and the texture was not rebuilt (the blocks stay readable until the
        // next machine starts).
        EXPECT_EQ(frame[100 * kScreenColumns + 160], 0);
        EXPECT_EQ(texture[0], 0);
        EXPECT_EQ(program.selectedNuclide.x, 0);
    }
}

}  // namespace
}  // namespace nuclide3d
