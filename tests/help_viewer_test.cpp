// The help viewer: the text laid out byte by byte in text mode, the key wait, and the return to
// the unchanged frame and palette; and the two help files that come with the viewer.
#include "interaction/help_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "interaction/key_commands.h"
#include "platform/machine/code_page.h"
#include "platform/machine/machine.h"
#include "render/crosshair.h"
#include "runtime/keyboard.h"
#include "runtime/program_state.h"
#include "shell/startup.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using platform::detail::machine;

// Attribute of the first line, the title.
constexpr uint8_t kGreen = 0x02;
// Attribute of every later line, and of a blank text cell.
constexpr uint8_t kGrey = 0x07;
constexpr int kColumns = platform::kTextColumns;
constexpr int kRows = platform::kTextRows;
// The whole DAC palette, three bytes for each of 256 colours.
constexpr int kPaletteBytes = 768;

// The text screen as 80 x 25 cells of character and attribute, starting as the blank screen the
// text mode leaves (spaces, light grey).
struct TextScreen {
    // Two bytes per cell, row by row: the character, then its attribute.
    std::array<uint8_t, platform::kTextScreenBytes> bytes;

    TextScreen() {
        for (int cell = 0; cell < kColumns * kRows; ++cell) {
            bytes[cell * 2] = ' ';
            bytes[cell * 2 + 1] = kGrey;
        }
    }
    // A copy of the live text screen, so it can be compared after the mode changes back.
    static TextScreen Current() {
        TextScreen screen;
        std::memcpy(screen.bytes.data(), platform::TextScreen(), screen.bytes.size());
        return screen;
    }
    // The column advances with no bounds check: text that runs past column 79 spills into the next
    // row. Callers must stay within the 2000 cells.
    void Put(int row, int column, const std::string& text, uint8_t attribute) {
        for (unsigned char c : text) {
            const int cell = row * kColumns + column++;
            bytes[cell * 2] = c;
            bytes[cell * 2 + 1] = attribute;
        }
    }
    // Characters only. Attributes are left out.
    std::string Row(int row) const {
        std::string text;
        for (int column = 0; column < kColumns; ++column) {
            text.push_back(static_cast<char>(bytes[(row * kColumns + column) * 2]));
        }
        return text;
    }
    // A readable picture of the screen for failure messages: one line per row, then attributes.
    std::string Picture() const {
        std::string out;
        for (int row = 0; row < kRows; ++row) {
            out += '|';
            for (int column = 0; column < kColumns; ++column) {
                const uint8_t c = bytes[(row * kColumns + column) * 2];
                out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
            }
            out += "| ";
            for (int column = 0; column < kColumns; ++column) {
                const uint8_t a = bytes[(row * kColumns + column) * 2 + 1];
                out.push_back(a == kGreen ? 'g' : a == kGrey ? '.' : '#');
            }
            out += '\n';
        }
        return out;
    }
    // Compares all 4000 bytes, characters and attributes alike.
    bool operator==(const TextScreen&) const = default;
};

// A frame as the frame loop leaves it: a pattern in the back buffer, the crosshair inverted into
// it, and the same bytes on the screen.
void PresentPatternFrame() {
    uint8_t* frame = program.workingMemory.backBuffer;
    for (int i = 0; i < platform::kScreenBytes; ++i) {
        // The pattern varies with both the column and the row, so any shift, scroll or partial
        // redraw of the frame shows.
        frame[i] = static_cast<uint8_t>((i % 251) ^ (i / 320));
    }
    // The crosshair is inverted into the back buffer, then the same bytes are copied to the
    // screen, as the frame loop leaves it.
    ToggleCrosshair(frame);
    std::memcpy(platform::GraphicsScreen(), frame, platform::kScreenBytes);
}

std::vector<uint8_t> Dac() {
    return std::vector<uint8_t>(machine.dac, machine.dac + kPaletteBytes);
}

std::vector<uint8_t> GraphicsScreenCopy() {
    return std::vector<uint8_t>(platform::GraphicsScreen(),
                                platform::GraphicsScreen() + platform::kScreenBytes);
}

// True when every line of the key script has been delivered.
bool KeyScriptUsedUp() {
    // Each call polls once more, so the tests call it only where one extra poll does no harm.
    return platform::PollInput() != nullptr;
}

void Press(uint8_t scanCode) {
    ApplyScanByte(scanCode);
}
void Release(uint8_t scanCode) {
    // Bit 7 set turns a press's scan byte into the release of the same key.
    ApplyScanByte(static_cast<uint8_t>(scanCode | 0x80));
}

class HelpViewerTest : public testing::EngineTest {};

// ---- Layout -------------------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    std::string file;
    // Applied to a blank TextScreen, it builds the screen that the case expects.
    std::function<void(TextScreen&)> expect;
};

std::string Numbered(const char* prefix, int number) {
    std::string text(prefix);
    text.append(std::to_string(number));
    return text;
}

std::vector<LayoutCase> LayoutCases() {
    const std::string hundred(100, 'x');
    std::vector<LayoutCase> cases;
    cases.push_back({"empty file: a blank screen", "", [](TextScreen&) {}});
    cases.push_back(
        {"title green, the rest grey", "Title\r\nSecond line\r\nThird\r\n", [](TextScreen& s) {
             s.Put(0, 0, "Title", kGreen);
             s.Put(1, 0, "Second line", kGrey);
             s.Put(2, 0, "Third", kGrey);
         }});
    // A CR alone is enough to start the next row and switch to grey.
    cases.push_back({"CR alone ends a line", "Title\rA\rB", [](TextScreen& s) {
                         s.Put(0, 0, "Title", kGreen);
                         s.Put(1, 0, "A", kGrey);
                         s.Put(2, 0, "B", kGrey);
                     }});
    // LF takes no cell and ends no line, so everything stays in the title's green. 3 + 100 + 3 =
    // 106 characters fill row 0 and 26 cells of row 1.
    cases.push_back({"LF only: one green run wrapping every 80 characters",
                     "abc\n" + hundred + "\ndef\n", [hundred](TextScreen& s) {
                         const std::string all = "abc" + hundred + "def";
                         s.Put(0, 0, all.substr(0, 80), kGreen);
                         s.Put(1, 0, all.substr(80), kGreen);
                     }});
    // A CR moves to the row after the one the line began on. The 100 x's fill row 0 and 20 cells
    // of row 1, and "short" overwrites the first 5, leaving 15 green x's.
    cases.push_back({"a run-on line is overwritten by the next line", hundred + "\r\nshort\r\n",
                     [](TextScreen& s) {
                         s.Put(0, 0, std::string(80, 'x'), kGreen);
                         s.Put(1, 0, "short", kGrey);
                         s.Put(1, 5, std::string(15, 'x'), kGreen);
                     }});
    // 80 characters end exactly at the row's end, and the CR still moves only one row on.
    cases.push_back({"a line of exactly 80 characters does not skip a row",
                     std::string(80, 't') + "\r\nnext\r\n", [](TextScreen& s) {
                         s.Put(0, 0, std::string(80, 't'), kGreen);
                         s.Put(1, 0, "next", kGrey);
                     }});
    cases.push_back(
        {"empty lines leave their rows blank", "T\r\n\r\n\r\nfourth\r\n", [](TextScreen& s) {
             s.Put(0, 0, "T", kGreen);
             s.Put(3, 0, "fourth", kGrey);
         }});
    // Only CR and LF are acted on. TAB, 01h, 1Ah, NUL and bytes from 80h up each take one cell.
    cases.push_back({"TAB, control codes and high bytes are shown as their glyphs",
                     std::string("T\r\n\ta\x01\x1A\x82\xFF\x00z", 11), [](TextScreen& s) {
                         s.Put(0, 0, "T", kGreen);
                         s.Put(1, 0, std::string("\ta\x01\x1A\x82\xFF\x00z", 8), kGrey);
                     }});
    std::string thirty;
    for (int line = 0; line < 30; ++line) thirty += Numbered("line ", line) + "\r\n";
    cases.push_back({"nothing below row 25, nothing wraps to the top", thirty, [](TextScreen& s) {
                         s.Put(0, 0, "line 0", kGreen);
                         for (int row = 1; row < kRows; ++row) {
                             s.Put(row, 0, Numbered("line ", row), kGrey);
                         }
                     }});
    std::string longLast;
    for (int line = 0; line < 24; ++line) longLast += Numbered("r", line) + "\r\n";
    longLast += std::string(500, 'L') + "\r\nafter\r\n";
    // Row 24 shows 80 of the 500 L's, in grey. The rest of the line and "after" fall past cell
    // 2000.
    cases.push_back({"a run-on last row stops at the screen's end", longLast, [](TextScreen& s) {
                         s.Put(0, 0, "r0", kGreen);
                         for (int row = 1; row < 24; ++row) {
                             s.Put(row, 0, Numbered("r", row), kGrey);
                         }
                         s.Put(24, 0, std::string(80, 'L'), kGrey);
                     }});
    // Longer than a read block: the layout carries on across blocks exactly as it would byte by
    // byte, and lines after the run-on one still land on their rows.
    const std::string runOn(20000, 'y');
    // The 20000 y's fill all 2000 cells, and the rest are dropped. The CR then returns to row 1,
    // so "after" and the numbered lines overwrite only their own cells, and line k lands on row k
    // + 2.
    cases.push_back(
        {"a line longer than a read block", runOn + "\r\nafter\r\n" + thirty, [](TextScreen& s) {
             for (int row = 0; row < kRows; ++row) {
                 s.Put(row, 0, std::string(80, 'y'), kGreen);
             }
             s.Put(1, 0, "after", kGrey);
             s.Put(2, 0, "line 0", kGrey);
             for (int row = 3; row < kRows; ++row) {
                 s.Put(row, 0, Numbered("line ", row - 2), kGrey);
             }
         }});
    // No screen can show more than the first 32 KiB hold (25 lines, each running on from its row
    // to the last cell, take 26050 bytes), so nothing further is read.
    const std::string huge(40000, 'y');
    // The first 32 KiB hold only y's, since 32768 < 40000, so "after" and the numbered lines are
    // never read.
    cases.push_back(
        {"nothing beyond the first 32 KiB", huge + "\r\nafter\r\n" + thirty, [](TextScreen& s) {
             for (int row = 0; row < kRows; ++row) {
                 s.Put(row, 0, std::string(80, 'y'), kGreen);
             }
         }});
    return cases;
}

TEST_F(HelpViewerTest, LaysOutTheTextByteByByte) {
    for (const LayoutCase& layout : LayoutCases()) {
        SCOPED_TRACE(layout.name);
        testing::WriteBytes(kEnglishHelpFile, layout.file);
        // The script's one Esc is the key that closes the help.
        StartEngine("Esc\n");
        ShowHelp(kEnglishHelpFile);
        EXPECT_TRUE(KeyScriptUsedUp()) << "the text stays until a key is pressed";
        TextScreen expected;
        layout.expect(expected);
        // Read after the help has returned to the graphics mode: the text bytes it wrote are still
        // there.
        const TextScreen shown = TextScreen::Current();
        EXPECT_TRUE(shown == expected) << "shown:\n"
                                       << shown.Picture() << "expected:\n"
                                       << expected.Picture();
        EXPECT_EQ(machine.crtRegisters[0x0A], 0x03) << "cursor start line";
        EXPECT_EQ(machine.crtRegisters[0x0B], 0x01) << "cursor end line";
        EXPECT_EQ(machine.videoMode, platform::kGraphicsMode);
        // Stopped before the next case writes the file again and starts a fresh engine.
        StopEngine();
    }
}

// ---- Missing file -------------------------------------------------------------------------------

TEST_F(HelpViewerTest, MissingFileTakesThePressesAndChangesNothing) {
    StartEngine("");  // a poll would end the run: nothing may wait for a key
    PresentPatternFrame();
    const std::vector<uint8_t> screen = GraphicsScreenCopy();
    const std::vector<uint8_t> dac = Dac();
    const TextScreen text = TextScreen::Current();
    // Cleared, so that a redraw asked for by the help keys would show.
    program.viewState.redrawNeeded = 0;
    // Three presses and releases that would open help: each is taken, and with no file nothing is
    // shown.
    for (uint8_t key : {ScanCode::F1, ScanCode::H, ScanCode::F2}) {
        Press(key);
        Release(key);
    }
    Press(ScanCode::S);
    Release(ScanCode::S);
    // Set so that S, handled after the help keys in the same pass, shows it ran by zeroing it.
    program.viewState.cruiseSpeed = 1234;
    HandleKeys();
    for (uint8_t key : {ScanCode::F1, ScanCode::H, ScanCode::F2}) {
        // State 0: each press was taken, not left pending.
        EXPECT_EQ(program.keyStateTable[key], 0) << "key " << int{key};
    }
    EXPECT_EQ(program.viewState.cruiseSpeed, 0) << "the commands after the help still run (S)";
    EXPECT_EQ(machine.videoMode, platform::kGraphicsMode);
    EXPECT_EQ(GraphicsScreenCopy(), screen);
    EXPECT_EQ(Dac(), dac);
    EXPECT_TRUE(TextScreen::Current() == text);
    EXPECT_EQ(program.viewState.redrawNeeded, 0);
}

// ---- The return to the frame --------------------------------------------------------------------

TEST_F(HelpViewerTest, ReturnsToTheSameFramePaletteAndEmptySortArea) {
    testing::WriteBytes(kFrenchHelpFile, "Aide\r\nligne\r\n");
    StartEngine("wait 3\nEsc\n");
    PresentPatternFrame();
    const std::vector<uint8_t> frame(program.workingMemory.backBuffer,
                                     program.workingMemory.backBuffer + platform::kScreenBytes);
    const std::vector<uint8_t> screen = GraphicsScreenCopy();
    const std::vector<uint8_t> chartPalette = Dac();
    std::vector<uint8_t> defaultPalette(kPaletteBytes);
    platform::detail::LoadDefaultPalette(defaultPalette.data());
    int differing = 0;
    for (int i = 0; i < kPaletteBytes; ++i) differing += chartPalette[i] != defaultPalette[i];
    // More than 600 of the 768 bytes differ, so a return that left the mode's default palette
    // would be caught.
    ASSERT_GT(differing, 600) << "the chart's palette must differ from the mode's default one";
    program.viewState.redrawNeeded = 0;

    Press(ScanCode::F2);
    Release(ScanCode::F2);
    HandleKeys();

    EXPECT_TRUE(KeyScriptUsedUp()) << "the help waited for Esc";
    // The French file was shown while the help waited.
    EXPECT_EQ(TextScreen::Current().Row(0).substr(0, 4), "Aide");
    EXPECT_EQ(machine.videoMode, platform::kGraphicsMode);
    EXPECT_EQ(Dac(), chartPalette);
    EXPECT_EQ(GraphicsScreenCopy(), screen) << "frame and crosshair as before";
    EXPECT_EQ(std::vector<uint8_t>(program.workingMemory.backBuffer,
                                   program.workingMemory.backBuffer + platform::kScreenBytes),
              frame);
    // Every byte of sort block 2 must be 0xFF. The block spans sortBlockSlots FaceKey entries.
    const auto* sortArea = reinterpret_cast<const uint8_t*>(SortBlock(2));
    const size_t blockBytes = program.workingMemory.sortBlockSlots * sizeof(FaceKey);
    size_t notEmpty = 0;
    for (size_t i = 0; i < blockBytes; ++i) notEmpty += sortArea[i] != 0xFF;
    EXPECT_EQ(notEmpty, 0u) << "sort block 2 must read as empty for the next sort";
    EXPECT_EQ(program.viewState.redrawNeeded, 0);
    EXPECT_EQ(program.keyStateTable[ScanCode::Esc], 0) << "Esc was taken by the help";
}

// ---- The key wait -------------------------------------------------------------------------------

TEST_F(HelpViewerTest, AKeyHeldWhenTheHelpOpensClosesItAtOnce) {
    testing::WriteBytes(kEnglishHelpFile, "Help\r\n");
    StartEngine("");  // no poll may happen
    // Q is held, so its repeating command leaves its press waiting; F1 comes in the same pass.
    Press(ScanCode::Q);
    Press(ScanCode::F1);
    Release(ScanCode::F1);
    const int32_t y = program.viewState.y;
    // In one pass Q's command runs first, then F1 opens the help. Q's pending press is the key
    // that closes it at once.
    HandleKeys();
    EXPECT_NE(program.viewState.y, y) << "Q acted in this pass, before the help";
    // The press was consumed, leaving only the held state.
    EXPECT_EQ(program.keyStateTable[ScanCode::Q], KeyHeld) << "held, its press taken by the help";
    EXPECT_EQ(machine.videoMode, platform::kGraphicsMode);
    const int32_t afterHelp = program.viewState.y;
    // Q is still down, but with no new press its command does nothing.
    HandleKeys();
    EXPECT_EQ(program.viewState.y, afterHelp) << "Q acts again only when pressed anew";
}

TEST_F(HelpViewerTest, TheLowestPendingKeyIsTakenAndOnlyIt) {
    testing::WriteBytes(kEnglishHelpFile, "Help\r\n");
    StartEngine("");
    Press(ScanCode::Down);
    Release(ScanCode::Down);
    Press(ScanCode::Q);
    // Down and Q both have presses pending. Only Q's, the lower scan code, is taken, and Down's is
    // left for the key commands.
    ShowHelp(kEnglishHelpFile);
    EXPECT_EQ(program.keyStateTable[ScanCode::Q], KeyHeld);
    EXPECT_EQ(program.keyStateTable[ScanCode::Down], PressPending) << "left for the key commands";
}

TEST_F(HelpViewerTest, F1StillHeldAndItsRepeatsDoNotCloseIt) {
    testing::WriteBytes(kEnglishHelpFile, "Help\r\n");
    // F1 stays down and the keyboard repeats it; keys without a state entry (70h and above) come
    // too; only the press of Esc closes the help.
    StartEngine("0x3B\n0x3B\nwait 2\n0x70\n0x7F\n0x3B\n+Esc\n");
    // F1 is down as the pass opens the help, and the script lines then repeat it, send codes above
    // the state table, and finally press Esc.
    Press(ScanCode::F1);
    HandleKeys();
    EXPECT_TRUE(KeyScriptUsedUp()) << "the help closed before Esc";
    EXPECT_EQ(program.keyStateTable[ScanCode::F1], KeyHeld);
    EXPECT_EQ(program.keyStateTable[ScanCode::Esc], KeyHeld) << "Esc's press taken by the help";
    EXPECT_EQ(machine.videoMode, platform::kGraphicsMode);
}

TEST_F(HelpViewerTest, EscClosesTheHelpAndTheProgramGoesOn) {
    // The whole program: Esc in the help only closes it; the screenshot that follows is taken,
    // and the second Esc ends the run normally.
    testing::WriteBytes(kEnglishHelpFile, "Help\r\n");
    testing::WriteBytes(testing::kTestChartFile, testing::ChartBytes(testing::ColourfulChart()));
    platform::RunOptions options;
    options.arguments = {testing::kTestChartFile};
    // H opens the help and the first Esc closes it. F4 then takes the screenshot, and the second
    // Esc ends the run.
    options.keyScript = "H\nwait 2\nEsc\nwait 2\nF4\nwait 2\nEsc\n";
    const platform::RunResult result = platform::RunProgram(options, ProgramEntry);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // Written only if the run went on past the help to the F4.
    EXPECT_TRUE(std::filesystem::exists("kiv3dscr.pcx"));
}

// ---- The help files that come with the viewer ---------------------------------------------------

std::string Cp437ToUtf8(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t byte : bytes) platform::AppendCp437AsUtf8(text, byte);
    return text;
}

std::vector<std::string> SplitCrLfLines(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Only a CR directly followed by LF ends a line. A lone CR stays in the line's text.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            lines.push_back(line);
            line.clear();
            ++i;
        } else {
            line.push_back(static_cast<char>(bytes[i]));
        }
    }
    // A file ending in CR LF therefore yields no empty last line.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

class ShippedHelpFileTest : public HelpViewerTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedHelpFileTest, FitsOneScreenAndMatchesItsSource) {
    const std::string name = GetParam();
    const std::vector<uint8_t> file =
        testing::ReadByteVector(std::filesystem::path(NUCLIDE3D_BINARY_DIR) / (name + ".hlp"));
    const std::vector<uint8_t> source = testing::ReadByteVector(
        std::filesystem::path(NUCLIDE3D_SOURCE_DIR) / "data/help" / (name + ".txt"));
    ASSERT_FALSE(file.empty());
    // At least two bytes, so reading the last two is in range.
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file[file.size() - 2], '\r');
    EXPECT_EQ(file[file.size() - 1], '\n');
    for (size_t i = 0; i < file.size(); ++i) {
        if (file[i] == '\r') {
            EXPECT_TRUE(i + 1 < file.size() && file[i + 1] == '\n') << "lone CR at " << i;
        }
        if (file[i] == '\n') {
            EXPECT_TRUE(i > 0 && file[i - 1] == '\r') << "lone LF at " << i;
        }
        // Bytes from 80h up are allowed: they are the code page 437 accents.
        EXPECT_TRUE(file[i] >= 0x20 || file[i] == '\r' || file[i] == '\n')
            << "control byte at " << i;
    }
    const std::vector<std::string> lines = SplitCrLfLines(file);
    // At most 25 lines of at most 80 characters each, so the layout never wraps a line or drops
    // one.
    EXPECT_LE(lines.size(), 25u);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_LE(lines[i].size(), 80u) << "line " << i + 1;

    // The code page 437 file reads back as its UTF-8 source, line for line.
    std::string decoded = Cp437ToUtf8(file);
    std::string expected(source.begin(), source.end());
    // The source has LF line ends only, so the CRs are dropped before comparing.
    std::string withoutCr;
    for (char c : decoded) {
        if (c != '\r') withoutCr.push_back(c);
    }
    EXPECT_EQ(withoutCr, expected);

    // The files and the calling program's contract are the man page's: the help points there.
    EXPECT_NE(expected.find("man nuclide3d"), std::string::npos);

    // Shown, each line lands on its own row: the title green, the rest grey.
    testing::WriteByteVector(name + ".hlp", file);
    StartEngine("Esc\n");
    ShowHelp((name + ".hlp").c_str());
    const TextScreen shown = TextScreen::Current();
    TextScreen built;
    // Built from the file's own lines: row 0 in green, every other row in grey.
    for (size_t row = 0; row < lines.size(); ++row) {
        built.Put(static_cast<int>(row), 0, lines[row], row == 0 ? kGreen : kGrey);
    }
    EXPECT_TRUE(shown == built) << shown.Picture();
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedHelpFileTest, ::testing::Values("kivo3den", "kivo3dfr"));

TEST(ShippedHelpFiles, FrenchAccentsAreTheirCodePage437Bytes) {
    const std::vector<uint8_t> file =
        testing::ReadByteVector(std::filesystem::path(NUCLIDE3D_BINARY_DIR) / "kivo3dfr.hlp");
    // é è à ç ê
    for (uint8_t accented : {0x82, 0x8A, 0x85, 0x87, 0x88}) {
        // Each of the five bytes must occur at least once in the French file.
        EXPECT_NE(std::find(file.begin(), file.end(), accented), file.end()) << int{accented};
    }
}

}  // namespace
}  // namespace nuclide3d
