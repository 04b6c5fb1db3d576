// Key states kept by the keyboard handler: for each scan code, whether a press waits to be acted
// on and whether the key is down now.
#pragma once

#include <cstdint>

#include "platform/scan_codes.h"

namespace nuclide3d {

constexpr int kKeyCount = 0x70;  // scan codes 00h to 6Fh
constexpr uint8_t PressPending = 0x01;
constexpr uint8_t KeyHeld = 0x02;

// Set-1 make codes of the keys the program reads, from the platform's one scan-code table.
namespace ScanCode {
constexpr uint8_t Esc = platform::KeyCode("Esc");
constexpr uint8_t Backspace = platform::KeyCode("Backspace");
constexpr uint8_t Q = platform::KeyCode("Q");
constexpr uint8_t Enter = platform::KeyCode("Enter");
constexpr uint8_t Ctrl = platform::KeyCode("Ctrl");
constexpr uint8_t A = platform::KeyCode("A");
constexpr uint8_t S = platform::KeyCode("S");
constexpr uint8_t H = platform::KeyCode("H");
constexpr uint8_t V = platform::KeyCode("V");
constexpr uint8_t B = platform::KeyCode("B");
constexpr uint8_t KeypadStar = platform::KeyCode("KpStar");
constexpr uint8_t Space = platform::KeyCode("Space");
constexpr uint8_t F1 = platform::KeyCode("F1");
constexpr uint8_t F2 = platform::KeyCode("F2");
constexpr uint8_t F4 = platform::KeyCode("F4");
constexpr uint8_t Home = platform::KeyCode("Home");
constexpr uint8_t Up = platform::KeyCode("Up");
constexpr uint8_t PageUp = platform::KeyCode("PgUp");
constexpr uint8_t KeypadMinus = platform::KeyCode("KpMinus");
constexpr uint8_t Left = platform::KeyCode("Left");
constexpr uint8_t Right = platform::KeyCode("Right");
constexpr uint8_t KeypadPlus = platform::KeyCode("KpPlus");
constexpr uint8_t End = platform::KeyCode("End");
constexpr uint8_t Down = platform::KeyCode("Down");
constexpr uint8_t PageDown = platform::KeyCode("PgDn");
constexpr uint8_t Del = platform::KeyCode("Del");
constexpr uint8_t Shift = platform::KeyCode("Shift");
constexpr uint8_t RightShift = platform::KeyCode("RightShift");
}  // namespace ScanCode

// The make codes in the order they arrived since the last pass took them, each marked when a
// Shift key was down: what the search line types. The key states above cannot tell the order of
// two keys pressed within one pass, nor a press from the keyboard's repeat of it; this can.
constexpr int kTypedKeyCapacity = 32;  // more keys in one pass are dropped
constexpr uint8_t TypedWithShift = 0x80;
struct TypedKeys {
    uint8_t count;
    uint8_t keys[kTypedKeyCapacity];
};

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
// Takes every waiting press, so that none acts as a command later.
void ConsumeAllPresses();
bool AnyPressPending();
// Forgets the typed keys taken so far.
void ForgetTypedKeys();

// The keyboard interrupt handler: one scan-code byte per call, read from the data port.
void KeyboardHandler();
// Applies one scan-code byte to the table (the handler's work, without the ports).
void ApplyScanByte(uint8_t byte);

// Runs one poll of the input: the key bytes that arrived reach the keyboard handler now. Ends the
// program when no input can ever come again.
void PollKeyboard();

}  // namespace nuclide3d
