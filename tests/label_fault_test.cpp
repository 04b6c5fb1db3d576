// A zero scale word in the chart header: converting a labelled face's position divides by zero
// and ends the program through the divide-error exit, before anything is drawn.
#include <gtest/gtest.h>

#include "label_fixture.h"
#include "platform/harness.h"
#include "shell/divide_error.h"
#include "shell/exit.h"
#include "shell/interrupts.h"
#include "test_support.h"

namespace nuclide3d {
namespace {

using LabelFault = LabelFixture;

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
        testing::ScratchDirectory directory;
        testing::WriteBytes("error.err", std::string(kErrorDumpBytes, '\0'));
        platform::StartMachine(platform::RunOptions{});
        machineTakenOver = true;
        InstallHandlers();
        chartHeader.neutronScale = c.neutronScale;
        chartHeader.protonScale = c.protonScale;
        textureStore.fill(0);
        StoreSpan(0, 150, 170);
        const LabelFace face{
            0x20, {30, -26}, {-16384, -16384, 65536}, {32768, 0, 0}, {0, 32768, 0}};
        int code = -1;
        try {
            DrawLabelPolygon(face, 100, 100);
        } catch (const platform::ProcessExit& exit) {
            code = exit.code;
        }
        machineTakenOver = false;
        const platform::RunResult result = platform::ShutDownMachine(code);
        EXPECT_EQ(result.exitCode, 255);
        EXPECT_EQ(result.output, "\aDivide by 0 error.");
        const std::string dump = testing::ReadBytes("error.err");
        ASSERT_EQ(dump.size(), size_t{kErrorDumpBytes});
        const auto byte = [&](size_t i) { return static_cast<uint8_t>(dump[i]); };
        EXPECT_EQ(byte(0) | (byte(1) << 8), static_cast<int>(c.site));
        EXPECT_EQ(static_cast<int16_t>(byte(38) | (byte(39) << 8)), c.coordinate);
        EXPECT_EQ(byte(42) | (byte(43) << 8), 0);  // the scale word
        EXPECT_EQ(Pixel(100, 160), 0);
        EXPECT_EQ(Texel(0, 0), 0);  // the texture was not rebuilt either
        EXPECT_EQ(selectedNuclide.x, 0);
        textureStore.fill(kGuardFill);  // the guard check on tear-down
    }
}

}  // namespace
}  // namespace nuclide3d
