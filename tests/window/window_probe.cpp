// A small program on the platform layer alone, run in the window by the Xvfb tests: it reports
// the bytes each poll delivers, the pace of the retrace waits, or shows a known text screen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/harness.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kEscBreak = 0x81;
constexpr int kPollsAfterEsc = 3;
constexpr int kPacedFrames = 140;  // two seconds at 70 Hz

std::string probeMode;
std::vector<uint8_t> pollBytes;

void RecordKeyboardByte() {
    pollBytes.push_back(platform::ReadKeyboardData());
}

void Report(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Prints one line per poll that delivered bytes ("poll e0 4d e0 cd"), and after the Esc release
// the next polls whatever they delivered, so a test sees a close request repeat its Esc.
void ReportKeys() {
    platform::SetVideoMode(platform::kGraphicsMode);
    platform::GraphicsScreen()[100 * platform::kScreenWidth + 160] = 15;
    Report("ready\n");
    int pollsLeft = -1;
    while (pollsLeft != 0) {
        pollBytes.clear();
        platform::PollInput();
        if (pollsLeft > 0) --pollsLeft;
        if (pollBytes.empty() && pollsLeft < 0) continue;
        std::string line = "poll";
        for (uint8_t byte : pollBytes) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", byte);
            line += hex;
        }
        Report((line + "\n").c_str());
        for (uint8_t byte : pollBytes) {
            if (byte == kEscBreak && pollsLeft < 0) pollsLeft = kPollsAfterEsc;
        }
    }
}

// Draws a changed frame after each of 140 retrace waits and reports how long they took.
void ReportPace() {
    platform::SetVideoMode(platform::kGraphicsMode);
    platform::WaitVerticalRetrace();
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kPacedFrames; ++frame) {
        platform::WaitVerticalRetrace();
        std::memset(platform::GraphicsScreen(), frame & 0xFF, platform::kScreenBytes);
        platform::PollInput();
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(spent).count();
    char line[64];
    std::snprintf(line, sizeof line, "frames %d microseconds %lld\n", kPacedFrames, micros);
    Report(line);
}

// Graphics mode first (which opens the window), then a text screen of known cells, kept until
// Esc: row 0 shows "Ab" white on blue, a full block in yellow on red and one in light red whose
// attribute has the blink bit set over a blue background; row 24 ends in a full block.
void ShowTextScreen() {
    platform::SetVideoMode(platform::kGraphicsMode);
    platform::PollInput();
    platform::SetVideoMode(platform::kTextMode);
    platform::CrtWriteRegister(0x0A, 0x20);  // cursor off
    uint8_t* text = platform::TextScreen();
    const uint8_t cells[][2] = {{'A', 0x1F}, {'b', 0x1F}, {0xDB, 0x4E}, {0xDB, 0x9C}, {' ', 0x1F}};
    for (size_t i = 0; i < sizeof cells / sizeof cells[0]; ++i) {
        text[i * 2] = cells[i][0];
        text[i * 2 + 1] = cells[i][1];
    }
    const char* line =
        "Fran\x87"
        "ais: probl\x8A"
        "me \x82t\x82 \xC9\xCD\xCD\xBB \xB0\xB1\xB2";
    for (size_t i = 0; line[i] != '\0'; ++i) text[(2 * 80 + i) * 2] = static_cast<uint8_t>(line[i]);
    text[(24 * 80 + 79) * 2] = 0xDB;
    text[(24 * 80 + 79) * 2 + 1] = 0x0A;
    Report("ready\n");
    pollBytes.clear();
    while (std::find(pollBytes.begin(), pollBytes.end(), kEscBreak) == pollBytes.end()) {
        platform::PollInput();
    }
}

void ProbeEntry() {
    platform::SetVector(platform::Interrupt::Keyboard, RecordKeyboardByte);
    if (probeMode == "keys") {
        ReportKeys();
    } else if (probeMode == "pace") {
        ReportPace();
    } else if (probeMode == "text") {
        ShowTextScreen();
    }
    platform::SetVideoMode(platform::kTextMode);
    platform::Terminate(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_probe keys|pace|text\n");
        return 2;
    }
    probeMode = argv[1];
    platform::RunOptions options;
    options.headless = false;
    return platform::RunProgram(options, ProbeEntry).exitCode;
}
