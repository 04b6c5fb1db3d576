// The dump of a headless run's last screens, for tests and batch use.
#include "platform/headless/screen_dump.h"

#include <algorithm>
#include <cstdio>

#include "platform/echoed_value.h"
#include "platform/platform.h"

namespace platform::detail {

namespace {

constexpr size_t kLargestWrite = 0xFFFF;

// Each file is put in place whole, like the program's own; one that cannot be written is named on
// standard error, and the run keeps its exit code.
void WriteDumpFile(const std::string& directory, const char* name, const std::string& bytes) {
    const std::string path = directory + "/" + name;
    FileHandle file;
    bool written = CreateReplacement(path.c_str(), static_cast<uint32_t>(bytes.size()), &file);
    if (written) {
        for (size_t done = 0; written && done < bytes.size();) {
            const auto count = static_cast<uint16_t>(std::min(bytes.size() - done, kLargestWrite));
            written = WriteFile(file, bytes.data() + done, count) == count;
            done += count;
        }
        if (written) {
            written = CommitReplacement(file);
        } else {
            AbandonReplacement(file);
        }
    }
    if (!written) {
        std::fprintf(stderr, "nuclide3d: cannot write the dump file %s/%s\n",
                     EchoedValue(directory).c_str(), name);
    }
}

}  // namespace

// The last graphics screen and its palette as raw bytes and as a picture, and the text screen.
void WriteDump(const std::string& directory, const RunResult& result) {
    const std::string screen(result.screen.begin(), result.screen.end());
    const std::string palette(result.palette.begin(), result.palette.end());
    WriteDumpFile(directory, "screen.bin", screen);
    WriteDumpFile(directory, "palette.bin", palette);
    WriteDumpFile(directory, "text.bin", std::string(result.text.begin(), result.text.end()));
    if (result.statusLineChanges > 0)
        WriteDumpFile(directory, "readout.txt", result.statusLine + "\n");
    if (screen.size() != static_cast<size_t>(kScreenBytes) ||
        palette.size() != static_cast<size_t>(kPaletteBytes)) {
        return;
    }
    std::string picture =
        "P6\n" + std::to_string(kScreenWidth) + " " + std::to_string(kScreenHeight) + "\n255\n";
    for (unsigned char index : screen) {
        for (int c = 0; c < 3; ++c) {
            const unsigned six = static_cast<unsigned char>(palette[index * 3u + c]);
            picture.push_back(static_cast<char>(six * 255 / 63));
        }
    }
    WriteDumpFile(directory, "screen.ppm", picture);
}

}  // namespace platform::detail
