// Fuzzes the reader of the data file beside the chart, and the readout and the search over
// whatever it took: any file must leave a run that ends in order, with a status line of printable
// UTF-8 alone.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "interaction/nuclide_data.h"
#include "interaction/printable_text.h"
#include "platform/platform.h"
#include "support/data_file_chart.h"

namespace {

// The first frame over 56Fe, a flight to the nuclide the file makes iron's name go to, one to
// technetium, one to the isomer 180mTa and one to 56Mn, each landed at once by the step that
// follows it, then steps across the columns around.
constexpr char kKeys[] =
    "Slash\nF E\nEnter\nB\nSlash\nT C\nEnter\nB\nSlash\n1 8 0 M T A\nEnter\nB\n"
    "Slash\n5 6 M N\nEnter\nV\nV\nV\nV\nV\nB\nB\nB\nB\nB\nB\nB\nB\nB\nB\nEsc\n";

bool IsPrintableUtf8(const std::string& line) {
    char again[platform::kStatusLineBytes];
    return line.size() < sizeof again &&
           nuclide3d::KeepPrintable(line.data(), line.size(), again, sizeof again) == line.size();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nuclide3d::fuzzing::EnterScratchDirectory();
    if (!nuclide3d::support::WriteChartFile("nuc.bin", nuclide3d::support::DataFileChart())) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nuclide3d::fuzzing::WriteFile("nuc.txt", data, size);
    const platform::RunResult result = nuclide3d::support::RunHeadless(kKeys);
    const bool ended = result.exitCode == 0 || result.exitCode == 255;
    if (!ended || !IsPrintableUtf8(result.statusLine)) std::abort();
    return 0;
}
