// The platform services over the emulated machine: console, memory, processor flags, interrupt
// vectors, files, video memory and the palette DAC. The backend only shows and feeds the machine.
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/backend.h"
#include "platform/code_page.h"
#include "platform/harness.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/memory_model.h"

namespace platform {
namespace detail {

// The single emulated machine that every service below reads and writes; ResetMachine zeroes and
// refills it at each start.
Machine machine;

namespace {

// All per-run state, held in one function-local static; StartMachine overwrites each part and
// ShutDownMachine drops the backend.
struct Session {
    RunOptions options;
    // C-string pointers into options.arguments, valid only while those strings stay unchanged.
    std::vector<const char*> argumentPointers;
    std::unique_ptr<Backend> backend;
    MemoryModel memory;
    RunResult result;
    bool running = false;
};

Session& CurrentSession() {
    static Session session;
    return session;
}

// The '$' ends the text for PrintString; Terminate throws, so this never returns to the division.
void DefaultDivideError() {
    // What the machine does when no program has taken the vector: report and end.
    PrintString("Divide overflow\r\n$");
    Terminate(255);
}

// Every vector starts out here, so calling any vector always has a function to run.
void IgnoreInterrupt() {}

// Only a graphics-mode machine is copied, so leaving graphics for text keeps the last picture and
// palette in the result rather than a blank one.
void KeepLastGraphicsScreen() {
    Session& session = CurrentSession();
    if (machine.videoMode != kGraphicsMode) return;
    session.result.screen.assign(machine.graphics, machine.graphics + kScreenBytes);
    session.result.palette.assign(machine.dac, machine.dac + kDacBytes);
}

// Zeroing comes first and the settings after it: text mode, FLAGS 0x0002 with bit 1 set as
// WriteFlags keeps it, every vector on IgnoreInterrupt except divide error, and the default
// palette.
void ResetMachine() {
    std::memset(&machine, 0, sizeof machine);
    machine.videoMode = kTextMode;
    machine.flags = 0x0002;
    for (InterruptHandler& vector : machine.vectors) vector = IgnoreInterrupt;
    machine.vectors[static_cast<int>(Interrupt::DivideError)] = DefaultDivideError;
    LoadDefaultPalette(machine.dac);
}

}  // namespace

void DeliverKeyboardByte(uint8_t byte) {
    // The byte is stored before the vector runs, so the handler's ReadKeyboardData sees it.
    machine.keyboardData = byte;
    machine.vectors[static_cast<int>(Interrupt::Keyboard)]();
}

// The tables fill entries 0 to 15, 16 to 31, then 32 to 247 (nine groups of 24 is 216), and black
// from 248 on.
void LoadDefaultPalette(uint8_t* dac) {
    // The standard VGA mode 13h palette: 16 text colours, 16 greys, 9 hue circles of 24, black.
    static const uint8_t kText[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                         {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                         {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                         {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    static const uint8_t kLevels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    // Hue circle as indexes into the five levels of a group: blue, magenta, red, yellow, green,
    // cyan, back toward blue.
    static const uint8_t kCircle[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
    int entry = 0;
    for (const auto& colour : kText) {
        for (int c = 0; c < 3; ++c) dac[entry * 3 + c] = colour[c];
        ++entry;
    }
    for (uint8_t grey : kGreys) {
        for (int c = 0; c < 3; ++c) dac[entry * 3 + c] = grey;
        ++entry;
    }
    // Each hue picks a level per channel by index: in the first group, hue {1, 0, 4} gives 16, 0,
    // 63.
    for (const auto& levels : kLevels) {
        for (const auto& hue : kCircle) {
            for (int c = 0; c < 3; ++c) dac[entry * 3 + c] = levels[hue[c]];
            ++entry;
        }
    }
    // Entries past the nine groups, up to kDacEntries, are zeroed.
    while (entry < kDacEntries) {
        for (int c = 0; c < 3; ++c) dac[entry * 3 + c] = 0;
        ++entry;
    }
}

}  // namespace detail

using detail::CurrentSession;
using detail::machine;

// ---- Process ------------------------------------------------------------------------------------

CommandLine CommandArguments() {
    // Arguments start at argv[1] in RunFromCommandLine, so the count leaves out the program name.
    auto& pointers = CurrentSession().argumentPointers;
    return CommandLine{static_cast<int>(pointers.size()), pointers.data()};
}

namespace {

void WriteDumpFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The last graphics screen and its palette as raw bytes and as a picture, and the text screen.
void WriteDump(const std::string& directory, const RunResult& result) {
    // A run that never entered graphics has an empty screen and palette; the raw files are then
    // written empty and the picture is skipped.
    const std::string screen(result.screen.begin(), result.screen.end());
    const std::string palette(result.palette.begin(), result.palette.end());
    WriteDumpFile(directory + "/screen.bin", screen);
    WriteDumpFile(directory + "/palette.bin", palette);
    WriteDumpFile(directory + "/text.bin", std::string(result.text.begin(), result.text.end()));
    // The picture needs exactly one frame and 768 palette bytes (256 entries of three).
    if (screen.size() != static_cast<size_t>(kScreenBytes) || palette.size() != 768) return;
    // Binary PPM header: width, height and a largest channel value of 255, then three bytes per
    // pixel.
    std::string picture = "P6\n320 200\n255\n";
    for (unsigned char index : screen) {
        for (int c = 0; c < 3; ++c) {
            // Six-bit DAC values scale to eight bits: 63 gives 255, 42 gives 170, 21 gives 85.
            const unsigned six = static_cast<unsigned char>(palette[index * 3u + c]);
            picture.push_back(static_cast<char>(six * 255 / 63));
        }
    }
    WriteDumpFile(directory + "/screen.ppm", picture);
}

}  // namespace

// The graphics screen is kept before the text screen and the dump are taken, so the dump holds the
// final state; the throw unwinds the program to RunProgram, which passes the code to
// ShutDownMachine.
void Terminate(uint8_t exitCode) {
    detail::Session& session = CurrentSession();
    detail::KeepLastGraphicsScreen();
    session.result.text.assign(machine.text, machine.text + kTextScreenBytes);
    if (!session.options.dumpDirectory.empty())
        WriteDump(session.options.dumpDirectory, session.result);
    if (session.backend) session.backend->Terminating(exitCode);
    throw ProcessExit{exitCode};
}

// ---- Console ------------------------------------------------------------------------------------

namespace {
// Every text is kept in the result; standard output gets it only with echoOutput, retried after
// EINTR and given up on any other failed or empty write.
void Emit(const std::string& text) {
    detail::Session& session = CurrentSession();
    session.result.output += text;
    if (session.options.echoOutput) {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(1, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
    }
}
}  // namespace

void PrintString(const char* dollarTerminated) {
    std::string text;
    // Only '$' ends the loop, so the text must contain one; each byte is converted from code page
    // 437 to UTF-8.
    for (const char* p = dollarTerminated; *p != '$'; ++p) {
        AppendCp437AsUtf8(text, static_cast<uint8_t>(*p));
    }
    Emit(text);
}

void WriteCharacter(uint8_t character) {
    std::string text;
    AppendCp437AsUtf8(text, character);
    Emit(text);
}

// ---- Memory -------------------------------------------------------------------------------------

bool ResizeProgramBlock(uint16_t paragraphs) {
    return CurrentSession().memory.ResizeProgramBlock(paragraphs);
}

MemoryRequest AllocateMemory(uint16_t paragraphs) {
    // Allocate fills segment and largestFree whether or not it succeeds.
    MemoryRequest request{};
    request.ok =
        CurrentSession().memory.Allocate(paragraphs, &request.segment, &request.largestFree);
    return request;
}

bool FreeMemory(uint16_t segment) {
    return CurrentSession().memory.Free(segment);
}

uint8_t* SegmentAddress(uint16_t segment) {
    return CurrentSession().memory.Address(segment);
}

// ---- Processor ----------------------------------------------------------------------------------

uint16_t ReadFlags() {
    // The classes differ only in bits 12 to 15: a stored 0x0002 reads 0xF002 on an 8086 and 0x0002
    // on a 286, and on a 386 bit 15 always reads 0 while bits 12 to 14 read as stored.
    constexpr uint16_t kHighNibble = 0xF000;
    switch (CurrentSession().options.processor) {
        case ProcessorClass::I8086:
            return static_cast<uint16_t>(machine.flags | kHighNibble);  // bits 12-15 stuck at 1
        case ProcessorClass::I286:
            return static_cast<uint16_t>(machine.flags & ~kHighNibble);  // real mode: stuck at 0
        case ProcessorClass::I386:
            break;
    }
    return static_cast<uint16_t>(machine.flags & 0x7FFF);  // bit 15 reads 0 on a 386
}

void WriteFlags(uint16_t flags) {
    // Bit 1 is forced on, so writing 0 stores 0x0002.
    machine.flags = static_cast<uint16_t>(flags | 0x0002);
}

// ---- Interrupts ---------------------------------------------------------------------------------

InterruptHandler GetVector(Interrupt interrupt) {
    // Vectors are indexed by interrupt number: 0x00, 0x09 and 0x1C.
    return machine.vectors[static_cast<int>(interrupt)];
}

void SetVector(Interrupt interrupt, InterruptHandler handler) {
    machine.vectors[static_cast<int>(interrupt)] = handler;
}

uint8_t ReadKeyboardData() {
    return machine.keyboardData;
}

// Does nothing; the keyboard handler is called directly by DeliverKeyboardByte.
void EndOfInterrupt() {}

uint16_t FaultLocation() {
    return machine.faultLocation;
}

void RaiseDivideError(uint16_t location) {
    // The location is stored before the vector runs so its handler can read it through
    // FaultLocation.
    machine.faultLocation = location;
    machine.vectors[static_cast<int>(Interrupt::DivideError)]();
    // A divide-error handler that returns would restart the division forever; end instead.
    Terminate(255);
}

const char* PollInput() {
    // The user timer-tick vector runs once per poll, before the backend's Poll supplies the
    // result.
    machine.vectors[static_cast<int>(Interrupt::UserTimerTick)]();
    return CurrentSession().backend->Poll();
}

// ---- Files --------------------------------------------------------------------------------------

bool OpenFile(const char* name, OpenMode mode, FileHandle* handle) {
    // Without O_CREAT a missing file fails; O_CLOEXEC keeps the descriptor out of any child
    // process.
    const int flags = (mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    const int fd = ::open(name, flags);
    if (fd < 0) return false;
    struct stat info {};
    // A failed fstat or a directory closes the descriptor and fails, so no handle is left open.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);  // a directory is not a file the program can read
        return false;
    }
    *handle = fd;
    return true;
}

bool CreateFile(const char* name, FileHandle* handle) {
    // Creates the file or truncates an existing one; 0666 is narrowed by the process umask.
    const int fd = ::open(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    *handle = fd;
    return true;
}

// Loops until count bytes or end of file; after an error a partial count is returned, and -1 only
// when nothing was read: 60 bytes and then an error return 60.
int32_t ReadFile(FileHandle handle, void* buffer, uint16_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(handle, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done > 0 ? static_cast<int32_t>(done) : -1;
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t WriteFile(FileHandle handle, const void* buffer, uint16_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(handle, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, which keeps the loop from spinning.
        if (n <= 0) return done > 0 ? static_cast<int32_t>(done) : -1;
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t SeekFile(FileHandle handle, int32_t offset, SeekOrigin origin) {
    // Only two origins exist, so anything but Start seeks from the end.
    const off_t position =
        ::lseek(handle, offset, origin == SeekOrigin::Start ? SEEK_SET : SEEK_END);
    // A position that does not fit a signed 32-bit result is reported as -1, like a failed seek.
    if (position < 0 || position > 0x7FFFFFFF) return -1;
    return static_cast<int32_t>(position);
}

bool CloseFile(FileHandle handle) {
    return ::close(handle) == 0;
}

bool RenameFile(const char* from, const char* to) {
    return std::rename(from, to) == 0;
}

bool RemoveFile(const char* name) {
    return ::unlink(name) == 0;
}

// ---- Video --------------------------------------------------------------------------------------

void SetVideoMode(uint8_t mode) {
    // KeepLastGraphicsScreen runs while videoMode still names the old mode, so leaving graphics
    // saves its last frame.
    detail::KeepLastGraphicsScreen();
    ++CurrentSession().result.videoModeSets;
    machine.videoMode = mode;
    if (mode == kGraphicsMode) {
        std::memset(machine.graphics, 0, sizeof machine.graphics);
        detail::LoadDefaultPalette(machine.dac);
        CurrentSession().result.graphicsEntered = true;
    } else {
        // A blank text screen: spaces in light grey on black, cursor on.
        for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
            machine.text[cell * 2] = 0x20;
            machine.text[cell * 2 + 1] = 0x07;
        }
        machine.crtRegisters[0x0A] = 0x06;
        machine.crtRegisters[0x0B] = 0x07;
    }
    CurrentSession().backend->VideoModeSet(mode);
}

uint8_t* GraphicsScreen() {
    return machine.graphics;
}

uint8_t* TextScreen() {
    return machine.text;
}

void DacSetWriteIndex(uint8_t index) {
    // Index times three: index 255 starts at byte 765.
    machine.dacWritePosition = static_cast<uint16_t>(index * 3);
}

void DacSetReadIndex(uint8_t index) {
    machine.dacReadPosition = static_cast<uint16_t>(index * 3);
}

void DacWriteData(uint8_t value) {
    // Six bits kept (0xFF stores 0x3F); the position wraps modulo kDacBytes, so a write past the
    // DAC's last byte lands on its first.
    machine.dac[machine.dacWritePosition] = value & 0x3F;
    machine.dacWritePosition =
        static_cast<uint16_t>((machine.dacWritePosition + 1) % detail::kDacBytes);
}

uint8_t DacReadData() {
    const uint8_t value = machine.dac[machine.dacReadPosition];
    machine.dacReadPosition =
        static_cast<uint16_t>((machine.dacReadPosition + 1) % detail::kDacBytes);
    return value;
}

void CrtWriteRegister(uint8_t index, uint8_t value) {
    // Masking to 0x1F means 0x2A writes register 0x0A.
    machine.crtRegisters[index & 0x1F] = value;
}

void WaitVerticalRetrace() {
    // Counted in the result before the backend waits.
    ++CurrentSession().result.framesPresented;
    CurrentSession().backend->WaitVerticalRetrace();
}

// ---- Running ------------------------------------------------------------------------------------

void StartMachine(const RunOptions& options) {
    // The pointers are taken from session.options after the copy, not from the caller's options,
    // so they stay valid once the caller's object is gone. Memory and machine are reset before the
    // backend is made.
    detail::Session& session = CurrentSession();
    session.options = options;
    session.result = RunResult{};
    session.argumentPointers.clear();
    for (const std::string& argument : session.options.arguments) {
        session.argumentPointers.push_back(argument.c_str());
    }
    session.memory.Reset(options.memoryParagraphs);
    detail::ResetMachine();
    if (options.headless) {
        detail::HeadlessSettings settings;
        settings.keyScript = options.keyScript;
        session.backend = detail::MakeHeadlessBackend(settings);
    } else {
        session.backend = detail::MakeWindowBackend();
    }
    session.running = true;
}

RunResult ShutDownMachine(int exitCode) {
    detail::Session& session = CurrentSession();
    // The backend goes first; the result is returned by value with the exit code set.
    session.backend.reset();
    session.running = false;
    session.result.exitCode = exitCode;
    return session.result;
}

RunResult RunProgram(const RunOptions& options, ProgramEntry entry) {
    StartMachine(options);
    // An entry that returns normally ends with code 0; only ProcessExit is caught, so any other
    // exception passes on.
    int code = 0;
    try {
        entry();
    } catch (const ProcessExit& exit) {
        code = exit.code;
    }
    return ShutDownMachine(code);
}

namespace {

// Base 0 accepts decimal, 0x hex and leading-0 octal: "0x1000" gives 4096. Empty text, trailing
// characters, ERANGE and values above limit all fail.
bool ParseNumber(const char* text, unsigned long limit, unsigned long* value) {
    char* end = nullptr;
    errno = 0;
    const unsigned long parsed = std::strtoul(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || parsed > limit) return false;
    *value = parsed;
    return true;
}

// Returns 255 for the caller to use as the exit code.
int RefuseSetting(const char* variable, const char* value) {
    std::fprintf(stderr, "nuclide3d: %s=%s is not a valid setting\n", variable, value);
    return 255;
}

}  // namespace

// Each NUCLIDE3D_ variable left unset keeps its RunOptions default; a rejected one ends the run
// with 255 before the program starts.
int RunFromCommandLine(int argc, char** argv, ProgramEntry entry) {
    RunOptions options;
    for (int i = 1; i < argc; ++i) options.arguments.emplace_back(argv[i]);
    options.echoOutput = true;
    const char* video = std::getenv("NUCLIDE3D_VIDEO");
    // Unset means the window; only "headless" and "window" are accepted.
    options.headless = video != nullptr && std::strcmp(video, "headless") == 0;
    if (video != nullptr && !options.headless && std::strcmp(video, "window") != 0) {
        return RefuseSetting("NUCLIDE3D_VIDEO", video);
    }
    // The key script file is read only in headless mode and ignored otherwise; an unreadable file
    // ends the run with 255.
    if (const char* keys = std::getenv("NUCLIDE3D_KEYS"); keys != nullptr && options.headless) {
        std::ifstream script(keys, std::ios::binary);
        if (!script) {
            std::fprintf(stderr, "nuclide3d: cannot read the key script %s\n", keys);
            return 255;
        }
        std::ostringstream text;
        text << script.rdbuf();
        options.keyScript = text.str();
    }
    if (const char* memory = std::getenv("NUCLIDE3D_MEMORY")) {
        unsigned long paragraphs = 0;
        // Accepts 0 to 0xFFFE paragraphs.
        if (!ParseNumber(memory, 0xFFFE, &paragraphs)) {
            return RefuseSetting("NUCLIDE3D_MEMORY", memory);
        }
        options.memoryParagraphs = static_cast<uint16_t>(paragraphs);
    }
    if (const char* cpu = std::getenv("NUCLIDE3D_CPU")) {
        if (std::strcmp(cpu, "8086") == 0) {
            options.processor = ProcessorClass::I8086;
        } else if (std::strcmp(cpu, "286") == 0) {
            options.processor = ProcessorClass::I286;
        } else if (std::strcmp(cpu, "386") != 0) {
            return RefuseSetting("NUCLIDE3D_CPU", cpu);
        }
    }
    if (const char* dump = std::getenv("NUCLIDE3D_DUMP")) options.dumpDirectory = dump;
    if (options.headless) {
        std::string problem;
        // Checked even when NUCLIDE3D_KEYS is unset, with the script RunOptions starts with.
        if (!detail::CheckKeyScript(options.keyScript, &problem)) {
            std::fprintf(stderr, "nuclide3d: key script: %s\n", problem.c_str());
            return 255;
        }
    }
    return RunProgram(options, entry).exitCode;
}

}  // namespace platform
