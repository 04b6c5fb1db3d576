// Starting the machine and running the program on it: from the command line, or from a test that
// wants the exit code, the printed text and the last screen back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace detail {
class KeyScript;
}

enum class ProcessorClass : uint8_t { I8086, I286, I386 };

// Free conventional memory handed to the program at start, in paragraphs (about 576 KB, a machine
// with its drivers loaded).
constexpr uint16_t kDefaultMemoryParagraphs = 0x9000;

struct RunOptions {
    std::vector<std::string> arguments;
    bool headless = true;
    std::string keyScript;  // headless: the script's text
    // headless: the script parsed already (the process entry's way, so that the text is parsed
    // once and not kept); when set, the text is not looked at
    std::shared_ptr<const detail::KeyScript> parsedKeyScript;
    uint16_t memoryParagraphs = kDefaultMemoryParagraphs;
    ProcessorClass processor = ProcessorClass::I386;
    std::string dumpDirectory;     // headless: screen, palette and text screen written here at exit
    bool echoOutput = false;       // also pass console output to the real standard output
    std::string requestedNuclide;  // NUCLIDE3D_GOTO: the nuclide a calling program starts at
};

struct RunResult {
    int exitCode = -1;
    std::string output;            // what the program wrote to standard output, as UTF-8
    std::vector<uint8_t> screen;   // the last graphics screen before the program left the mode
    std::vector<uint8_t> palette;  // the palette DAC (768 six-bit values) at that moment
    std::vector<uint8_t> text;     // the text screen at the end
    bool graphicsEntered = false;
    int videoModeSets = 0;
    int framesPresented = 0;  // retrace waits
    std::string statusLine;   // the last line shown beside the picture
    int statusLineChanges = 0;
    std::string notes;  // what the program noted on standard error
};

// Thrown by Terminate; RunProgram catches it.
struct ProcessExit {
    uint8_t code;
};

using ProgramEntry = void (*)();

// Builds a fresh machine from the options and runs the entry on it until it terminates.
RunResult RunProgram(const RunOptions& options, ProgramEntry entry);

// Builds a fresh machine without running anything, for tests that call engine operations
// directly; end it with ShutDownMachine. Terminate still throws ProcessExit.
void StartMachine(const RunOptions& options);
RunResult ShutDownMachine(int exitCode);

// The process entry: options from the arguments and the environment (NUCLIDE3D_VIDEO,
// NUCLIDE3D_KEYS, NUCLIDE3D_MEMORY, NUCLIDE3D_CPU, NUCLIDE3D_DUMP, NUCLIDE3D_GOTO).
int RunFromCommandLine(int argc, char** argv, ProgramEntry entry);

// What a web page needs of the program besides its entry: the files it keeps between runs, and
// the usual name of a nuclide ("235U") for the page to show.
struct PageProgram {
    ProgramEntry entry;
    const char* savedViewFile;  // kept in the browser's storage from one visit to the next
    const char* selectionFile;  // N and Z of the nuclide chosen, when a run ends with one
    void (*nameNuclide)(int16_t n, int16_t z, char* out, size_t capacity);
};

// The entry of the browser build: runs the program in the page, with the chart and the starting
// nuclide the page's address gives, again after each choice (from the view it was made in), and
// again after Esc or an error once the user asks for it. Never returns.
[[noreturn]] void RunInPage(int argc, char** argv, const PageProgram& program);

}  // namespace platform
