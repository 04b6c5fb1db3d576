// Key states through the keyboard handler and the two ways of taking a press; the timer tick and
// the divide-error handler with its dump.
#include "runtime/keyboard.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "render/fixed_point.h"
#include "runtime/divide_error.h"
#include "runtime/exit.h"
#include "runtime/program_state.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// Reads a key's entry as these tests see it: 3 after a make code not yet taken, 1 when the key was
// let go before its press was taken, 2 once ConsumeOnce took the press of a held key, and 0 when
// idle.
uint8_t State(uint8_t scanCode) {
    return program.keyStateTable[scanCode];
}

void Feed(std::initializer_list<uint8_t> bytes) {
    for (uint8_t byte : bytes) ApplyScanByte(byte);
}

TEST(KeyStates, HandlerTransitions) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint8_t scanCode;
        uint8_t expected;
    };
    // E0 before a make or break code acts on the same entry as the code alone, the E1 prefix is
    // skipped so the next byte acts as usual, and a break code for an idle key leaves it at 0.
    const Case cases[] = {
        {"press", {0x10}, 0x10, 3},
        {"press and release before a pass", {0x10, 0x90}, 0x10, 1},
        {"repeat makes keep a press waiting", {0x10, 0x10, 0x10}, 0x10, 3},
        {"grey Up counts as keypad Up", {0xE0, 0x48}, 0x48, 3},
        {"grey Up released", {0xE0, 0x48, 0xE0, 0xC8}, 0x48, 1},
        {"E1 prefix is passed over", {0xE1, 0x1D}, 0x1D, 3},
        {"release of an idle key", {0x90}, 0x10, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from cleared key states, so an earlier case cannot leave a press
        // behind.
        ResetProgramState();
        for (uint8_t byte : c.bytes) ApplyScanByte(byte);
        EXPECT_EQ(State(c.scanCode), c.expected) << c.what;
    }
}

TEST(KeyStates, BytesWithoutAnEntryChangeNothing) {
    ResetProgramState();
    // These ranges include the E0 and E1 prefixes; after all of them every entry of the table must
    // still be zero.
    for (int byte = 0x70; byte <= 0x7F; ++byte) ApplyScanByte(static_cast<uint8_t>(byte));
    for (int byte = 0xE0; byte <= 0xFF; ++byte) ApplyScanByte(static_cast<uint8_t>(byte));
    for (int code = 0; code < kKeyCount; ++code)
        EXPECT_EQ(State(static_cast<uint8_t>(code)), 0) << code;
}

TEST(KeyStates, ConsumeOnceActsOncePerPhysicalPress) {
    ResetProgramState();
    Feed({0x53});  // Del down
    // Taking the press of a held key leaves 2: held but no longer pending.
    ConsumeOnce(0x53);
    EXPECT_EQ(State(0x53), 2);
    // Repeated make codes of a key already taken leave it at 2, so ConsumeOnce acts once per
    // physical press.
    Feed({0x53, 0x53});  // the keyboard repeats it
    EXPECT_EQ(State(0x53), 2);
    EXPECT_FALSE(IsPressPending(0x53));
    Feed({0xD3});
    EXPECT_EQ(State(0x53), 0);
    // A press released before the pass still leaves 1, so the press is not lost; taking it brings
    // the entry to 0.
    Feed({0x53, 0xD3});  // pressed and released between two passes
    EXPECT_EQ(State(0x53), 1);
    ConsumeOnce(0x53);
    EXPECT_EQ(State(0x53), 0);
}

TEST(KeyStates, ConsumeRepeatingActsWhileHeld) {
    ResetProgramState();
    Feed({0x10});
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_TRUE(IsPressPending(0x10));
        // Taking a press of a held key leaves it pending at 3, so it acts again on every pass.
        ConsumeRepeating(0x10);
        EXPECT_EQ(State(0x10), 3);
    }
    Feed({0x90});
    EXPECT_EQ(State(0x10), 1);  // still acts once more
    ConsumeRepeating(0x10);
    EXPECT_EQ(State(0x10), 0);
}

using KeyboardVector = testing::EngineTest;

TEST_F(KeyboardVector, HandlerReadsTheDataPortThroughTheVector) {
    // A poll delivers the script's bytes to whatever the keyboard vector holds.
    StartEngine("+Q\n");
    // The one poll the +Q line costs returns null, as the script is not used up yet, and its bytes
    // reached the handler through the vector.
    EXPECT_EQ(platform::PollInput(), nullptr);
    EXPECT_EQ(State(0x10), 3);
}

class DivideErrorTest : public testing::EngineTest {
   protected:
    platform::RunResult Fault() {
        StartEngine("");
        FaultRecord& record = program.faultRecord;
        for (int point = 0; point < 3; ++point) {
            for (int axis = 0; axis < 3; ++axis) {
                // Each coordinate is 0x01020304 times its index, 1 to 9, so every dumped word
                // differs and its bytes show their order; the largest, 0x09121B24, still fits in
                // 32 bits.
                record.clippingScratch[point][axis] = 0x01020304 * (point * 3 + axis + 1);
            }
        }
        record.projectionHandOff = kHandOffContinue;
        record.cornersBehind = 2;
        return RunToEnd([] {
            // The first working value lands in dump bytes 38 to 41, low byte first, and the second
            // in bytes 42 and 43.
            DivideFault(FaultSite::Projection, WorkingValues{0xA1B2C3D4u, 0x0308});
        });
    }
};

TEST_F(DivideErrorTest, WithoutAnErrorFileItBeepsAndEndsAndCreatesNothing) {
    const platform::RunResult result = Fault();
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.output, "\aDivide by 0 error.");
    // With no error file present the handler writes none; it only beeps, prints the message and
    // exits with 255.
    EXPECT_FALSE(std::filesystem::exists("error.err"));
}

TEST_F(DivideErrorTest, TheDumpReplacesTheFirst46BytesOfAnExistingFile) {
    std::string before(100, '\0');
    // Each filler byte differs (200 down to 101), so any byte the dump wrote past byte 45 would
    // show.
    for (int i = 0; i < 100; ++i) before[static_cast<size_t>(i)] = static_cast<char>(200 - i);
    WriteBytes("error.err", before);
    EXPECT_EQ(Fault().exitCode, 255);
    const std::string after = ReadBytes("error.err");
    ASSERT_EQ(after.size(), 100u);
    EXPECT_EQ(after.substr(46), before.substr(46));
    auto byte = [&](size_t i) { return static_cast<uint8_t>(after[i]); };
    // Bytes 0 and 1 hold the fault site, low byte first.
    EXPECT_EQ(byte(0) | (byte(1) << 8), static_cast<int>(FaultSite::Projection));
    // The scratch area: nine 32-bit little-endian coordinates.
    for (int i = 0; i < 9; ++i) {
        const uint32_t expected = 0x01020304u * static_cast<uint32_t>(i + 1);
        const size_t at = 2 + static_cast<size_t>(i) * 4;
        EXPECT_EQ(byte(at) | (byte(at + 1) << 8) | (byte(at + 2) << 16) |
                      (static_cast<uint32_t>(byte(at + 3)) << 24),
                  expected)
            << i;
    }
    EXPECT_EQ(byte(38), 0xD4);
    EXPECT_EQ(byte(41), 0xA1);
    EXPECT_EQ(byte(42), 0x08);  // projection shift
    EXPECT_EQ(byte(43), 0x03);  // corners still to project
    EXPECT_EQ(byte(44), kHandOffContinue);
    EXPECT_EQ(byte(45), 2);
}

TEST_F(DivideErrorTest, AZeroScaleFaultsThroughTheHandler) {
    StartEngine("");
    const platform::RunResult result =
        RunToEnd([] { ConvertGridCoordinate(40, 0, FaultSite::NeutronScaleOfSelection); });
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.output, "\aDivide by 0 error.");
}

}  // namespace
}  // namespace nuclide3d
