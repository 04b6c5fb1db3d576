// Fuzzes a whole session: a chart, a saved view and a help file of the fuzzer's choosing, or
// special files in their place, links and FIFOs planted where Space and F4 write, and a key script
// of raw scan-code bytes, among them Space, F4 and the help keys. Whatever happens, the run ends
// (a FIFO or device read would hang it past the fuzzer's time limit), nothing is written through a
// link, no temporary stays, and what Space and F4 leave is whole.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// Input: a byte of file kinds, three 16-bit lengths (chart, saved view, help file), the three
// files' bytes, then the key bytes, one per poll.
constexpr size_t kLayoutBytes = 7;
constexpr size_t kMostPolls = 48;  // a frame of a large chart costs a few milliseconds
constexpr char kSentinel[] = "sentinel";
constexpr char kSentinelBytes[] = "untouched";
constexpr const char* kWrittenFiles[] = {"config.nz", "config.kiv", "kiv3dscr.pcx"};
constexpr size_t kShotSize = 4;
constexpr size_t kViewSize = 16;
constexpr size_t kSmallestScreenshot = 128 + 64000 + 1 + 768;
constexpr size_t kLargestScreenshot = 128 + 128000 + 1 + 768;

enum Kind : uint8_t { Regular, Absent, Fifo, Special };

struct Reader {
    const uint8_t* data;
    size_t size;
    std::string Take(size_t count) {
        if (count > size) count = size;
        std::string bytes(reinterpret_cast<const char*>(data), count);
        data += count;
        size -= count;
        return bytes;
    }
    size_t Length() {
        const std::string bytes = Take(2);
        if (bytes.size() < 2) return 0;
        return static_cast<uint8_t>(bytes[0]) |
               (static_cast<size_t>(static_cast<uint8_t>(bytes[1])) << 8);
    }
};

void Check(bool holds) {
    if (!holds) std::abort();
}

bool IsRegular(const char* name) {
    return fs::is_regular_file(fs::symlink_status(name));
}

void Plant(const char* name, Kind kind, const std::string& bytes, const char* special) {
    switch (kind) {
        case Regular:
            nuclide3d::fuzzing::WriteFile(name, reinterpret_cast<const uint8_t*>(bytes.data()),
                                          bytes.size());
            break;
        case Absent:
            break;
        case Fifo:
            Check(::mkfifo(name, 0644) == 0);
            break;
        case Special:
            fs::create_symlink(special, name);
            break;
    }
}

// Links to the sentinel, or FIFOs, at the names Space and F4 write and at the temporary names
// that were fixed once ("config.nz.new").
void PlantAtWrittenFiles(uint8_t how) {
    for (const char* name : kWrittenFiles) {
        const std::string former = std::string(name) + ".new";
        for (const std::string& planted : {std::string(name), former}) {
            if (fs::exists(fs::symlink_status(planted))) continue;  // the saved view is there
            if (how == 1) {
                Check(::mkfifo(planted.c_str(), 0644) == 0);
            } else if (how == 2) {
                fs::create_symlink(kSentinel, planted);
            } else if (how == 3 && planted == "config.kiv") {
                fs::create_directory(planted);  // Space writes the selection, then fails
            }
        }
    }
}

void EmptyTheDirectory() {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
}

void CheckWhatTheRunLeft(const platform::RunResult& result) {
    std::string sentinel;
    if (IsRegular(kSentinel)) sentinel = nuclide3d::support::ReadBytes(kSentinel);
    Check(sentinel == kSentinelBytes);
    for (const auto& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        Check(!(name.ends_with(".new") && fs::is_regular_file(entry.symlink_status())));
    }
    if (result.output.rfind("You shot a nuclide !", 0) == 0) {
        Check(result.exitCode == 0);
        Check(IsRegular("config.nz") && fs::file_size("config.nz") == kShotSize);
        Check(IsRegular("config.kiv") && fs::file_size("config.kiv") == kViewSize);
    }
    if (IsRegular("kiv3dscr.pcx")) {
        const std::string shot = nuclide3d::support::ReadBytes("kiv3dscr.pcx");
        Check(shot.size() >= kSmallestScreenshot && shot.size() <= kLargestScreenshot);
        Check(shot[0] == 0x0A && shot[shot.size() - 769] == 0x0C);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nuclide3d::fuzzing::EnterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kLayoutBytes) return 0;
    Reader input{data, size};
    const uint8_t kinds = static_cast<uint8_t>(input.Take(1)[0]);
    const size_t chartLength = input.Length();
    const size_t viewLength = input.Length();
    const size_t helpLength = input.Length();
    const std::string chart = input.Take(chartLength);
    const std::string view = input.Take(viewLength);
    const std::string help = input.Take(helpLength);
    const std::string keys = input.Take(kMostPolls);

    EmptyTheDirectory();
    nuclide3d::fuzzing::WriteFile(kSentinel, reinterpret_cast<const uint8_t*>(kSentinelBytes),
                                  sizeof kSentinelBytes - 1);
    Plant("nuc.bin", Regular, chart, "");
    Plant("config.kiv", static_cast<Kind>(kinds & 3), view, "/dev/zero");
    Plant("kivo3den.hlp", static_cast<Kind>((kinds >> 2) & 3), help, "/dev/zero");
    Plant("kivo3dfr.hlp", Regular, help, "");
    PlantAtWrittenFiles(static_cast<uint8_t>((kinds >> 4) & 3));
    if (kinds & 0x40) {
        Plant("error.err", Regular, std::string(100, '.'), "");
    } else if (kinds & 0x80) {
        Plant("error.err", Special, "", kSentinel);
    }

    std::string script;
    char line[8];
    for (unsigned char byte : keys) {
        std::snprintf(line, sizeof line, "0x%02X\n", byte);
        script += line;
    }
    const platform::RunResult result = nuclide3d::support::RunHeadless(script);
    Check(result.exitCode == 0 || result.exitCode == 255);
    CheckWhatTheRunLeft(result);
    return 0;
}
