// The machine services the program calls: console, memory, files, video, palette, keyboard and
// interrupts. This is the only door between the engine and the operating system; the window and
// headless backends sit behind it and are never seen by the engine.
#pragma once

#include <cstdint>

namespace platform {

// ---- Process ------------------------------------------------------------------------------------

// The program's arguments (without the program name), standing for the command tail.
struct CommandLine {
    int count;
    const char* const* arguments;
};
CommandLine CommandArguments();

// Ends the process with an 8-bit exit code. Never returns.
[[noreturn]] void Terminate(uint8_t exitCode);

// ---- Console ------------------------------------------------------------------------------------

// Prints a code page 437 text that ends in '$' (the '$' is not printed). The console shows it as
// UTF-8.
void PrintString(const char* dollarTerminated);

// Writes one character to standard output (the program only ever writes the bell, 07h).
void WriteCharacter(uint8_t character);

// ---- Memory -------------------------------------------------------------------------------------
// A model of conventional memory: sizes in 16-byte paragraphs, blocks named by their segment.

constexpr uint32_t kParagraphBytes = 16;

struct MemoryRequest {
    bool ok;
    uint16_t segment;      // the block, when ok
    uint16_t largestFree;  // the largest free block, when not ok
};

// The program starts out owning all free memory; this shrinks its own block.
bool ResizeProgramBlock(uint16_t paragraphs);
// A request that cannot be met fails and reports the largest free block (FFFFh always fails).
MemoryRequest AllocateMemory(uint16_t paragraphs);
bool FreeMemory(uint16_t segment);
uint8_t* SegmentAddress(uint16_t segment);

// ---- Processor ----------------------------------------------------------------------------------

// The FLAGS register as the processor-class test sees it (bits 12 to 15 matter).
uint16_t ReadFlags();
void WriteFlags(uint16_t flags);

// ---- Interrupts ---------------------------------------------------------------------------------

enum class Interrupt : uint8_t { DivideError = 0x00, Keyboard = 0x09, UserTimerTick = 0x1C };
using InterruptHandler = void (*)();

InterruptHandler GetVector(Interrupt interrupt);
void SetVector(Interrupt interrupt, InterruptHandler handler);

// Inside the keyboard handler: the byte waiting at the keyboard data port, and the end-of-interrupt
// acknowledgement to the interrupt controller.
uint8_t ReadKeyboardData();
void EndOfInterrupt();

// Inside the divide-error handler: where the failing division is.
uint16_t FaultLocation();

// A division by zero or an overflowing quotient at `location`: runs the divide-error vector, which
// ends the program. Never returns.
[[noreturn]] void RaiseDivideError(uint16_t location);

// Delivers the key events that have arrived (each byte to the keyboard vector) and the timer tick.
// Returns nullptr, or a '$'-terminated message when no input can ever arrive again and the program
// must end.
const char* PollInput();

// ---- Files --------------------------------------------------------------------------------------
// Nothing here ever blocks on a file: only regular files are opened, and a FIFO, device, socket or
// directory under a name is refused at once, as if the name did not exist.

using FileHandle = int;

// Opens an existing regular file for reading (through a symbolic link, if the name is one).
bool OpenForReading(const char* name, FileHandle* handle);
// Opens an existing regular file for reading and writing in place, at its start and without
// truncating it. A symbolic link at the name is refused: a write in place never goes through one.
bool OpenExistingForUpdate(const char* name, FileHandle* handle);

// Return the number of bytes moved (0 at the end of the file), or -1 on failure.
int32_t ReadFile(FileHandle handle, void* buffer, uint16_t count);
int32_t WriteFile(FileHandle handle, const void* buffer, uint16_t count);
bool CloseFile(FileHandle handle);

// A new version of the file `name`, written beside it and put in its place whole, or not at all.
// CreateReplacement opens a new, empty file in the same directory that nothing planted can divert:
// an unnamed file where the file system makes them, else one under a unique temporary name
// ("name.XXXXXXXXXXXX.new", twelve hex digits) created so that it cannot already exist and is
// never a link. First it removes the temporaries that killed runs left for the same name, each
// only when it proves the file is one: `largestBytes` is the most the program ever writes under
// `name`, so a larger file is not one of its temporaries.
// CommitReplacement gives the file the permission bits of the regular file it replaces, flushes it
// to the disk, renames it over `name` (whatever `name` was: a file, a link, a FIFO) and flushes the
// directory. It is true once the rename has happened: a directory that cannot be flushed then only
// makes the change less sure to survive a power cut, and a note on standard error says so. If a
// step up to the rename fails, the temporary is removed, `name` is left as it was and the result
// is false. AbandonReplacement removes the temporary.
bool CreateReplacement(const char* name, uint32_t largestBytes, FileHandle* handle);
// The same for a file of no fixed largest size: its leftover temporaries are proven abandoned
// without a size.
inline bool CreateReplacement(const char* name, FileHandle* handle) {
    return CreateReplacement(name, UINT32_MAX, handle);
}
bool CommitReplacement(FileHandle handle);
void AbandonReplacement(FileHandle handle);

// Replacements that must agree (two files written for one event), made between Begin and End: one
// run at a time holds the group of a directory, so files written in groups there all come from the
// run that wrote last. Begin waits while another run holds the directory's group, a few seconds at
// most, and is false if it is held still; a directory that cannot be locked (one this process may
// not read, or on a file system without locks) is written without the lock. The end of the run
// ends its group too.
bool BeginReplacementGroup(const char* name);
void EndReplacementGroup();

// ---- Beside the picture ------------------------------------------------------------------------
// One line of UTF-8 text about what the picture shows, kept apart from the screen memory: the
// window shows it in its title after the program's name, and in fullscreen in the border outside
// the 4:3 picture; a run's dump keeps the last one in readout.txt. A longer line is cut, and a
// control character never gets through.

constexpr int kStatusLineBytes = 512;
void ShowStatusLine(const char* utf8);

// The nuclide a calling program asked the viewer to start at (NUCLIDE3D_GOTO), or nullptr.
const char* RequestedNuclide();
// A note for the user on standard error, apart from the program's console: "nuclide3d: " and the
// text, printable ASCII only, on a line of its own.
void NoteOnStandardError(const char* text);

// ---- Video --------------------------------------------------------------------------------------

constexpr uint8_t kGraphicsMode = 0x13;  // 320 x 200, 256 colours
constexpr uint8_t kTextMode = 0x03;      // 80 x 25 colour text
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kScreenBytes = kScreenWidth * kScreenHeight;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextScreenBytes = kTextColumns * kTextRows * 2;
constexpr int kPaletteEntries = 256;
constexpr int kPaletteBytes = kPaletteEntries * 3;  // red, green, blue of each entry

// Sets a video mode; each mode set clears its screen, and the graphics mode loads the default
// palette.
void SetVideoMode(uint8_t mode);
// The graphics frame (row after row, one palette index per pixel) and the text screen (a
// character and an attribute per cell).
uint8_t* GraphicsScreen();
uint8_t* TextScreen();

// The palette DAC: after an index is set, the data port moves red, green, blue of one entry after
// another, six bits each.
void DacSetWriteIndex(uint8_t index);
void DacSetReadIndex(uint8_t index);
void DacWriteData(uint8_t value);
uint8_t DacReadData();

// The CRT controller's registers (0Ah and 0Bh: cursor start and end line).
void CrtWriteRegister(uint8_t index, uint8_t value);

// Returns at the start of a vertical retrace.
void WaitVerticalRetrace();

}  // namespace platform
