// The program's messages, in code page 437 and ending in '$' for the print service.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nuclide3d::messages {

constexpr char kTooManyArguments[] = "Too many arguments.$";
constexpr char kNeeds386[] = "This program requires a 386 or better processor.\r\n$";
constexpr char kNotEnoughMemory[] = "Not enough memory.$";
constexpr char kCantOpenFile[] = "Can't open file.$";
constexpr char kShotNuclide[] = "You shot a nuclide !\r\n3D engine programmed by Orvandel.\r\n$";
constexpr char kCredits[] = "3D engine programmed by Orvandel.\r\n$";
constexpr char kDivideByZero[] = "Divide by 0 error.$";
constexpr char kGuardBroken[] = "Eh oui! il y a un probl\x8Ame!$";

// A message with one number in it, built at compile time from the constant it names, so that
// the text and the rule can never disagree.
template <size_t N>
struct NumberedMessage {
    char text[N];
};

constexpr size_t DecimalDigits(uint32_t value) {
    size_t digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// `before`, the decimal digits of Value, `after`, then the '$' of the print service.
template <uint32_t Value, size_t BeforeSize, size_t AfterSize>
constexpr NumberedMessage<BeforeSize + DecimalDigits(Value) + AfterSize> MessageWithNumber(
    const char (&before)[BeforeSize], const char (&after)[AfterSize]) {
    NumberedMessage<BeforeSize + DecimalDigits(Value) + AfterSize> message{};
    size_t at = 0;
    for (size_t i = 0; i + 1 < BeforeSize; ++i) message.text[at++] = before[i];
    const size_t digits = DecimalDigits(Value);
    uint32_t rest = Value;
    for (size_t i = digits; i > 0; --i) {
        message.text[at + i - 1] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    at += digits;
    for (size_t i = 0; i + 1 < AfterSize; ++i) message.text[at++] = after[i];
    message.text[at++] = '$';
    message.text[at] = '\0';
    return message;
}

}  // namespace nuclide3d::messages
