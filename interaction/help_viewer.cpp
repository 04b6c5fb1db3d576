// The help viewer: a text file shown in text mode byte by byte; any key returns to the frame as it
// was, with the palette put back and no redraw.
#include "interaction/help_viewer.h"

#include <cstring>

#include "platform/platform.h"
#include "runtime/keyboard.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

constexpr uint8_t kTitleAttribute = 0x02;  // green on black
constexpr uint8_t kTextAttribute = 0x07;   // light grey on black
constexpr uint8_t kCursorStartRegister = 0x0A;
constexpr uint8_t kCursorEndRegister = 0x0B;
constexpr uint8_t kHiddenCursorStart = 0x03;  // a start line below the end line hides the cursor
constexpr uint8_t kHiddenCursorEnd = 0x01;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr int kScreenCells = platform::kTextColumns * platform::kTextRows;
constexpr uint8_t kFirstKey = 0x01;
constexpr uint8_t kLastKey = 0x6F;
constexpr uint16_t kReadBlockBytes = 0x4000;  // a help file takes a read or two, not a read a byte
// The fullest screen a help file can give: 25 lines, each starting a row below the one before and
// running on to the last cell, each ended by CR LF (80 x (25 + 24 + ... + 1) + 2 x 25 bytes).
constexpr int32_t kFullestScreenBytes =
    platform::kTextColumns * (platform::kTextRows * (platform::kTextRows + 1) / 2) +
    2 * platform::kTextRows;
constexpr int32_t kLargestHelpRead = 2 * kReadBlockBytes;
static_assert(kLargestHelpRead >= kFullestScreenBytes);

// The palette is kept in the first bytes of sort block 2 while text mode is on.
uint8_t* PaletteSaveArea() {
    return reinterpret_cast<uint8_t*>(SortBlock(2));
}

void LayOutText(platform::FileHandle file) {
    uint8_t* screen = platform::TextScreen();
    int lineRow = 0;     // the row on which the current line began
    int lineLength = 0;  // characters of the current line placed so far
    uint8_t attribute = kTitleAttribute;
    uint8_t block[kReadBlockBytes];
    // sound form: a line that begins below the last row can show nothing, so the layout stops
    // there, and a line's count stops at the screen's end; the counts stay bounded however large
    // the file is. The file is read in blocks, not beyond the block where the layout stops, and
    // not beyond the bytes of the fullest screen: a help file of gigabytes (a sparse one costs no
    // disk) opens as fast as any, and what it shows is what its first bytes give.
    int32_t read = 0;
    while (lineRow < platform::kTextRows && read < kLargestHelpRead) {
        const int32_t got = platform::ReadFile(file, block, kReadBlockBytes);
        if (got <= 0) break;
        read += got;
        for (int32_t i = 0; i < got && lineRow < platform::kTextRows; ++i) {
            const uint8_t byte = block[i];
            if (byte == kLineFeed) continue;
            if (byte == kCarriageReturn) {
                // The next line starts one row below this one's start, also after a run-on line,
                // whose overflow it then writes over.
                ++lineRow;
                lineLength = 0;
                attribute = kTextAttribute;
                continue;
            }
            // A line longer than a row runs on into the rows below; nothing goes past the last row.
            const int cell = lineRow * platform::kTextColumns + lineLength;
            if (cell < kScreenCells) {
                screen[cell * 2] = byte;
                screen[cell * 2 + 1] = attribute;
                ++lineLength;
            }
        }
    }
}

// Any key from 01h to 6Fh closes the help; its press is taken here and acts as no command.
void WaitForKey() {
    for (;;) {
        for (uint8_t scanCode = kFirstKey; scanCode <= kLastKey; ++scanCode) {
            if (IsPressPending(scanCode)) {
                ConsumeOnce(scanCode);
                return;
            }
        }
        PollKeyboard();
    }
}

}  // namespace

void ShowHelp(const char* fileName) {
    platform::FileHandle file;
    // sound form: a help file that is not a regular file (a FIFO, a link to a device) is missing.
    if (!platform::OpenForReading(fileName, &file)) return;
    uint8_t* saved = PaletteSaveArea();
    platform::DacSetReadIndex(0);
    for (int i = 0; i < platform::kPaletteBytes; ++i) saved[i] = platform::DacReadData();

    platform::SetVideoMode(platform::kTextMode);
    platform::CrtWriteRegister(kCursorStartRegister, kHiddenCursorStart);
    platform::CrtWriteRegister(kCursorEndRegister, kHiddenCursorEnd);
    LayOutText(file);
    platform::CloseFile(file);
    WaitForKey();

    platform::SetVideoMode(platform::kGraphicsMode);
    platform::DacSetWriteIndex(0);
    for (int i = 0; i < platform::kPaletteBytes; ++i) platform::DacWriteData(saved[i]);
    // The sort needs every slot of block 2 it did not fill to read as empty again.
    std::memset(saved, kEmptySlotFill, platform::kPaletteBytes);
    std::memcpy(platform::GraphicsScreen(), program.workingMemory.backBuffer, kScreenBytes);
}

}  // namespace nuclide3d
