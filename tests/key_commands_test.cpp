// HandleKeys: each command of the table, the step sizes, turning, and which commands ask for a
// redraw.
#include "interaction/key_commands.h"

#include <gtest/gtest.h>

#include "interaction/help_viewer.h"
#include "platform/machine/machine.h"
#include "runtime/keyboard.h"
#include "runtime/program_state.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using testing::WriteBytes;

// Release ORs this bit into a scan code to form the byte the key sends when let go, as 0x10 and
// 0x90 in the keyboard tests.
constexpr uint8_t kRelease = 0x80;

// Tests that loop over cases call StartFresh again for each case, so every case begins from the
// same program and header state rather than from what the previous case left.
class KeyCommandsTest : public testing::EngineTest {
   protected:
    void SetUp() override { StartFresh(); }

    // Start values for each case: a freshly started program (no key down, the initial view)
    // whose chart header has known scales and default view. A help screen that opens is closed
    // by the Esc of the key script.
    void StartFresh() {
        StartEngine("Esc\n");
        ChartHeader& header = program.chartHeader;
        header.neutronScale = 10;
        header.protonScale = 10;
        // The Enter case reads these: x becomes minus defaultX and z minus defaultZ, y plus
        // defaultY, each times 65536 (100 gives -6553600), while pitch and yaw are copied as they
        // are.
        header.defaultX = 100;
        header.defaultZ = 50;
        header.defaultY = 200;
        header.defaultPitch = 30;
        header.defaultYaw = 40;
        // Cleared last, so a 1 seen after HandleKeys can only come from the keys a test feeds.
        program.viewState.redrawNeeded = 0;
    }

    static void Press(uint8_t code) { ApplyScanByte(code); }
    static void Release(uint8_t code) { ApplyScanByte(static_cast<uint8_t>(code | kRelease)); }
    // Press then release before any HandleKeys pass, so the press is pending but the key is no
    // longer down and acts exactly once.
    static void Tap(uint8_t code) {
        Press(code);
        Release(code);
    }
};

TEST_F(KeyCommandsTest, EachCommandOnceFromAKnownState) {
    struct Case {
        const char* what;
        uint8_t key;
        bool ctrl;
        ViewState expected;  // only the fields below are compared
    };
    // The fields every case starts from: speed shift 12, labels and side faces on, the rest zero;
    // each expectation differs from it only where its lambda changes it.
    ViewState start{};
    start.speedShift = 12;
    start.labelsOn = 1;
    start.sideFacesOn = 1;
    // Builds an expectation as a copy of start with one change applied, so every other compared
    // field must stay at its start value.
    auto with = [&](auto change) {
        ViewState v = start;
        change(v);
        return v;
    };
    // The steps follow the speed shift of 12: Q, A, Up and Down move 1 << 12 = 4096, five times
    // that (20480) with Ctrl; Home and End move 0x400000 (64 units of 65536) and nine times that
    // with Ctrl; V and B move one unit whether or not Ctrl is down; PgUp with Ctrl lowers the
    // pitch by three, which wraps to 0xFFFD.
    const Case cases[] = {
        {"Q climbs", ScanCode::Q, false, with([](ViewState& v) { v.y = 4096; })},
        {"Q with Ctrl", ScanCode::Q, true, with([](ViewState& v) { v.y = 20480; })},
        {"A sinks", ScanCode::A, false, with([](ViewState& v) { v.y = -4096; })},
        {"PgDn tilts", ScanCode::PageDown, false, with([](ViewState& v) { v.pitch = 1; })},
        {"PgUp with Ctrl", ScanCode::PageUp, true, with([](ViewState& v) { v.pitch = 0xFFFD; })},
        {"Home dashes 64 units", ScanCode::Home, false,
         with([](ViewState& v) { v.z = -0x400000; })},
        {"Home with Ctrl 576 units", ScanCode::Home, true,
         with([](ViewState& v) { v.z = -0x2400000; })},
        {"End", ScanCode::End, false, with([](ViewState& v) { v.z = 0x400000; })},
        {"V one unit", ScanCode::V, false, with([](ViewState& v) { v.x = 0x10000; })},
        {"B one unit even with Ctrl", ScanCode::B, true,
         with([](ViewState& v) { v.x = -0x10000; })},
        {"Up cruises forward", ScanCode::Up, false,
         with([](ViewState& v) { v.cruiseSpeed = -4096; })},
        {"Down", ScanCode::Down, true, with([](ViewState& v) { v.cruiseSpeed = 20480; })},
        {"keypad +", ScanCode::KeypadPlus, false, with([](ViewState& v) { v.speedShift = 13; })},
        {"keypad -", ScanCode::KeypadMinus, false, with([](ViewState& v) { v.speedShift = 11; })},
        {"keypad *", ScanCode::KeypadStar, false, with([](ViewState& v) { v.sideFacesOn = 0; })},
        {"Del", ScanCode::Del, false, with([](ViewState& v) { v.labelsOn = 0; })},
        {"Enter", ScanCode::Enter, false, with([](ViewState& v) {
             // Enter puts the view back to the header's default, with x and z negated and y kept,
             // all in units of 65536.
             v.x = -100 * 65536;
             v.z = -50 * 65536;
             v.y = 200 * 65536;
             v.pitch = 30;
             v.yaw = 40;
         })},
    };
    for (const Case& c : cases) {
        StartFresh();
        // Ctrl is pressed before the key and held through the pass, so the key acts with its Ctrl
        // step.
        if (c.ctrl) Press(ScanCode::Ctrl);
        Tap(c.key);
        HandleKeys();
        const ViewState& v = program.viewState;
        EXPECT_EQ(v.x, c.expected.x) << c.what;
        EXPECT_EQ(v.y, c.expected.y) << c.what;
        EXPECT_EQ(v.z, c.expected.z) << c.what;
        EXPECT_EQ(v.yaw, c.expected.yaw) << c.what;
        EXPECT_EQ(v.pitch, c.expected.pitch) << c.what;
        EXPECT_EQ(v.cruiseSpeed, c.expected.cruiseSpeed) << c.what;
        EXPECT_EQ(v.speedShift, c.expected.speedShift) << c.what;
        EXPECT_EQ(v.labelsOn, c.expected.labelsOn) << c.what;
        EXPECT_EQ(v.sideFacesOn, c.expected.sideFacesOn) << c.what;
        // Every command of this table asks for a redraw, the toggles and the speed shift included.
        EXPECT_EQ(v.redrawNeeded, 1) << c.what;
        // The pass took the tapped key's press, and since the key was released nothing is left to
        // act again.
        EXPECT_FALSE(IsPressPending(c.key)) << c.what;
    }
}

TEST_F(KeyCommandsTest, HeldRepeatingKeyActsOnEveryPass) {
    for (bool ctrl : {false, true}) {
        StartFresh();
        if (ctrl) Press(ScanCode::Ctrl);
        Press(ScanCode::Q);
        // While Q is held its entry keeps a press pending, so each of the three passes climbs one
        // step: 3 x 4096 = 12288, or 3 x 20480 = 61440 with Ctrl.
        for (int pass = 0; pass < 3; ++pass) HandleKeys();
        EXPECT_EQ(program.viewState.y, ctrl ? 61440 : 12288);
        Release(ScanCode::Q);
        HandleKeys();  // the last press still pending acts once more
        // Nothing is pending any more, so this pass adds nothing and the total stays at four
        // steps.
        HandleKeys();
        EXPECT_EQ(program.viewState.y, ctrl ? 4 * 20480 : 4 * 4096);
    }
}

TEST_F(KeyCommandsTest, SpeedShiftStopsAtItsLimitsAndStepsOncePerPress) {
    // 21 is the upper limit: keypad + leaves it there.
    program.viewState.speedShift = 21;
    Tap(ScanCode::KeypadPlus);
    HandleKeys();
    EXPECT_EQ(program.viewState.speedShift, 21);
    EXPECT_EQ(program.viewState.redrawNeeded, 1);  // asks for a redraw even at the limit
    // 0 is the lower limit for keypad -.
    program.viewState.speedShift = 0;
    Tap(ScanCode::KeypadMinus);
    HandleKeys();
    EXPECT_EQ(program.viewState.speedShift, 0);
    program.viewState.speedShift = 12;
    // The first make code; the repeats sent in the loop arrive while that press is taken and the
    // key is held, so the shift steps only once, from 12 to 13.
    Press(ScanCode::KeypadPlus);
    for (int pass = 0; pass < 4; ++pass) {
        Press(ScanCode::KeypadPlus);  // the keyboard's repeats
        HandleKeys();
    }
    EXPECT_EQ(program.viewState.speedShift, 13);
    // With the largest shift the climb step is 32 units.
    program.viewState.speedShift = 21;
    program.viewState.y = 0;
    Tap(ScanCode::Q);
    HandleKeys();
    EXPECT_EQ(program.viewState.y, 0x200000);
}

TEST_F(KeyCommandsTest, TogglesActOncePerPhysicalPressWhileHeld) {
    // Both toggles are held with repeats over five passes, yet each flips only once, from 1 to 0.
    Press(ScanCode::Del);
    Press(ScanCode::KeypadStar);
    for (int pass = 0; pass < 5; ++pass) {
        Press(ScanCode::Del);
        Press(ScanCode::KeypadStar);
        HandleKeys();
    }
    EXPECT_EQ(program.viewState.labelsOn, 0);
    EXPECT_EQ(program.viewState.sideFacesOn, 0);
    // Letting Del go clears its entry, so the next make code counts as a new physical press and
    // turns the labels back on.
    Release(ScanCode::Del);
    Tap(ScanCode::Del);
    HandleKeys();
    EXPECT_EQ(program.viewState.labelsOn, 1);
}

TEST_F(KeyCommandsTest, TurningTurnsTheOffsetWithTheYaw) {
    program.viewState.x = 100 * 65536;
    program.viewState.z = 0;
    // A step to the right raises the yaw by one and turns the x, z offset by that angle.
    Tap(ScanCode::Right);
    HandleKeys();
    EXPECT_EQ(program.viewState.yaw, 1);
    // sin 1 = 101, cos 1 = 16384: x keeps 100.0, z = 100.0 x 101 / 16384.
    EXPECT_EQ(program.viewState.x, 100 * 65536);
    // The product 6553600 x 101 = 661913600 still fits in 32 bits, and shifting it right by 14
    // gives exactly 40400.
    EXPECT_EQ(program.viewState.z, (100 * 65536 * 101) >> 14);
    EXPECT_EQ(program.viewState.redrawNeeded, 1);
    Tap(ScanCode::Left);
    HandleKeys();
    EXPECT_EQ(program.viewState.yaw, 0);
    // Products round toward minus infinity, and a one-unit turn does not keep lengths exactly:
    // x = 6553600 - floor(40400 x -101 / 16384) = 6553600 + 250.
    EXPECT_EQ(program.viewState.x, 100 * 65536 + 250);
    EXPECT_EQ(program.viewState.z, 0);
}

TEST_F(KeyCommandsTest, HeldRightTurnsOneStepPerPassAndThreeWithCtrl) {
    Press(ScanCode::Right);
    // Right is held, so each of four passes turns one step; Ctrl then adds three in a single pass,
    // from 4 to 7.
    for (int pass = 0; pass < 4; ++pass) HandleKeys();
    EXPECT_EQ(program.viewState.yaw, 4);
    Press(ScanCode::Ctrl);
    HandleKeys();
    EXPECT_EQ(program.viewState.yaw, 7);
}

TEST_F(KeyCommandsTest, LeftAndRightTogetherTurnNothingAndAreForgotten) {
    program.viewState.x = 5 * 65536;
    Press(ScanCode::Left);
    Press(ScanCode::Right);
    // Opposite turns in one pass cancel: yaw and offset stay, no redraw is asked for, and both
    // entries are cleared to zero.
    HandleKeys();
    EXPECT_EQ(program.viewState.yaw, 0);
    EXPECT_EQ(program.viewState.x, 5 * 65536);
    EXPECT_EQ(program.viewState.redrawNeeded, 0);
    EXPECT_EQ(program.keyStateTable[ScanCode::Left], 0);
    EXPECT_EQ(program.keyStateTable[ScanCode::Right], 0);
    HandleKeys();  // still physically down, but no new make code: nothing
    EXPECT_EQ(program.viewState.yaw, 0);
    // A fresh make code sets a pending press again, so the held Right turns one step.
    Press(ScanCode::Right);  // the keyboard's next make code
    HandleKeys();
    EXPECT_EQ(program.viewState.yaw, 1);
}

TEST_F(KeyCommandsTest, BackspaceTwiceRestoresThePositionExactly) {
    program.viewState.x = 0x12345;
    program.viewState.z = static_cast<int32_t>(0x80000000u);  // negation wraps exactly
    program.viewState.yaw = 7;
    for (int i = 0; i < 2; ++i) {
        Tap(ScanCode::Backspace);
        HandleKeys();
    }
    EXPECT_EQ(program.viewState.x, 0x12345);
    EXPECT_EQ(program.viewState.z, static_cast<int32_t>(0x80000000u));
    // The offset comes back exactly, while the yaw is not brought back: two presses add 1024 in
    // all.
    EXPECT_EQ(program.viewState.yaw, 7 + 1024);
}

TEST_F(KeyCommandsTest, CommandsActInTableOrderWithinOnePass) {
    // Enter resets the cruise speed, then Up later in the table sets it again.
    program.viewState.cruiseSpeed = 12345;
    Tap(ScanCode::Enter);
    Tap(ScanCode::Up);
    HandleKeys();
    EXPECT_EQ(program.viewState.cruiseSpeed, -4096);
    // Enter then V: the default view, then stepped.
    Tap(ScanCode::V);
    Tap(ScanCode::Enter);
    HandleKeys();
    EXPECT_EQ(program.viewState.x, -100 * 65536 + 65536);
}

TEST_F(KeyCommandsTest, SAndTheHandOversNeverAskForARedraw) {
    program.viewState.cruiseSpeed = -4096;
    Tap(ScanCode::S);
    HandleKeys();
    EXPECT_EQ(program.viewState.cruiseSpeed, 0);
    Tap(ScanCode::F1);     // no help file here: nothing happens
    Tap(ScanCode::Space);  // nothing selected: a beep
    HandleKeys();
    EXPECT_EQ(program.viewState.redrawNeeded, 0);
    // Both presses are taken even though neither changed the view.
    EXPECT_FALSE(IsPressPending(ScanCode::F1));
    EXPECT_FALSE(IsPressPending(ScanCode::Space));
    // Ctrl alone sets the fast flag, and that does not ask for a redraw either.
    Press(ScanCode::Ctrl);
    HandleKeys();
    EXPECT_EQ(program.viewState.fast, 1);
    EXPECT_EQ(program.viewState.redrawNeeded, 0);
}

TEST_F(KeyCommandsTest, HelpKeysChooseTheFileAndAreAllTaken) {
    WriteBytes(kEnglishHelpFile, "English\r\n");
    WriteBytes(kFrenchHelpFile,
               "Fran\x87"
               "ais\r\n");
    struct Case {
        std::vector<uint8_t> keys;
        char firstCharacter;
    };
    // Whenever F2 is among the keys the French file is shown, whether F1 or H is pressed too; H or
    // F1 alone show the English one.
    const Case cases[] = {{{ScanCode::F2, ScanCode::F1}, 'F'},
                          {{ScanCode::H}, 'E'},
                          {{ScanCode::F1}, 'E'},
                          {{ScanCode::H, ScanCode::F2}, 'F'}};
    for (const Case& c : cases) {
        StartFresh();
        for (uint8_t key : c.keys) Tap(key);
        HandleKeys();
        // The first text cell of the machine's screen holds the first character of the help file
        // shown.
        EXPECT_EQ(static_cast<char>(platform::detail::machine.text[0]), c.firstCharacter);
        // All three help keys are cleared, including those the chosen file did not need.
        for (uint8_t key : {ScanCode::F1, ScanCode::F2, ScanCode::H})
            EXPECT_FALSE(IsPressPending(key));
        EXPECT_FALSE(IsPressPending(ScanCode::Esc));  // the help took the key that closed it
    }
}

}  // namespace
}  // namespace nuclide3d
