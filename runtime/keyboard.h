// Key states kept by the keyboard handler: for each scan code, whether a press waits to be acted
// on and whether the key is down now.
#pragma once

#include <cstdint>

namespace nuclide3d {

constexpr int kKeyCount = 0x70;  // scan codes 00h to 6Fh
constexpr uint8_t PressPending = 0x01;
constexpr uint8_t KeyHeld = 0x02;

// Set-1 make codes of the keys the program reads.
namespace ScanCode {
constexpr uint8_t Esc = 0x01;
constexpr uint8_t Backspace = 0x0E;
constexpr uint8_t Q = 0x10;
constexpr uint8_t Enter = 0x1C;
constexpr uint8_t Ctrl = 0x1D;
constexpr uint8_t A = 0x1E;
constexpr uint8_t S = 0x1F;
constexpr uint8_t H = 0x23;
constexpr uint8_t V = 0x2F;
constexpr uint8_t B = 0x30;
constexpr uint8_t KeypadStar = 0x37;
constexpr uint8_t Space = 0x39;
constexpr uint8_t F1 = 0x3B;
constexpr uint8_t F2 = 0x3C;
constexpr uint8_t F4 = 0x3E;
constexpr uint8_t Home = 0x47;
constexpr uint8_t Up = 0x48;
constexpr uint8_t PageUp = 0x49;
constexpr uint8_t KeypadMinus = 0x4A;
constexpr uint8_t Left = 0x4B;
constexpr uint8_t Right = 0x4D;
constexpr uint8_t KeypadPlus = 0x4E;
constexpr uint8_t End = 0x4F;
constexpr uint8_t Down = 0x50;
constexpr uint8_t PageDown = 0x51;
constexpr uint8_t Del = 0x53;
}  // namespace ScanCode

// The key state table holds one byte per key (program.keyStateTable). The keyboard handler runs
// only when a poll delivers key bytes (PollKeyboard), on the program's one thread: no other
// thread reads or writes the table, so it is plain bytes. A consumer's read-modify-write of an
// entry never has a poll inside it, so it is indivisible with respect to the handler and a press
// or release arriving meanwhile is never lost.

bool IsPressPending(uint8_t scanCode);
bool IsKeyHeld(uint8_t scanCode);

// Takes a press so that the command acts once per physical press.
void ConsumeOnce(uint8_t scanCode);
// Takes a press so that the command acts again on every pass while the key is held.
void ConsumeRepeating(uint8_t scanCode);
// Forgets the key entirely: no press waiting, not held.
void ClearKeyState(uint8_t scanCode);

// The keyboard interrupt handler: one scan-code byte per call, read from the data port.
void KeyboardHandler();
// Applies one scan-code byte to the table (the handler's work, without the ports).
void ApplyScanByte(uint8_t byte);

// Runs one poll of the input: the key bytes that arrived reach the keyboard handler now. Ends the
// program when no input can ever come again.
void PollKeyboard();

}  // namespace nuclide3d
