// The headless backend: no window, input from a key script, the screen kept in memory and, on
// request, dumped at the end of the run.
#include <cctype>
#include <string>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/machine.h"

namespace platform::detail {
namespace {

// A name a key script may use and the byte delivered when that key is pressed. The release byte is
// the same code with its top bit set.
struct KeyName {
    const char* name;
    uint8_t code;
};

// ScanCodeOfKeyName searches this table in order and ignores case. No entry has code 0, so 0 can
// stand for an unknown name. Every code is below 0x80, so OR-ing in 0x80 for a release never
// produces another key's press.
constexpr KeyName kKeyNames[] = {
    {"Esc", 0x01},     {"1", 0x02},     {"2", 0x03},          {"3", 0x04},
    {"4", 0x05},       {"5", 0x06},     {"6", 0x07},          {"7", 0x08},
    {"8", 0x09},       {"9", 0x0A},     {"0", 0x0B},          {"Backspace", 0x0E},
    {"Tab", 0x0F},     {"Q", 0x10},     {"W", 0x11},          {"E", 0x12},
    {"R", 0x13},       {"T", 0x14},     {"Y", 0x15},          {"U", 0x16},
    {"I", 0x17},       {"O", 0x18},     {"P", 0x19},          {"Enter", 0x1C},
    {"Ctrl", 0x1D},    {"A", 0x1E},     {"S", 0x1F},          {"D", 0x20},
    {"F", 0x21},       {"G", 0x22},     {"H", 0x23},          {"J", 0x24},
    {"K", 0x25},       {"L", 0x26},     {"Shift", 0x2A},      {"Z", 0x2C},
    {"X", 0x2D},       {"C", 0x2E},     {"V", 0x2F},          {"B", 0x30},
    {"N", 0x31},       {"M", 0x32},     {"RightShift", 0x36}, {"KpStar", 0x37},
    {"Alt", 0x38},     {"Space", 0x39}, {"CapsLock", 0x3A},   {"F1", 0x3B},
    {"F2", 0x3C},      {"F3", 0x3D},    {"F4", 0x3E},         {"F5", 0x3F},
    {"F6", 0x40},      {"F7", 0x41},    {"F8", 0x42},         {"F9", 0x43},
    {"F10", 0x44},     {"Home", 0x47},  {"Up", 0x48},         {"PgUp", 0x49},
    {"KpMinus", 0x4A}, {"Left", 0x4B},  {"Kp5", 0x4C},        {"Right", 0x4D},
    {"KpPlus", 0x4E},  {"End", 0x4F},   {"Down", 0x50},       {"PgDn", 0x51},
    {"Ins", 0x52},     {"Del", 0x53},   {"F11", 0x57},        {"F12", 0x58},
};

// Compares whole strings without regard to case. The loop stops at the end of the shorter string,
// and the final test requires both to end there, so "Esc" matches neither "Escape" nor "Es".
bool SameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

// Accepts only "0x" or "0X" followed by exactly two hex digits, in either case: "0x1c" gives 28.
// "0x1", "0x100" and "0xg0" are rejected, and the caller then tries the token as a key name.
bool ParseByte(const std::string& token, uint8_t* byte) {
    if (token.size() != 4 || token[0] != '0' || (token[1] != 'x' && token[1] != 'X')) return false;
    unsigned value = 0;
    for (size_t i = 2; i < 4; ++i) {
        const int c = std::tolower(static_cast<unsigned char>(token[i]));
        if (std::isdigit(c)) {
            value = value * 16 + static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            value = value * 16 + static_cast<unsigned>(c - 'a' + 10);
        } else {
            return false;
        }
    }
    *byte = static_cast<uint8_t>(value);
    return true;
}

// Splits on spaces, tabs and carriage returns. Runs of blanks produce no empty tokens, and a
// Windows line ending leaves no stray "\r" word.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::string current;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!current.empty()) tokens.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

class HeadlessBackend final : public Backend {
   public:
    explicit HeadlessBackend(const HeadlessSettings& settings) : settings_(settings) {
        std::string problem;
        ParseKeyScript(settings.keyScript, &polls_, &problem);
    }

    void VideoModeSet(uint8_t) override {}
    void WaitVerticalRetrace() override {}

    // Each call plays one poll of the script: its bytes go to DeliverKeyboardByte in order, and an
    // empty poll delivers nothing. One script line therefore lasts one poll, and "wait N" lasts N
    // polls. Once the list is used up, every call returns the '$'-terminated message.
    const char* Poll() override {
        if (next_ >= polls_.size()) return "Key script ended.$";
        for (uint8_t byte : polls_[next_]) DeliverKeyboardByte(byte);
        ++next_;
        return nullptr;
    }

    void Terminating(uint8_t) override {}

   private:
    HeadlessSettings settings_;
    KeyPolls polls_;
    size_t next_ = 0;
};

}  // namespace

// The first entry that matches wins. A name that is not in the table gives 0.
uint8_t ScanCodeOfKeyName(const std::string& name) {
    for (const KeyName& key : kKeyNames) {
        if (SameName(name, key.name)) return key.code;
    }
    return 0;
}

// Text after '#' is dropped. A line left blank adds one empty poll, but only if it had no comment,
// so comment lines take no time. "wait N" adds N empty polls. Any other line becomes a single
// poll: a bare name adds the press and then the release, "+Name" adds only the press, "-Name" adds
// only the release, and "0xNN" adds that byte unchanged.
bool ParseKeyScript(const std::string& script, KeyPolls* polls, std::string* problem) {
    polls->clear();
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        std::string line = script.substr(start, end - start);
        // Stepping past the newline means a trailing newline leaves start equal to the size. The
        // loop then ends without adding an extra empty poll.
        start = end + 1;
        ++lineNumber;
        const size_t hash = line.find('#');
        const bool commented = hash != std::string::npos;
        if (commented) line.erase(hash);
        const std::vector<std::string> tokens = Tokens(line);
        if (tokens.empty()) {
            if (!commented) polls->emplace_back();
            continue;
        }
        if (SameName(tokens[0], "wait")) {
            char* endOfNumber = nullptr;
            const unsigned long count =
                tokens.size() == 2 ? std::strtoul(tokens[1].c_str(), &endOfNumber, 10) : 0;
            // After strtoul, endOfNumber must point at the token's terminator, so "5x" is
            // rejected. The count may be at most ten million.
            if (tokens.size() != 2 || *endOfNumber != '\0' || count > 10000000) {
                *problem = "line " + std::to_string(lineNumber) + ": wait takes one count";
                return false;
            }
            // Appends count empty polls; "wait 0" adds none.
            polls->insert(polls->end(), count, std::vector<uint8_t>{});
            continue;
        }
        std::vector<uint8_t> bytes;
        for (const std::string& token : tokens) {
            uint8_t raw = 0;
            if (ParseByte(token, &raw)) {
                bytes.push_back(raw);
                continue;
            }
            // Tokens never yields an empty word, so token[0] always exists. "+" on its own leaves
            // an empty name, which matches no key and is reported as unknown.
            const bool makeOnly = token[0] == '+';
            const bool breakOnly = token[0] == '-';
            const std::string name = (makeOnly || breakOnly) ? token.substr(1) : token;
            const uint8_t code = ScanCodeOfKeyName(name);
            if (code == 0) {
                *problem = "line " + std::to_string(lineNumber) + ": unknown key " + token;
                return false;
            }
            if (!breakOnly) bytes.push_back(code);
            if (!makeOnly) bytes.push_back(static_cast<uint8_t>(code | 0x80));
        }
        polls->push_back(bytes);
    }
    return true;
}

// Parses into a list that is thrown away, so a script can be checked without keeping its polls.
bool CheckKeyScript(const std::string& script, std::string* problem) {
    KeyPolls polls;
    return ParseKeyScript(script, &polls, problem);
}

std::unique_ptr<Backend> MakeHeadlessBackend(const HeadlessSettings& settings) {
    return std::make_unique<HeadlessBackend>(settings);
}

}  // namespace platform::detail
