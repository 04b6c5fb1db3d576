// The headless backend's key scripts: one line per input poll, so that a test or a batch run
// drives the program exactly and deterministically; parsed once, line by line as the text
// arrives, into a compact list of steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

// The kinds of step a script holds. A new kind (a pointer event, say) takes the next number and
// its own payload after the kind byte; a reader that meets it plays it in its own case.
enum class ScriptStepKind : uint8_t {
    Wait = 1,  // `count` polls with no input (at least one)
    Keys = 2,  // one poll delivering the `count` scan-code bytes at `bytes`
};

struct ScriptStep {
    ScriptStepKind kind = ScriptStepKind::Wait;
    uint64_t count = 0;
    const uint8_t* bytes = nullptr;
};

// sound form: the steps are stored as bytes, each a kind byte and its payload: a wait holds its
// count in 8 bytes, however many lines and `wait N` it folds together, and a key line its byte
// count (7 bits a byte) and its bytes. So a script costs at most twice its own size, and often far
// less: 16 MiB of empty lines is one wait of 9 bytes.
class KeyScript {
   public:
    // Adds polls with no input, folded into the wait just before, if any.
    void AddWait(uint64_t polls);
    // Adds a poll delivering these bytes.
    void AddKeys(const uint8_t* bytes, size_t count);
    // Reads the step at *position (0 for the first) and moves past it; false after the last.
    bool Next(size_t* position, ScriptStep* step) const;
    size_t StoredBytes() const { return steps_.size(); }

   private:
    std::vector<uint8_t> steps_;
    size_t lastWait_ = SIZE_MAX;  // where the wait at the end starts, if the last step is one
};

// Script format, a line per poll: `Name` presses and releases a key within the poll, `+Name`
// presses it, `-Name` releases it, `0xNN` sends one raw byte, `wait N` is N polls with no input,
// an empty line is one poll with no input, and `#` starts a comment (a line holding only a comment
// is not a poll).
class KeyScriptParser {
   public:
    explicit KeyScriptParser(KeyScript* script) : script_(script) {}
    // Parses the lines the text completes; false from the first line with a problem on (the
    // script holds the lines before it).
    bool Feed(const char* text, size_t size);
    // Parses the last line, which has no line end.
    bool Finish();
    // "line N: what", after a problem.
    const std::string& Problem() const { return problem_; }

   private:
    bool ParseLine(std::string_view line);

    KeyScript* script_;
    std::string partial_;  // the line begun and not yet ended
    size_t lineNumber_ = 0;
    std::string problem_;
    std::vector<uint8_t> keys_;  // the line being parsed, reused
};

bool ParseKeyScript(std::string_view text, KeyScript* script, std::string* problem);
bool CheckKeyScript(std::string_view text, std::string* problem);

struct HeadlessSettings {
    std::shared_ptr<const KeyScript> keyScript;
};

// A count in a key script or a setting: decimal digits only (no blank, no sign, no base prefix),
// at most `limit`.
bool ParseDecimal(std::string_view text, uint32_t limit, uint32_t* value);

// The set-1 make code of a key name, or 0 if the name is unknown.
uint8_t ScanCodeOfKeyName(std::string_view name);

}  // namespace platform::detail
