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
// Every pixel a run of one: the largest screenshot there is.
constexpr uint32_t kLargestScreenshotBytes =
    kScreenshotHeaderBytes + kScreenRows * kRowBytesEncoded + 1 + platform::kPaletteBytes;

bool WriteAll(platform::FileHandle file, const uint8_t* bytes, uint16_t count) {
    return platform::WriteFile(file, bytes, count) == count;
}

bool WriteImage(platform::FileHandle file, const uint8_t* screen) {
    // One row at a time; a pixel of C0h or more goes out as a run of length one.
    uint8_t row[kRowBytesEncoded];
    for (int y = 0; y < kScreenRows; ++y) {
        int length = 0;
        for (int x = 0; x < kScreenColumns; ++x) {
            const uint8_t pixel = screen[y * kScreenColumns + x];
            if (pixel >= kRunMarker) row[length++] = kRunOfOne;
            row[length++] = pixel;
        }
        if (!WriteAll(file, row, static_cast<uint16_t>(length))) return false;
    }
    return true;
}

bool WritePalette(platform::FileHandle file) {
    uint8_t palette[1 + platform::kPaletteBytes];
    palette[0] = kPaletteMarker;
    platform::DacSetReadIndex(0);
    for (int i = 0; i < platform::kPaletteBytes; ++i) {
        palette[1 + i] = static_cast<uint8_t>(platform::DacReadData() * kPaletteScale);
    }
    return WriteAll(file, palette, sizeof palette);
}

}  // namespace

// sound form: the image is written as a new file beside the old one and renamed over it once
// every byte is written and on the disk, so a link or a FIFO named like the screenshot is replaced
// rather than written through, and a failed write keeps the previous screenshot. The crosshair
// comes back in every case.
void SaveScreenshot() {
    platform::FileHandle file;
    if (!platform::CreateReplacement(kScreenshotFile, kLargestScreenshotBytes, &file)) return;
    uint8_t* screen = platform::GraphicsScreen();
    bool written = WriteAll(file, ScreenshotHeader, kScreenshotHeaderBytes);
    ToggleCrosshair(screen);
    written = written && WriteImage(file, screen) && WritePalette(file);
    ToggleCrosshair(screen);
    if (written) {
        platform::CommitReplacement(file);
    } else {
        platform::AbandonReplacement(file);
    }
}

}  // namespace nuclide3d
