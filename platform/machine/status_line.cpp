// The line beside the picture and the calling program's settings: the status line kept for the
// run's result and handed to the backend, the nuclide asked for at start, and notes on standard
// error.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "platform/session.h"

namespace platform {
namespace {

constexpr size_t kLongestNote = 200;

bool IsControl(uint8_t byte) {
    return byte < 0x20 || byte == 0x7F;
}

// Drops the bytes of a UTF-8 sequence that a cut left unfinished at the end.
void DropUnfinishedSequence(std::string& text) {
    size_t start = text.size();
    int continuations = 0;
    while (start > 0 && (static_cast<uint8_t>(text[start - 1]) & 0xC0) == 0x80 &&
           continuations < 3) {
        --start;
        ++continuations;
    }
    if (start == 0) return;
    const auto lead = static_cast<uint8_t>(text[start - 1]);
    const int needed = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (lead >= 0xC0 && continuations < needed) text.resize(start - 1);
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

void ShowStatusLine(const char* utf8) {
    detail::Session& session = detail::CurrentSession();
    std::string& line = session.result.statusLine;
    line.clear();
    for (const char* p = utf8; *p != '\0' && line.size() < kStatusLineBytes - 1; ++p) {
        if (!IsControl(static_cast<uint8_t>(*p))) line.push_back(*p);
    }
    DropUnfinishedSequence(line);
    ++session.result.statusLineChanges;
    if (session.backend) session.backend->StatusLineChanged(line.c_str());
}

const char* RequestedNuclide() {
    const std::string& requested = detail::CurrentSession().options.requestedNuclide;
    return requested.empty() ? nullptr : requested.c_str();
}

void NoteOnStandardError(const char* text) {
    detail::Session& session = detail::CurrentSession();
    std::string note = "nuclide3d: ";
    for (const char* p = text; *p != '\0' && note.size() < kLongestNote; ++p) {
        if (*p >= 0x20 && *p < 0x7F) note.push_back(*p);
    }
    note.push_back('\n');
    session.result.notes += note;
    if (session.options.echoOutput) WriteAll(2, note);
}

}  // namespace platform
