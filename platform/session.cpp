// The session's lifecycle: a fresh machine and backend for each run, the program's arguments,
// its termination, and the result handed back.
#include "platform/session.h"

#include <string>

#include "platform/headless/key_script.h"
#include "platform/headless/screen_dump.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"

namespace platform {
namespace detail {

// The one session of the process, made on first use; every run reuses it, so StartMachine resets
// each field it relies on instead of making a new one.
Session& CurrentSession() {
    static Session session;
    return session;
}

void KeepLastGraphicsScreen() {
    Session& session = CurrentSession();
    // Outside the graphics mode nothing is copied, and whatever an earlier call kept stays in the
    // result.
    if (machine.videoMode != kGraphicsMode) return;
    session.result.screen.assign(machine.graphics, machine.graphics + kScreenBytes);
    session.result.palette.assign(machine.dac, machine.dac + kDacBytes);
}
}  // namespace detail

using detail::CurrentSession;
using detail::machine;

CommandLine CommandArguments() {
    auto& pointers = CurrentSession().argumentPointers;
    // The pointers point into the strings of session.options.arguments, so they stay valid only
    // until the next StartMachine replaces the options.
    return CommandLine{static_cast<int>(pointers.size()), pointers.data()};
}

void Terminate(uint8_t exitCode) {
    detail::Session& session = CurrentSession();
    // The screens are copied first, so the dump written next holds the final picture, text and
    // palette.
    detail::KeepLastGraphicsScreen();
    session.result.text.assign(machine.text, machine.text + kTextScreenBytes);
    if (!session.options.dumpDirectory.empty())
        detail::WriteDump(session.options.dumpDirectory, session.result);
    if (session.backend) session.backend->Terminating(exitCode);
    // The exception unwinds the program to RunProgram's catch, which makes its code the run's exit
    // code.
    throw ProcessExit{exitCode};
}

void StartMachine(const RunOptions& options) {
    detail::Session& session = CurrentSession();
    session.options = options;
    session.result = RunResult{};
    session.result.statusLine.reserve(kStatusLineBytes);  // showing a line never allocates
    // Cleared before refilling, since the old pointers point into strings the assignment of
    // options above replaced.
    session.argumentPointers.clear();
    for (const std::string& argument : session.options.arguments) {
        session.argumentPointers.push_back(argument.c_str());
    }
    session.memory.Reset(options.memoryParagraphs);
    detail::ResetMachine();
    if (options.headless) {
        detail::HeadlessSettings settings;
        settings.keyScript = options.parsedKeyScript;
        // Without a parsed script, the raw text is parsed here, and its problem text is discarded.
        if (!settings.keyScript) {
            // A script with a problem plays the lines before it (the process entry refuses it).
            auto script = std::make_shared<detail::KeyScript>();
            std::string problem;
            detail::ParseKeyScript(options.keyScript, script.get(), &problem);
            settings.keyScript = std::move(script);
        }
        session.backend = detail::MakeHeadlessBackend(settings);
    } else {
        session.backend = detail::MakeDisplayBackend();
    }
    session.running = true;
}

RunResult ShutDownMachine(int exitCode) {
    detail::Session& session = CurrentSession();
    detail::AbandonOpenReplacements();
    session.backend.reset();
    session.running = false;
    session.result.exitCode = exitCode;
    // Returned by copy, so the caller's result survives the next StartMachine resetting
    // session.result.
    return session.result;
}

RunResult RunProgram(const RunOptions& options, ProgramEntry entry) {
    StartMachine(options);
    int code = 0;
    try {
        entry();
    } catch (const ProcessExit& exit) {
        code = exit.code;
    }
    return ShutDownMachine(code);
}

}  // namespace platform
