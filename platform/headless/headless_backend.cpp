// The headless backend: no window, input from a key script, the screen kept in memory and, on
// request, dumped at the end of the run.
#include <cctype>
#include <string>

#include "platform/backend.h"
#include "platform/headless/key_script.h"
#include "platform/machine/machine.h"
#include "platform/scan_codes.h"

namespace platform::detail {
namespace {

constexpr uint32_t kLongestWait = 10000000;  // polls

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

    const char* Poll() override {
        while (next_ < polls_.size() && pollsTaken_ >= polls_[next_].polls) {
            ++next_;
            pollsTaken_ = 0;
        }
        if (next_ >= polls_.size()) return "Key script ended.$";
        for (uint8_t byte : polls_[next_].bytes) DeliverKeyboardByte(byte);
        ++pollsTaken_;
        return nullptr;
    }

    void Terminating(uint8_t) override {}

   private:
    HeadlessSettings settings_;
    KeyPolls polls_;
    size_t next_ = 0;          // the script line being played
    uint32_t pollsTaken_ = 0;  // polls of that line already taken
};

}  // namespace

uint8_t ScanCodeOfKeyName(const std::string& name) {
    for (const PcKey& key : kPcKeys) {
        if (SameName(name, key.name)) return key.code;
    }
    return 0;
}

bool ParseKeyScript(const std::string& script, KeyPolls* polls, std::string* problem) {
    polls->clear();
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        std::string line = script.substr(start, end - start);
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
            // sound form: one entry however long the wait, and a plain decimal count.
            uint32_t count = 0;
            if (tokens.size() != 2 || !ParseDecimal(tokens[1], kLongestWait, &count)) {
                *problem = "line " + std::to_string(lineNumber) + ": wait takes one count";
                return false;
            }
            polls->push_back(ScriptLine{{}, count});
            continue;
        }
        std::vector<uint8_t> bytes;
        for (const std::string& token : tokens) {
            uint8_t raw = 0;
            if (ParseByte(token, &raw)) {
                bytes.push_back(raw);
                continue;
            }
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
        polls->push_back(ScriptLine{bytes, 1});
    }
    return true;
}

// sound form: digits only, so " 36864", "-0" and "010" cannot pass for other numbers.
bool ParseDecimal(const std::string& text, uint32_t limit, uint32_t* value) {
    if (text.empty()) return false;
    uint64_t parsed = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        parsed = parsed * 10 + static_cast<uint64_t>(c - '0');
        if (parsed > limit) return false;
    }
    *value = static_cast<uint32_t>(parsed);
    return true;
}

bool CheckKeyScript(const std::string& script, std::string* problem) {
    KeyPolls polls;
    return ParseKeyScript(script, &polls, problem);
}

std::unique_ptr<Backend> MakeHeadlessBackend(const HeadlessSettings& settings) {
    return std::make_unique<HeadlessBackend>(settings);
}

}  // namespace platform::detail
