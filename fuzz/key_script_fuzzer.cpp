// Fuzzes the key-script parser, and the headless backend playing what it accepts: a refused script
// names its line, an accepted one plays exactly the polls its lines hold, then ends.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/harness.h"
#include "platform/headless/key_script.h"
#include "platform/platform.h"

namespace {

using platform::detail::KeyPolls;

constexpr uint64_t kLongestPlay = 100000;  // polls: longer scripts are parsed, not played

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    KeyPolls lines;
    std::string problem;
    const bool accepted = platform::detail::ParseKeyScript(script, &lines, &problem);
    std::string checked;
    Check(platform::detail::CheckKeyScript(script, &checked) == accepted);
    Check(checked == problem);
    if (!accepted) {
        Check(problem.rfind("line ", 0) == 0);
        return 0;
    }
    Check(problem.empty());
    uint64_t polls = 0;
    for (const auto& line : lines) {
        Check(line.bytes.empty() || line.polls == 1);
        polls += line.polls;
    }
    if (polls > kLongestPlay) return 0;
    platform::RunOptions options;
    options.keyScript = script;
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
