// The screenshot: the fixed header, runs of one pixel for the bytes a reader would take as run
// counts, the palette marker and the DAC times four; the crosshair left out of the file and back
// on the screen.
#include "interaction/screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "interaction/key_commands.h"
#include "platform/machine/machine.h"
#include "render/crosshair.h"
#include "runtime/keyboard.h"
#include "runtime/program_state.h"
#include "support/file_system_limits.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using platform::detail::machine;

// The file holds a 128-byte header, then the encoded image, then one marker byte, then the
// 768-byte palette; with 64000 bytes that need no count bytes that adds up to 64897.
constexpr size_t kHeaderBytes = 128;
constexpr size_t kPaletteBytes = 768;
constexpr size_t kPixels = platform::kScreenBytes;

// Writes the word low byte first, so 319 becomes 3Fh then 01h.
void PutWord(std::vector<uint8_t>& out, uint16_t word) {
    out.push_back(static_cast<uint8_t>(word & 0xFF));
    out.push_back(static_cast<uint8_t>(word >> 8));
}

// The header every screenshot starts with, written out from the format's fields.
std::vector<uint8_t> ExpectedHeader() {
    // Four leading bytes, six words, 16 ramp entries of three bytes, two single bytes and four
    // more words make 74 bytes; the resize below pads the rest of the 128 with zeros.
    std::vector<uint8_t> header = {0x0A, 0x05, 0x01, 0x08};
    for (uint16_t word : {0, 0, 319, 199, 320, 200}) PutWord(header, word);
    const uint8_t ramp[16][3] = {
        {0x00, 0x00, 0x00}, {0x15, 0x16, 0x10}, {0x1F, 0x21, 0x19}, {0x2A, 0x2C, 0x21},
        {0x35, 0x37, 0x29}, {0x3F, 0x42, 0x32}, {0x4B, 0x4E, 0x3B}, {0x55, 0x59, 0x43},
        {0x6B, 0x6F, 0x54}, {0x75, 0x7A, 0x5C}, {0x89, 0x8D, 0x6F}, {0x95, 0x99, 0x7C},
        {0xA0, 0xA4, 0x87}, {0xAC, 0xAF, 0x94}, {0xC3, 0xC6, 0xB1}, {0xFF, 0xFF, 0xFF}};
    for (const auto& entry : ramp) header.insert(header.end(), entry, entry + 3);
    header.push_back(0);  // reserved
    header.push_back(1);  // planes
    for (uint16_t word : {320, 0, 0, 0}) PutWord(header, word);
    header.resize(kHeaderBytes, 0);
    return header;
}

// A screen as the frame loop leaves it: the picture with the crosshair inverted into it.
void ShowFrame(const std::vector<uint8_t>& picture) {
    // Toggling the crosshair twice restores the picture, so tests can compare the screen before
    // and after a save to see that the crosshair went back.
    std::memcpy(platform::GraphicsScreen(), picture.data(), kPixels);
    ToggleCrosshair(platform::GraphicsScreen());
}

std::vector<uint8_t> Screen() {
    return std::vector<uint8_t>(platform::GraphicsScreen(), platform::GraphicsScreen() + kPixels);
}

std::vector<uint8_t> Screenshot() {
    return testing::ReadByteVector(kScreenshotFile);
}

// The encoded image: everything between the header and the palette marker.
std::vector<uint8_t> ImageBytes(const std::vector<uint8_t>& file) {
    // This expects a file of at least 897 bytes; it drops the header at the front and the marker
    // byte and palette at the back.
    return std::vector<uint8_t>(file.begin() + kHeaderBytes, file.end() - 1 - kPaletteBytes);
}

// Each test starts its own engine, so the screenshot file, the DAC and the screen begin fresh.
class ScreenshotTest : public testing::EngineTest {
   protected:
    void SetUp() override { StartEngine(""); }
};

TEST_F(ScreenshotTest, AScreenBelowC0hIsWrittenUnchangedWithoutTheCrosshair) {
    // 40h..BFh: the crosshair's inverted pixels stay below C0h too.
    std::vector<uint8_t> picture(kPixels);
    for (size_t i = 0; i < kPixels; ++i)
        picture[i] = static_cast<uint8_t>(0x40 + (i * 7 + i / 320) % 0x80);
    ShowFrame(picture);
    const std::vector<uint8_t> shown = Screen();
    SaveScreenshot();
    const std::vector<uint8_t> file = Screenshot();
    ASSERT_EQ(file.size(), 64897u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + kHeaderBytes), ExpectedHeader());
    EXPECT_EQ(ImageBytes(file), picture);
    // The marker sits right after the image, at offset 128 + 64000.
    EXPECT_EQ(file[kHeaderBytes + kPixels], 0x0C);
    EXPECT_EQ(Screen(), shown) << "the crosshair is back on the screen";
}

TEST_F(ScreenshotTest, BytesFromC0hUpAreRunsOfOne) {
    struct Case {
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> encoded;
    };
    // Each byte from C0h up is written as C1h and then the byte, even when the same byte repeats;
    // for example FFh FFh 00h gives C1h FFh C1h FFh 00h, five bytes for three pixels. Bytes below
    // C0h pass unchanged.
    const Case cases[] = {
        {{0xC8}, {0xC1, 0xC8}},
        {{0x05, 0x05}, {0x05, 0x05}},
        {{0xBF, 0xC0}, {0xBF, 0xC1, 0xC0}},
        {{0xFF, 0xFF, 0x00}, {0xC1, 0xFF, 0xC1, 0xFF, 0x00}},
        {{0xC1, 0x0C}, {0xC1, 0xC1, 0x0C}},
    };
    for (const Case& run : cases) {
        // The pixels at the top left of an otherwise empty screen: the crosshair pixels (00h
        // inverted) come out as 00h again.
        std::vector<uint8_t> picture(kPixels, 0);
        std::copy(run.pixels.begin(), run.pixels.end(), picture.begin());
        ShowFrame(picture);
        SaveScreenshot();
        std::vector<uint8_t> expected = run.encoded;
        // The rest of the screen is zero pixels, which encode one byte each; for example {C8h}
        // gives 2 + 63999 = 64001 expected bytes.
        expected.resize(run.encoded.size() + kPixels - run.pixels.size(), 0);
        EXPECT_EQ(ImageBytes(Screenshot()), expected) << "first pixel " << int{run.pixels[0]};
    }
}

TEST_F(ScreenshotTest, AScreenOfF0hTakes128000ImageBytes) {
    ShowFrame(std::vector<uint8_t>(kPixels, 0xF0));
    SaveScreenshot();
    const std::vector<uint8_t> file = Screenshot();
    ASSERT_EQ(file.size(), kHeaderBytes + 128000 + 1 + kPaletteBytes);
    std::vector<uint8_t> expected;
    // Every pixel takes a count byte, so 64000 pixels take 128000 bytes.
    for (size_t i = 0; i < kPixels; ++i) expected.insert(expected.end(), {0xC1, 0xF0});
    EXPECT_EQ(ImageBytes(file), expected);
}

TEST_F(ScreenshotTest, ThePaletteIsTheDacTimesFour) {
    platform::DacSetWriteIndex(7);
    for (uint8_t component : {63, 0, 32}) platform::DacWriteData(component);
    ShowFrame(std::vector<uint8_t>(kPixels, 0x10));
    const std::vector<uint8_t> dac(machine.dac, machine.dac + kPaletteBytes);
    SaveScreenshot();
    const std::vector<uint8_t> file = Screenshot();
    ASSERT_EQ(file.size(), 64897u);
    const std::vector<uint8_t> palette(file.end() - kPaletteBytes, file.end());
    // Entry 7 starts at byte 7 * 3 = 21, and its components 63, 0 and 32 times four give FCh, 00h
    // and 80h.
    EXPECT_EQ(palette[21], 0xFC);
    EXPECT_EQ(palette[22], 0x00);
    EXPECT_EQ(palette[23], 0x80);
    for (size_t i = 0; i < kPaletteBytes; ++i) {
        ASSERT_EQ(palette[i], dac[i] * 4) << "palette byte " << i;
    }
}

TEST_F(ScreenshotTest, F4TwiceLeavesOneFileTheSecondScreenshot) {
    // The old file is longer than the new one, so a size of 64898 shows the file was replaced and
    // not overwritten in place with an old tail left behind.
    testing::WriteByteVector(kScreenshotFile,
                             std::vector<uint8_t>(200000, 0xEE));  // an older, longer one
    program.viewState.redrawNeeded = 0;
    std::vector<uint8_t> first(kPixels, 0x11);
    std::vector<uint8_t> second(kPixels, 0x22);
    // The single D0h pixel needs one count byte, so the file is 64897 + 1 = 64898 bytes and can be
    // told apart from the first screenshot.
    second[0] = 0xD0;
    for (const std::vector<uint8_t>* picture : {&first, &second}) {
        ShowFrame(*picture);
        ApplyScanByte(ScanCode::F4);
        // The press and then the release (bit 80h set) of F4 go through the key handler, as they
        // would from the keyboard.
        ApplyScanByte(ScanCode::F4 | 0x80);
        HandleKeys();
    }
    const std::vector<uint8_t> file = Screenshot();
    ASSERT_EQ(file.size(), 64898u);
    std::vector<uint8_t> expected = {0xC1, 0xD0};
    expected.insert(expected.end(), second.begin() + 1, second.end());
    EXPECT_EQ(ImageBytes(file), expected);
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2u) << "the chart and one screenshot";
    // Saving a screenshot does not ask for a redraw, and the release leaves no F4 state behind.
    EXPECT_EQ(program.viewState.redrawNeeded, 0);
    EXPECT_EQ(program.keyStateTable[ScanCode::F4], 0);
}

TEST_F(ScreenshotTest, AFileThatCannotBeCreatedChangesNothing) {
    // A directory already at the screenshot's name means the file cannot be created.
    std::filesystem::create_directory(kScreenshotFile);
    std::vector<uint8_t> picture(kPixels);
    for (size_t i = 0; i < kPixels; ++i) picture[i] = static_cast<uint8_t>(i);
    ShowFrame(picture);
    const std::vector<uint8_t> shown = Screen();
    const std::vector<uint8_t> dac(machine.dac, machine.dac + kPaletteBytes);
    ApplyScanByte(ScanCode::F4);
    ApplyScanByte(ScanCode::F4 | 0x80);
    // When it returns, the screen, the DAC and the video mode must be as they were before the key.
    HandleKeys();  // returns: the program goes on
    EXPECT_TRUE(std::filesystem::is_directory(kScreenshotFile));
    EXPECT_EQ(Screen(), shown);
    EXPECT_EQ(std::vector<uint8_t>(machine.dac, machine.dac + kPaletteBytes), dac);
    EXPECT_EQ(machine.videoMode, platform::kGraphicsMode);
}

TEST_F(ScreenshotTest, AFailedWriteKeepsTheOldScreenshotAndRestoresTheCrosshair) {
    const std::vector<uint8_t> old(64897, 0x33);
    testing::WriteByteVector(kScreenshotFile, old);
    std::vector<uint8_t> picture(kPixels, 0xD5);
    ShowFrame(picture);
    const std::vector<uint8_t> shown = Screen();
    {
        // The limit holds only inside this block, so reading the file back afterwards is not
        // limited.
        const support::FileSizeLimit full(1000);  // the disk fills after 1000 bytes
        SaveScreenshot();
    }
    EXPECT_EQ(Screenshot(), old);
    EXPECT_EQ(Screen(), shown) << "the crosshair is back on the screen";
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
        (void)entry;
        ++entries;
    }
    // Exactly two entries means the failed save left neither a partial file nor a temporary one.
    EXPECT_EQ(entries, 2u) << "the chart and the old screenshot, no temporary";
}

TEST_F(ScreenshotTest, RealImageReadersSeeEveryIndexInItsColour) {
    // Every palette index, both sides of C0h, with its own DAC colour; ImageMagick and Pillow
    // decode the file and compare each pixel (the script lives beside this test).
    platform::DacSetWriteIndex(0);
    for (size_t i = 0; i < kPaletteBytes; ++i) {
        // Taking each value modulo 64 keeps every component inside the DAC's range of 0 to 63.
        platform::DacWriteData(static_cast<uint8_t>((i * 37 + i / 3) % 64));
    }
    std::vector<uint8_t> picture(kPixels);
    // Pixel (column c, row r) gets (c + r) mod 256, so every index from 0 to FFh appears, both
    // below C0h and from C0h up.
    for (size_t i = 0; i < kPixels; ++i) picture[i] = static_cast<uint8_t>((i % 320) + i / 320);
    ShowFrame(picture);
    SaveScreenshot();
    // The script reads the plain pixel indexes and the DAC from these two files, to compare
    // against what each reader decodes.
    testing::WriteByteVector("indexes.bin", picture);
    testing::WriteByteVector("palette.bin",
                             std::vector<uint8_t>(machine.dac, machine.dac + kPaletteBytes));
    const std::string command =
        std::string("/usr/bin/python3 '") + NUCLIDE3D_SOURCE_DIR +
        "/tests/pcx_readers_test.py' --check kiv3dscr.pcx indexes.bin palette.bin";
    // A zero result from the script means every reader saw the expected colour at every pixel.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
}  // namespace nuclide3d
