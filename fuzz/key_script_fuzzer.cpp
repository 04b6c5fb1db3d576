// Fuzzes the key-script parser, and the headless backend playing what it accepts: a refused script
// names its line, the same text fed in pieces parses to the same steps, and an accepted script
// plays exactly the polls its steps hold, then ends.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/harness.h"
#include "platform/headless/key_script.h"
#include "platform/platform.h"

namespace {

using platform::detail::KeyScript;
using platform::detail::ScriptStep;
using platform::detail::ScriptStepKind;

constexpr uint64_t kLongestPlay = 100000;  // polls: longer scripts are parsed, not played
constexpr size_t kPiece = 7;               // bytes fed at a time, the second time

void Check(bool holds) {
    if (!holds) std::abort();
}

bool SameSteps(const KeyScript& a, const KeyScript& b) {
    size_t atA = 0;
    size_t atB = 0;
    ScriptStep stepA;
    ScriptStep stepB;
    for (;;) {
        const bool moreA = a.Next(&atA, &stepA);
        const bool moreB = b.Next(&atB, &stepB);
        if (moreA != moreB) return false;
        if (!moreA) return true;
        if (stepA.kind != stepB.kind || stepA.count != stepB.count) return false;
        if (stepA.kind == ScriptStepKind::Keys &&
            std::memcmp(stepA.bytes, stepB.bytes, stepA.count) != 0) {
            return false;
        }
    }
}

}  // namespace

// The run writes nothing, but works in a scratch directory all the same, as every fuzzer does.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nuclide3d::fuzzing::EnterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto script = std::make_shared<KeyScript>();
    std::string problem;
    const bool accepted = platform::detail::ParseKeyScript(text, script.get(), &problem);
    KeyScript pieces;
    platform::detail::KeyScriptParser parser(&pieces);
    bool fed = true;
    for (size_t at = 0; fed && at < size; at += kPiece) {
        fed = parser.Feed(text.data() + at, std::min(kPiece, size - at));
    }
    Check((fed && parser.Finish()) == accepted);
    Check(parser.Problem() == problem);
    Check(SameSteps(*script, pieces));
    if (!accepted) {
        Check(problem.rfind("line ", 0) == 0);
        return 0;
    }
    Check(problem.empty());
    uint64_t polls = 0;
    size_t position = 0;
    ScriptStep step;
    bool lastWasWait = false;
    while (script->Next(&position, &step)) {
        const bool wait = step.kind == ScriptStepKind::Wait;
        Check(!(wait && lastWasWait));  // waits in a row are folded
        Check(!wait || step.count > 0);
        polls += wait ? step.count : 1;
        lastWasWait = wait;
    }
    Check(position == script->StoredBytes());
    if (polls > kLongestPlay) return 0;
    platform::RunOptions options;
    options.parsedKeyScript = script;
    platform::StartMachine(options);
    uint64_t played = 0;
    while (platform::PollInput() == nullptr) {
        ++played;
        Check(played <= polls);
    }
    Check(played == polls);
    platform::ShutDownMachine(0);
    return 0;
}
