// The headless backend's key scripts: one line per input poll, so that a test or a batch run
// drives the program exactly and deterministically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::detail {

struct HeadlessSettings {
    std::string keyScript;
};

// One line of a key script: `polls` polls in a row, each delivering `bytes` (a key line is one
// poll; `wait N` is N polls with no bytes, held as one entry whatever N is).
struct ScriptLine {
    std::vector<uint8_t> bytes;
    uint32_t polls = 1;
};
using KeyPolls = std::vector<ScriptLine>;

// Script format, a line per poll: `Name` presses and releases a key within the poll, `+Name`
// presses it, `-Name` releases it, `0xNN` sends one raw byte, `wait N` is N polls with no input,
// an empty line is one poll with no input, and `#` starts a comment (a line holding only a comment
// is not a poll).
bool ParseKeyScript(const std::string& script, KeyPolls* polls, std::string* problem);
bool CheckKeyScript(const std::string& script, std::string* problem);

// A count in a key script or a setting: decimal digits only (no blank, no sign, no base prefix),
// at most `limit`.
bool ParseDecimal(const std::string& text, uint32_t limit, uint32_t* value);

// The set-1 make code of a key name, or 0 if the name is unknown.
uint8_t ScanCodeOfKeyName(const std::string& name);

}  // namespace platform::detail
