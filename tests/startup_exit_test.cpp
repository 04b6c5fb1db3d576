// Start-up and every way out: the exit table, the command line, memory, the processor test and
// the guard word.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "runtime/exit.h"
#include "runtime/interrupts.h"
#include "runtime/messages.h"
#include "runtime/program_area.h"
#include "runtime/program_state.h"
#include "runtime/working_memory.h"
#include "shell/startup.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using testing::ChartBytes;
using testing::ChartDescription;
using testing::RunHeadless;
using testing::ScratchDirectory;
using testing::WriteBytes;

constexpr char kCredits[] = "3D engine programmed by Orvandel.\r\n";

class StartupTest : public ::testing::Test {
   protected:
    void SetUp() override { WriteBytes("nuc.bin", ChartBytes(ChartDescription{})); }
    ScratchDirectory directory_;
};

TEST_F(StartupTest, EscEndsWithTheCreditsAndCodeZero) {
    const platform::RunResult result = RunHeadless("Esc\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, kCredits);
    EXPECT_TRUE(result.graphicsEntered);
}

TEST_F(StartupTest, CommandLineChoosesTheChartFile) {
    WriteBytes("other chart.bin", ChartBytes(ChartDescription{}));
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string output;
    };
    const Case cases[] = {
        {{}, 0, kCredits},                   // default "nuc.bin"
        {{"", " \t\r ", ""}, 0, kCredits},   // only blank arguments
        {{"  nuc.bin\t"}, 0, kCredits},      // surrounding blanks dropped
        {{"other chart.bin"}, 0, kCredits},  // a quoted name with a space
        {{"missing.bin"}, 255, "Can't open file."},
        {{"nuc.bin", "other chart.bin"}, 255, "Too many arguments."},
        {{"a", " ", "b"}, 255, "Too many arguments."},
        {{"./nuc.bin/"}, 255, "Can't open file."},            // slashes are part of the name
        {{std::string(5000, 'n')}, 255, "Can't open file."},  // longer than any path here
    };
    for (const Case& c : cases) {
        const platform::RunResult result = RunHeadless("Esc\n", c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(result.output, c.output) << ::testing::PrintToString(c.arguments);
    }
}

TEST_F(StartupTest, LongNamesAreHeld) {
    const std::string name = std::string(200, 'c') + ".bin";
    WriteBytes(name, ChartBytes(ChartDescription{}));
    EXPECT_EQ(RunHeadless("Esc\n", {name}).exitCode, 0);
}

TEST_F(StartupTest, TooManyArgumentsLeavesTheDisplayAlone) {
    const platform::RunResult result = RunHeadless("Esc\n", {"a", "b"});
    EXPECT_EQ(result.videoModeSets, 0);
    EXPECT_FALSE(result.graphicsEntered);
}

TEST_F(StartupTest, EarlyExitsSwitchToTextModeWithoutGraphics) {
    const platform::RunResult result = RunHeadless("Esc\n", {"missing.bin"});
    EXPECT_EQ(result.videoModeSets, 1);
    EXPECT_FALSE(result.graphicsEntered);
}

TEST_F(StartupTest, OlderProcessorsAreRefused) {
    for (platform::ProcessorClass processor :
         {platform::ProcessorClass::I8086, platform::ProcessorClass::I286}) {
        platform::RunOptions options;
        options.keyScript = "Esc\n";
        options.processor = processor;
        const platform::RunResult result = platform::RunProgram(options, ProgramEntry);
        EXPECT_EQ(result.exitCode, 255);
        EXPECT_EQ(result.output, "This program requires a 386 or better processor.\r\n");
        EXPECT_FALSE(result.graphicsEntered);
    }
}

TEST_F(StartupTest, FlagsAreRestoredAfterTheProcessorTest) {
    platform::RunOptions options;
    options.keyScript = "Esc\n";
    platform::StartMachine(options);
    platform::WriteFlags(0x0246);
    try {
        ProgramEntry();
    } catch (const platform::ProcessExit&) {
    }
    const uint16_t flagsAfter = platform::ReadFlags();
    platform::ShutDownMachine(0);
    EXPECT_EQ(flagsAfter, 0x0246);
}

// Everything before the sort blocks takes 12548 paragraphs (the program's own 4096, the back
// buffer, the face block, the label block and their control paragraphs); the rest is the largest
// free block L, cut into four sort blocks of L / 4, each with a control paragraph of its own.
constexpr uint16_t kBeforeSortBlocks = 12548;

TEST_F(StartupTest, MemoryRules) {
    struct Case {
        uint16_t largestFree;
        int exitCode;
    };
    const Case cases[] = {
        {4 * 4096 + 3, 0},    // four full blocks
        {50000, 0},           // more than enough: each block capped at 4096 paragraphs
        {4 * 4000 + 3, 0},    // a quarter is 4000, exactly the face budget, and all four fit
        {4 * 4000, 255},      // the fourth block misses its control paragraph
        {4 * 4000 - 4, 255},  // a quarter below the face budget
        {100, 255},
    };
    for (const Case& c : cases) {
        const platform::RunResult result =
            RunHeadless("Esc\n", {}, static_cast<uint16_t>(c.largestFree + kBeforeSortBlocks));
        EXPECT_EQ(result.exitCode, c.exitCode) << c.largestFree;
        EXPECT_EQ(result.output, c.exitCode == 0 ? kCredits : "Not enough memory.")
            << c.largestFree;
    }
    // Too little for the program's own block or the fixed blocks.
    for (uint16_t memory : {uint16_t{4000}, uint16_t{9000}, uint16_t{12500}}) {
        const platform::RunResult result = RunHeadless("Esc\n", {}, memory);
        EXPECT_EQ(result.exitCode, 255) << memory;
        EXPECT_EQ(result.output, "Not enough memory.") << memory;
    }
}

TEST_F(StartupTest, SortBlocksAreAQuarterOfTheLargestFreeBlock) {
    platform::RunOptions options;
    options.memoryParagraphs = 4 * 4050 + 3 + kBeforeSortBlocks;
    ASSERT_TRUE(testing::StartEngine("nuc.bin", options));
    EXPECT_EQ(program.workingMemory.sortBlockSlots, 4050u * 16 / 4);
    EXPECT_EQ(program.workingMemory.allocated, 7);
    testing::StopEngine();
}

TEST_F(StartupTest, AnEndedKeyScriptEndsTheProgramInOrder) {
    const platform::RunResult result = RunHeadless("\n\n");
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.output, "Key script ended.");
}

// A run that arms the guard word and then finds it overwritten.
void RunWithBrokenGuard() {
    ResetProgramState();
    StartProgram("nuc.bin");
    program.spanStorage.guardWord = 0x1234;
    ExitWithMessage(messages::kCredits, 0);
}

TEST_F(StartupTest, ABrokenGuardWordReplacesTheMessageButNotTheCode) {
    platform::RunOptions options;
    const platform::RunResult result = platform::RunProgram(options, RunWithBrokenGuard);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "Eh oui! il y a un probl\xC3\xA8me!");  // the è as UTF-8
}

TEST_F(StartupTest, TheGuardIsNotCheckedBeforeItIsArmed) {
    // "Can't open file." comes before arming: the guard word then holds anything.
    const platform::RunResult result = RunHeadless("Esc\n", {"missing.bin"});
    EXPECT_EQ(result.output, "Can't open file.");
}

TEST_F(StartupTest, VectorsAreGivenBackAtTheExit) {
    platform::StartMachine(platform::RunOptions{});
    const platform::InterruptHandler keyboard = platform::GetVector(platform::Interrupt::Keyboard);
    const platform::InterruptHandler timer =
        platform::GetVector(platform::Interrupt::UserTimerTick);
    const platform::InterruptHandler divide = platform::GetVector(platform::Interrupt::DivideError);
    try {
        ProgramEntry();
    } catch (const platform::ProcessExit&) {
    }
    EXPECT_EQ(platform::GetVector(platform::Interrupt::Keyboard), keyboard);
    EXPECT_EQ(platform::GetVector(platform::Interrupt::UserTimerTick), timer);
    EXPECT_EQ(platform::GetVector(platform::Interrupt::DivideError), divide);
    platform::ShutDownMachine(0);
}

}  // namespace
}  // namespace nuclide3d
