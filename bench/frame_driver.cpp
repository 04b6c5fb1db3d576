// Draws frames of one chart from one saved view and reports what it drew, for instruction counts
// under a profiler: nuclide3d_frames CHART VIEW FRAMES [reference]. VIEW is the saved view's 32
// hexadecimal digits, or "default" for the chart's default view; "reference" draws with the
// reference renderer. Prints the visible faces, the CRC-32 of the last frame and the pick.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "interaction/selection_output.h"
#include "render/redraw.h"
#include "render/redraw_reference.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"
#include "support/engine_start.h"
#include "support/frame_checksum.h"
#include "support/saved_views.h"

int main(int argc, char** argv) {
    using namespace nuclide3d;
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s CHART VIEW FRAMES [reference]\n", argv[0]);
        return 2;
    }
    const std::string view = argv[2];
    const long frames = std::strtol(argv[3], nullptr, 10);
    const bool reference = argc > 4 && std::strcmp(argv[4], "reference") == 0;
    if (!support::StartEngine(argv[1])) {
        std::fprintf(stderr, "the engine did not start on %s\n", argv[1]);
        return 1;
    }
    if (view == "default") {
        SetDefaultView();
    } else {
        support::UseSavedView(support::SavedViewFromHex(view));
    }
    for (long i = 0; i < frames; ++i) {
        if (reference) {
            DrawFrameReference();
        } else {
            DrawFrame();
        }
    }
    std::printf("faces %u crc %08x pick %d %d\n", unsigned{program.visibleFaceCount},
                support::Crc32(program.workingMemory.backBuffer, kScreenBytes),
                program.selectedNuclide.x, program.selectedNuclide.z);
    support::StopEngine();
    return 0;
}
