// Key scripts: the parser, which takes the text line by line as it arrives, and the compact list
// of steps it fills.
#include "platform/headless/key_script.h"

#include <cctype>

#include "platform/echoed_value.h"
#include "platform/scan_codes.h"

namespace platform::detail {
namespace {

// The largest count a single "wait" line accepts, enforced through ParseDecimal.
constexpr uint32_t kLongestWait = 10000000;  // polls in one `wait`
// A wait step stores its count in 8 little-endian bytes at a fixed size, so AddWait can add to it
// in place.
constexpr int kWaitCountBytes = 8;
// A key step's count uses 7 bits per byte, lowest bits first. For example, 300 is stored as 0xAC
// (44 with this bit set) followed by 0x02.
constexpr uint8_t kMoreBits = 0x80;  // a count byte with more bytes to come
constexpr int kCountBitsPerByte = 7;
constexpr uint8_t kBreakBit = 0x80;

bool SameName(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

int HexValue(char c) {
    const int lower = std::tolower(static_cast<unsigned char>(c));
    if (lower >= '0' && lower <= '9') return lower - '0';
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

bool ParseByte(std::string_view token, uint8_t* byte) {
    if (token.size() != 4 || token[0] != '0' || (token[1] != 'x' && token[1] != 'X')) return false;
    const int high = HexValue(token[2]);
    const int low = HexValue(token[3]);
    if (high < 0 || low < 0) return false;
    *byte = static_cast<uint8_t>(high * 16 + low);
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The next blank-separated word of `line` from *at on, or an empty view at its end.
std::string_view NextToken(std::string_view line, size_t* at) {
    while (*at < line.size() && IsBlank(line[*at])) ++*at;
    const size_t start = *at;
    while (*at < line.size() && !IsBlank(line[*at])) ++*at;
    return line.substr(start, *at - start);
}

std::string LineProblem(size_t lineNumber, const std::string& what) {
    return "line " + std::to_string(lineNumber) + ": " + what;
}

}  // namespace

// ---- The steps ----

void KeyScript::AddWait(uint64_t polls) {
    // A zero wait adds nothing, so "wait 0" leaves the steps unchanged.
    if (polls == 0) return;
    // lastWait_ holds the offset of the last step only while that step is a wait, because AddKeys
    // resets it. Waits in a row are merged by adding to the stored count, so "wait 5" followed by
    // a blank line gives a single wait of 6.
    if (lastWait_ != SIZE_MAX) {
        uint64_t folded = 0;
        for (int i = 0; i < kWaitCountBytes; ++i) {
            folded |= static_cast<uint64_t>(steps_[lastWait_ + 1 + i]) << (8 * i);
        }
        folded += polls;  // a 16 MiB script holds fewer than 2^44 polls: no wrap
        for (int i = 0; i < kWaitCountBytes; ++i) {
            steps_[lastWait_ + 1 + i] = static_cast<uint8_t>(folded >> (8 * i));
        }
        return;
    }
    // Layout: the kind byte, then the 8 count bytes.
    lastWait_ = steps_.size();
    steps_.push_back(static_cast<uint8_t>(ScriptStepKind::Wait));
    for (int i = 0; i < kWaitCountBytes; ++i)
        steps_.push_back(static_cast<uint8_t>(polls >> (8 * i)));
}

// Layout: the kind byte, the 7-bit count bytes, then the key bytes themselves. The do-while writes
// at least one count byte, so a count of 0 is stored as a single 0.
void KeyScript::AddKeys(const uint8_t* bytes, size_t count) {
    lastWait_ = SIZE_MAX;
    steps_.push_back(static_cast<uint8_t>(ScriptStepKind::Keys));
    size_t rest = count;
    do {
        const auto low = static_cast<uint8_t>(rest & (kMoreBits - 1));
        rest >>= kCountBitsPerByte;
        steps_.push_back(rest != 0 ? static_cast<uint8_t>(low | kMoreBits) : low);
    } while (rest != 0);
    steps_.insert(steps_.end(), bytes, bytes + count);
}

// Decodes the step at *position and moves *position past it; returns false at the end. step->bytes
// points into steps_ and stays valid only while the script is not added to.
bool KeyScript::Next(size_t* position, ScriptStep* step) const {
    size_t at = *position;
    if (at >= steps_.size()) return false;
    step->kind = static_cast<ScriptStepKind>(steps_[at++]);
    step->count = 0;
    step->bytes = nullptr;
    switch (step->kind) {
        case ScriptStepKind::Wait:
            for (int i = 0; i < kWaitCountBytes; ++i) {
                step->count |= static_cast<uint64_t>(steps_[at++]) << (8 * i);
            }
            break;
        case ScriptStepKind::Keys: {
            int shift = 0;
            uint8_t byte = 0;
            do {
                byte = steps_[at++];
                step->count |= static_cast<uint64_t>(byte & (kMoreBits - 1)) << shift;
                shift += kCountBitsPerByte;
            } while ((byte & kMoreBits) != 0);
            step->bytes = steps_.data() + at;
            at += step->count;
            break;
        }
    }
    *position = at;
    return true;
}

// ---- The parser ----

bool KeyScriptParser::Feed(const char* text, size_t size) {
    // Once a parser has failed, it refuses further input and keeps its first problem.
    if (!problem_.empty()) return false;
    const std::string_view rest(text, size);
    size_t start = 0;
    while (start < rest.size()) {
        const size_t end = rest.find('\n', start);
        // A line whose newline has not arrived yet is held in partial_ until a later Feed
        // completes it. Text may therefore arrive in chunks split anywhere, even in the middle of
        // a word.
        if (end == std::string_view::npos) {
            partial_.append(rest.substr(start));
            break;
        }
        bool parsed = true;
        // A line that lies wholly within this chunk is parsed in place, without copying.
        if (partial_.empty()) {
            parsed = ParseLine(rest.substr(start, end - start));
        } else {
            partial_.append(rest.substr(start, end - start));
            parsed = ParseLine(partial_);
            partial_.clear();
        }
        if (!parsed) return false;
        start = end + 1;
    }
    return true;
}

// Call once after the last Feed. If the text did not end with a newline, this parses its last
// line. After a trailing newline, partial_ is already empty and nothing is added.
bool KeyScriptParser::Finish() {
    if (!problem_.empty()) return false;
    if (partial_.empty()) return true;
    const bool parsed = ParseLine(partial_);
    partial_.clear();
    return parsed;
}

bool KeyScriptParser::ParseLine(std::string_view line) {
    // Every line is counted, comment lines included, so the numbers in messages match the lines of
    // the text.
    ++lineNumber_;
    const size_t hash = line.find('#');
    const bool commented = hash != std::string_view::npos;
    if (commented) line = line.substr(0, hash);
    size_t at = 0;
    const std::string_view first = NextToken(line, &at);
    if (first.empty()) {
        if (!commented) script_->AddWait(1);
        return true;
    }
    if (SameName(first, "wait")) {
        // sound form: one step however long the wait, and a plain decimal count.
        const std::string_view count = NextToken(line, &at);
        uint32_t polls = 0;
        // Requires exactly one count: "wait", "wait 5 6", "wait x" and counts above kLongestWait
        // are all rejected.
        if (count.empty() || !NextToken(line, &at).empty() ||
            !ParseDecimal(count, kLongestWait, &polls)) {
            problem_ = LineProblem(lineNumber_, "wait takes one count");
            return false;
        }
        script_->AddWait(polls);
        return true;
    }
    // keys_ is a scratch buffer reused from line to line; all of a line's bytes become one Keys
    // step.
    keys_.clear();
    for (std::string_view token = first; !token.empty(); token = NextToken(line, &at)) {
        uint8_t raw = 0;
        if (ParseByte(token, &raw)) {
            keys_.push_back(raw);
            continue;
        }
        const bool makeOnly = token[0] == '+';
        const bool breakOnly = token[0] == '-';
        // With "+" or "-" the prefix is stripped first. A lone "+" leaves an empty name, which
        // matches nothing and is reported as unknown.
        const uint8_t code = ScanCodeOfKeyName((makeOnly || breakOnly) ? token.substr(1) : token);
        if (code == 0) {
            // The token is shown through EchoedValue, so stray bytes in the script never reach the
            // terminal unescaped.
            problem_ = LineProblem(lineNumber_, "unknown key " + EchoedValue(token));
            return false;
        }
        if (!breakOnly) keys_.push_back(code);
        if (!makeOnly) keys_.push_back(static_cast<uint8_t>(code | kBreakBit));
    }
    script_->AddKeys(keys_.data(), keys_.size());
    return true;
}

bool ParseKeyScript(std::string_view text, KeyScript* script, std::string* problem) {
    KeyScriptParser parser(script);
    // Finish runs only if Feed succeeded.
    const bool parsed = parser.Feed(text.data(), text.size()) && parser.Finish();
    *problem = parser.Problem();
    return parsed;
}

bool CheckKeyScript(std::string_view text, std::string* problem) {
    KeyScript script;
    return ParseKeyScript(text, &script, problem);
}

// sound form: digits only, so " 36864", "-0" and "010" cannot pass for other numbers.
bool ParseDecimal(std::string_view text, uint32_t limit, uint32_t* value) {
    // Rejects an empty string and any character other than a digit, so signs and spaces fail. The
    // limit is checked after every digit, so the uint64_t stays at most limit × 10 + 9 and cannot
    // overflow. With the wait limit, "99999999999" fails at its eighth digit.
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

// The first match wins; 0 means no name matched.
uint8_t ScanCodeOfKeyName(std::string_view name) {
    for (const PcKey& key : kPcKeys) {
        if (SameName(name, key.name)) return key.code;
    }
    return 0;
}

}  // namespace platform::detail
