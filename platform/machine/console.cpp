// The console: code page 437 text printed as UTF-8, kept in the run's result and, on request,
// passed to the real standard output.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/machine/code_page.h"
#include "platform/platform.h"
#include "platform/session.h"

namespace platform {

using detail::CurrentSession;

namespace {
void Emit(const std::string& text) {
    detail::Session& session = CurrentSession();
    session.result.output += text;
    if (session.options.echoOutput) {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(1, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
    }
}
}  // namespace

void PrintString(const char* dollarTerminated) {
    std::string text;
    for (const char* p = dollarTerminated; *p != '$'; ++p) {
        AppendCp437AsUtf8(text, static_cast<uint8_t>(*p));
    }
    Emit(text);
}

void WriteCharacter(uint8_t character) {
    std::string text;
    AppendCp437AsUtf8(text, character);
    Emit(text);
}

}  // namespace platform
