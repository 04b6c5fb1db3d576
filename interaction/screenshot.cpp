// F4: the screen without its crosshair, written as a run-length PCX image with runs of one pixel
// and the 256-colour palette at the end.
#include "interaction/screenshot.h"

#include "data/screenshot_header.h"
#include "platform/platform.h"
#include "render/crosshair.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

constexpr uint8_t kRunMarker = 0xC0;  // a byte this large would read as a run count
constexpr uint8_t kRunOfOne = 0xC1;
constexpr uint8_t kPaletteMarker = 0x0C;
constexpr int kPaletteScale = 4;  // six-bit DAC values to eight bits
constexpr int kRowBytesEncoded = kScreenColumns * 2;

void WriteImage(platform::FileHandle file, const uint8_t* screen) {
    // One row at a time; a pixel of C0h or more goes out as a run of length one.
    uint8_t row[kRowBytesEncoded];
    for (int y = 0; y < kScreenRows; ++y) {
        int length = 0;
        for (int x = 0; x < kScreenColumns; ++x) {
            const uint8_t pixel = screen[y * kScreenColumns + x];
            if (pixel >= kRunMarker) row[length++] = kRunOfOne;
            row[length++] = pixel;
        }
        platform::WriteFile(file, row, static_cast<uint16_t>(length));
    }
}

void WritePalette(platform::FileHandle file) {
    uint8_t palette[1 + platform::kPaletteBytes];
    palette[0] = kPaletteMarker;
    platform::DacSetReadIndex(0);
    for (int i = 0; i < platform::kPaletteBytes; ++i) {
        palette[1 + i] = static_cast<uint8_t>(platform::DacReadData() * kPaletteScale);
    }
    platform::WriteFile(file, palette, sizeof palette);
}

}  // namespace

void SaveScreenshot() {
    platform::FileHandle file;
    if (!platform::CreateFile(kScreenshotFile, &file)) return;
    platform::WriteFile(file, ScreenshotHeader, kScreenshotHeaderBytes);
    uint8_t* screen = platform::GraphicsScreen();
    ToggleCrosshair(screen);
    WriteImage(file, screen);
    WritePalette(file);
    ToggleCrosshair(screen);
    platform::CloseFile(file);
}

}  // namespace nuclide3d
