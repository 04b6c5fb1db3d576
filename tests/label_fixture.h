// Test set-up for the label mapper: its own back buffer and texture (with guard bytes behind the
// texture), a chart header with plain scales, an empty pick and a way to store spans.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "chart/chart_tables.h"
#include "render/label_mapper.h"
#include "render/pick.h"
#include "shell/program_area.h"
#include "shell/working_memory.h"

namespace nuclide3d {

class LabelFixture : public ::testing::Test {
   protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;
    static constexpr int kGuardBytes = 256;
    static constexpr uint8_t kGuardFill = 0xA5;

    void SetUp() override {
        savedMemory_ = workingMemory;
        savedHeader_ = chartHeader;
        savedPick_ = selectedNuclide;
        workingMemory.backBuffer = frame.data();
        workingMemory.labelTexture = textureStore.data();
        textureStore.fill(kGuardFill);
        chartHeader.neutronScale = 1;
        chartHeader.protonScale = 1;
        chartHeader.projectionShift = 8;
        selectedNuclide = {0, 0};
    }
    void TearDown() override {
        for (int i = kLabelTexels; i < kLabelTexels + kGuardBytes; ++i) {
            ASSERT_EQ(textureStore[i], kGuardFill) << "write past the texture at byte " << i;
        }
        workingMemory = savedMemory_;
        chartHeader = savedHeader_;
        selectedNuclide = savedPick_;
    }

    // Stores entry `entry` of the span list: side A's column, then side B's.
    static void StoreSpan(int entry, uint16_t sideA, uint16_t sideB) {
        std::memcpy(spanStorage.bytes + 4 * entry, &sideA, 2);
        std::memcpy(spanStorage.bytes + 4 * entry + 2, &sideB, 2);
    }

    uint8_t& Pixel(int row, int column) { return frame[kWidth * row + column]; }
    uint8_t Texel(int row, int column) const { return textureStore[kLabelSize * row + column]; }

    std::array<uint8_t, kWidth * kHeight> frame{};
    std::array<uint8_t, kLabelTexels + kGuardBytes> textureStore{};

   private:
    WorkingMemory savedMemory_{};
    ChartHeader savedHeader_{};
    GridPoint savedPick_{};
};

}  // namespace nuclide3d
