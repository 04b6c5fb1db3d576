// The process entry's settings: the arguments, and the environment variables that choose the
// backend, the key script, the machine's memory and processor, and the dump directory.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/harness.h"
#include "platform/headless.h"

namespace platform {

namespace {

bool ParseNumber(const char* text, unsigned long limit, unsigned long* value) {
    char* end = nullptr;
    errno = 0;
    const unsigned long parsed = std::strtoul(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || parsed > limit) return false;
    *value = parsed;
    return true;
}

int RefuseSetting(const char* variable, const char* value) {
    std::fprintf(stderr, "nuclide3d: %s=%s is not a valid setting\n", variable, value);
    return 255;
}

}  // namespace

int RunFromCommandLine(int argc, char** argv, ProgramEntry entry) {
    RunOptions options;
    for (int i = 1; i < argc; ++i) options.arguments.emplace_back(argv[i]);
    options.echoOutput = true;
    const char* video = std::getenv("NUCLIDE3D_VIDEO");
    options.headless = video != nullptr && std::strcmp(video, "headless") == 0;
    if (video != nullptr && !options.headless && std::strcmp(video, "window") != 0) {
        return RefuseSetting("NUCLIDE3D_VIDEO", video);
    }
    if (const char* keys = std::getenv("NUCLIDE3D_KEYS"); keys != nullptr && options.headless) {
        std::ifstream script(keys, std::ios::binary);
        if (!script) {
            std::fprintf(stderr, "nuclide3d: cannot read the key script %s\n", keys);
            return 255;
        }
        std::ostringstream text;
        text << script.rdbuf();
        options.keyScript = text.str();
    }
    if (const char* memory = std::getenv("NUCLIDE3D_MEMORY")) {
        unsigned long paragraphs = 0;
        if (!ParseNumber(memory, 0xFFFE, &paragraphs)) {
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
    if (const char* dump = std::getenv("NUCLIDE3D_DUMP")) options.dumpDirectory = dump;
    if (const char* nuclide = std::getenv("NUCLIDE3D_GOTO")) options.requestedNuclide = nuclide;
    if (options.headless) {
        std::string problem;
        if (!detail::CheckKeyScript(options.keyScript, &problem)) {
            std::fprintf(stderr, "nuclide3d: key script: %s\n", problem.c_str());
            return 255;
        }
    }
    return RunProgram(options, entry).exitCode;
}

}  // namespace platform
