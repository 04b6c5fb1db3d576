// Draws frames of one view and reports what it drew, for instruction counts under a profiler:
//   nuclide3d_frames DEFAULT_CHART VIEW FRAMES [reference]
// VIEW is the name of a benchmark view (render_views.cpp, drawn on its own chart made from the
// default chart file), the 32 hexadecimal digits of a saved view, or "default" for the chart's
// default view. "reference" draws with the reference redraw. Prints the visible faces, the CRC-32
// of the last frame and the pick; with NUCLIDE3D_PICTURE=file.ppm set it also writes the last
// frame as a picture.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/render_views.h"
#include "interaction/selection_output.h"
#include "platform/platform.h"
#include "render/redraw.h"
#include "render/reference/redraw.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"
#include "support/chart_writer.h"
#include "support/engine_start.h"
#include "support/frame_checksum.h"
#include "support/saved_views.h"

namespace {

using namespace nuclide3d;

const bench::BenchView* FindView(const std::string& name) {
    for (const bench::BenchView& view : bench::BenchViews()) {
        if (name == view.name) return &view;
    }
    return nullptr;
}

bool Start(const std::string& defaultChart, const bench::BenchView* view) {
    if (view == nullptr) return support::StartEngine(defaultChart);
    const std::string bytes = bench::BenchChartBytes(view->chart, defaultChart);
    const std::string path = "/tmp/nuclide3d_frames_" + std::to_string(::getpid()) + ".bin";
    const bool started =
        !bytes.empty() && support::WriteFileBytes(path, bytes) && support::StartEngine(path);
    std::remove(path.c_str());
    return started;
}

void WritePicture(const char* file) {
    std::FILE* out = std::fopen(file, "wb");
    if (out == nullptr) return;
    std::fprintf(out, "P6\n%d %d\n255\n", kScreenColumns, kScreenRows);
    for (int i = 0; i < kScreenBytes; ++i) {
        platform::DacSetReadIndex(program.workingMemory.backBuffer[i]);
        for (int c = 0; c < 3; ++c) std::fputc(platform::DacReadData() * 255 / 63, out);
    }
    std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s DEFAULT_CHART VIEW FRAMES [reference]\n", argv[0]);
        return 2;
    }
    const std::string viewName = argv[2];
    const long frames = std::strtol(argv[3], nullptr, 10);
    const bool reference = argc > 4 && std::strcmp(argv[4], "reference") == 0;
    const bench::BenchView* named = FindView(viewName);
    if (!Start(argv[1], named)) {
        std::fprintf(stderr, "the engine did not start on %s\n", argv[1]);
        return 1;
    }
    if (viewName == "default") {
        SetDefaultView();
    } else {
        support::UseSavedView(
            support::SavedViewFromHex(named != nullptr ? named->savedView : viewName));
    }
    for (long i = 0; i < frames; ++i) {
        if (reference) {
            DrawFrameReference();
        } else {
            DrawFrame();
        }
    }
    if (const char* picture = std::getenv("NUCLIDE3D_PICTURE")) WritePicture(picture);
    std::printf("faces %u crc %08x pick %d %d\n", unsigned{program.visibleFaceCount},
                support::Crc32(program.workingMemory.backBuffer, kScreenBytes),
                program.selectedNuclide.x, program.selectedNuclide.z);
    support::StopEngine();
    return 0;
}
