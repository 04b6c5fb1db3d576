// A line of text built in a fixed buffer: appends stop at its end, never inside a UTF-8
// character, and numbers are written in decimal with integers alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nuclide3d {

// Between the parts of a line beside the picture: "56Fe (Z 26, N 30) — stable, ...".
constexpr char kPartSeparator[] = " \u2014 ";

class TextLine {
   public:
    TextLine(char* buffer, size_t capacity) : bytes_(buffer), capacity_(capacity) {
        bytes_[0] = '\0';
    }

    void Append(const char* text) { Append(text, std::strlen(text)); }

    void Append(const char* text, size_t count) {
        size_t taken = 0;
        while (taken < count && length_ + taken + 1 < capacity_) {
            bytes_[length_ + taken] = text[taken];
            ++taken;
        }
        if (taken < count) taken = WholeCharacters(text, taken);
        length_ += taken;
        bytes_[length_] = '\0';
    }

    void AppendNumber(int32_t value) {
        char digits[12];
        size_t count = 0;
        // The magnitude as unsigned, so that the most negative value needs no negation.
        uint32_t rest =
            value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        do {
            digits[sizeof digits - 1 - count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (value < 0) digits[sizeof digits - 1 - count++] = '-';
        Append(digits + sizeof digits - count, count);
    }

    // Takes the line back to its first `length` bytes (a length it had before).
    void CutTo(size_t length) {
        if (length >= length_) return;
        length_ = length;
        bytes_[length_] = '\0';
    }

    const char* text() const { return bytes_; }
    size_t length() const { return length_; }

   private:
    // How many of the first `taken` bytes of `text` end on a character boundary.
    static size_t WholeCharacters(const char* text, size_t taken) {
        size_t end = taken;
        while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) --end;
        return end;
    }

    char* bytes_;
    size_t capacity_;
    size_t length_ = 0;
};

}  // namespace nuclide3d
