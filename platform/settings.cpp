// The process entry's settings: the arguments, and the environment variables that choose the
// backend, the key script, the machine's memory and processor, and the dump directory.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/echoed_value.h"
#include "platform/harness.h"
#include "platform/headless/key_script.h"
#include "platform/platform.h"

namespace platform {

namespace {

constexpr uint16_t kLargestMemoryParagraphs = 0xFFFE;
constexpr size_t kLargestKeyScriptBytes = 16 << 20;  // far more than any test or batch run needs
constexpr uint16_t kKeyScriptBlock = 0x8000;

// A line on standard error before the run, with the value it names made safe to show.
int Refuse(const char* what, const char* value, const char* after) {
    std::fprintf(stderr, "nuclide3d: %s%s%s\n", what, detail::EchoedValue(value).c_str(), after);
    return 255;
}

int RefuseSetting(const char* variable, const char* value) {
    const std::string what = std::string(variable) + "=";
    return Refuse(what.c_str(), value, " is not a valid setting");
}

enum class ScriptRead { Parsed, Unreadable, Refused };

// sound form: the key script is read before the run from a regular file (a FIFO or a device would
// hang or never end) of a size a test or batch run can have, and parsed once, block by block as it
// is read, so that its text is never held whole.
ScriptRead ReadKeyScript(const char* name, detail::KeyScript* script, std::string* problem) {
    FileHandle file;
    if (!OpenForReading(name, &file)) return ScriptRead::Unreadable;
    detail::KeyScriptParser parser(script);
    bool parsed = true;
    size_t size = 0;
    char block[kKeyScriptBlock];
    int32_t got = 0;
    while ((got = ReadFile(file, block, sizeof block)) > 0) {
        size += static_cast<size_t>(got);
        if (size > kLargestKeyScriptBytes) break;
        // After a problem the rest is still read, so that a script too large is named as such.
        parsed = parsed && parser.Feed(block, static_cast<size_t>(got));
    }
    CloseFile(file);
    if (got != 0) return ScriptRead::Unreadable;
    parsed = parsed && parser.Finish();
    *problem = parser.Problem();
    return parsed ? ScriptRead::Parsed : ScriptRead::Refused;
}

// sound form: the dump goes into an existing directory this process may write into, or the run does
// not start: a dump that cannot be written would be lost only at the end.
bool IsWritableDirectory(const char* name) {
    struct stat info {};
    return ::stat(name, &info) == 0 && S_ISDIR(info.st_mode) && ::access(name, W_OK | X_OK) == 0;
}

}  // namespace

int RunFromCommandLine(int argc, char** argv, ProgramEntry entry) {
    // sound form: a write beyond the file-size limit fails like a write to a full disk (the
    // temporary goes, the old file stays, the run ends as it documents) instead of killing the
    // process; and a message to a standard output whose reader has gone is lost, not the run's
    // exit code, so a pick whose files are written still ends with 0.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    RunOptions options;
    for (int i = 1; i < argc; ++i) options.arguments.emplace_back(argv[i]);
    options.echoOutput = true;
    const char* video = std::getenv("NUCLIDE3D_VIDEO");
    options.headless = video != nullptr && std::strcmp(video, "headless") == 0;
    if (video != nullptr && !options.headless && std::strcmp(video, "window") != 0) {
        return RefuseSetting("NUCLIDE3D_VIDEO", video);
    }
    auto script = std::make_shared<detail::KeyScript>();
    std::string problem;
    ScriptRead scriptRead = ScriptRead::Parsed;
    if (const char* keys = std::getenv("NUCLIDE3D_KEYS"); keys != nullptr && options.headless) {
        scriptRead = ReadKeyScript(keys, script.get(), &problem);
        if (scriptRead == ScriptRead::Unreadable) {
            return Refuse("cannot read the key script ", keys, "");
        }
    }
    options.parsedKeyScript = std::move(script);
    if (const char* memory = std::getenv("NUCLIDE3D_MEMORY")) {
        uint32_t paragraphs = 0;
        if (!detail::ParseDecimal(memory, kLargestMemoryParagraphs, &paragraphs)) {
            return RefuseSetting("NUCLIDE3D_MEMORY", memory);
        }
        options.memoryParagraphs = static_cast<uint16_t>(paragraphs);
    }
    if (const char* cpu = std::getenv("NUCLIDE3D_CPU")) {
        if (std::strcmp(cpu, "8086") == 0) {
            options.processor = ProcessorClass::I8086;
        } else if (std::strcmp(cpu, "286") == 0) {
            options.processor = ProcessorClass::I286;
        } else if (std::strcmp(cpu, "386") != 0) {
            return RefuseSetting("NUCLIDE3D_CPU", cpu);
        }
    }
    if (const char* dump = std::getenv("NUCLIDE3D_DUMP"); dump != nullptr && *dump != '\0') {
        if (!IsWritableDirectory(dump)) {
            return Refuse("cannot write into the dump directory ", dump, "");
        }
        options.dumpDirectory = dump;
    }
    if (const char* nuclide = std::getenv("NUCLIDE3D_GOTO")) options.requestedNuclide = nuclide;
    if (scriptRead == ScriptRead::Refused) {
        std::fprintf(stderr, "nuclide3d: key script: %s\n", problem.c_str());
        return 255;
    }
    return RunProgram(options, entry).exitCode;
}

}  // namespace platform
